#include "account/LoginViewController.h"

#include "account/ForgetPwdController.h"
#include "account/RegisterViewController.h"
#include "link/LinkEngine.h"
#include "model/SharedState.h"
#include "platform/Alerts.h"
#include "platform/Config.h"
#include "platform/CredentialStore.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "services/AccountSecrets.h"
#include "services/FormCheck.h"
#include "services/SessionCredentials.h"
#include "services/Settings.h"
#include "services/SettingsKeys.h"
#include "services/UserDatabase.h"
#include "services/WebLists.h"
#include "services/WebService.h"
#include "ui/AnswerWait.h"
#include "ui/AppWindow.h"
#include "ui/Appearance.h"
#include "ui/BarButton.h"
#include "ui/FormWidgets.h"
#include "ui/ImageButton.h"
#include "ui/Images.h"
#include "ui/Metrics.h"
#include "ui/NavigationController.h"
#include "ui/ScreenBackground.h"
#include "ui/Storyboard.h"
#include "ui/Widgets.h"

#include <QLabel>
#include <QLineEdit>

#include <optional>

namespace {

using ui::Appearance::kOrange;

// The password of a stored account record; absent when the record or its
// credential item is missing, so that nothing matches it.
std::optional<QString> storedPassword(const AccountRecord &record)
{
    // The lookup below is keyed by the record's own UserEmail, so an empty record has to stop here
    // rather than query with an empty key.
    if (record.isEmpty())
        return std::nullopt;
    return CredentialStore::instance().read(QString::fromLatin1(SettingsKeys::AccountRecordService),
                                            record.UserEmail);
}

// A round check box with its title beside it; selected = on.
ui::ImageButton *checkBox(QWidget *parent, const QString &name, const QString &title, const QRect &frame)
{
    ui::ImageButton *box = ui::Widgets::button(parent, name, {frame.topLeft(), QSize(22, 22)}, {},
                                               {.image = QStringLiteral("round_white_normal")});
    box->setImage(QStringLiteral("round_btn_selected"), ui::ImageButton::Selected);
    ui::Widgets::caption(parent, {}, title, {frame.x() + 28, frame.y(), frame.width() - 28, 22},
                         ui::Appearance::systemFont(13));
    return box;
}

// One remembered account: its user name and the delete button, which carries
// the row in its disabled title (never shown).
class AccountCell : public ui::TableViewCell
{
public:
    explicit AccountCell(QWidget *parent = nullptr) : ui::TableViewCell(QStringLiteral("cell"), parent)
    {
        setSelectionStyleNone(true);
        name = ui::Widgets::label(this, {}, {}, ui::Appearance::systemFont(13, true), kOrange);
        deleteButton = ui::Widgets::button(this, QStringLiteral("deleteButton"), {}, {},
                                           {.image = QStringLiteral("room_close_normal")});
        deleteButton->setTag(LoginViewController::kRowDeleteTag);
    }

    void resizeEvent(QResizeEvent *) override
    {
        // In a cell 260 wide and 34 high the name runs from x 10 to 220 and the button sits at x
        // 226, y 2, so the two never overlap.
        name->setGeometry(10, 0, width() - 50, height());
        deleteButton->setGeometry(width() - 34, (height() - 30) / 2, 30, 30);
    }

    QLabel *name = nullptr;
    ui::ImageButton *deleteButton = nullptr;
};

} // namespace

LoginViewController::LoginViewController(LinkEngine &engine, QObject *parent)
    : ui::ViewController(parent), m_engine(engine), m_wait(this)
{
    setTitle(QStringLiteral("登录"));
}

LoginViewController::~LoginViewController() = default;

