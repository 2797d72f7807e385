#pragma once

#include "platform/Alerts.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {

class AppWindow;

// One alert on the window's alert layer: a dimmed mask that blocks every
// touch and every key meant for what it covers, a box with the title, the message (plain text) and the buttons.
// Button 0 is the cancel button. A tap closes the alert and reports the index
// (and the text of its text field, which is then cleared).
class AlertPanel : public QWidget
{
    Q_OBJECT
public:
    AlertPanel(const AlertRequest &request, QWidget *window);

    QString title() const { return m_request.title; }
    QString message() const { return m_request.message; }
    QStringList buttonTitles() const { return m_request.buttons; }
    QPushButton *button(int index) const;
    QLineEdit *textField() const { return m_field; }
    void tap(int index); // as if the button was tapped (when it is enabled)

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateFirstOther();

    AlertRequest m_request;
    QWidget *m_box = nullptr;
    QWidget *m_buttonRow = nullptr;
    QLineEdit *m_field = nullptr;
    QList<QPushButton *> m_buttons;
};

// Draws alert requests on the AppWindow's alert layer; installed as the
// presenter of Alerts::show. Never a blocking exec(): the callback gets the
// tapped index later.
class AlertView : public AlertPresenter
{
public:
    explicit AlertView(AppWindow *window) : m_window(window) {}
    void present(const AlertRequest &request) override;

    // The alert on top, if any (tests read and tap it).
    AlertPanel *current() const;
    QList<AlertPanel *> shown() const;

private:
    QPointer<AppWindow> m_window;
    QList<QPointer<AlertPanel>> m_panels;
};

} // namespace ui
