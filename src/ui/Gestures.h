#pragma once

#include "platform/TimerService.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

class QAbstractButton;
class QMouseEvent;
class QWidget;

// Gestures built from mouse events, so that QTest's mouse functions drive
// them. A gesture watches its widget and every widget inside it (also those
// added later), as the phone's recognizers see the touches of subviews.
// Each is a child of its widget and ends with it.
namespace ui {

class Gesture : public QObject
{
    Q_OBJECT
public:
    explicit Gesture(QWidget *widget);
    QWidget *widget() const { return m_widget; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Positions in the gesture widget's coordinates. Returning true eats the event.
    virtual bool pressed(QPoint pos, QWidget *target) = 0;
    virtual bool moved(QPoint pos) = 0;
    virtual bool released(QPoint pos) = 0;
    // Recognised: the touch no longer belongs to the control under it.
    void cancelTouchesInView();

    QPoint m_start;
    bool m_tracking = false;

private:
    void watch(QObject *object);
    QPointer<QWidget> m_widget;
    QPointer<QAbstractButton> m_pressedButton;
    bool m_eatRest = false;
};

// Holding still for the duration (1.0 s by default) on the manual or the real clock.
class LongPressGesture : public Gesture
{
    Q_OBJECT
public:
    explicit LongPressGesture(QWidget *widget, int durationMs = 1000);
signals:
    void recognized(QPoint pos);
protected:
    bool pressed(QPoint pos, QWidget *target) override;
    bool moved(QPoint pos) override;
    bool released(QPoint pos) override;
private:
    int m_duration;
    Timer m_timer;
};

// A quick horizontal stroke of at least 40 points in one direction.
class SwipeGesture : public Gesture
{
    Q_OBJECT
public:
    enum Direction { Left, Right };
    SwipeGesture(QWidget *widget, Direction direction);
    Direction direction() const { return m_direction; }
signals:
    void recognized();
protected:
    bool pressed(QPoint pos, QWidget *target) override;
    bool moved(QPoint pos) override;
    bool released(QPoint pos) override;
private:
    Direction m_direction;
};

// A press and release in place. A tap on an enabled button belongs to the
// button, not to the gesture, as on the phone.
class TapGesture : public Gesture
{
    Q_OBJECT
public:
    explicit TapGesture(QWidget *widget);
signals:
    void recognized(QPoint pos);
protected:
    bool pressed(QPoint pos, QWidget *target) override;
    bool moved(QPoint pos) override;
    bool released(QPoint pos) override;
};

// A drag along the allowed axes: begins once the finger has moved 10 points,
// then reports the distance from the press; the touch leaves the control under it.
class PanGesture : public Gesture
{
    Q_OBJECT
public:
    PanGesture(QWidget *widget, Qt::Orientations orientations);
    bool isActive() const { return m_active; }
signals:
    void panBegan();
    void panMoved(QPoint distance);
    void panEnded(QPoint distance);
protected:
    bool pressed(QPoint pos, QWidget *target) override;
    bool moved(QPoint pos) override;
    bool released(QPoint pos) override;
private:
    QPoint allowed(QPoint distance) const;
    Qt::Orientations m_orientations;
    bool m_active = false;
};

} // namespace ui
