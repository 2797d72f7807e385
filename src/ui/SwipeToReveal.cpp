/*
 * Opens and closes a cell by moving its tagged content view and fading its action view. No state
 * is kept here: the gestures are children of the cell and are found again by object name. The left
 * swipe stays for the cell's lifetime, and opening adds the right swipe and the tap that lead to
 * endGestureRecognizer().
 */
#include "ui/SwipeToReveal.h"

#include "ui/Animations.h"
#include "ui/Gestures.h"
#include "ui/Tags.h"

#include <QAbstractButton>
#include <QWidget>

namespace ui::SwipeToReveal {

namespace {
constexpr int kContentTag = 1000;
constexpr int kActionTag = 1001;
constexpr int kSwipeMs = 100;

// Reaches only buttons that are direct children of the content view; those nested deeper keep
// taking touches.
void setContentButtonsTakeTouches(QWidget *content, bool take)
{
    for (QObject *child : content->children())
        if (auto *button = qobject_cast<QAbstractButton *>(child))
            button->setAttribute(Qt::WA_TransparentForMouseEvents, !take);
}

template<typename G> G *gestureNamed(QWidget *cell, const char *name)
{
    for (G *g : cell->findChildren<G *>(QString(), Qt::FindDirectChildrenOnly))
        if (g->objectName() == QLatin1String(name))
            return g;
    return nullptr;
}

void handleSwipeFrom(QWidget *cell)
{
    QWidget *content = ui::viewWithTag(cell, kContentTag);
    QWidget *action = ui::viewWithTag(cell, kActionTag);
    if (!content || !action)
        return;
    setContentButtonsTakeTouches(content, false);
    action->show();
    ui::Animations::fade(action, 1.0, kSwipeMs);
    ui::Animations::animate(content, "pos", QPoint(-20, content->y()), kSwipeMs);
    // Made at the first opening and kept; without the name check each further opening would add
    // another one.
    if (!gestureNamed<ui::SwipeGesture>(cell, "swipeRight")) {
        auto *right = new ui::SwipeGesture(cell, ui::SwipeGesture::Right);
        right->setObjectName("swipeRight");
        QObject::connect(right, &ui::SwipeGesture::recognized, cell, [cell] { endGestureRecognizer(cell); });
    }
    if (!gestureNamed<ui::TapGesture>(cell, "tapClose")) {
        auto *tap = new ui::TapGesture(cell);
        tap->setObjectName("tapClose");
        QObject::connect(tap, &ui::TapGesture::recognized, cell, [cell, tap] {
            endGestureRecognizer(cell);
            // Deleted later and not at once, because the gesture is still emitting the signal that
            // runs this.
            tap->deleteLater();
        });
    }
}
} // namespace

// A second call on the same cell changes nothing, so reused cells don't collect gestures.
void addGestureRecognizer(QWidget *cell)
{
    if (!cell || gestureNamed<ui::SwipeGesture>(cell, "swipeLeft"))
        return;
    auto *left = new ui::SwipeGesture(cell, ui::SwipeGesture::Left);
    left->setObjectName("swipeLeft");
    QObject::connect(left, &ui::SwipeGesture::recognized, cell, [cell] { handleSwipeFrom(cell); });
}

void endGestureRecognizer(QWidget *cell)
{
    QWidget *content = cell ? ui::viewWithTag(cell, kContentTag) : nullptr;
    QWidget *action = cell ? ui::viewWithTag(cell, kActionTag) : nullptr;
    if (!content || !action)
        return;
    // Runs on a cell that is already closed too, and brings it to the same resting state.
    setContentButtonsTakeTouches(content, true);
    // Hidden once faded: a transparent delete button would still take taps.
    ui::Animations::fade(action, 0.0, kSwipeMs, [action] { action->hide(); });
    ui::Animations::animate(content, "pos", QPoint(20, content->y()), kSwipeMs);
}

} // namespace ui::SwipeToReveal
