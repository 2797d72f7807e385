#include "account/SystemlayoutController.h"

#include "link/LinkEngine.h"
#include "model/SharedState.h"
#include "platform/Alerts.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "services/FormCheck.h"
#include "services/PublicMethod.h"
#include "shell/CustomTabBar.h"
#include "ui/Animations.h"
#include "ui/AnswerWait.h"
#include "ui/Appearance.h"
#include "ui/BarButton.h"
#include "ui/FormWidgets.h"
#include "ui/ImageButton.h"
#include "ui/ImageView.h"
#include "ui/KeyboardAvoider.h"
#include "ui/Metrics.h"
#include "ui/NavigationController.h"
#include "ui/ScreenBackground.h"
#include "ui/ScrollView.h"
#include "ui/StatusOverlay.h"
#include "ui/Widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace {

using ui::Appearance::kDarkGrey;
using ui::Appearance::kOrange;

// Both gaps count from the content top. The tool bar is 30 high, so it ends at 15 + 30 = 45 and
// leaves 10 free above the pages at 55.
constexpr int kToolBarGap = 15;
constexpr int kPagesGap = 55;
// Has to hold the open security list as well: it starts at 90 and its three rows of 30 end at 180.
// Qt clips children to their parent, so a lower panel would cut the last row.
constexpr int kPanelHeight = 180;
constexpr qreal kDimmed = 0.5;

const QString kSearchTitle = QStringLiteral("自动搜索无线网络");
// Goes out as the password of an open network on both paths, so the password check in
// sendConfiguration() has a text to work on there too.
const QString kOpenPassword = QStringLiteral("000000");
// The "WifiType" values sent in 0x48. They are a different numbering from the scanned types and
// from the Open, Wep and Wpa tags: an open network is scanned as 1 but sent as 0.
constexpr int kOpenType = 0;
constexpr int kWepShortType = 1;
constexpr int kWepLongType = 2;
constexpr int kWpaType = 8;
constexpr int kOpenNetwork = 1; // "WifiType" of a scanned network without security

// The five address fields in the order they are checked.
struct AddressField
{
    // Object name of the line edit, read as Latin-1 in buildIpPage().
    const char *name;
    QString caption;
    QString emptyText;
    QString invalidText;
};
// The index ties this table to the field list in buildIpPage(), to addressFields() and to
// savedAddresses(). A change of order has to be made in all four, or a text is checked under the
// wrong caption or saved into the wrong address.
const std::array<AddressField, 5> kAddressFields = {{
    {"ipAdr_field", QStringLiteral("IP地址"), QStringLiteral("请输入IP地址"), QStringLiteral("请输入正确的IP地址")},
    {"gateway_field", QStringLiteral("默认网关"), QStringLiteral("请输入默认网关"),
     QStringLiteral("请输入正确的默认网关")},
    {"subnetMask_field", QStringLiteral("子网掩码"), QStringLiteral("请输入子网掩码"),
     QStringLiteral("请输入正确的子网掩码")},
    {"firstDNS_field", QStringLiteral("首选DNS"), QStringLiteral("请输入首选DNS"),
     QStringLiteral("请输入正确的首选DNS")},
    {"secondDNS_field", QStringLiteral("备选DNS"), QStringLiteral("请输入备选DNS"),
     QStringLiteral("请输入正确的备选DNS")},
}};

// Why a text cannot go into 0x48 as it stands, if it cannot.
std::optional<QString> wireTextFault(const QString &text, const QString &notAscii, const QString &tooLong)
{
    if (FormCheck::notAscii(text))
        return notAscii;
    // One byte per character in ASCII.
    if (text.size() > SystemlayoutController::kMaxWifiTextLength)
        return tooLong;
    return std::nullopt;
}