void LoginViewController::registerScreens(ui::Storyboard &board, LinkEngine &engine)
{
    // The factory holds a reference to the engine, not a copy, so the engine must outlive every
    // use of this registration.
    board.registerScreen(QStringLiteral("LoginViewController"), [&engine] { return new LoginViewController(engine); });
    board.registerSegue(QStringLiteral("RegisterViewSegue"), QStringLiteral("RegisterViewController"),
                        ui::Storyboard::Push);
    board.registerSegue(QStringLiteral("ForgetPwdSegue"), QStringLiteral("ForgetPwdController"), ui::Storyboard::Push);
    // The screens of the login's stack.
    RegisterViewController::registerScreens(board, engine);
    ForgetPwdController::registerScreens(board, engine);
}

void LoginViewController::loadView()
{
    auto *root = new QWidget;
    root->resize(ui::Metrics::screenSize());
    ui::ScreenBackground::getBackgroundImg(root);

    m_loginView = new QWidget(root);
    m_loginView->setObjectName(QStringLiteral("login_view"));
    m_loginView->setGeometry(0, ui::Metrics::navigationBarHeight + 30, ui::Metrics::width(), 340);

    m_userName = ui::FormWidgets::inputField(QStringLiteral("用户名"), QRect(30, 20, 260, 40), m_loginView);
    m_userName->setObjectName(QStringLiteral("user_name"));
    m_userName->resize(220, 40); // the list's arrow beside it
    m_arrowsBtn = ui::Widgets::button(m_loginView, QStringLiteral("arrows_btn"), {250, 20, 40, 40},
                                      [this] { pushList(); });

    m_passWord = ui::FormWidgets::passwordField(QStringLiteral("密码"), QRect(30, 75, 260, 40), m_loginView);
    m_passWord->setObjectName(QStringLiteral("pass_word"));

    m_rememberBtn = checkBox(m_loginView, QStringLiteral("remember_btn"), QStringLiteral("记住密码"),
                             QRect(30, 130, 110, 22));
    m_autoBtn = checkBox(m_loginView, QStringLiteral("auto_btn"), QStringLiteral("自动登录"), QRect(180, 130, 110, 22));
    m_autoBtn->setTag(kAutoButtonTag);
    connect(m_rememberBtn, &QAbstractButton::clicked, this, [this] { rememberAndAuto(m_rememberBtn); });
    connect(m_autoBtn, &QAbstractButton::clicked, this, [this] { rememberAndAuto(m_autoBtn); });

    m_loginBtn = ui::FormWidgets::wideButton(QStringLiteral("登录"), m_loginView);
    m_loginBtn->setObjectName(QStringLiteral("login_btn"));
    m_loginBtn->setGeometry(30, 175, 260, 44);
    connect(m_loginBtn, &QAbstractButton::clicked, this, &LoginViewController::goLogin);

    m_demoBtn = ui::FormWidgets::wideButton(QStringLiteral("体验账号"), m_loginView);
    m_demoBtn->setObjectName(QStringLiteral("demo_btn"));
    m_demoBtn->setGeometry(30, 230, 260, 44);
    connect(m_demoBtn, &QAbstractButton::clicked, this, &LoginViewController::demoLogin);

    // Orange texts that open other screens.
    m_forgetBtn = ui::Widgets::titleButton(m_loginView, QStringLiteral("forget_btn"), QStringLiteral("忘记密码?"),
                                           QRect(30, 290, 100, 30), ui::Appearance::systemFont(14), kOrange);
    connect(m_forgetBtn, &QAbstractButton::clicked, this, &LoginViewController::forgetPassword);
    m_configBtn = ui::Widgets::titleButton(m_loginView, QStringLiteral("config_btn"), QStringLiteral("控制器配置帮助"),
                                           QRect(150, 290, 140, 30), ui::Appearance::systemFont(14), kOrange);
    connect(m_configBtn, &QAbstractButton::clicked, this, &LoginViewController::configControl);
    for (ui::ImageButton *link : {m_forgetBtn, m_configBtn})
        link->setTitleColor(ui::Appearance::kWhite, ui::ImageButton::Highlighted);

    // Over the password field when open.
    m_nameTable = new ui::TableView(m_loginView);
    m_nameTable->setObjectName(QStringLiteral("name_table"));
    m_nameTable->setGeometry(30, 60, 260, 0);
    m_nameTable->setDataSource(this);
    m_nameTable->setStyleSheet(
        QStringLiteral("background: %1;").arg(ui::Appearance::styleColor(ui::Appearance::kWhite)));
    m_nameTable->raise();

    // A tap on the background ends editing.
    ui::Widgets::button(root, {}, root->rect(), [this] { closedKeyBoard(); })->lower();

    setView(root);
}

