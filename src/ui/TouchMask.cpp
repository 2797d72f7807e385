#include "ui/TouchMask.h"

#include <QMouseEvent>
#include <QPainter>

namespace ui {

TouchMask::TouchMask(QWidget *parent, const QColor &tint) : QWidget(parent), m_tint(tint)
{
    setObjectName("touchMask");
    if (parent)
        setGeometry(parent->rect());
}

void TouchMask::setTint(const QColor &tint)
{
    m_tint = tint;
    update();
}

bool TouchMask::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        event->accept();
        return true;
    case QEvent::MouseButtonRelease:
        event->accept();
        if (rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
            emit tapped();
        return true;
    default:
        return QWidget::event(event);
    }
}

void TouchMask::paintEvent(QPaintEvent *)
{
    if (m_tint.alpha() == 0)
        return;
    QPainter(this).fillRect(rect(), m_tint);
}

} // namespace ui