// The field draws neither frame nor background, because a picture placed behind it by the caller
// forms the box. The caller also has to create that picture first, so that the field is stacked
// above it.
QLineEdit *inputField(const QString &placeholder, const QRect &frame, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setGeometry(frame);
    field->setPlaceholderText(placeholder);
    field->setFrame(false);
    // The disabled look is the same colour at half opacity, written as #AARRGGBB so that the alpha
    // survives in the style sheet.
    QColor dimmed = ui::Appearance::kInputText;
    dimmed.setAlphaF(kDimmed);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; padding-left: 10px; }"
                                        "QLineEdit:disabled { color: %2; }")
                             .arg(ui::Appearance::kInputText.name(), dimmed.name(QColor::HexArgb)));
    return field;
}

// A tap on the bare page ends editing.
void addBackgroundTap(QWidget *page, std::function<void()> onTap)
{
    ui::Widgets::button(page, QStringLiteral("pageBackground"), page->rect(), std::move(onTap))->lower();
}

// One network the controller sees: its name, a lock unless it is open, its signal.
class WifiCell : public ui::TableViewCell
{
public:
    explicit WifiCell(QWidget *parent = nullptr) : ui::TableViewCell(QStringLiteral("Cell"), parent)
    {
        setSelectionStyleNone(true);
        name = ui::Widgets::label(this, QStringLiteral("wifiName"), {}, ui::Appearance::systemFont(14, true),
                                  ui::Appearance::kInputText);
        lock = new ui::ImageView(this);
        lock->setObjectName(QStringLiteral("wifiLock"));
        sign = new ui::ImageView(this);
        sign->setObjectName(QStringLiteral("wifiSign"));
    }

    // Lock and signal hang on the right edge and the name takes the rest. In a cell 300 wide the
    // name covers 12 to 222, the lock 230 to 246 and the signal 260 to 284.
    void resizeEvent(QResizeEvent *) override
    {
        name->setGeometry(12, 0, width() - 90, height());
        lock->setGeometry(width() - 70, (height() - 16) / 2, 16, 16);
        sign->setGeometry(width() - 40, (height() - 24) / 2, 24, 24);
    }

    QLabel *name = nullptr;
    ui::ImageView *lock = nullptr;
    ui::ImageView *sign = nullptr;
};

} // namespace

// The reload callback uses m_wifiTable, which exists only after loadView(). Requests come from
// getNearbyWifi(), which is observed later still, in viewDidLoad().
SystemlayoutController::SystemlayoutController(LinkEngine &engine, QObject *parent)
    : ui::ViewController(parent), m_engine(engine), m_wifiReload([this] { m_wifiTable->reloadData(); }, this)
{
    setTitle(QStringLiteral("智能空调系统配置"));
}

SystemlayoutController::~SystemlayoutController() = default;

// Each limit belongs to the stronger picture: 59 gives wifi_2, 60 gives wifi_3, 79 gives wifi_4
// and 80 gives wifi_5. There is no lower bound, so zero or less also shows wifi_2.
QString SystemlayoutController::getWifiSign(int sign)
{
    if (sign < 60)
        return QStringLiteral("wifi_2");
    if (sign < 70)
        return QStringLiteral("wifi_3");
    if (sign < 80)
        return QStringLiteral("wifi_4");
    return QStringLiteral("wifi_5");
}

// Serves both as the length check of the password and as the choice of the type to send. With the
// tag Wep, 5 characters give 1, 13 give 2 and 10 give nothing; with another tag the same 10 give
// 8. The upper limit and the character set are left to sendConfiguration().
std::optional<int> SystemlayoutController::wifiTypeForPassword(int tag, const QString &password)
{
    const auto length = password.size();
    if (tag == Wep) {
        if (length == 5)
            return kWepShortType;
        if (length == 13)
            return kWepLongType;
        return std::nullopt;
    }
    if (length >= 6)
        return kWpaType;
    return std::nullopt;
}

// ---- Layout -------------------------------------------------------------------------------

