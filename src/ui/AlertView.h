#pragma once

#include "platform/Alerts.h"

#include <QPointer>
#include <QWidget>

#include <QMessageBox>

// Draws alert requests as non-blocking message boxes and reports the tapped
// index (0 = cancel) to the request's callback. Never a blocking exec().
class AlertView : public AlertPresenter
{
public:
    explicit AlertView(QWidget *parent = nullptr) : m_parent(parent) {}
    void present(const AlertRequest &request) override;
    // The alert on screen, if any (tests read and tap it).
    QMessageBox *current() const { return m_current; }

private:
    QPointer<QWidget> m_parent;
    QPointer<QMessageBox> m_current;
};
