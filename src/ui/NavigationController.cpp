/*
 * Keeps a stack of screens, shows the view of the top one and slides between views as the stack
 * changes. push and popTo first finish a running transition through settle(), then change m_stack,
 * then call transition(), which updates the bar, places the new top and starts the slide. The
 * closing calls and the deletion of popped screens wait in m_pendingEnd until settle() runs them.
 * The bar follows the top screen's NavigationItem and lays itself out again when the item changes.
 */
#include "ui/NavigationController.h"

#include "ui/Animations.h"
#include "ui/ImageButton.h"
#include "ui/Images.h"
#include "ui/Metrics.h"

#include <QPainter>

namespace ui {

// Shared by reference between the bars. paintEvent reads it anew, so a change shows at a bar's
// next repaint, which has to come from elsewhere.
NavigationBar::Style &NavigationBar::style()
{
    static Style s;
    return s;
}

NavigationBar::NavigationBar(QWidget *parent) : QWidget(parent)
{
    setObjectName("navigationBar");
    // The bar is not visible yet, so Qt holds the resize event back; layoutItem(), which needs
    // m_back, does not run before the button exists.
    resize(Metrics::width(), Metrics::navigationBarHeight);
    m_back = ImageButton::make({34, 44}, [this] { emit backTapped(); }, this);
    m_back->setObjectName("backButton");
    m_back->setImage("nav_back_normal");
    m_back->setImage("nav_back_selected", ImageButton::Highlighted);
    m_back->hide();
}

// Takes null for an empty stack: title, side views and back button then disappear.
void NavigationBar::showItem(NavigationItem *item, bool withBackButton)
{
    if (m_shownLeft && (!item || m_shownLeft != item->leftView()))
        m_shownLeft->hide();
    if (m_shownRight && (!item || m_shownRight != item->rightView()))
        m_shownRight->hide();
    // Without this, a screen no longer on top would still trigger layouts, and showing the same
    // item twice would connect it twice.
    if (m_item)
        disconnect(m_item, nullptr, this, nullptr);
    m_item = item;
    m_withBack = withBackButton;
    if (item)
        connect(item, &NavigationItem::changed, this, &NavigationBar::layoutItem);
    layoutItem();
}

QString NavigationBar::title() const
{
    return m_item ? m_item->title() : QString();
}

// Runs on a new item, on a change of the item and on a resize. Side views are centred in the lower
// 44 points: with a bar of 64, barTop is 20, and a view 30 high lands at y 20 + (44 - 30) / 2 =
// 27.
void NavigationBar::layoutItem()
{
    QWidget *left = m_item ? m_item->leftView() : nullptr;
    QWidget *right = m_item ? m_item->rightView() : nullptr;
    const int barTop = height() - 44;
    if (m_shownLeft && m_shownLeft != left)
        m_shownLeft->hide();
    if (m_shownRight && m_shownRight != right)
        m_shownRight->hide();
    m_shownLeft = left;
    m_shownRight = right;
    if (left) {
        // setParent hides a widget, hence the show() after the move.
        left->setParent(this);
        left->move(8, barTop + (44 - left->height()) / 2);
        left->show();
    }
    if (right) {
        right->setParent(this);
        right->move(width() - 8 - right->width(), barTop + (44 - right->height()) / 2);
        right->show();
    }
    m_back->move(8, barTop);
    // A left view takes the place of the back button; otherwise the button needs a screen below
    // this one and an item that does not hide it.
    m_back->setVisible(!left && m_withBack && m_item && !m_item->hidesBackButton());
    update();
}

void NavigationBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    // Without a picture the background stays unpainted and the title is still drawn.
    const QPixmap background = Images::named(style().background);
    if (!background.isNull())
        painter.drawPixmap(rect(), background);
    QFont font = painter.font();
    font.setPixelSize(style().titleSize);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(style().titleColor);
    // 60 points stay free at both ends, so a bar 320 wide leaves the title 200; longer titles are
    // cut with an ellipsis.
    const QRect band(60, height() - 44, width() - 120, 44);
    painter.drawText(band, Qt::AlignCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(title(), Qt::ElideRight, band.width()));
}

void NavigationBar::resizeEvent(QResizeEvent *)
{
    layoutItem();
}

// A root is pushed at once, which builds the view during construction: a subclass's override of
// loadView() is not reached from here.
NavigationController::NavigationController(ViewController *root, QObject *parent) : ViewController(parent)
{
    if (root)
        push(root, false);
}

void NavigationController::loadView()
{
    auto *v = new QWidget;
    v->resize(Metrics::screenSize());
    // The content is created before the bar, so the bar lies above it. It spans the whole view,
    // also the part the bar covers.
    m_content = new QWidget(v);
    m_content->setObjectName("navigationContent");
    m_content->setGeometry(v->rect());
    m_bar = new NavigationBar(v);
    m_bar->setGeometry(0, 0, v->width(), Metrics::navigationBarHeight);
    connect(m_bar, &NavigationBar::backTapped, this, [this] { pop(); });
    setView(v);
}

QList<ViewController *> NavigationController::viewControllers() const
{
    return existing(m_stack);
}

ViewController *NavigationController::topViewController() const
{
    const QList<ViewController *> list = existing(m_stack);
    return list.isEmpty() ? nullptr : list.last();
}

QList<ViewController *> NavigationController::visibleChildren() const
{
    if (ViewController *top = topViewController())
        return {top};
    return {};
}

void NavigationController::setNavigationBarHidden(bool hidden)
{
    // Loads the view, since m_bar does not exist before loadView().
    view();
    m_bar->setVisible(!hidden);
}

