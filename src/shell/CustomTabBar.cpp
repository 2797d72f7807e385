#include "shell/CustomTabBar.h"

#include "services/Settings.h"
#include "services/SettingsKeys.h"
#include "ui/Animations.h"
#include "ui/Appearance.h"
#include "ui/ImageButton.h"
#include "ui/ImageView.h"
#include "ui/Metrics.h"
#include "ui/Widgets.h"

#include <QLabel>

namespace {
// Tab order is table order: the entry's position becomes the button's tag offset and the selected
// index.
struct TabLook
{
    const char *image; // "<image>_normal" and "<image>_selected"
    const char *label;
};
const TabLook kTabs[] = {
    {"tabbar_room", "房间"},     {"tabbar_group", "分组"},   {"tabbar_scene", "情景"},
    {"tabbar_schedule", "日程"}, {"tabbar_setting", "设定"},
};
constexpr int kButtonWidth = 64;
constexpr int kButtonHeight = 52;
} // namespace

CustomTabBar::CustomTabBar(QObject *parent) : ui::TabBarController(parent) {}

void CustomTabBar::viewDidLoad()
{
    createTabBar();
}

void CustomTabBar::createTabBar()
{
    const int w = ui::Metrics::width();
    m_customTabBar = new QWidget(view());
    m_customTabBar->setObjectName("customTabBar");
    m_customTabBar->setGeometry(0, view()->height() - ui::Metrics::tabBarHeight, w, ui::Metrics::tabBarHeight);

    auto *background = new ui::ImageView("tabbar_bg", m_customTabBar);
    background->setObjectName("tabBarBackground");
    background->setGeometry(0, 0, w, 52);

    for (int i = 0; i < 5; ++i) {
        ui::ImageButton *button = ui::Widgets::button(m_customTabBar, QStringLiteral("tabButton%1").arg(i),
                                                      {kButtonWidth * i, 0, kButtonWidth, kButtonHeight}, {},
                                                      {.image = QStringLiteral("%1_normal").arg(kTabs[i].image)});
        button->setTag(kFirstTag + i);
        button->setImage(QStringLiteral("%1_selected").arg(kTabs[i].image), ui::ImageButton::Selected);
        // Only the rooms button keeps the platform's darkening while pressed.
        button->setAdjustsImageWhenHighlighted(i == 0);
        connect(button, &QAbstractButton::clicked, this, [this, button] { tabBarButtonClicked(button); });
        m_buttons << button;
    }
    for (int i = 0; i < 5; ++i) {
        ui::Widgets::caption(m_customTabBar, QStringLiteral("tabLabel%1").arg(i), QString::fromUtf8(kTabs[i].label),
                             {kButtonWidth * i, 30, kButtonWidth, 15}, ui::Appearance::systemFont(10),
                             ui::Appearance::kWhite, Qt::AlignCenter);
    }
    m_buttons.first()->setSelected(true);
    m_nowSelected = m_lastSelected = kFirstTag;
    m_customTabBar->raise();
}

ui::ImageButton *CustomTabBar::tabButton(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

void CustomTabBar::tabBarButtonClicked(ui::ImageButton *button)
{
    if (!button || button->isSelected())
        return;
    m_lastSelected = m_nowSelected;
    m_nowSelected = button->tag();
    if (m_nowSelected == kFirstTag) // the room tab shows all rooms again, not one group's
        Settings::saveBool(false, SettingsKeys::FromGroup);
    button->setSelected(true);
    setSelectedIndex(m_nowSelected - kFirstTag);
    if (ui::ImageButton *last = tabButton(m_lastSelected - kFirstTag))
        last->setSelected(false);
    m_customTabBar->raise();
}

void CustomTabBar::slideTabBar(int x)
{
    // Called for its side effect: loading the view runs viewDidLoad, which creates the bar used on
    // the next line.
    view();
    m_customTabBar->raise();
    ui::Animations::animate(m_customTabBar, "pos", QPoint(x, ui::Metrics::height() - ui::Metrics::tabBarHeight),
                            kSlideMs);
}

void CustomTabBar::hideTabBar()
{
    // One full width to the left puts the bar just outside the window; its height on screen stays
    // the same.
    slideTabBar(-ui::Metrics::width());
}

void CustomTabBar::showTabBar()
{
    slideTabBar(0);
}

// The screen may be the shell itself, which is tried first, or one inside it. The const_cast is
// needed because callers get a shell they can change.
CustomTabBar *CustomTabBar::of(const ui::ViewController *screen)
{
    if (!screen)
        return nullptr;
    if (auto *self = qobject_cast<CustomTabBar *>(const_cast<ui::ViewController *>(screen)))
        return self;
    return qobject_cast<CustomTabBar *>(screen->tabBarController());
}

void CustomTabBar::hideTabBarFor(const ui::ViewController *screen)
{
    if (CustomTabBar *shell = of(screen))
        shell->hideTabBar();
}

void CustomTabBar::showTabBarFor(const ui::ViewController *screen)
{
    if (CustomTabBar *shell = of(screen))
        shell->showTabBar();
}
