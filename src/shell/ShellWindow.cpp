/*
 * Assembles the application's window from a fixed table of tabs. create() sets up the appearance
 * and the alert presenter, then takes the tab bar from createShell() as the window's root.
 */
#include "shell/ShellWindow.h"

#include "shell/CustomTabBar.h"
#include "shell/TabRootScreen.h"
#include "ui/AppWindow.h"
#include "ui/Appearance.h"
#include "ui/NavigationController.h"
#include "ui/Storyboard.h"

namespace ShellWindow {

namespace {
struct TabRoot
{
    const char *identifier;
    const char *title;
};
// The order of the rows is the order of the tabs. The identifier is the storyboard key and also
// becomes the screen's object name.
const TabRoot kRoots[] = {
    {"RoomViewController", "房间"},     {"GroupViewController", "分组"},  {"SceneViewController", "情景"},
    {"ScheduleViewController", "日程"}, {"SettingViewController", "设定"},
};
} // namespace

CustomTabBar *createShell()
{
    auto *shell = new CustomTabBar;
    shell->setObjectName("CustomTabBar");
    QList<ui::ViewController *> tabs;
    for (const TabRoot &root : kRoots) {
        const QString id = QString::fromLatin1(root.identifier);
        // The storyboard is asked first, so a tab whose screen isn't registered there still gets a
        // page.
        ui::ViewController *screen = ui::Storyboard::main().hasScreen(id)
                                         ? ui::Storyboard::main().instantiate(id)
                                         : new TabRootScreen(QString::fromUtf8(root.title));
        screen->setObjectName(id);
        tabs << new ui::NavigationController(screen);
    }
    shell->setViewControllers(tabs);
    return shell;
}

std::unique_ptr<ui::AppWindow> create()
{
    // Runs before the window and its screens are made.
    ui::Appearance::install();
    auto window = std::make_unique<ui::AppWindow>();
    window->setWindowTitle(QStringLiteral("Kivo"));
    window->installAlertPresenter();
    window->setRootViewController(createShell());
    return window;
}

} // namespace ShellWindow