void LoginViewController::viewDidLoad()
{
    navigationItem().setRightView(ui::BarButton::barItemWithTitle(QStringLiteral("注册"), QStringLiteral("nav_btn"),
                                                                  QRect(0, 0, 50, 45), this, [this] { goRegister(); }));
    navigationItem().setHidesBackButton(true);
    setListOpen(false);
    m_userArr.clear();

    if (Settings::getBoolForKey(SettingsKeys::RememberPassWord)) {
        m_userName->setText(Settings::getObjectForKey(SettingsKeys::UserEmail).toString());
        m_passWord->setText(Settings::getObjectForKey(SettingsKeys::UserPassword).toString());
        m_rememberBtn->setSelected(true);
    }
    const bool autoLogin = Settings::getBoolForKey(SettingsKeys::RememberAutoLogin);
    m_autoBtn->setSelected(autoLogin);
    if (autoLogin)
        goLogin();

    UserDatabase::createUserInfoTable();
    m_userArr = UserDatabase::selectAllUserInfo();
    m_nameTable->reloadData();

    Settings::firstLaunch();
    if (Settings::getBoolForKey(SettingsKeys::firstLaunch)) {
        ui::AppWindow *window = ui::AppWindow::current();
        ui::ViewController *guide = ui::Storyboard::main().instantiate(QStringLiteral("GuideViewController"));
        if (window && guide) {
            guide->setParent(window);
            guide->view()->setGeometry(ui::Metrics::screenBounds());
            window->addToLayer(guide->view(), ui::AppWindow::Layer::Alert);
            guide->view()->show();
        } else {
            delete guide;
        }
    }
}

// ---- Form and route -----------------------------------------------------------------------

bool LoginViewController::checkForm()
{
    closedKeyBoard();
    const QString name = m_userName->text();
    const QString pass = m_passWord->text();
    // The order of the entries decides which message appears. Each emptiness test stands before
    // the length test of the same field, so an empty field gets its own text, and the name is
    // reported before the password.
    if (!ui::FormWidgets::passes(FormCheck::firstFailure({
            {name.isEmpty(), "请输入用户名"},
            {FormCheck::outside(name, 2, 10), "请输入2～10个字符"},
            {pass.isEmpty(), "请输入密码"},
            {FormCheck::outside(pass, 6, 10), "请输入6～10个字符"},
        })))
        return false;
    // Assigned only after every check has passed, so a failed check leaves the values of the last
    // successful one in place.
    m_username = name.trimmed();
    m_password = pass.trimmed();
    return true;
}

void LoginViewController::goLogin()
{
    if (!checkForm())
        return;
    // No guard: the relay's and the web service's answers (or their failures) end the wait.
    m_wait.begin({.guardMs = 0});
    // The callback reads m_username and m_password when it fires, not copies taken here. Starting
    // the timer only after checkForm returns true guarantees that both are filled.
    m_startLoginTimer.singleShot(this, kStartLoginDelayMs, [this] { startLogin(); });
}

void LoginViewController::demoLogin()
{
    // The demo never reaches a network: no login is scheduled for it.
    if (checkForm())
        getTestDevice();
}

void LoginViewController::startLogin()
{
    m_startLoginTimer.stop();
    SharedState &state = SharedState::shared();
    if (m_engine.isServerConnected()) {
        m_engine.send01CommandFrame(m_username, AccountSecrets::MD5(m_password));
        webServiceLogin();
        state.isRemoteLogin = true;
        return;
    }
    m_wait.end();
    if (Settings::getBoolForKey(SettingsKeys::everLogin) && !state.hostList.isEmpty()) {
        loginForLocal();
        return;
    }
    if (state.isRemoteLogin)
        Alerts::showNotice(QStringLiteral("服务器故障，请稍后再试"));
    else
        Alerts::show({QStringLiteral("蜂窝移动数据已关闭"), QStringLiteral("启用蜂窝移动数据或者无线局域网来访问数据"),
                      {QStringLiteral("确定")}, {}});
}

