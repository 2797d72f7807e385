#pragma once

#include "ui/Appearance.h"
#include "ui/Storyboard.h"
#include "ui/ViewController.h"

#include <QColor>
#include <QList>
#include <QPointer>

#include <functional>

namespace ui {

class ImageButton;

// The bar across the top of a navigation stack (64 points: the status strip
// and the 44-point bar): its background picture, the top screen's title in
// the middle, its left and right views at the ends.
class NavigationBar : public QWidget
{
    Q_OBJECT
public:
    struct Style
    {
        QString background = QStringLiteral("nav_bg7");
        QColor titleColor = Appearance::kWhite;
        int titleSize = 18; // bold
    };
    // The look of every bar, set once at start-up.
    static Style &style();

    explicit NavigationBar(QWidget *parent = nullptr);
    void showItem(NavigationItem *item, bool withBackButton);
    QString title() const;
    ImageButton *backButton() const { return m_back; }

signals:
    void backTapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutItem();

    QPointer<NavigationItem> m_item;
    QPointer<QWidget> m_shownLeft;
    QPointer<QWidget> m_shownRight;
    ImageButton *m_back = nullptr;
    bool m_withBack = false;
};

// A stack of screens with the navigation bar over them. Screen views span the
// whole area under the bar, as the screens' coordinates assume.
// push: the top gets viewWillDisappear, the new screen viewWillAppear, the
// slide (0.3 s), then viewDidDisappear and viewDidAppear. pop mirrors it; a
// popped screen is deleted after its viewDidDisappear. The calls are sent only
// while the stack itself is shown.
class NavigationController : public ViewController
{
    Q_OBJECT
public:
    explicit NavigationController(ViewController *root = nullptr, QObject *parent = nullptr);

    void push(ViewController *controller, bool animated = true);
    void pop(bool animated = true);
    void popToRoot(bool animated = true);
    void popTo(ViewController *controller, bool animated = true);

    QList<ViewController *> viewControllers() const;
    ViewController *topViewController() const;
    NavigationBar *navigationBar() const { return m_bar; }
    void setNavigationBarHidden(bool hidden);
    bool isNavigationBarHidden() const;

    static constexpr int transitionMs = 300;

protected:
    void loadView() override;
    QList<ViewController *> visibleChildren() const override;
    void viewWillAppear(bool animated) override;

private:
    QWidget *placeTop();
    void transition(ViewController *from, ViewController *to, bool forward, bool animated,
                    QList<ViewController *> removed);
    void settle();
    void updateBar();

    QList<QPointer<ViewController>> m_stack;
    QWidget *m_content = nullptr;
    NavigationBar *m_bar = nullptr;
    std::function<void()> m_pendingEnd;
};

// Pushes the screen of this storyboard identifier on the source's stack,
// after prepare has handed it its context when it is a T (a test may
// register a stand-in under the identifier). The screens that open another
// by its identifier rather than by a segue use it:
//     ui::pushScreen<RoomWindViewController>(this, "RoomWindViewController",
//                                            [&](RoomWindViewController &wind) { wind.setTarget(m_target); });
// Nothing is made when the source is on no stack; nullptr then, or for an
// unknown identifier (logged).
template <class T, class Prepare>
ViewController *pushScreen(ViewController *source, const QString &identifier, Prepare prepare)
{
    NavigationController *stack = source ? source->navigationController() : nullptr;
    ViewController *screen = stack ? Storyboard::main().instantiate(identifier) : nullptr;
    if (!screen)
        return nullptr;
    if (auto *typed = dynamic_cast<T *>(screen))
        prepare(*typed);
    stack->push(screen, true);
    return screen;
}

} // namespace ui
