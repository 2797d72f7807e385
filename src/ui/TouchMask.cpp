/*
 * Swallows mouse and wheel events in event(), before QWidget's own handlers see them, and turns a
 * release inside the mask into tapped(); a KeyboardBlock made in the constructor covers the keys.
 * The tint only affects painting.
 */
#include "ui/TouchMask.h"

#include "ui/KeyboardBlock.h"

#include <QMouseEvent>
#include <QPainter>

namespace ui {

TouchMask::TouchMask(QWidget *parent, const QColor &tint) : QWidget(parent), m_tint(tint)
{
    setObjectName("touchMask");
    if (parent)
        setGeometry(parent->rect());
    // What lies over the mask in its parent (a sheet's panel) comes and goes with it.
    (new KeyboardBlock(this, parent ? parent : this))->followVisibility();
}

void TouchMask::setTint(const QColor &tint)
{
    m_tint = tint;
    update();
}

bool isTouchEvent(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

bool TouchMask::event(QEvent *event)
{
    if (!isTouchEvent(event))
        return QWidget::event(event);
    // An ignored mouse event would go on to the parent widget.
    event->accept();
    // Qt sends the release to the widget that was pressed, so a press dragged off the mask ends
    // outside rect() and emits nothing.
    if (event->type() == QEvent::MouseButtonRelease
        && rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
        emit tapped();
    return true;
}

void TouchMask::paintEvent(QPaintEvent *)
{
    if (m_tint.alpha() == 0)
        return;
    QPainter(this).fillRect(rect(), m_tint);
}

} // namespace ui