void SystemlayoutController::loadView()
{
    auto *root = new QWidget;
    root->resize(ui::Metrics::screenSize());
    ui::ScreenBackground::getBackgroundImg(root);

    const int contentTop = int(ui::Metrics::contentTopInset());
    m_toolBar = new MyToolBar(QRect((ui::Metrics::width() - 200) / 2, contentTop + kToolBarGap, 200, 30),
                              {QStringLiteral("网络配置"), QStringLiteral("IP配置")},
                              QStringLiteral("system_toolbar_bg"), QStringLiteral("system_slider"), root);
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->setTextColorNormal(ui::Appearance::kMidGrey, ui::Appearance::kBlack, 15);
    m_toolBar->setDelegate(this);

    const int scrollTop = contentTop + kPagesGap;
    m_scrollView = new ui::ScrollView(root, Qt::Vertical);
    m_scrollView->setObjectName(QStringLiteral("scroll_view"));
    m_scrollView->setGeometry(0, scrollTop, ui::Metrics::width(), ui::Metrics::height() - scrollTop);
    m_firstView = buildWifiPage();
    m_secondView = buildIpPage();
    m_scrollView->setContentSize(m_firstView->size());
    m_secondView->hide();
    ui::Animations::setOpacity(m_secondView, 0.0);

    setView(root);
}

