#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>

namespace ui {

class NavigationController;
class TabBarController;
class ViewController;

// What a screen shows in the navigation bar while it is on top of a stack.
// The bar takes the left and right widgets over (they become its children).
class NavigationItem : public QObject
{
    Q_OBJECT
public:
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QWidget *leftView() const { return m_left; }
    QWidget *rightView() const { return m_right; }
    void setLeftView(QWidget *view);
    void setRightView(QWidget *view);
    // Without a left view, a pushed screen gets the bar's back button; this hides it.
    void setHidesBackButton(bool hides);
    bool hidesBackButton() const { return m_hidesBack; }

signals:
    void changed();

private:
    QString m_title;
    QPointer<QWidget> m_left;
    QPointer<QWidget> m_right;
    bool m_hidesBack = false;
};

// A segue in progress: the source has made the destination and may hand it
// its context in prepareForSegue() before it is shown.
struct Segue
{
    QString identifier;
    ViewController *source = nullptr;
    ViewController *destination = nullptr; // the screen itself, also when it is shown in a new stack
    QVariant sender;
};

// How a screen is written (files, registration, context, waits, alerts,
// tests): docs/screens.md.
//
// A screen: a QObject that owns its view, built lazily. The first call of
// view() runs loadView() (default: an empty widget of screen size) and then
// viewDidLoad(). Containers (navigation stacks, the tab controller, modal
// presentation) send the appearance calls in the platform's order:
// viewWillAppear, viewDidAppear, viewWillDisappear, viewDidDisappear, never
// twice in a row for the same direction.
//
// Writing a screen:
//     class MyScreen : public ui::ViewController {
//         void viewDidLoad() override { title = new QLabel(view()); ... }
//         void viewWillAppear(bool) override { observe notifications ... }
//         void viewDidDisappear(bool) override { stop observing ... }
//     };
//     Storyboard::main().registerScreen("MyScreen", [] { return new MyScreen; });
//
// Timers and notification observations owned by the screen (owner = this)
// end when the screen is deleted: a popped or dismissed screen is deleted
// after it disappeared.
class ViewController : public QObject
{
    Q_OBJECT
public:
    explicit ViewController(QObject *parent = nullptr);
    ~ViewController() override;

    QWidget *view();
    bool isViewLoaded() const { return !m_view.isNull(); }
    void loadViewIfNeeded() { view(); }

    NavigationItem &navigationItem() { return m_navigationItem; }
    QString title() const { return m_navigationItem.title(); }
    void setTitle(const QString &title) { m_navigationItem.setTitle(title); }

    // The containers this screen is in (nullptr when none).
    ViewController *parentController() const;
    NavigationController *navigationController() const;
    TabBarController *tabBarController() const;

    // Modal presentation on the application window. present() takes the
    // screen over; dismiss() on a presented screen (or a screen inside one)
    // closes it, on a presenter closes what it presented.
    void present(ViewController *controller, bool animated = true, std::function<void()> completion = {});
    void dismiss(bool animated = true, std::function<void()> completion = {});
    ViewController *presentedViewController() const { return m_presented; }
    ViewController *presentingViewController() const { return m_presenting; }

    // Runs a segue of the main storyboard; an unknown identifier is logged and changes nothing.
    bool performSegue(const QString &identifier, const QVariant &sender = {});

    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    Appearance appearance() const { return m_appearance; }
    bool isShown() const { return m_appearance == Appearance::Appeared || m_appearance == Appearance::Appearing; }

    // Called by the containers; they forward to the children they show.
    void beginAppearance(bool appearing, bool animated);
    void endAppearance();

protected:
    virtual void loadView();
    void setView(QWidget *view);
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated) }
    virtual void prepareForSegue(Segue &segue) { Q_UNUSED(segue) }

    // The children a container shows now, which share its appearance calls.
    virtual QList<ViewController *> visibleChildren() const { return {}; }

private:
    friend class Storyboard;
    friend class AppWindow;

    QPointer<QWidget> m_view;
    bool m_loading = false;
    NavigationItem m_navigationItem;
    Appearance m_appearance = Appearance::Disappeared;
    bool m_appearanceAnimated = false;
    QPointer<ViewController> m_presented;
    QPointer<ViewController> m_presenting;
};

// The controllers of a list that still exist, in order.
QList<ViewController *> existing(const QList<QPointer<ViewController>> &controllers);

} // namespace ui
