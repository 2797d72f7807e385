/*
 * Turns left-button mouse events into long presses, swipes, taps and pans. The base class filters
 * the events of a widget and its descendants, maps positions to that widget and calls the pressed,
 * moved and released hooks. A subclass gives up a touch by clearing the shared m_tracking, after
 * which the base calls neither moved nor released for it. Recognition, except of a tap, also
 * cancels the touch, so the remaining moves and the release are eaten.
 */
#include "ui/Gestures.h"

#include <QAbstractButton>
#include <QChildEvent>
#include <QMouseEvent>
#include <QWidget>

namespace ui {

namespace {
constexpr int kSlop = 10;
constexpr int kSwipeDistance = 40;
} // namespace

Gesture::Gesture(QWidget *widget) : QObject(widget), m_widget(widget)
{
    watch(widget);
}

void Gesture::watch(QObject *object)
{
    object->installEventFilter(this);
    for (QObject *child : object->children())
        if (child->isWidgetType())
            watch(child);
}

void Gesture::cancelTouchesInView()
{
    // Lifts the button without a click; the release that would have clicked it is eaten.
    if (m_pressedButton)
        m_pressedButton->setDown(false);
    m_eatRest = true;
}

bool Gesture::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ChildAdded) {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType())
            watch(child);
        return false;
    }
    if (!m_widget || !watched->isWidgetType())
        return false;
    auto *target = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        // A press ignored by a child is passed on to its parent, where this filter sees it again.
        // While tracking, the first target and start are kept.
        if (e->button() != Qt::LeftButton || m_tracking)
            return false;
        const QPoint pos = target->mapTo(m_widget, e->position().toPoint());
        m_tracking = true;
        m_eatRest = false;
        m_start = pos;
        m_pressedButton = qobject_cast<QAbstractButton *>(target);
        return pressed(pos, target);
    }
    case QEvent::MouseMove: {
        // Once recognised, the rest of the touch is the gesture's alone.
        if (!m_tracking)
            return m_eatRest;
        auto *e = static_cast<QMouseEvent *>(event);
        const bool eat = moved(target->mapTo(m_widget, e->position().toPoint()));
        // A long press is recognised between events, so m_eatRest can be set although moved
        // returns false.
        return eat || m_eatRest;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton)
            return false;
        const bool wasTracking = m_tracking;
        m_tracking = false;
        const bool eat = wasTracking && released(target->mapTo(m_widget, e->position().toPoint()));
        // Read after released, because a swipe recognised on the release sets it there.
        const bool eatRest = m_eatRest;
        m_eatRest = false;
        m_pressedButton = nullptr;
        return eat || eatRest;
    }
    default:
        return false;
    }
}

LongPressGesture::LongPressGesture(QWidget *widget, int durationMs) : Gesture(widget), m_duration(durationMs) {}

bool LongPressGesture::pressed(QPoint pos, QWidget *)
{
    m_timer.singleShot(this, m_duration, [this, pos] {
        // Reports where the press began, not where the finger is now.
        cancelTouchesInView();
        emit recognized(pos);
    });
    return false;
}

bool LongPressGesture::moved(QPoint pos)
{
    // Both axes are added: 5 across and 5 down stay within the slop of 10, 6 and 5 do not.
    if ((pos - m_start).manhattanLength() > kSlop)
        m_timer.stop();
    return false;
}

bool LongPressGesture::released(QPoint)
{
    m_timer.stop();
    return false;
}

SwipeGesture::SwipeGesture(QWidget *widget, Direction direction) : Gesture(widget), m_direction(direction) {}

bool SwipeGesture::pressed(QPoint, QWidget *)
{
    return false;
}

bool SwipeGesture::moved(QPoint pos)
{
    if (!m_tracking)
        return false;
    const QPoint d = pos - m_start;
    const bool rightWay = m_direction == Left ? d.x() <= -kSwipeDistance : d.x() >= kSwipeDistance;
    // To the left, (-50, 20) passes as 50 > 40, but (-50, 25) fails as 50 is not above 50.
    if (rightWay && std::abs(d.x()) > 2 * std::abs(d.y())) {
        // Cleared before the signal, so one stroke is reported once.
        m_tracking = false;
        cancelTouchesInView();
        emit recognized();
        return true;
    }
    return false;
}

bool SwipeGesture::released(QPoint pos)
{
    // The base has already cleared m_tracking, and moved would return at once without it.
    m_tracking = true; // a stroke that ends at once is judged on its end point
    moved(pos);
    m_tracking = false;
    return false;
}

TapGesture::TapGesture(QWidget *widget) : Gesture(widget) {}

bool TapGesture::pressed(QPoint, QWidget *target)
{
    auto *button = qobject_cast<QAbstractButton *>(target);
    // Tracking ends here, so released is not called and the button alone handles the tap.
    if (button && button->isEnabled() && !button->testAttribute(Qt::WA_TransparentForMouseEvents))
        m_tracking = false;
    return false;
}

bool TapGesture::moved(QPoint pos)
{
    if ((pos - m_start).manhattanLength() > kSlop)
        m_tracking = false;
    return false;
}

bool TapGesture::released(QPoint pos)
{
    // Checked again for a release that is far away with no move before it.
    if ((pos - m_start).manhattanLength() <= kSlop)
        emit recognized(pos);
    return false;
}

PanGesture::PanGesture(QWidget *widget, Qt::Orientations orientations)
    : Gesture(widget), m_orientations(orientations)
{
}

QPoint PanGesture::allowed(QPoint d) const
{
    // With Horizontal alone, (30, 12) becomes (30, 0), so vertical movement cannot start a pan.
    return {m_orientations & Qt::Horizontal ? d.x() : 0, m_orientations & Qt::Vertical ? d.y() : 0};
}

bool PanGesture::pressed(QPoint, QWidget *)
{
    m_active = false;
    return false;
}

bool PanGesture::moved(QPoint pos)
{
    const QPoint d = allowed(pos - m_start);
    if (!m_active) {
        if (d.manhattanLength() <= kSlop)
            return false;
        m_active = true;
        cancelTouchesInView();
        emit panBegan();
    }
    // The distance includes the slop: a pan that begins at 11 first reports 11, not 1.
    emit panMoved(d);
    return true;
}

bool PanGesture::released(QPoint pos)
{
    if (!m_active)
        return false;
    // Cleared first, so isActive is already false for the receivers of panEnded.
    m_active = false;
    emit panEnded(allowed(pos - m_start));
    return true;
}

} // namespace ui