void LoginViewController::webServiceLogin()
{
    const WebForm form{{QStringLiteral("username"), m_username},
                       {QStringLiteral("password"), AccountSecrets::MD5(m_password)},
                       {QStringLiteral("deviceid"), QString()}};
    WebService::post(QStringLiteral("Login?"), form, this, [this](const WebAnswer &answer) { didLogin(answer); });
}

void LoginViewController::didLogin(const WebAnswer &answer)
{
    if (answer.failed) {
        m_wait.fail(QStringLiteral("登录失败，网络异常！"));
        return;
    }
    // Without a session every later web call would go out anonymous.
    const QString sessionID = WebJson::text(answer.object.value(QStringLiteral("session_id")));
    if (!answer.accepted() || sessionID.trimmed().isEmpty()) {
        m_wait.fail(QStringLiteral("登录失败，用户名或密码错误."));
        return;
    }
    Settings::saveSessionID(sessionID);
    WebLists::getAllRoomInformation();
    WebLists::getAllGroupInformation();
    loginSuccess();
}

void LoginViewController::loginForLocal()
{
    const AccountRecord record = UserDatabase::selectUserInfoForName(m_username);
    const std::optional<QString> stored = storedPassword(record);
    if (!stored || *stored != m_password) {
        m_wait.fail(QStringLiteral("登录失败，账号密码错误!"));
        return;
    }
    const QStringList macs = record.macAddress.split(QLatin1Char(','), Qt::SkipEmptyParts);
    m_engine.bindUserHosts(macs);
    SharedState::shared().isRemoteLogin = false;
    loginSuccess();
}

void LoginViewController::loginSuccess()
{
    Settings::saveBool(true, SettingsKeys::everLogin);
    // The password is kept also where no keychain can keep it.
    SessionCredentials::logIn(m_username, m_password);
    Settings::saveBool(true, SettingsKeys::AppHaveLogin);
    NotificationCenter::defaultCenter().post(Notification::kLoginSucceed);
    dismiss(true);
}

void LoginViewController::getTestDevice()
{
    const QString demo = Config::demoCredential();
    if (demo.isEmpty() || m_username != demo || m_password != demo) {
        m_wait.fail(QStringLiteral("账号或密码错误!"));
        return;
    }
    // A login scheduled by an earlier form check would send the demo
    // credential to the relay and the web service.
    m_startLoginTimer.stop();
    m_wait.end();

    SharedState &state = SharedState::shared();
    for (int i = 1; i <= 6; ++i) {
        auto room = std::make_shared<KivoDevice>();
        room->name = QStringLiteral("新房间%1").arg(i);
        room->pic = ui::Images::named(QStringLiteral("room_icon_default")).toImage();
        room->detail_pic = ui::Images::named(QStringLiteral("room_detail_icon_mr")).toImage();
        room->curTemp = 16;
        room->curMode = 1;
        room->state = 170;
        state.roomList.append(room);
    }

    const QString sessionID = Config::demoSessionId();
    Settings::saveBool(true, SettingsKeys::everLogin);
    Settings::saveObject(m_username, SettingsKeys::UserEmail);
    Settings::saveObject(m_password, SettingsKeys::UserPassword);
    Settings::saveSessionID(sessionID);

    UserDatabase::createUserInfoTable();
    UserDatabase::replaceUserInfo({m_username, m_password, sessionID, QStringLiteral("B53715C01E0000")});

    NotificationCenter::defaultCenter().post(Notification::k70Command);
    dismiss(true);
}

// ---- Check boxes ------------------------------------------------------------------------------

