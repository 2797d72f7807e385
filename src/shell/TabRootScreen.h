#pragma once

#include "ui/ViewController.h"

// The root screen of a tab until its area provides its own: the tab's title
// over the common background, and the tab bar shown each time it appears.
class TabRootScreen : public ui::ViewController
{
    Q_OBJECT
public:
    explicit TabRootScreen(const QString &title, QObject *parent = nullptr);

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;
};