bool NavigationController::isNavigationBarHidden() const
{
    // False before the view is loaded. isHidden() tells whether the bar itself was hidden;
    // isVisible() would also be false while the stack is off screen.
    return m_bar && m_bar->isHidden();
}

// Takes the controller over as a child. Null and a controller already on the stack are ignored.
void NavigationController::push(ViewController *controller, bool animated)
{
    if (!controller || m_stack.contains(controller))
        return;
    view();
    // The closing calls of the former transition go out before the stack changes. They may change
    // the stack themselves, so the old top is read afterwards, and before the append makes the new
    // screen the top.
    settle();
    ViewController *from = topViewController();
    controller->setParent(this);
    m_stack.append(controller);
    transition(from, controller, true, animated, {});
}

// The last screen stays. With A, B, C on the stack the target is index 3 - 2 = 1, B.
void NavigationController::pop(bool animated)
{
    if (viewControllers().size() < 2)
        return;
    popTo(viewControllers().at(viewControllers().size() - 2), animated);
}

void NavigationController::popToRoot(bool animated)
{
    if (!viewControllers().isEmpty())
        popTo(viewControllers().first(), animated);
}

// Removes the screens above the controller; nothing is popped when it is not on the stack or is
// already the top. From A, B, C, D to B, index is 1 and removed is C, D: D slides away and gets
// the disappearance calls, C is deleted without any.
void NavigationController::popTo(ViewController *controller, bool animated)
{
    settle();
    const QList<ViewController *> list = viewControllers();
    const qsizetype index = list.indexOf(controller);
    if (index < 0 || index == list.size() - 1)
        return;
    QList<ViewController *> removed = list.mid(index + 1);
    m_stack.resize(index + 1);
    transition(removed.last(), controller, false, animated, removed);
}

// Expects m_stack in its new state, as updateBar() and placeTop() look at its top. from is null
// for the first screen pushed; removed holds the screens to delete.
void NavigationController::transition(ViewController *from, ViewController *to, bool forward, bool animated,
                                      QList<ViewController *> removed)
{
    const bool shown = isShown();
    updateBar();
    if (!shown) {
        // Views load when the stack is shown, as on the phone.
        if (from && from->isViewLoaded())
            from->view()->hide();
        // No slide and no appearance calls here, so popped screens need not wait for an end.
        for (ViewController *gone : removed)
            gone->deleteLater();
        if (to->isViewLoaded())
            placeTop();
        return;
    }
    QWidget *toView = placeTop();
    if (from)
        from->beginAppearance(false, animated);
    to->beginAppearance(true, animated);

    // Screens may be deleted while the slide runs, so the stored end holds guarded pointers and
    // skips those that are gone. Popped screens are deleted last, after the endAppearance() of the
    // one that slid away.
    QPointer<ViewController> fromGuard = from;
    QPointer<ViewController> toGuard = to;
    QList<QPointer<ViewController>> removedGuards(removed.begin(), removed.end());
    m_pendingEnd = [fromGuard, toGuard, removedGuards] {
        if (fromGuard && fromGuard->isViewLoaded())
            fromGuard->view()->hide();
        if (fromGuard)
            fromGuard->endAppearance();
        if (toGuard)
            toGuard->endAppearance();
        for (const auto &gone : removedGuards)
            if (gone)
                gone->deleteLater();
    };

    const int w = m_content->width();
    // Nothing to slide: the end runs at once, so the appearance calls still come in pairs.
    if (!from || !animated || !Animations::enabled()) {
        toView->move(0, 0);
        settle();
        return;
    }
    QWidget *fromView = from->view();
    // placeTop() has raised the new top, but on a pop the leaving view must slide away above it.
    if (!forward)
        fromView->raise();
    // The lower view moves a third of the width. With w 320, a push brings the new view from 320
    // to 0 and sends the old one to -106; a pop brings the lower view from -106 to 0 and sends the
    // old one to 320.
    toView->move(forward ? w : -w / 3, 0);
    Animations::animate(fromView, "pos", QPoint(forward ? -w / 3 : w, 0), transitionMs, QEasingCurve::OutCubic);
    Animations::animate(toView, "pos", QPoint(0, 0), transitionMs, QEasingCurve::OutCubic, [this] { settle(); });
}

// Returns the top's view, loading it if necessary, or null for an empty stack. A view already in
// the content keeps its position, which transition() then sets.
QWidget *NavigationController::placeTop()
{
    ViewController *top = topViewController();
    if (!top)
        return nullptr;
    QWidget *v = top->view();
    if (v->parentWidget() != m_content) {
        v->setParent(m_content);
        v->resize(m_content->size());
        v->move(0, 0);
    }
    v->show();
    v->raise();
    return v;
}

// Screens pushed while the stack was not shown may have no view yet; here the top gets its own.
void NavigationController::viewWillAppear(bool)
{
    placeTop();
}

// Ends the pending transition, whether its slide is over or is cut short by a new push or pop;
// does nothing when none is pending.
void NavigationController::settle()
{
    if (!m_pendingEnd)
        return;
    // The end is taken out and the member cleared before it runs: screens may push or pop from
    // their closing calls, and the nested settle() must not run it again. The explicit null is
    // needed because a moved-from std::function has an unspecified state.
    auto end = std::move(m_pendingEnd);
    m_pendingEnd = nullptr;
    if (ViewController *top = topViewController(); top && top->isViewLoaded())
        top->view()->move(0, 0);
    end();
}

// Needs the view loaded, which push() sees to before anything is on the stack.
void NavigationController::updateBar()
{
    ViewController *top = topViewController();
    m_bar->showItem(top ? &top->navigationItem() : nullptr, viewControllers().size() > 1);
    // Keeps the bar above the content.
    m_bar->raise();
}

} // namespace ui
