/*
 * Keeps one root screen, a stack of modal screens above it, and a widget list per layer that fixes
 * what covers what. Presenting and dismissing change the links and the stack at once and begin the
 * appearance calls, then an animation moves the view, and its completion ends those calls. Between
 * the two halves a screen may die, so the completions hold QPointers and test them.
 */
#include "ui/AppWindow.h"

#include "platform/Alerts.h"
#include "ui/AlertView.h"
#include "ui/Animations.h"
#include "ui/Appearance.h"
#include "ui/ImageView.h"
#include "ui/Metrics.h"
#include "ui/StatusOverlay.h"

namespace ui {

namespace {
AppWindow *g_current = nullptr;
}

AppWindow::AppWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName("appWindow");
    setFixedSize(Metrics::screenSize());
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Appearance::kBlack);
    setPalette(p);
    m_status = new StatusOverlay(this);
    addToLayer(m_status, Layer::Status);
    m_alerts = std::make_unique<AlertView>(this);
    g_current = this;
}

AppWindow::~AppWindow()
{
    // Another window may have installed its own alert view since, and that one must stay.
    if (Alerts::presenter() == m_alerts.get())
        Alerts::setPresenter(nullptr);
    // Screens go while the members are still alive; left to the QWidget destructor as children,
    // they would outlive m_modals and m_layers.
    for (auto &modal : m_modals)
        delete modal.data();
    delete m_root.data();
    if (g_current == this)
        g_current = nullptr;
}

AppWindow *AppWindow::current()
{
    return g_current;
}

void AppWindow::installAlertPresenter()
{
    Alerts::setPresenter(m_alerts.get());
}

void AppWindow::setRootViewController(ViewController *controller)
{
    if (m_root) {
        m_root->beginAppearance(false, false);
        m_root->endAppearance();
        // Deferred, so that a handler of the old root that led here can still return into a living
        // object.
        m_root->deleteLater();
    }
    m_root = controller;
    if (!controller)
        return;
    controller->setParent(this);
    QWidget *v = controller->view();
    addToLayer(v, Layer::Root);
    v->setGeometry(rect());
    v->show();
    controller->beginAppearance(true, false);
    controller->endAppearance();
}

void AppWindow::addToLayer(QWidget *widget, Layer layer)
{
    // Out of every list first, so a widget stands in one layer only and adding it again moves it
    // to the top of its layer. Qt hides a widget whose parent changes, so callers show it after
    // this call.
    for (auto &list : m_layers)
        list.removeAll(widget);
    widget->setParent(this);
    m_layers[int(layer)].append(widget);
    restack();
}

void AppWindow::restack()
{
    // Raising from the lowest layer up leaves the last widget of the highest layer on top. Widgets
    // deleted meanwhile have become null and are dropped before the loop dereferences them.
    for (auto &list : m_layers) {
        list.removeAll(nullptr);
        for (auto &w : list)
            w->raise();
    }
}

QList<ViewController *> AppWindow::presentedControllers() const
{
    return existing(m_modals);
}

ViewController *AppWindow::topController() const
{
    const QList<ViewController *> modals = presentedControllers();
    return modals.isEmpty() ? m_root.data() : modals.last();
}