QWidget *SystemlayoutController::buildWifiPage()
{
    auto *page = new QWidget(m_scrollView->contentView());
    page->setObjectName(QStringLiteral("firstView"));
    page->setGeometry(0, 0, ui::Metrics::width(), kPageClosedHeight);
    addBackgroundTap(page, [this] { closedKeyBoard(); });

    ui::Widgets::label(page, {}, QStringLiteral("中央控制器:"), QRect(20, 5, 85, 30), ui::Appearance::systemFont(14),
                       kDarkGrey);
    m_macAdrLab = ui::Widgets::label(page, QStringLiteral("macAdr_lab"), QStringLiteral("未找到中央控制器"),
                                     QRect(105, 5, 195, 30), ui::Appearance::systemFont(14, true), kDarkGrey);

    m_wifiTable = new ui::TableView(page);
    m_wifiTable->setObjectName(QStringLiteral("wifi_table"));
    m_wifiTable->setGeometry(10, 40, 300, 200);
    ui::Appearance::setBackgroundColor(m_wifiTable, ui::Appearance::kWhiteVeil);
    m_wifiTable->setDataSource(this);

    m_searchBtn = ui::FormWidgets::wideButton(kSearchTitle, page);
    m_searchBtn->setObjectName(QStringLiteral("search_btn"));
    m_searchBtn->setGeometry(30, 248, 260, 40);
    connect(m_searchBtn, &QAbstractButton::clicked, this, &SystemlayoutController::searchWifi);

    ui::ImageButton *manual = ui::Widgets::titleButton(page, QStringLiteral("manual_btn"),
                                                       QStringLiteral("手动输入网络名称"), QRect(30, 294, 260, 30),
                                                       ui::Appearance::systemFont(14), kOrange);
    manual->setTitleColor(kDarkGrey, ui::ImageButton::Highlighted);
    connect(manual, &QAbstractButton::clicked, this, &SystemlayoutController::manualInput);

    m_manualView = new QWidget(page);
    m_manualView->setObjectName(QStringLiteral("manualView"));
    m_manualView->setGeometry(0, kExplainClosedY, ui::Metrics::width(), kPanelHeight);
    m_manualView->hide();
    auto *nameBackground = new ui::ImageView(QStringLiteral("login_input_bg"), m_manualView);
    nameBackground->setGeometry(30, 0, 260, 40);
    // A hand-entered name goes as typed.
    m_labWifiName = inputField(QStringLiteral("请输入网络名称"), QRect(30, 0, 260, 40), m_manualView);
    m_labWifiName->setObjectName(QStringLiteral("lab_wifiName"));
    ui::Widgets::label(m_manualView, {}, QStringLiteral("加密方式"), QRect(30, 50, 70, 40), ui::Appearance::systemFont(14),
                       kDarkGrey);
    m_btnWifiType = ui::Widgets::button(m_manualView, QStringLiteral("btn_wifiType"), {100, 50, 190, 40}, {},
                                        {.background = QStringLiteral("login_input_bg")});
    m_btnWifiType->setTitleColor(ui::Appearance::kInputText);
    m_btnWifiType->setTitleFont(ui::Appearance::systemFont(14));
    connect(m_btnWifiType, &QAbstractButton::clicked, this, &SystemlayoutController::chooseWifiType);
    (new ui::ImageView(QStringLiteral("arrows_down_normal"), m_manualView))->setGeometry(250, 50, 40, 40);
    auto *affirm = ui::FormWidgets::wideButton(QStringLiteral("确定"), m_manualView);
    affirm->setObjectName(QStringLiteral("affirm_btn"));
    affirm->setGeometry(30, 105, 260, 44);
    connect(affirm, &QAbstractButton::clicked, this, &SystemlayoutController::affirmManualWifi);

    // The security list drops down over the confirm button.
    m_wifiTypeView = new QWidget(m_manualView);
    m_wifiTypeView->setObjectName(QStringLiteral("wifiType_view"));
    m_wifiTypeView->setGeometry(100, 90, 190, 0);
    ui::Appearance::setBackgroundColor(m_wifiTypeView, ui::Appearance::kWhite);
    m_wifiTypeView->hide();
    const QStringList securities = {QStringLiteral("无加密"), QStringLiteral("WEP加密"), QStringLiteral("WPA加密")};
    for (int i = 0; i < securities.size(); ++i) {
        ui::ImageButton *choice = ui::Widgets::titleButton(m_wifiTypeView, QStringLiteral("wifiType%1").arg(i + 1),
                                                           securities.at(i), QRect(0, i * 30, 190, 30),
                                                           ui::Appearance::systemFont(14), ui::Appearance::kInputText);
        choice->setTag(i + 1);
        choice->setTitleColor(kOrange, ui::ImageButton::Highlighted);
        connect(choice, &QAbstractButton::clicked, this, [this, choice] { didChooseWifi(choice); });
    }
    m_wifiTypeView->raise();

    m_explainText = ui::Widgets::label(page, QStringLiteral("explain_text"),
                                       QStringLiteral("说明:\n"
                                                      "1. 中央控制器通电后, 请让电脑与它处在同一局域网.\n"
                                                      "2. 点击\"自动搜索无线网络\", 选择要加入的网络并输入密码.\n"
                                                      "3. 列表中没有的网络, 可点击\"手动输入网络名称\".\n"
                                                      "4. 需要固定地址时, 请先在\"IP配置\"中填写并保存地址.\n"
                                                      "5. 配置成功后中央控制器会重启, 约40秒后可重新登录."),
                                       QRect(20, kExplainClosedY, 280, kPageClosedHeight - kExplainClosedY - 10),
                                       ui::Appearance::systemFont(13), kDarkGrey);
    m_explainText->setWordWrap(true);
    m_explainText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_manualView->raise();
    return page;
}

