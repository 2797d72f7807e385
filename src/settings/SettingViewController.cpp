#include "settings/SettingViewController.h"

#include "platform/Alerts.h"
#include "platform/AppExit.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "services/Settings.h"
#include "services/SettingsKeys.h"
#include "services/StoreVersion.h"
#include "settings/AmendControlView.h"
#include "settings/AmendViewController.h"
#include "shell/CustomTabBar.h"
#include "ui/AppWindow.h"
#include "ui/Appearance.h"
#include "ui/Badge.h"
#include "ui/ImageButton.h"
#include "ui/ImageView.h"
#include "ui/Metrics.h"
#include "ui/ScreenBackground.h"
#include "ui/ScrollView.h"
#include "ui/StatusOverlay.h"
#include "ui/Storyboard.h"
#include "ui/Widgets.h"

#include <QLabel>
#include <QPointer>

namespace {

constexpr int kRowHeight = 44;
constexpr int kGroupGap = 12;

// One line of the list. Table order is screen order, so a row is moved by moving its entry; the
// tag, not the position, decides what a tap does.
struct Row
{
    int tag;
    // UTF-8 bytes, decoded with fromUtf8 when the label is made.
    const char *title;
    // Puts a gap of kGroupGap above this row, which sets it apart from the row before.
    bool startsGroup;
};
const Row kRows[] = {
    {SettingViewController::PasswordRow, "修改密码", true},
    {SettingViewController::UserNameRow, "修改用户名", false},
    {SettingViewController::BindingRow, "添加中央控制器", false},
    {SettingViewController::VersionRow, "检查新版本", true},
    {SettingViewController::FeedbackRow, "意见反馈", false},
    {SettingViewController::GuideRow, "简易操作说明", true},
    {SettingViewController::SetupHelpRow, "怎样配置中央控制器", false},
    {SettingViewController::QuestionsRow, "常见问题解答", false},
    {SettingViewController::LogoutRow, "退出登录", true},
};

// Shared by the password, user-name and feedback rows; the sender passed to performSegue tells
// them apart.
const QString kAmendSegue = QStringLiteral("AmendSegue");

} // namespace

SettingViewController::SettingViewController(QObject *parent) : ui::ViewController(parent)
{
    setTitle(QStringLiteral("设定"));
}

// The segue names registered here must match the strings clickBtn performs.
void SettingViewController::registerScreens(ui::Storyboard &board, LinkEngine &engine)
{
    board.registerScreen(QStringLiteral("SettingViewController"), [] { return new SettingViewController; });
    AmendViewController::registerScreens(board, engine);
    AmendControlView::registerScreens(board, engine);
    board.registerSegue(kAmendSegue, QStringLiteral("AmendViewController"), ui::Storyboard::Push);
    board.registerSegue(QStringLiteral("AmendControlSegue"), QStringLiteral("AmendControlView"), ui::Storyboard::Push);
    // The guide, the set-up help (without its set-up button) and the questions and answers.
    board.registerSegue(QStringLiteral("SettingGuideSegue"), QStringLiteral("GuideViewController"), ui::Storyboard::Push);
    board.registerSegue(QStringLiteral("SetupHelpSegue"), QStringLiteral("SetupHelpViewController"), ui::Storyboard::Push);
    board.registerSegue(QStringLiteral("UserQuestionSegue"), QStringLiteral("UserQuestionView"), ui::Storyboard::Push);
}

void SettingViewController::loadView()
{
    auto *root = new QWidget;
    root->resize(ui::Metrics::screenSize());
    ui::ScreenBackground::getBackgroundImg(root);

    const int top = ui::Metrics::navigationBarHeight;
    auto *scroll = new ui::ScrollView(root, Qt::Vertical);
    scroll->setObjectName(QStringLiteral("settingTable"));
    scroll->setGeometry(0, top, ui::Metrics::width(), ui::Metrics::height() - top - ui::Metrics::tabBarHeight);
    QWidget *content = scroll->contentView();
    const int w = ui::Metrics::width();

    auto *account = new QWidget(content);
    account->setGeometry(0, kGroupGap, w, 50);
    auto *accountRow = new ui::ImageView(QStringLiteral("set_table_row"), account);
    accountRow->setGeometry(account->rect());
    ui::Widgets::caption(account, {}, QStringLiteral("当前账号"), QRect(15, 0, 100, 50), ui::Appearance::systemFont(15),
                         ui::Appearance::kInputText);
    m_userNameLab = ui::Widgets::caption(account, QStringLiteral("userName_lab"), QRect(110, 0, w - 125, 50),
                                         ui::Appearance::systemFont(15), ui::Appearance::kOrange,
                                         Qt::AlignRight | Qt::AlignVCenter);

    int y = account->geometry().bottom() + 1;
    for (const Row &row : kRows) {
        if (row.startsGroup)
            y += kGroupGap;
        ui::ImageButton *button = ui::Widgets::button(content, QStringLiteral("row%1").arg(row.tag),
                                                      {0, y, w, kRowHeight}, {},
                                                      {.background = QStringLiteral("set_table_row")});
        button->setTag(row.tag);
        ui::Widgets::caption(button, {}, QString::fromUtf8(row.title), QRect(15, 0, w - 60, kRowHeight),
                             ui::Appearance::systemFont(15), ui::Appearance::kInputText);
        ui::Widgets::caption(button, {}, QStringLiteral("›"), QRect(w - 30, 0, 20, kRowHeight),
                             ui::Appearance::systemFont(15), ui::Appearance::kDarkGrey);
        connect(button, &QAbstractButton::clicked, this, [this, tag = row.tag] { clickBtn(tag); });
        m_rows << button;
        y += kRowHeight;
    }
    scroll->setContentSize(QSize(w, y + kGroupGap));

    // Hidden until the store has another version.
    m_imgVersion = new ui::Badge(rowButton(VersionRow));
    m_imgVersion->setObjectName(QStringLiteral("img_version"));
    m_imgVersion->setText(QStringLiteral("new"));
    m_imgVersion->move(w - 40 - m_imgVersion->width(), (kRowHeight - m_imgVersion->height()) / 2);
    m_imgVersion->hide();

    setView(root);
}