void AppWindow::present(ViewController *presenter, ViewController *controller, bool animated,
                        std::function<void()> completion)
{
    // Walks to the end of the presenter's chain: if A already presents B, a new screen asked for
    // by A is presented by B, and A's link to B survives.
    while (presenter && presenter->m_presented)
        presenter = presenter->m_presented;
    // Taken before the append below, after which the new screen itself would be the top one.
    ViewController *covered = topController();
    controller->setParent(this);
    controller->m_presenting = presenter;
    if (presenter)
        presenter->m_presented = controller;
    m_modals.append(controller);

    QWidget *v = controller->view();
    addToLayer(v, Layer::Modal);
    v->resize(size());
    v->show();
    if (covered)
        covered->beginAppearance(false, animated);
    controller->beginAppearance(true, animated);

    QPointer<ViewController> coveredGuard = covered;
    QPointer<ViewController> shownGuard = controller;
    auto end = [coveredGuard, shownGuard, completion = std::move(completion)] {
        if (coveredGuard) {
            coveredGuard->endAppearance();
            // Hidden only now, because the covered screen stays visible behind the modal while
            // that slides in.
            if (coveredGuard->isViewLoaded())
                coveredGuard->view()->hide();
        }
        if (shownGuard)
            shownGuard->endAppearance();
        if (completion)
            completion();
    };
    // Starts just below the window's lower edge. Without animation the same call runs with
    // duration 0, so one completion serves both cases.
    v->move(0, animated ? height() : 0);
    Animations::animate(v, "pos", QPoint(0, 0), animated ? presentationMs : 0, QEasingCurve::OutCubic,
                        std::move(end));
}

void AppWindow::dismissFrom(ViewController *controller, bool animated, std::function<void()> completion)
{
    // The modal to close: the one the controller presented, else the
    // presented screen the controller is (or is inside).
    ViewController *target = controller ? controller->m_presented.data() : nullptr;
    for (ViewController *c = controller; !target && c; c = c->parentController())
        if (c->m_presenting || m_modals.contains(c))
            target = c;
    const QList<ViewController *> modals = presentedControllers();
    const qsizetype index = modals.indexOf(target);
    // Nothing to close: the call changes nothing and the completion does not run.
    if (index < 0)
        return;
    // Everything above the target closes with it. With modals A, B, C and target B, the index is
    // 1, B and C close, A is uncovered and stays in the stack; with target A the root is
    // uncovered, which may be null.
    const QList<ViewController *> closing = modals.mid(index);
    ViewController *top = closing.last();
    ViewController *uncovered = index == 0 ? m_root.data() : modals.at(index - 1);
    m_modals.resize(index);
    if (target->m_presenting)
        target->m_presenting->m_presented = nullptr;

    if (uncovered && uncovered->isViewLoaded())
        uncovered->view()->show();
    // Only the top screen is told that it disappears; closing screens below it were told when they
    // were covered.
    top->beginAppearance(false, animated);
    if (uncovered)
        uncovered->beginAppearance(true, animated);
    restack();

    QPointer<ViewController> uncoveredGuard = uncovered;
    QList<QPointer<ViewController>> closingGuards(closing.begin(), closing.end());
    auto end = [uncoveredGuard, closingGuards, completion = std::move(completion)] {
        if (ViewController *topGone = closingGuards.last())
            topGone->endAppearance();
        if (uncoveredGuard)
            uncoveredGuard->endAppearance();
        for (const auto &gone : closingGuards)
            if (gone)
                gone->deleteLater();
        if (completion)
            completion();
    };
    Animations::animate(top->view(), "pos", QPoint(0, height()), animated ? presentationMs : 0,
                        QEasingCurve::InCubic, std::move(end));
}

void AppWindow::fadeAndShrink(int durationMs, std::function<void()> done)
{
    // A window keeps its fixed size, so its picture shrinks in its place,
    // over a black ground that hides the screens behind it.
    auto *ground = new QWidget(this);
    ground->setObjectName("shrinkGround");
    ground->setAutoFillBackground(true);
    ground->setGeometry(rect());
    auto *picture = new ImageView(this);
    picture->setObjectName("shrinkingPicture");
    // Grabbed while the ground and the picture are still hidden, so neither appears in it.
    picture->setPixmap(grab());
    picture->setGeometry(rect());
    addToLayer(ground, Layer::Alert);
    addToLayer(picture, Layer::Alert);
    ground->show();
    picture->show();
    Animations::animate(this, "windowOpacity", 0.0, durationMs);
    // The picture alone carries done, as both animations last equally long. In a window 320 wide
    // it would end at (160, 320) with no size.
    Animations::animate(picture, "geometry", QRect(width() / 2, width(), 0, 0), durationMs, QEasingCurve::Linear,
                        std::move(done));
}

} // namespace ui
