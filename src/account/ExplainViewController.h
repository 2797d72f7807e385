#pragma once

#include "ui/ViewController.h"

class LinkEngine;

namespace ui {
class ScrollView;
class Storyboard;
} // namespace ui

// The set-up help: one tall picture of instructions in a vertical scroll.
// Opened from the login screen it carries the button "配置" at the right of
// the navigation bar, which opens the controller network set-up
// (SystemlayoutController); the settings tab shows the same picture without
// that button, as the set-up is reached only before a login.
class ExplainViewController : public ui::ViewController
{
    Q_OBJECT
public:
    static constexpr int kPictureHeight = 1187;

    explicit ExplainViewController(bool showsConfigButton, QObject *parent = nullptr);

    // "ExplainViewController" (with "配置"), "SetupHelpViewController" (without),
    // "SystemlayoutController" and its segue "SystemlayoutSegue".
    static void registerScreens(ui::Storyboard &board, LinkEngine &engine);

    bool showsConfigButton() const { return m_showsConfigButton; }

    void toSystemView();
    void back();

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    bool m_showsConfigButton;
    ui::ScrollView *m_imageScroll = nullptr;
};
