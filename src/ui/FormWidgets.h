#pragma once

#include <QRect>
#include <QString>

class QLineEdit;
class QWidget;

namespace ui {

class ImageButton;

// The pieces the account forms are made of (login, registration, password
// recovery and change, user name, feedback).
namespace FormWidgets {

// The wide blue button that confirms a form.
ImageButton *wideButton(const QString &title, QWidget *parent);
// A single-line field over the rounded field picture "login_input_bg", both at frame.
QLineEdit *inputField(const QString &placeholder, const QRect &frame, QWidget *parent);
// The same field for a password: what is typed is not shown.
QLineEdit *passwordField(const QString &placeholder, const QRect &frame, QWidget *parent);

// A list that drops down under a field (remembered accounts, controllers):
// open 100 points tall, closed 0, in 0.1 s, the arrow button beside the
// field pointing up while it is open.
constexpr int kDropDownHeight = 100;
constexpr int kDropDownMs = 100;
void setDropDownOpen(ImageButton *arrows, QWidget *list, bool open);
bool isDropDownOpen(const QWidget *list);

// Shows the failure of a form check as an error for 1.0 s; true when there is none.
bool passes(const QString &failure);

} // namespace FormWidgets

} // namespace ui
