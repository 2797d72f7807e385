/*
 * Lets a list cell slide open to an action button, animates popups in and out, and builds the
 * common background and a list screen on it. No swipe state is stored: the functions find a cell's
 * parts again by tag and its gestures by object name. addGestureRecognizer installs the left
 * swipe; its handler opens the cell and adds the gestures that close it through
 * endGestureRecognizer.
 */
#include "ui/ToolViews.h"

#include "ui/Animations.h"
#include "ui/Gestures.h"
#include "ui/ImageView.h"
#include "ui/Metrics.h"
#include "ui/TableView.h"
#include "ui/Tags.h"

#include <QAbstractButton>
#include <QRect>

namespace Tool {

namespace {
constexpr int kContentTag = 1000;
constexpr int kActionTag = 1001;
constexpr int kSwipeMs = 100;
constexpr int kPopupMs = 300;

void setContentButtonsTakeTouches(QWidget *content, bool take)
{
    // Direct children only: a button nested deeper in the content keeps its touches.
    for (QObject *child : content->children())
        if (auto *button = qobject_cast<QAbstractButton *>(child))
            button->setAttribute(Qt::WA_TransparentForMouseEvents, !take);
}

template<typename G> G *gestureNamed(QWidget *cell, const char *name)
{
    // Type and name must both match, which tells the left swipe from the right one on the same
    // cell.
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
    // The right swipe stays on the cell after closing, so opening it a second time must not add
    // another.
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
            // Deleted later because the tap is still emitting the signal that runs this handler.
            tap->deleteLater();
        });
    }
}
} // namespace

void addGestureRecognizer(QWidget *cell)
{
    // A cell that already has its left swipe is left alone, so repeated calls do not stack
    // handlers.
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
    setContentButtonsTakeTouches(content, true);
    // Hidden once faded: a transparent delete button would still take taps.
    ui::Animations::fade(action, 0.0, kSwipeMs, [action] { action->hide(); });
    ui::Animations::animate(content, "pos", QPoint(20, content->y()), kSwipeMs);
}

namespace {
QRect scaledAround(const QRect &r, qreal factor)
{
    // The size is set before the centre, as moveCenter keeps the size: (0, 0, 200, 100) by 1.1
    // becomes 220 x 110 centred on (99, 49), which puts its corner at (-10, -5).
    QRect scaled(0, 0, qRound(r.width() * factor), qRound(r.height() * factor));
    scaled.moveCenter(r.center());
    return scaled;
}
} // namespace

void startPopupAnimation(QWidget *view)
{
    if (!view)
        return;
    // Widgets cannot be transformed: the popup grows from 1.1 times its frame.
    const QRect frame = view->geometry();
    view->setGeometry(scaledAround(frame, 1.1));
    // Made transparent before it is shown, so the enlarged view does not flash up opaque.
    ui::Animations::setOpacity(view, 0.0);
    view->show();
    ui::Animations::animate(view, "geometry", frame, kPopupMs);
    ui::Animations::fade(view, 1.0, kPopupMs);
}

void endPopupAnimation(QWidget *view)
{
    if (!view)
        return;
    const QRect frame = view->geometry();
    ui::Animations::animate(view, "geometry", scaledAround(frame, 1.2), kPopupMs);
    ui::Animations::fade(view, 0.0, kPopupMs, [view] {
        view->hide();
        view->setParent(nullptr);
        view->deleteLater();
    });
}

ui::ImageView *getBackgroundImg(QWidget *parent)
{
    auto *background = new ui::ImageView(parent);
    background->setObjectName("backgroundImage");
    background->setImageNamed("common_bg");
    background->setGeometry(ui::Metrics::screenBounds());
    return background;
}

QWidget *getListScreen(ui::TableView *&table, const QString &name, int height)
{
    auto *root = new QWidget;
    root->resize(ui::Metrics::screenSize());
    // Created before the table so that it lies behind it: later siblings stack on top. The caller
    // owns root, which has no parent, and root owns the table.
    getBackgroundImg(root);
    table = new ui::TableView(root);
    table->setObjectName(name);
    table->setGeometry(0, int(ui::Metrics::contentTopInset()), ui::Metrics::width(), height);
    return root;
}

} // namespace Tool