void LoginViewController::rememberAndAuto(ui::ImageButton *sender)
{
    if (sender->tag() == kAutoButtonTag) {
        if (!m_autoBtn->isSelected()) {
            m_autoBtn->setSelected(true);
            Settings::saveBool(true, SettingsKeys::RememberAutoLogin);
            m_rememberBtn->setSelected(true);
            Settings::saveBool(true, SettingsKeys::RememberPassWord);
        } else {
            m_autoBtn->setSelected(false);
            Settings::saveBool(false, SettingsKeys::RememberAutoLogin);
        }
        return;
    }
    const bool on = !sender->isSelected();
    sender->setSelected(on);
    Settings::saveBool(on, SettingsKeys::RememberPassWord);
}

// ---- Account list -------------------------------------------------------------------------------

bool LoginViewController::isListOpen() const { return ui::FormWidgets::isDropDownOpen(m_nameTable); }

// No flag is kept in this class: isListOpen asks the table itself. Open and close the list only
// through here, so that the arrow button and the table change together.
void LoginViewController::setListOpen(bool open)
{
    ui::FormWidgets::setDropDownOpen(m_arrowsBtn, m_nameTable, open);
}

void LoginViewController::endEditing()
{
    m_userName->clearFocus();
    m_passWord->clearFocus();
}

void LoginViewController::pushList()
{
    // endEditing is used and not closedKeyBoard, because the latter also closes the list; the
    // toggle on the next line would then always find it closed and could never close it.
    endEditing();
    setListOpen(!isListOpen());
}

void LoginViewController::closedKeyBoard()
{
    endEditing();
    setListOpen(false);
}

void LoginViewController::goRegister()
{
    closedKeyBoard();
    performSegue(QStringLiteral("RegisterViewSegue"));
}

void LoginViewController::forgetPassword()
{
    closedKeyBoard();
    performSegue(QStringLiteral("ForgetPwdSegue"));
}

void LoginViewController::configControl()
{
    ui::pushScreen<ui::ViewController>(this, QStringLiteral("ExplainViewController"), [](ui::ViewController &) {});
}

void LoginViewController::deleteUserInfo(ui::ImageButton *sender)
{
    bool ok = false;
    const int row = sender->title(ui::ImageButton::Disabled).toInt(&ok);
    if (!ok || row < 0 || row >= m_userArr.size())
        return;
    const AccountRecord record = m_userArr.takeAt(row);
    UserDatabase::deleteUserInfoForName(record.UserEmail);
    m_nameTable->reloadData();
}

int LoginViewController::numberOfRows(ui::TableView *, int) { return int(m_userArr.size()); }

int LoginViewController::heightForRow(ui::TableView *, const ui::IndexPath &) { return 34; }

ui::TableViewCell *LoginViewController::cellForRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    // The cast is unchecked and relies on this table receiving no cells but AccountCell under the
    // identifier "cell".
    auto *cell = static_cast<AccountCell *>(table->dequeueReusableCell(QStringLiteral("cell")));
    if (!cell) {
        cell = new AccountCell;
        // Connected once per cell, at creation, and not on each reuse, since repeated connections
        // would run the deletion several times for one tap. The handler captures the button and
        // reads its row at the time of the click.
        connect(cell->deleteButton, &QAbstractButton::clicked, this,
                [this, button = cell->deleteButton] { deleteUserInfo(button); });
    }
    cell->name->setText(m_userArr.at(indexPath.row).UserEmail);
    // Written on every pass, because a recycled cell still carries the number of the row it showed
    // before.
    cell->deleteButton->setTitle(QString::number(indexPath.row), ui::ImageButton::Disabled);
    return cell;
}

// Choosing an account only fills the two fields and closes the list. m_username and m_password
// stay as they were until the next form check, and no login starts.
void LoginViewController::didSelectRow(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_userArr.size())
        return;
    const AccountRecord &record = m_userArr.at(indexPath.row);
    m_userName->setText(record.UserEmail);
    m_passWord->setText(record.UserPassword);
    closedKeyBoard();
}
