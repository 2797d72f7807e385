#pragma once

#include "ui/ViewController.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

namespace ui {

class AlertView;
class StatusOverlay;

// The application's one window, fixed to the phone's size (Metrics). Its
// layers, bottom to top: the root screen's view, modal presentations,
// window-level panels (action sheets, the function list), the status
// overlay, alerts. Widgets added to a layer stay above every lower layer.
class AppWindow : public QWidget
{
    Q_OBJECT
public:
    enum class Layer { Root, Modal, Panel, Status, Alert };

    explicit AppWindow(QWidget *parent = nullptr);
    ~AppWindow() override;

    // The window of this process (the latest made), nullptr when none.
    static AppWindow *current();

    void setRootViewController(ViewController *controller); // takes it over and shows it
    ViewController *rootViewController() const { return m_root; }

    void addToLayer(QWidget *widget, Layer layer);
    StatusOverlay *statusOverlay() const { return m_status; }
    AlertView *alertView() const { return m_alerts.get(); }
    // Makes this window's alert view the presenter of Alerts::show.
    void installAlertPresenter();

    // Modal presentation (ViewController::present and dismiss come here).
    // The covered screen gets viewWillDisappear/viewDidDisappear, and
    // viewWillAppear/viewDidAppear again when the modal is dismissed.
    void present(ViewController *presenter, ViewController *controller, bool animated,
                 std::function<void()> completion);
    void dismissFrom(ViewController *controller, bool animated, std::function<void()> completion);
    QList<ViewController *> presentedControllers() const;
    ViewController *topController() const; // the top modal, else the root

    // The window goes away: over the duration it fades out while its picture
    // shrinks to nothing at the point (half its width, its width) from its
    // top left corner; then done runs. The window itself stays as it was.
    void fadeAndShrink(int durationMs, std::function<void()> done);

    static constexpr int presentationMs = 300;

private:
    void restack();

    QPointer<ViewController> m_root;
    QList<QPointer<ViewController>> m_modals;
    std::array<QList<QPointer<QWidget>>, 5> m_layers;
    StatusOverlay *m_status = nullptr;
    std::unique_ptr<AlertView> m_alerts;
};

} // namespace ui