QWidget *SystemlayoutController::buildIpPage()
{
    auto *page = new QWidget(m_scrollView->contentView());
    page->setObjectName(QStringLiteral("secondView"));
    page->setGeometry(0, 0, ui::Metrics::width(), 380);
    addBackgroundTap(page, [this] { closedKeyBoard(); });

    // Clear in the layout: the first autoGetIP() makes it automatic.
    m_tickBtn = ui::Widgets::button(page, QStringLiteral("tick_btn"), QRect(30, 14, 22, 22), {},
                                    {.image = QStringLiteral("round_white_normal")});
    m_tickBtn->setImage(QStringLiteral("round_btn_selected"), ui::ImageButton::Selected);
    connect(m_tickBtn, &QAbstractButton::clicked, this, &SystemlayoutController::autoGetIP);
    ui::Widgets::caption(page, {}, QStringLiteral("自动获取IP地址"), QRect(60, 10, 200, 30), ui::Appearance::systemFont(14),
                         kDarkGrey);

    std::array<QLineEdit **, 5> fields = {&m_ipAdrField, &m_gatewayField, &m_subnetMaskField, &m_firstDNSField,
                                          &m_secondDNSField};
    for (size_t i = 0; i < kAddressFields.size(); ++i) {
        const int y = 55 + int(i) * 50;
        ui::Widgets::label(page, {}, kAddressFields[i].caption, QRect(20, y, 75, 40), ui::Appearance::systemFont(14),
                           kDarkGrey);
        m_imgs[i] = new ui::ImageView(QStringLiteral("login_input_bg"), page);
        m_imgs[i]->setObjectName(QStringLiteral("img%1").arg(i + 1));
        m_imgs[i]->setGeometry(95, y, 205, 40);
        QLineEdit *field = inputField(QStringLiteral("例如 192.168.1.20"), QRect(95, y, 205, 40), page);
        field->setObjectName(QString::fromLatin1(kAddressFields[i].name));
        *fields[i] = field;
    }

    auto *save = ui::FormWidgets::wideButton(QStringLiteral("保存"), page);
    save->setObjectName(QStringLiteral("save_btn"));
    save->setGeometry(30, 315, 260, 44);
    connect(save, &QAbstractButton::clicked, this, &SystemlayoutController::saveConfig);
    return page;
}

void SystemlayoutController::viewDidLoad()
{
    navigationItem().setLeftView(ui::BarButton::back(this, [this] { back(); }));
    autoGetIP();
    m_keyBoardController = new ui::KeyboardAvoider(m_scrollView, this);
    const SharedState &state = SharedState::shared();
    if (!state.hostList.isEmpty() && state.hostList.first())
        m_macAdrLab->setText(state.hostList.first()->MAC);

    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.observe(this, Notification::k47Command, [this](const QVariantMap &info) { getNearbyWifi(info); });
    searchWifi();
}

void SystemlayoutController::viewWillAppear(bool)
{
    CustomTabBar::hideTabBarFor(this);
}

// ---- Pages --------------------------------------------------------------------------------

void SystemlayoutController::didClickToolBtn(ui::ImageButton *button)
{
    closedKeyBoard();
    // A missing button counts as the first page, and any tag other than 0 as the second.
    showPage(button && button->tag() != 0 ? 1 : 0);
}

void SystemlayoutController::showPage(int index)
{
    // manualInput() reads this to decide whether the scroll range is its to change.
    m_shownPage = index;
    QWidget *shown = index == 0 ? m_firstView : m_secondView;
    QWidget *other = index == 0 ? m_secondView : m_firstView;
    // The pages differ in height, so the scroll range has to follow the one being shown.
    m_scrollView->setContentSize(shown->size());
    shown->show();
    // Puts the incoming page above the one still fading out, so that it gets the clicks at once.
    shown->raise();
    ui::Animations::fadeIn(shown, kPageFadeMs);
    // Hidden only when the fade ends. Opacity alone would leave the faded page's controls
    // reachable by the Tab key.
    ui::Animations::fade(other, 0.0, kPageFadeMs, [other] { other->hide(); });
}

// Clears all six fields without asking which has the focus, since clearFocus() does nothing on a
// field that lacks it.
void SystemlayoutController::closedKeyBoard()
{
    m_labWifiName->clearFocus();
    for (QLineEdit *field : addressFields())
        field->clearFocus();
}

void SystemlayoutController::back()
{
    if (ui::NavigationController *navigation = navigationController())
        navigation->pop(true);
}

// ---- Scan ---------------------------------------------------------------------------------