void SettingViewController::viewDidLoad()
{
    showUserName();
    // The handler only shows the badge, so repeated notifications are harmless, and nothing here
    // hides it again.
    NotificationCenter::defaultCenter().observe(this, Notification::kNewVersion,
                                                [this](const QVariantMap &) { newVersion(); });
}

void SettingViewController::viewWillAppear(bool)
{
    // Pages pushed from here may have slid the bar away; the call does nothing when this screen is
    // not inside the tab shell.
    CustomTabBar::showTabBarFor(this);
    showUserName(); // a changed user name shows at once
}

void SettingViewController::showUserName()
{
    m_userNameLab->setText(Settings::getObjectForKey(SettingsKeys::UserEmail).toString());
}

void SettingViewController::newVersion()
{
    m_imgVersion->show();
}

// Searches by tag, not by position, and gives null for a tag without a row or before loadView has
// filled m_rows.
ui::ImageButton *SettingViewController::rowButton(int tag) const
{
    for (ui::ImageButton *button : m_rows)
        if (button->tag() == tag)
            return button;
    return nullptr;
}

void SettingViewController::clickBtn(int tag)
{
    switch (tag) {
    case PasswordRow: performSegue(kAmendSegue, AmendViewController::kPasswordPage); break;
    case UserNameRow: performSegue(kAmendSegue, AmendViewController::kUserNamePage); break;
    case BindingRow: performSegue(QStringLiteral("AmendControlSegue")); break;
    case VersionRow:
        // The check dismisses the overlay when the store answers.
        ui::StatusOverlay::shared().showBusy({}, ui::StatusOverlay::Mask::Clear);
        StoreVersion::onCheckVersion(true);
        break;
    case FeedbackRow: performSegue(kAmendSegue, AmendViewController::kFeedbackPage); break;
    case GuideRow: performSegue(QStringLiteral("SettingGuideSegue")); break;
    case SetupHelpRow: performSegue(QStringLiteral("SetupHelpSegue")); break;
    case QuestionsRow: performSegue(QStringLiteral("UserQuestionSegue")); break;
    case LogoutRow: confirmLogout(); break;
    default: break;
    }
}

// Acts only when the destination is an account page; for other pages the cast gives null and
// nothing is handed over. The mark has to be set here, before the page loads, since it selects
// which controls the page builds.
void SettingViewController::prepareForSegue(ui::Segue &segue)
{
    if (auto *page = qobject_cast<AmendViewController *>(segue.destination))
        page->setViewMark(segue.sender.toString());
}

void SettingViewController::confirmLogout()
{
    QPointer<SettingViewController> self = this;
    Alerts::show({QStringLiteral("温馨提示"), QStringLiteral("确定退出登录？"), {QStringLiteral("取消"), QStringLiteral("确定")},
                  [self](int index) {
                      if (!self || index != 1)
                          return;
                      // Only the automatic login ends; the account and its records stay.
                      Settings::saveBool(false, SettingsKeys::RememberAutoLogin);
                      self->exitApplication();
                  }});
}

// Logging out ends the program. Without a window there is nothing to animate, so it exits at once.
void SettingViewController::exitApplication()
{
    ui::AppWindow *window = ui::AppWindow::current();
    if (!window) {
        AppExit::exit(0);
        return;
    }
    // The exit waits in the animation's completion handler; calling it directly after this line
    // would cut the animation off.
    window->fadeAndShrink(kExitAnimationMs, [] { AppExit::exit(0); });
}
