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

} // namespace FormWidgets

} // namespace ui