void SystemlayoutController::searchWifi()
{
    // The array and the table are emptied together, because cellForRow() indexes m_wifiArr by the
    // table's row. Every scan therefore starts from an empty list.
    m_wifiArr.clear();
    m_wifiTable->reloadData();
    m_searchBtn->setTitle(kSearchTitle, ui::ImageButton::Disabled);
    ui::StatusOverlay::shared().showWithStatus({}, ui::StatusOverlay::Mask::Clear, kScanOverlayMs);
    m_engine.send47CommandFrame();
}

void SystemlayoutController::getNearbyWifi(const QVariantMap &userInfo)
{
    // A notification that does not hold a network is dropped before it touches the button or the
    // list.
    const auto network = LinkAnswers::from<LinkAnswers::WifiNetwork>(userInfo);
    if (!network)
        return;
    m_searchBtn->setEnabled(true);
    m_searchBtn->setTitle(kSearchTitle, ui::ImageButton::Normal);
    // Networks beyond the limit are ignored. Those below it are appended as they come, so a name
    // reported twice gets two rows.
    if (m_wifiArr.size() >= kMaxNetworks)
        return;
    m_wifiArr.append(*network);
    // Networks arrive one frame each: the list is drawn once for all that came in one turn.
    m_wifiReload.request();
}

int SystemlayoutController::numberOfRows(ui::TableView *, int)
{
    return int(m_wifiArr.size());
}

ui::TableViewCell *SystemlayoutController::cellForRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    // The cast holds because this table is given no cells but WifiCell.
    auto *cell = static_cast<WifiCell *>(table->dequeueReusableCell(QStringLiteral("Cell")));
    if (!cell)
        cell = new WifiCell;
    const LinkAnswers::WifiNetwork &network = m_wifiArr.at(indexPath.row);
    cell->name->setText(network.WifiName);
    // Set for open networks as well, since a reused cell still carries the lock of its former row.
    cell->lock->setImageNamed(network.WifiType == kOpenNetwork ? QString() : QStringLiteral("wifi_lock"));
    cell->sign->setImageNamed(getWifiSign(network.WifiSign));
    return cell;
}

void SystemlayoutController::didSelectRow(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_wifiArr.size())
        return;
    const LinkAnswers::WifiNetwork network = m_wifiArr.at(indexPath.row);
    // Written back as the controller named it, whatever its bytes.
    m_confiDic.WifiName = network.nameBytes;
    if (network.WifiType == kOpenNetwork) {
        m_confiDic.WifiPwd = kOpenPassword;
        m_confiDic.WifiType = kOpenType;
        sendConfiguration();
        return;
    }
    askPassword(network.WifiType);
}

// ---- Password and sending -----------------------------------------------------------------

void SystemlayoutController::askPassword(int tag)
{
    // The prompt can outlive this screen, so its callbacks hold a guarded pointer and test it
    // before use.
    QPointer<SystemlayoutController> self(this);
    AlertRequest::TextField field;
    field.secure = true;
    // Decides whether the confirm button is enabled and, on the way, stores the type that fits the
    // text. For WEP, the fifth character stores 1 and enables the button, the sixth disables it,
    // and the thirteenth stores 2 and enables it again.
    field.enablesFirstOther = [self, tag](const QString &text) {
        const auto type = wifiTypeForPassword(tag, text);
        if (type && self)
            self->m_confiDic.WifiType = *type;
        return type.has_value();
    };
    field.onTap = [self](int index, const QString &text) {
        // Index 1 is the confirm button, the second title in the list below. The type needs no
        // work here, as the last accepted text has already stored it.
        if (!self || index != 1)
            return;
        self->m_confiDic.WifiPwd = text;
        self->sendConfiguration();
    };
    Alerts::show({QStringLiteral("温馨提示"), QStringLiteral("请输入密码"), {QStringLiteral("取消"), QStringLiteral("确定")},
                  {}, field});
}

