#pragma once

#include "ui/CustomScrollView.h"
#include "ui/ViewController.h"

namespace ui {
class Storyboard;
} // namespace ui

// The guide pager as a screen, in one of two places:
// - over the whole window on the first launch (the login screen lays the view
//   on the window's alert layer): the start button fades it out and removes
//   it, and the screen goes with its view;
// - pushed on the settings stack ("简易操作说明"): the navigation bar is
//   hidden while it shows, the page is black behind the pictures, and the
//   start button returns to the root of the stack.
class GuideViewController : public ui::ViewController, public ui::CustomScrollViewDelegate
{
    Q_OBJECT
public:
    explicit GuideViewController(QObject *parent = nullptr);

    // "GuideViewController".
    static void registerScreens(ui::Storyboard &board);

    ui::CustomScrollView *pager() const { return m_pager; }
    void didClickScrollBtn(ui::ImageButton *button) override;

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    ui::CustomScrollView *m_pager = nullptr;
};