void SystemlayoutController::sendConfiguration()
{
    const auto fault = wireTextFault(m_confiDic.WifiPwd, QStringLiteral("密码只能使用英文字母、数字和符号."),
                                     QStringLiteral("密码不能超过255个字符."));
    if (fault) {
        ui::Widgets::showError(*fault);
        return;
    }
    // Static addressing rides with every 0x48; without saved addresses the
    // controller would restart on addresses nobody chose.
    if (m_confiDic.WifiIP != 0 && !m_addressesSaved) {
        m_toolBar->selectToolBarIndex(1);
        ui::Widgets::showError(QStringLiteral("请先保存IP配置."));
        return;
    }
    // Only this write's own acceptance says it is done; a refusal is shown by the engine.
    m_engine.send48CommandFrame(m_confiDic)->onFinished(this, [this](const LinkReply &reply) {
        if (reply.isAnswered() && isShown())
            confiWifiSuccess();
    });
}

// Runs on each 0x48 notification without reading its contents, then leaves the screen after a
// delay that gives time to read the message.
void SystemlayoutController::confiWifiSuccess()
{
    ui::StatusOverlay::shared().showSuccess(QStringLiteral("配置成功!\n中央控制器重启,请等待40秒."), kSuccessTextMs);
    m_backTimer.singleShot(this, kBackAfterSuccessMs, [this] { back(); });
}

// ---- Hand entry ---------------------------------------------------------------------------

void SystemlayoutController::manualInput()
{
    closedKeyBoard();
    // isHidden() tells whether the panel itself was hidden. isVisible() would also be false
    // whenever the page around it is hidden.
    const bool open = m_manualView->isHidden();
    m_manualView->setVisible(open);
    const int explainY = open ? kExplainOpenY : kExplainClosedY;
    // The page grows before the scroll range is taken from it, and the range before the scroll
    // below, which could not reach the panel otherwise.
    m_firstView->resize(m_firstView->width(), open ? kPageOpenHeight : kPageClosedHeight);
    // While the other page is shown the range belongs to that one; showPage() takes up the new
    // height later.
    if (m_shownPage == 0)
        m_scrollView->setContentSize(m_firstView->size());
    ui::Animations::animate(m_explainText, "pos", QPoint(m_explainText->x(), explainY), kPanelMs);
    if (open)
        m_scrollView->scrollRectToVisible(m_manualView->geometry(), true);
}

void SystemlayoutController::chooseWifiType()
{
    closedKeyBoard();
    // Toggles on the present height, so a click while the list is still sliding open closes it
    // again.
    const bool open = m_wifiTypeView->height() == 0;
    QRect frame = m_wifiTypeView->geometry();
    frame.setHeight(open ? kSecurityListHeight : 0);
    if (open) {
        m_wifiTypeView->show();
        // Scrolls to where the list will end up, not to its present height of 0. The frame is
        // relative to the panel, so the panel's position is added to get page coordinates.
        m_scrollView->scrollRectToVisible(frame.translated(m_manualView->pos()), true);
    }
    ui::Animations::animate(m_wifiTypeView, "geometry", frame, kPanelMs, QEasingCurve::Linear, [this, open] {
        // Hidden only after it has closed, so that the sliding up can be seen.
        if (!open)
            m_wifiTypeView->hide();
    });
}

void SystemlayoutController::didChooseWifi(ui::ImageButton *sender)
{
    // A missing sender yields 0, which falls through to the WPA branch.
    const int tag = sender ? sender->tag() : 0;
    if (tag == Open) {
        m_btnWifiType->setTitle(QStringLiteral("无加密"));
        m_btnIndex = Open;
    } else if (tag == Wep) {
        m_btnWifiType->setTitle(QStringLiteral("WEP加密"));
        m_btnIndex = Wep;
    } else {
        m_btnWifiType->setTitle(QStringLiteral("WPA加密"));
        m_btnIndex = Wpa;
    }
    // chooseWifiType() is a toggle; called with the list closed, it would open it.
    if (m_wifiTypeView->height() != 0)
        chooseWifiType();
}

void SystemlayoutController::affirmManualWifi()
{
    closedKeyBoard();
    if (m_labWifiName->text().isEmpty()) {
        ui::Widgets::showError(QStringLiteral("请输入网络名称."));
        return;
    }
    if (m_btnWifiType->title(ui::ImageButton::Normal).isEmpty()) {
        ui::Widgets::showError(QStringLiteral("请选择网络类型."));
        return;
    }
    // A name typed by hand goes as typed, in ASCII only.
    const QString typed = m_labWifiName->text();
    if (const auto fault = wireTextFault(typed, QStringLiteral("网络名称只能使用英文字母、数字和符号."),
                                         QStringLiteral("网络名称不能超过255个字符."))) {
        ui::Widgets::showError(*fault);
        return;
    }
    m_confiDic.WifiName = typed.toLatin1();
    if (m_btnIndex == Open) {
        m_confiDic.WifiPwd = kOpenPassword;
        m_confiDic.WifiType = kOpenType;
        sendConfiguration();
        return;
    }
    askPassword(m_btnIndex);
}

// ---- Addressing ---------------------------------------------------------------------------

std::array<QLineEdit *, 5> SystemlayoutController::addressFields() const
{
    // Same order as kAddressFields. The pointers are set by buildIpPage(), so this is of use only
    // after loadView().
    return {m_ipAdrField, m_gatewayField, m_subnetMaskField, m_firstDNSField, m_secondDNSField};
}

// Pointers into m_confiDic, in the order of kAddressFields, so that a write through them changes
// what the next 0x48 carries.
std::array<QString *, 5> SystemlayoutController::savedAddresses()
{
    return {&m_confiDic.IPAddress, &m_confiDic.Gateway, &m_confiDic.SubnetMask, &m_confiDic.FirstDNS,
            &m_confiDic.SecondDNS};
}

void SystemlayoutController::autoGetIP()
{
    // Flips the tick both on a click and on the first call from viewDidLoad(). Typed texts and
    // saved addresses are kept either way.
    const bool automatic = !m_tickBtn->isSelected();
    m_tickBtn->setSelected(automatic);
    // 0 asks for automatic addressing, 1 for static, which sendConfiguration() lets through only
    // after a save.
    m_confiDic.WifiIP = automatic ? 0 : 1;
    // Dimmed by their own drawing: an opacity effect inside the fading page would clash with the page's.
    for (QLineEdit *field : addressFields())
        field->setEnabled(!automatic);
    for (ui::ImageView *picture : m_imgs)
        picture->setAlpha(automatic ? kDimmed : 1.0);
}

// Returns the text for the first field that fails, empty before invalid. With a valid IP, an empty
// gateway and a bad mask, only the gateway is reported. Each address is judged alone and not
// compared with the others.
std::optional<QString> SystemlayoutController::addressFault(const std::array<QString, 5> &addresses)
{
    for (size_t i = 0; i < addresses.size(); ++i) {
        if (addresses[i].isEmpty())
            return kAddressFields[i].emptyText;
        if (!PublicMethod::validateIPString(addresses[i]))
            return kAddressFields[i].invalidText;
    }
    return std::nullopt;
}

void SystemlayoutController::saveConfig()
{
    closedKeyBoard();
    std::array<QString, 5> typed;
    const auto fields = addressFields();
    for (size_t i = 0; i < fields.size(); ++i)
        typed[i] = fields[i]->text();
    // Checked whatever the tick says: the addresses stay for a later switch to static.
    if (const auto fault = addressFault(typed)) {
        ui::Widgets::showError(*fault);
        return;
    }
    const auto saved = savedAddresses();
    for (size_t i = 0; i < saved.size(); ++i)
        *saved[i] = typed[i];
    m_addressesSaved = true;
    ui::StatusOverlay::shared().showSuccess(QStringLiteral("保存成功!"), ui::AnswerWait::kTextShownMs);
}
