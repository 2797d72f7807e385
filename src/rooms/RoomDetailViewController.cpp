#include "rooms/RoomDetailViewController.h"

#include "link/LinkEngine.h"
#include "link/RoomFrames.h"
#include "model/SharedState.h"
#include "ui/Animations.h"
#include "ui/AppWindow.h"
#include "ui/Appearance.h"
#include "ui/ImageButton.h"
#include "ui/ImageLoader.h"
#include "ui/ImageView.h"
#include "ui/Images.h"
#include "ui/Metrics.h"
#include "ui/NavigationController.h"
#include "ui/StatusOverlay.h"
#include "ui/Storyboard.h"

#include <QLabel>

namespace {

// Room parameter offsets the page sends (the group parameter is offset - 16).
enum Offset { OffsetState = 16, OffsetMode = 17, OffsetTemp = 18, OffsetWind = 20, OffsetWindTB = 21,
              OffsetWindLR = 22, OffsetSleep = 43, OffsetDwcs = 46, OffsetOuting = 47 };
constexpr int kOn = 170;
constexpr int kOff = 85;

using ui::Appearance::kDarkGrey;
using ui::Appearance::kOrange;
using ui::Appearance::kWhite;
using ui::Appearance::kWhiteHalf;

// Where the rows of the bottom panel sit: the 568-point screen has a taller panel.
struct BottomLayout
{
    int height, tempRow, windRow, keyRow, keySize, toggleRow, moreRow, footerRow;
};
BottomLayout bottomLayout()
{
    if (ui::Metrics::isTallScreen())
        return {310, 14, 92, 170, 56, 40, 150, 245};
    return {230, 6, 64, 124, 48, 28, 116, 157};
}

QLabel *makeLabel(const QString &name, const QString &text, const QRect &frame, int pointSize, QWidget *parent,
                  Qt::Alignment alignment = Qt::AlignCenter)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setGeometry(frame);
    label->setAlignment(alignment);
    label->setFont(ui::Appearance::systemFont(pointSize));
    ui::Appearance::setTextColor(label, kWhite);
    return label;
}

ui::ImageButton *makeButton(const QString &name, const QRect &frame, QWidget *parent, std::function<void()> action)
{
    auto *button = ui::ImageButton::make(frame.size(), std::move(action), parent);
    button->setObjectName(name);
    button->move(frame.topLeft());
    return button;
}

// A round key of the bottom panel with its picture, dimmed while disabled.
ui::ImageButton *makeKey(const QString &name, const QString &image, const QRect &frame, QWidget *parent,
                         std::function<void()> action)
{
    auto *button = makeButton(name, frame, parent, std::move(action));
    button->setBackgroundImage(QStringLiteral("room_modeBtn_gray_normal"));
    button->setBackgroundImage(QStringLiteral("room_detail_modeBtn_open"), ui::ImageButton::Highlighted);
    button->setImage(image);
    return button;
}

// A function toggle: its picture on a tile that turns orange while selected.
ui::ImageButton *makeToggle(const QString &name, const QString &image, const QRect &frame, QWidget *parent,
                            std::function<void()> action)
{
    auto *button = makeButton(name, frame, parent, std::move(action));
    button->setBackgroundImage(QStringLiteral("rd_func_btn_default"));
    button->setBackgroundImage(QStringLiteral("rd_func_btn_selected"), ui::ImageButton::Selected);
    button->setBackgroundImage(QStringLiteral("rd_func_gray_normal"), ui::ImageButton::Disabled);
    button->setImage(image);
    button->setContentInsets({12, 12, 12, 12});
    return button;
}

ui::ImageButton *makeTextButton(const QString &name, const QString &title, const QRect &frame, QWidget *parent,
                                std::function<void()> action)
{
    auto *button = makeButton(name, frame, parent, std::move(action));
    button->setBackgroundImage(QStringLiteral("round_white_normal"));
    button->setTitle(title);
    button->setTitleColor(kOrange);
    button->setTitleFont(ui::Appearance::systemFont(15));
    return button;
}

// Fields of the function list, in the order of its rows; rooms and groups
// keep the same fields.
template <class Record>
QStringList functionNamesOf(const Record &r)
{
    const std::pair<int, const char *> fields[] = {
        {r.sleep, "睡眠"},   {r.outing, "外出"},   {r.windTB, "上下扫风"}, {r.windLR, "左右扫风"},
        {r.jingyin, "静音"}, {r.fureForZR, "辅热"}, {r.fureForCS, "辅热"},   {r.jiankang, "健康"},
        {r.ganzao, "干燥"},  {r.dwcs, "低温除湿"}, {r.jieneng, "节能"},     {r.huanqi, "换气"},
    };
    QStringList names;
    for (const auto &[value, name] : fields)
        if (value != 0)
            names << QString::fromUtf8(name);
    return names;
}

void showError(const QString &text)
{
    ui::StatusOverlay::shared().showError(text, RoomDetailViewController::kResultShownMs);
}

QByteArray temperatureBytes(int temp)
{
    const int tenths = temp * 10;
    QByteArray bytes;
    bytes.append(char(tenths % 256)).append(char(tenths / 256)); // low byte first
    return bytes;
}

class RoomTextCell : public ui::TableViewCell
{
public:
    RoomTextCell(const QString &reuseIdentifier, const QString &labelName, const QColor &color, int pointSize)
        : ui::TableViewCell(reuseIdentifier)
    {
        setSelectionStyleNone(true);
        label = makeLabel(labelName, {}, {}, pointSize, this);
        ui::Appearance::setTextColor(label, color);
    }
    void resizeEvent(QResizeEvent *) override { label->setGeometry(rect().adjusted(10, 0, -10, 0)); }
    QLabel *label;
};

} // namespace

RoomDetailViewController::RoomDetailViewController(LinkEngine &engine, QObject *parent)
    : ui::ViewController(parent)
    , m_engine(engine)
{
}

RoomDetailViewController::~RoomDetailViewController()
{
    delete m_subviewQuery.data();
}

void RoomDetailViewController::setRoom(const KivoDevicePtr &room)
{
    m_curDevice = room;
    m_groupNumber.reset();
}

void RoomDetailViewController::setGroupNumber(int groupID)
{
    m_groupNumber = groupID;
    m_curDevice.reset();
}

// ---- Set-up -------------------------------------------------------------------------------------

int RoomDetailViewController::pageHeight()
{
    return ui::Metrics::height() - int(ui::Metrics::contentTopInset());
}

void RoomDetailViewController::viewDidLoad()
{
    buildControls();
}

void RoomDetailViewController::buildControls()
{
    QWidget *root = view();
    const int w = ui::Metrics::width();
    const int h = pageHeight();
    const BottomLayout b = bottomLayout();
    const int top = h - b.height;
    root->resize(w, h);
    root->setAutoFillBackground(true);
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, ui::Appearance::kPageBackground);
    root->setPalette(palette);

    // The picture with the set temperature and the mode over its lower edge.
    m_ivRoomImage = new ui::ImageView(root);
    m_ivRoomImage->setObjectName(QStringLiteral("iv_roomImage"));
    m_ivRoomImage->setContentMode(ui::ImageView::ContentMode::AspectFill);
    m_ivRoomImage->setGeometry(0, 0, w, top);
    auto *shade = new QWidget(root);
    shade->setAttribute(Qt::WA_StyledBackground);
    shade->setStyleSheet(QStringLiteral("background-color: rgba(0, 0, 0, 90);"));
    shade->setGeometry(0, top - 76, w, 76);
    m_labelTemp = makeLabel(QStringLiteral("label_temp"), {}, {14, top - 74, 84, 68}, 52, root,
                            Qt::AlignRight | Qt::AlignVCenter);
    m_labelTemp->setFont(ui::Appearance::systemFont(52, true));
    m_ivTempUnit = new ui::ImageView(QStringLiteral("room_detail_tempUnit"), root);
    m_ivTempUnit->setObjectName(QStringLiteral("iv_tempUnit"));
    m_ivTempUnit->setGeometry(100, top - 64, 24, 24);
    m_labelMode = makeLabel(QStringLiteral("label_mode"), {}, {140, top - 56, 100, 28}, 20, root,
                            Qt::AlignLeft | Qt::AlignVCenter);

    // The fault ticker across the top of the picture: one row high.
    m_tvFault = new ui::TableView(root);
    m_tvFault->setObjectName(QStringLiteral("tv_fault"));
    m_tvFault->setGeometry(0, 0, w, 30);
    m_tvFault->setScrollEnabled(false);
    m_tvFault->setAttribute(Qt::WA_StyledBackground);
    m_tvFault->setStyleSheet(QStringLiteral("background-color: rgba(200, 40, 40, 200);"));
    m_tvFault->hide();
    connect(m_tvFault, &ui::ScrollView::scrolled, this, [this] { faultListScrolled(); });

    // The controls below the picture.
    m_subviewBottom = new QWidget(root);
    m_subviewBottom->setObjectName(QStringLiteral("subview_bottom"));
    m_subviewBottom->setGeometry(0, top, w, b.height);
    QWidget *bottom = m_subviewBottom;

    const int key = b.keySize;
    m_btnSubTemp = makeKey(QStringLiteral("btn_subTemp"), QStringLiteral("room_detail_minus"),
                           {30, b.tempRow, key, key}, bottom, [this] { subTemp(); });
    m_btnMode = makeButton(QStringLiteral("btn_mode"), {(w - 60) / 2, b.tempRow - 2, 60, 60}, bottom,
                           [this] { changeMode(); });
    m_btnMode->setBackgroundImage(QStringLiteral("room_detail_modeBtn_open"));
    m_btnMode->setBackgroundImage(QStringLiteral("room_modeBtn_gray_normal"), ui::ImageButton::Disabled);
    m_btnMode->setContentInsets({8, 8, 8, 8});
    m_btnAddTemp = makeKey(QStringLiteral("btn_addTemp"), QStringLiteral("room_detail_plus"),
                           {w - 30 - key, b.tempRow, key, key}, bottom, [this] { addTemp(); });
    m_btnSubTemp->setImage(QStringLiteral("room_detail_minus_gray"), ui::ImageButton::Disabled);
    m_btnAddTemp->setImage(QStringLiteral("room_detail_plus_gray"), ui::ImageButton::Disabled);

    m_labelFengsu = makeLabel(QStringLiteral("label_fengsu"), QStringLiteral("风速"), {14, b.windRow + 8, 44, 24}, 15,
                              bottom);
    m_btnSubWind = makeButton(QStringLiteral("btn_subWind"), {70, b.windRow + 5, 30, 30}, bottom,
                              [this] { subWind(); });
    m_btnSubWind->setImage(QStringLiteral("rd_left_arrow_default"));
    m_btnSubWind->setImage(QStringLiteral("rd_left_arrow_void"), ui::ImageButton::Disabled);
    m_ivFs = new ui::ImageView(bottom);
    m_ivFs->setObjectName(QStringLiteral("iv_fs"));
    m_ivFs->setContentMode(ui::ImageView::ContentMode::AspectFit);
    m_ivFs->setGeometry((w - 60) / 2, b.windRow, 60, 40);
    m_labelQjf = makeLabel(QStringLiteral("label_qjf"), {}, {(w - 80) / 2, b.windRow + 40, 80, 18}, 13, bottom);
    m_btnAddWind = makeButton(QStringLiteral("btn_addWind"), {w - 100, b.windRow + 5, 30, 30}, bottom,
                              [this] { addWind(); });
    m_btnAddWind->setImage(QStringLiteral("rd_right_arrow_default"));
    m_btnAddWind->setImage(QStringLiteral("rd_right_arrow_void"), ui::ImageButton::Disabled);

    // The row of keys: on/off, cool, fan, heat and the function panel.
    const int pitch = (w - 20) / 5;
    auto keyFrame = [&](int i) { return QRect(10 + i * pitch + (pitch - key) / 2, b.keyRow, key, key); };
    auto captionFrame = [&](int i) { return QRect(10 + i * pitch, b.keyRow + key + 2, pitch, 18); };
    m_btnSwitch = makeKey(QStringLiteral("btn_switch"), QStringLiteral("room_detail_power"), keyFrame(0), bottom,
                          [this] { switchRoom(); });
    m_btnSwitch->setBackgroundImage(QStringLiteral("room_detail_modeBtn_open"), ui::ImageButton::Selected);
    m_labelSwitch = makeLabel(QStringLiteral("label_switch"), QStringLiteral("开关"), captionFrame(0), 13, bottom);
    m_btnZl = makeKey(QStringLiteral("btn_zl"), QStringLiteral("room_mode_zl1"), keyFrame(1), bottom,
                      [this] { changeModeToZL(); });
    m_btnZl->setImage(QStringLiteral("room_mode_zl0"), ui::ImageButton::Disabled);
    m_labelZl = makeLabel(QStringLiteral("label_zl"), QStringLiteral("制冷"), captionFrame(1), 13, bottom);
    m_btnFs = makeKey(QStringLiteral("btn_fs"), QStringLiteral("room_mode_sf1"), keyFrame(2), bottom,
                      [this] { addWind(); });
    m_btnFs->setImage(QStringLiteral("room_mode_sf0"), ui::ImageButton::Disabled);
    m_labelFs = makeLabel(QStringLiteral("label_fs"), QStringLiteral("风速"), captionFrame(2), 13, bottom);
    m_btnZr = makeKey(QStringLiteral("btn_zr"), QStringLiteral("room_mode_zr1"), keyFrame(3), bottom,
                      [this] { changeModeToZR(); });
    m_btnZr->setImage(QStringLiteral("room_mode_zr0"), ui::ImageButton::Disabled);
    m_labelZr = makeLabel(QStringLiteral("label_zr"), QStringLiteral("制热"), captionFrame(3), 13, bottom);
    m_btnFunc = makeKey(QStringLiteral("btn_func"), QStringLiteral("room_detail_func"), keyFrame(4), bottom,
                        [this] { openFuncView(); });
    m_labelFunc = makeLabel(QStringLiteral("label_func"), QStringLiteral("功能"), captionFrame(4), 13, bottom);

    // The function panel over the keys: four toggles, the more-functions
    // entry, and the function list and back buttons at its foot.
    m_subviewFunc = new QWidget(bottom);
    m_subviewFunc->setObjectName(QStringLiteral("subview_func"));
    m_subviewFunc->setGeometry(0, 0, w, b.height);
    m_subviewFunc->setAutoFillBackground(true);
    m_subviewFunc->setPalette(palette);
    m_subviewFunc->hide();
    const int toggle = 60;
    const int togglePitch = (w - 16) / 4;
    auto toggleFrame = [&](int i) {
        return QRect(8 + i * togglePitch + (togglePitch - toggle) / 2, b.toggleRow, toggle, toggle);
    };
    auto toggleCaption = [&](int i) { return QRect(8 + i * togglePitch, b.toggleRow + toggle + 4, togglePitch, 18); };
    m_btnSleep = makeToggle(QStringLiteral("btn_sleep"), QStringLiteral("room_detail_sleep"), toggleFrame(0),
                            m_subviewFunc, [this] { sleepAction(); });
    m_labelSleep = makeLabel(QStringLiteral("label_sleep"), QStringLiteral("睡眠"), toggleCaption(0), 13,
                             m_subviewFunc);
    m_btnOut = makeToggle(QStringLiteral("btn_out"), QStringLiteral("room_detail_out"), toggleFrame(1), m_subviewFunc,
                          [this] { outtingAction(); });
    m_labelOut = makeLabel(QStringLiteral("label_out"), QStringLiteral("外出"), toggleCaption(1), 13, m_subviewFunc);
    m_btnWindTB = makeToggle(QStringLiteral("btn_windTB"), QStringLiteral("room_detail_windTB"), toggleFrame(2),
                             m_subviewFunc, [this] { windTBAction(); });
    m_labelWindTB = makeLabel(QStringLiteral("label_windTB"), QStringLiteral("上下扫风"), toggleCaption(2), 13,
                              m_subviewFunc);
    m_btnWindLR = makeToggle(QStringLiteral("btn_windLR"), QStringLiteral("room_detail_windLR"), toggleFrame(3),
                             m_subviewFunc, [this] { windLRAction(); });
    m_labelWindLR = makeLabel(QStringLiteral("label_windLR"), QStringLiteral("左右扫风"), toggleCaption(3), 13,
                              m_subviewFunc);
    m_btnCloseFunc = makeButton(QStringLiteral("btn_closeFunc"), {w - 40, 4, 32, 32}, m_subviewFunc,
                                [this] { closeFuncView(); });
    m_btnCloseFunc->setImage(QStringLiteral("room_detail_close"));
    m_btnMore = makeTextButton(QStringLiteral("btn_more"), QStringLiteral("更多功能"),
                               {(w - 120) / 2, b.moreRow, 120, 36}, m_subviewFunc, [this] { moreAction(); });
    m_btnBack = makeTextButton(QStringLiteral("btn_back"), QStringLiteral("返回"), {24, b.footerRow, 120, 40},
                               m_subviewFunc, [this] { back(); });
    m_btnQuery = makeTextButton(QStringLiteral("btn_query"), QStringLiteral("已开功能"),
                                {w - 144, b.footerRow, 120, 40}, m_subviewFunc, [this] { openQueryView(); });

    // The function list covers the whole window, above every screen.
    auto *query = new QWidget;
    query->setObjectName(QStringLiteral("subview_query"));
    query->setAttribute(Qt::WA_StyledBackground);
    query->setStyleSheet(QStringLiteral("#subview_query { background-color: rgba(0, 0, 0, 128); }"));
    query->setGeometry(ui::Metrics::screenBounds());
    auto *dismissArea = makeButton(QStringLiteral("btn_closeQuery"), ui::Metrics::screenBounds(), query,
                                   [this] { closeQueryView(); });
    dismissArea->setAdjustsImageWhenHighlighted(false);
    auto *box = new QWidget(query);
    box->setObjectName(QStringLiteral("queryBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#queryBox { background-color: white; border-radius: 8px; }"));
    box->setGeometry(30, (ui::Metrics::height() - 300) / 2, w - 60, 300);
    auto *heading = makeLabel(QStringLiteral("label_queryTitle"), QStringLiteral("已开启的功能"),
                              {0, 8, w - 60, 30}, 16, box);
    ui::Appearance::setTextColor(heading, kDarkGrey);
    m_tvFunc = new ui::TableView(box);
    m_tvFunc->setObjectName(QStringLiteral("tv_func"));
    m_tvFunc->setGeometry(0, 44, w - 60, 250);
    m_tvFunc->setDataSource(this);
    query->hide();
    if (ui::AppWindow *window = ui::AppWindow::current())
        window->addToLayer(query, ui::AppWindow::Layer::Panel);
    else
        query->setParent(root);
    m_subviewQuery = query;

    showOffLook();
    showMode(0);
}

// ---- Showing the room or group ------------------------------------------------------------------

void RoomDetailViewController::updateRoomState()
{
    // The page keeps its room's record: no index into a shared list is read here.
    if (isGroupPage() || !m_curDevice)
        return;
    loadViewIfNeeded();
    KivoDevice &room = *m_curDevice;
    showFaults();

    QImage placeholder = room.detail_pic;
    if (placeholder.isNull())
        placeholder = ui::Images::named(QStringLiteral("room_detail_icon_mr")).toImage();
    ui::ImageLoader::shared().load(m_ivRoomImage, room.image_url, placeholder);

    // A press being composed keeps its value over a report that arrives meanwhile.
    const bool composingTemp = m_timerForTemp.isActive();
    const bool composingWind = m_timerForWind.isActive();
    if (!composingWind)
        m_currentWind = room.curWind;
    if (room.state == kOn)
        showOnLook(m_currentWind);
    else if (room.state == kOff)
        showOffLook();

    if (room.outing != 1 && room.dwcs != 1 && room.curTemp <= 15)
        room.curTemp = 16;
    if (!composingTemp) {
        m_currentTemp = room.curTemp;
        showTemp(room.curTemp);
    }
    showMode(room.curMode);
    if (!composingWind)
        m_labelQjf->setText(windText(room.curWind));
    funcViewState();
}

bool RoomDetailViewController::resolveGroup()
{
    m_curGroup.reset();
    if (!m_groupNumber)
        return false;
    for (const KivoGroupPtr &group : SharedState::shared().groupList)
        if (group && group->groupID == *m_groupNumber)
            m_curGroup = group;
    return m_curGroup != nullptr;
}

void RoomDetailViewController::updateGroupState()
{
    if (!resolveGroup())
        return;
    loadViewIfNeeded();
    KivoGroup &group = *m_curGroup;

    QImage placeholder = group.detailImage;
    if (placeholder.isNull())
        placeholder = ui::Images::named(QStringLiteral("room_detail_icon_mr")).toImage();
    ui::ImageLoader::shared().load(m_ivRoomImage, group.img_url, placeholder);

    if (group.groupState == kOn) {
        showOnLook(m_changeWind ? m_currentWind : group.groupWind);
    } else {
        showOffLook();
    }
    m_currentTemp = group.groupTemp;
    m_currentWind = group.groupWind;
    if (group.outing != 1 && group.dwcs != 1 && group.groupTemp <= 15) {
        group.groupTemp = 16;
        m_currentTemp = 16;
    }
    showTemp(group.groupTemp);
    if (group.groupMode == -1) // the members' modes differ
        group.groupMode = 1;
    showMode(group.groupMode);
    if (!m_changeWind)
        m_labelQjf->setText(windText(group.groupWind));
    funcViewState();
}

void RoomDetailViewController::setNavController(ui::NavigationController *navController)
{
    m_navController = navController;
}

void RoomDetailViewController::viewDidDisappear(bool)
{
    m_changeTemp = false;
    m_changeWind = false;
    if (m_tvFault)
        m_tvFault->setDataSource(nullptr);
    m_timerForFault.stop();
    m_timerForTemp.stop();
    m_timerForWind.stop();
    m_timerForReading.stop();
    m_awaiting = false;
}

int RoomDetailViewController::shownTemp() const
{
    return m_labelTemp ? m_labelTemp->text().toInt() : 0;
}

int RoomDetailViewController::recordMode() const
{
    if (isGroupPage())
        return m_curGroup ? m_curGroup->groupMode : 0;
    return m_curDevice ? m_curDevice->curMode : 0;
}

// ---- Looks --------------------------------------------------------------------------------------

void RoomDetailViewController::showOnLook(int wind)
{
    for (auto *control : {m_btnAddTemp, m_btnSubTemp, m_btnMode, m_btnFs, m_btnZl, m_btnZr, m_btnAddWind,
                          m_btnSubWind})
        control->setEnabled(true);
    m_btnSwitch->setSelected(true);
    m_ivTempUnit->setImageNamed(QStringLiteral("room_detail_tempUnit"));
    for (auto *label : {m_labelMode, m_labelFs, m_labelZl, m_labelZr})
        ui::Appearance::setTextColor(label, kWhite);
    ui::Appearance::setTextColor(m_labelFengsu, kOrange);
    ui::Appearance::setTextColor(m_labelQjf, kOrange);
    showWind(wind);
}

void RoomDetailViewController::showOffLook()
{
    for (auto *control : {m_btnAddTemp, m_btnSubTemp, m_btnMode, m_btnFs, m_btnZl, m_btnZr, m_btnAddWind,
                          m_btnSubWind})
        control->setEnabled(false);
    m_btnSwitch->setSelected(false);
    m_ivTempUnit->setImageNamed(QStringLiteral("room_detail_tempUnit_gray"));
    m_ivFs->setImageNamed(QStringLiteral("room_detail_fs0"));
    m_labelQjf->setText(QStringLiteral("自动"));
    ui::Appearance::setTextColor(m_labelFengsu, kDarkGrey);
    ui::Appearance::setTextColor(m_labelQjf, kDarkGrey);
    for (auto *label : {m_labelMode, m_labelFs, m_labelZl, m_labelZr})
        ui::Appearance::setTextColor(label, kWhiteHalf);
}

void RoomDetailViewController::showMode(int mode)
{
    m_labelMode->setText(modeName(mode));
    const QString normal = imageForMode(mode, 1);
    const QString disabled = imageForMode(mode, 0);
    if (normal.isEmpty()) {
        m_btnMode->setImage(QPixmap(), ui::ImageButton::Normal);
        m_btnMode->setImage(QPixmap(), ui::ImageButton::Disabled);
    } else {
        m_btnMode->setImage(normal, ui::ImageButton::Normal);
        m_btnMode->setImage(disabled, ui::ImageButton::Disabled);
    }
}

void RoomDetailViewController::showWind(int wind)
{
    const int icon = (wind >= 0 && wind <= 7) ? wind : 0;
    m_ivFs->setImageNamed(QStringLiteral("room_detail_fs%1").arg(icon));
}

void RoomDetailViewController::showTemp(int temp)
{
    m_labelTemp->setText(QString::number(temp));
}

void RoomDetailViewController::funcViewState()
{
    if (isGroupPage()) {
        if (!m_curGroup)
            return;
        const KivoGroup &g = *m_curGroup;
        m_currentState = g.groupState;
        m_currentSleep = g.sleep;
        m_currentOut = g.outing;
        m_currentWindTB = g.windTB;
        m_currentWindLR = g.windLR;
        m_currentMode = g.groupMode;
    } else {
        if (!m_curDevice)
            return;
        const KivoDevice &d = *m_curDevice;
        m_currentState = d.state;
        m_currentSleep = d.sleep;
        m_currentOut = d.outing;
        m_currentWindTB = d.windTB;
        m_currentWindLR = d.windLR;
        m_currentMode = d.curMode;
    }

    const std::pair<ui::ImageButton *, QLabel *> toggles[] = {
        {m_btnSleep, m_labelSleep}, {m_btnOut, m_labelOut}, {m_btnWindTB, m_labelWindTB}, {m_btnWindLR, m_labelWindLR}};
    if (m_currentState == kOff) {
        for (const auto &[button, label] : toggles) {
            button->setEnabled(false);
            ui::Appearance::setTextColor(label, kWhiteHalf);
        }
        return;
    }
    for (const auto &[button, label] : toggles)
        button->setEnabled(true);
    m_btnSleep->setSelected(m_currentSleep != 0);
    if (m_currentMode == 3 || m_currentMode == 5 || m_currentOut == 1)
        m_btnSleep->setEnabled(false);
    m_btnOut->setEnabled(m_currentMode == 4);
    m_btnOut->setSelected(m_currentOut != 0);
    m_btnWindTB->setSelected(m_currentWindTB != 0);
    m_btnWindLR->setSelected(m_currentWindLR != 0);
    for (const auto &[button, label] : toggles)
        ui::Appearance::setTextColor(label, button->isEnabled() ? kWhite : kWhiteHalf);
}

void RoomDetailViewController::openFuncView()
{
    m_subviewFunc->show();
    m_subviewFunc->raise();
    const int y = bottomLayout().footerRow;
    m_btnBack->move(m_btnBack->x(), y);
    m_btnQuery->move(m_btnQuery->x(), y);
    funcViewState();
}

void RoomDetailViewController::closeFuncView()
{
    m_subviewFunc->hide();
}

// ---- Faults -------------------------------------------------------------------------------------

void RoomDetailViewController::showFaults()
{
    const KivoDevice &room = *m_curDevice;
    if (room.bug == 0 && room.fault68 == 0 && room.fault69 == 0 && room.fault70 == 0) {
        m_tvFault->hide();
        return;
    }
    m_tvFault->show();
    m_tvFault->raise();
    m_tvFault->setDataSource(this);
    m_faultArray = getAllRoomFaultInfo(room);
    m_tvFault->reloadData();
    m_timerForFault.stop();
    if (m_faultArray.size() > 2)
        m_timerForFault.start(this, kFaultTickMs, true, [this] { showFaultScroll(); });
}

void RoomDetailViewController::showFaultScroll()
{
    const QPoint next = m_tvFault->contentOffset() + QPoint(0, m_tvFault->height());
    m_tvFault->setContentOffset(next, true);
}

void RoomDetailViewController::faultListScrolled()
{
    // The repeated first text at the end is showing: back to the top unseen.
    const int rows = int(m_faultArray.size());
    if (rows > 1 && m_tvFault->contentOffset().y() == m_tvFault->height() * (rows - 1))
        m_tvFault->setContentOffset({0, 0});
}

// ---- Function list ------------------------------------------------------------------------------

void RoomDetailViewController::openQueryView()
{
    if (isGroupPage())
        m_queryArray = m_curGroup ? functionNamesOf(*m_curGroup) : QStringList();
    else
        m_queryArray = m_curDevice ? functionNames(*m_curDevice) : QStringList();
    m_tvFunc->reloadData();
    ui::Animations::setOpacity(m_subviewQuery, 0.0);
    m_subviewQuery->show();
    m_subviewQuery->raise();
    ui::Animations::fade(m_subviewQuery, 1.0, kQueryFadeMs);
}

void RoomDetailViewController::closeQueryView()
{
    QPointer<QWidget> query = m_subviewQuery;
    ui::Animations::fade(query, 0.0, kQueryFadeMs, [query] {
        if (query)
            query->hide();
    });
}

int RoomDetailViewController::numberOfRows(ui::TableView *table, int)
{
    if (table == m_tvFunc)
        return int(m_queryArray.size());
    if (table == m_tvFault)
        return int(m_faultArray.size());
    return 0;
}

ui::TableViewCell *RoomDetailViewController::cellForRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    const bool faults = table == m_tvFault;
    const QString identifier = faults ? QStringLiteral("RoomFaultCell") : QStringLiteral("RoomFuncCell");
    auto *cell = static_cast<RoomTextCell *>(table->dequeueReusableCell(identifier));
    if (!cell) {
        cell = faults ? new RoomTextCell(identifier, QStringLiteral("lbl_fault"), kWhite, 13)
                      : new RoomTextCell(identifier, QStringLiteral("lbl_func"), kDarkGrey, 15);
    }
    const QStringList &rows = faults ? m_faultArray : m_queryArray;
    cell->label->setText(rows.value(indexPath.row));
    return cell;
}

int RoomDetailViewController::heightForRow(ui::TableView *table, const ui::IndexPath &)
{
    return table == m_tvFault ? table->height() : 40;
}

// ---- Sending ------------------------------------------------------------------------------------

bool RoomDetailViewController::prepareToSend()
{
    if (isGroupPage())
        return resolveGroup();
    // Rooms without a controller (the demo rooms) or an address have no one to send to.
    return m_curDevice && m_curDevice->wifiHost && !m_curDevice->MAC.isEmpty();
}

void RoomDetailViewController::sendRoom(int offset, const QByteArray &data)
{
    m_engine.send51CommandFrame(*m_curDevice, offset, data);
}

void RoomDetailViewController::sendGroup(int offset, int value)
{
    m_engine.send77CommandFrame(RoomFrames::groupPayload(offset, value), m_curGroup->groupID);
}

void RoomDetailViewController::beginWait(Change change)
{
    m_opt = change;
    m_awaiting = true;
    m_answerPending = true;
    ui::StatusOverlay::shared().showBusy({}, ui::StatusOverlay::Mask::Clear);
    m_timerForReading.singleShot(this, kAnswerGuardMs, [this] { readDataTimeout(); });
}

void RoomDetailViewController::endWaitWithSuccess()
{
    m_timerForReading.stop();
    m_awaiting = false;
    ui::StatusOverlay::shared().showSuccess(QStringLiteral("OK"), kResultShownMs);
}

void RoomDetailViewController::readDataTimeout()
{
    m_timerForReading.stop();
    m_awaiting = false;
    if (m_onScreen)
        showError(QStringLiteral("连接超时."));
    if (isGroupPage()) {
        if (!m_curGroup)
            return;
        m_currentTemp = m_curGroup->groupTemp;
        m_currentWind = m_curGroup->groupWind;
    } else {
        m_currentTemp = m_curDevice->curTemp;
        m_currentWind = m_curDevice->curWind;
    }
    showTemp(m_currentTemp);
    showWind(m_currentWind);
    m_labelQjf->setText(windText(m_currentWind));
}

// ---- Actions ------------------------------------------------------------------------------------

void RoomDetailViewController::switchRoom()
{
    if (!prepareToSend())
        return;
    if (isGroupPage()) {
        KivoGroup &group = *m_curGroup;
        group.groupState = group.groupState == kOn ? kOff : kOn;
        sendGroup(OffsetState, group.groupState);
    } else {
        m_sentState = m_curDevice->state == kOn ? kOff : kOn;
        sendRoom(OffsetState, QByteArray(1, char(m_sentState)));
    }
    beginWait(OnOff);
}

void RoomDetailViewController::addTemp()
{
    if (!prepareToSend())
        return;
    const int v = shownTemp();
    if (v > 29)
        return;
    m_currentTemp = v;
    if (temperatureLocked())
        return;
    const int mode = recordMode();
    const int jieneng = isGroupPage() ? m_curGroup->jieneng : m_curDevice->jieneng;
    const int maxTempForZR = isGroupPage() ? m_curGroup->maxTempForZR : m_curDevice->maxTempForZR;
    if (jieneng == 1 && mode == 4 && m_currentTemp >= maxTempForZR) {
        showError(QStringLiteral("不能超过上限温度"));
        return;
    }
    const int dwcs = isGroupPage() ? m_curGroup->dwcs : m_curDevice->dwcs;
    if (v == 12 && mode == 2 && dwcs == 1) {
        // Low-temperature dehumidifying ends, and the lowest ordinary value goes out at once.
        if (isGroupPage())
            sendGroup(OffsetDwcs, 0);
        else
            sendRoom(OffsetDwcs, QByteArray(1, '\0'));
        m_currentTemp = 16;
        showTemp(16);
        changeTemp();
        return;
    }
    debounceTemp();
    m_currentTemp += 1;
    showTemp(m_currentTemp);
}

void RoomDetailViewController::subTemp()
{
    if (!prepareToSend())
        return;
    const int v = shownTemp();
    if (v <= 16)
        return;
    m_currentTemp = v;
    if (temperatureLocked())
        return;
    const int mode = recordMode();
    const int jieneng = isGroupPage() ? m_curGroup->jieneng : m_curDevice->jieneng;
    const int minZL = isGroupPage() ? m_curGroup->minTempForZL : m_curDevice->minTempForZL;
    const int minCS = isGroupPage() ? m_curGroup->minTempForCS : m_curDevice->minTempForCS;
    if (jieneng == 1 && ((mode == 1 && minZL >= m_currentTemp) || (mode == 2 && minCS >= m_currentTemp))) {
        showError(QStringLiteral("不能低于下限温度"));
        return;
    }
    debounceTemp();
    m_currentTemp -= 1;
    showTemp(m_currentTemp);
}

bool RoomDetailViewController::temperatureLocked() const
{
    const bool away = isGroupPage() ? m_currentOut == 1 : m_curDevice->outing == 1;
    if (!away && recordMode() != 5)
        return false;
    showError(QStringLiteral("此模式下不能调节温度"));
    return true;
}

bool RoomDetailViewController::fanRefused() const
{
    const bool refused = isGroupPage()
                             ? (m_curGroup->outing == 1 || m_curGroup->groupMode == 2 || m_currentOut == 1)
                             : (m_curDevice->outing == 1 || m_curDevice->curMode == 2);
    if (refused)
        showError(QStringLiteral("操作无效"));
    return refused;
}

void RoomDetailViewController::debounceTemp()
{
    m_changeWind = false;
    m_changeTemp = true;
    m_timerForTemp.singleShot(this, kDebounceMs, [this] { changeTemp(); });
}

void RoomDetailViewController::debounceWind()
{
    m_changeTemp = false;
    m_changeWind = true;
    m_timerForWind.singleShot(this, kDebounceMs, [this] { changeWindLevel(); });
}

void RoomDetailViewController::changeTemp()
{
    if (!prepareToSend())
        return;
    if (isGroupPage())
        sendGroup(OffsetTemp, m_currentTemp * 10);
    else
        sendRoom(OffsetTemp, temperatureBytes(m_currentTemp));
    beginWait(Temperature);
}

void RoomDetailViewController::addWind()
{
    if (!prepareToSend())
        return;
    const int next = nextWind(m_currentWind, recordMode());
    if (fanRefused())
        return;
    m_currentWind = next;
    sendWind();
}

void RoomDetailViewController::subWind()
{
    if (!prepareToSend() || m_currentWind <= 1)
        return;
    if (fanRefused())
        return;
    m_currentWind -= 1;
    sendWind();
}

void RoomDetailViewController::sendWind()
{
    debounceWind();
    showWind(m_currentWind);
    m_labelQjf->setText(windText(m_currentWind));
}

void RoomDetailViewController::changeWindLevel()
{
    if (!prepareToSend())
        return;
    if (isGroupPage() ? (m_currentOut == 1 || m_currentMode == 2)
                      : (m_curDevice->outing == 1 || m_curDevice->curMode == 2))
        return;
    if (isGroupPage())
        sendGroup(OffsetWind, m_currentWind);
    else
        sendRoom(OffsetWind, QByteArray(1, char(m_currentWind)));
    beginWait(Fan);
}

void RoomDetailViewController::changeMode()
{
    m_changeTemp = false;
    m_changeWind = false;
    m_timerForTemp.stop();
    m_timerForWind.stop();
    if (!prepareToSend())
        return;
    sendMode(nextMode(recordMode()));
}

void RoomDetailViewController::changeModeToZL()
{
    m_changeTemp = false;
    m_changeWind = false;
    if (!prepareToSend() || recordMode() == 1)
        return;
    sendMode(1);
}

void RoomDetailViewController::changeModeToZR()
{
    m_changeTemp = false;
    m_changeWind = false;
    if (!prepareToSend() || recordMode() == 4)
        return;
    sendMode(4);
}

void RoomDetailViewController::sendMode(int mode)
{
    if (isGroupPage()) {
        // A new mode ends the functions that belong to the old one.
        KivoGroup &group = *m_curGroup;
        group.outing = 0;
        group.jingyin = 0;
        group.dwcs = 0;
        if (group.groupTemp <= 15) {
            group.groupTemp = 16;
            m_currentTemp = 16;
        }
        m_currentMode = mode;
        sendGroup(OffsetMode, mode);
    } else {
        m_currentMode = mode;
        sendRoom(OffsetMode, QByteArray(1, char(mode)));
    }
    beginWait(Mode);
}

void RoomDetailViewController::sleepAction() { toggle(Sleep); }
void RoomDetailViewController::outtingAction() { toggle(Away); }
void RoomDetailViewController::windTBAction() { toggle(SwingTB); }
void RoomDetailViewController::windLRAction() { toggle(SwingLR); }

void RoomDetailViewController::toggle(Change change)
{
    m_changeTemp = false;
    m_changeWind = false;
    if (!prepareToSend())
        return;
    const int offset = change == Sleep ? OffsetSleep
                     : change == Away  ? OffsetOuting
                     : change == SwingTB ? OffsetWindTB
                                         : OffsetWindLR;
    auto flip = [](int &value) { value = value != 1 ? 1 : 0; return value; };
    if (isGroupPage()) {
        int &copy = change == Sleep ? m_currentSleep
                  : change == Away  ? m_currentOut
                  : change == SwingTB ? m_currentWindTB
                                      : m_currentWindLR;
        if (change == Away)
            m_curGroup->sleep = 0;
        sendGroup(offset, flip(copy));
    } else {
        KivoDevice &room = *m_curDevice;
        int &field = change == Sleep ? room.sleep
                   : change == Away  ? room.outing
                   : change == SwingTB ? room.windTB
                                       : room.windLR;
        sendRoom(offset, QByteArray(1, char(flip(field))));
    }
    beginWait(change);
}

void RoomDetailViewController::moreAction()
{
    if (!m_navController)
        return;
    if (ui::ViewController *more = ui::Storyboard::main().instantiate(QStringLiteral("RoomMoreViewController")))
        m_navController->push(more, true);
}

void RoomDetailViewController::back()
{
    if (m_navController)
        m_navController->pop(true);
}

// ---- Answers ------------------------------------------------------------------------------------

void RoomDetailViewController::didParsed51Command()
{
    // "51Command" names no room: only the answer to this page's own change is applied.
    if (isGroupPage() || !m_curDevice || !m_answerPending)
        return;
    m_answerPending = false;
    KivoDevice &room = *m_curDevice;
    switch (m_opt) {
    case OnOff:
        room.state = m_sentState;
        if (room.state == kOn)
            showOnLook(room.curWind);
        else
            showOffLook();
        ui::Appearance::setTextColor(m_labelFunc, room.state == kOn ? kWhite : kWhiteHalf);
        break;
    case Mode:
        room.curMode = m_currentMode;
        showMode(room.curMode);
        break;
    case Fan:
        room.curWind = m_currentWind;
        break;
    case Temperature:
        room.curTemp = m_currentTemp;
        break;
    case Sleep:
        m_btnSleep->setSelected(room.sleep != 0);
        break;
    case Away:
        m_btnOut->setSelected(room.outing != 0);
        if (room.outing != 0) { // until the report brings the unit's own values
            room.curWind = 0;
            room.sleep = -1;
        }
        break;
    case SwingTB:
        m_btnWindTB->setSelected(room.windTB != 0);
        break;
    case SwingLR:
        m_btnWindLR->setSelected(room.windLR != 0);
        break;
    }
    funcViewState();
}

void RoomDetailViewController::didParsed70Command(const QString &mac)
{
    // An empty address (a demo report) names no room.
    if (isGroupPage() || !m_curDevice || mac.isEmpty() || mac != m_curDevice->MAC)
        return;
    if (m_awaiting && m_onScreen)
        endWaitWithSuccess();
    updateRoomState();
}

void RoomDetailViewController::didParsed77Command()
{
    if (!isGroupPage() || !m_answerPending || !resolveGroup())
        return;
    m_answerPending = false;
    if (m_awaiting && m_onScreen)
        endWaitWithSuccess();
    KivoGroup &group = *m_curGroup;
    switch (m_opt) {
    case OnOff:
        if (group.groupState == kOn)
            showOnLook(group.groupWind);
        else
            showOffLook();
        break;
    case Mode:
        group.groupMode = m_currentMode;
        showMode(group.groupMode);
        break;
    case Fan:
        group.groupWind = m_currentWind;
        break;
    case Temperature:
        group.groupTemp = m_currentTemp;
        break;
    case Sleep:
        m_btnSleep->setSelected(m_currentSleep != 0);
        group.sleep = m_currentSleep;
        break;
    case Away:
        m_btnOut->setSelected(m_currentOut != 0);
        group.outing = m_currentOut;
        break;
    case SwingTB:
        m_btnWindTB->setSelected(m_currentWindTB != 0);
        group.windTB = m_currentWindTB;
        break;
    case SwingLR:
        m_btnWindLR->setSelected(m_currentWindLR != 0);
        group.windLR = m_currentWindLR;
        break;
    }

    // Energy saving bounds the set temperature by the mode's limit.
    if (group.jieneng == 1) {
        if ((group.groupMode == 1 || group.groupMode == 2)) {
            const int lower = group.groupMode == 1 ? group.minTempForZL : group.minTempForCS;
            if (m_currentTemp < lower)
                m_currentTemp = lower;
            group.groupTemp = m_currentTemp;
        } else if (group.groupMode == 4) {
            if (m_currentTemp > group.maxTempForZR)
                m_currentTemp = group.maxTempForZR;
            group.groupTemp = m_currentTemp;
        }
    }
    if (group.outing != 1 && group.dwcs != 1 && group.groupTemp < 16) {
        group.groupTemp = 16;
        m_currentTemp = 16;
    }
    showTemp(group.groupTemp);
    if (group.groupMode != 4)
        m_currentOut = 0;
    if (group.groupMode == 5) {
        group.groupTemp = 16;
        showTemp(16);
    }
    if (m_currentOut == 1) {
        group.groupTemp = 8;
        showTemp(8);
    }
    funcViewState();
}

// ---- Presentation helpers -----------------------------------------------------------------------

QString RoomDetailViewController::modeName(int mode)
{
    switch (mode) {
    case 1: return QStringLiteral("制冷");
    case 2: return QStringLiteral("除湿");
    case 3: return QStringLiteral("送风");
    case 4: return QStringLiteral("制热");
    case 5: return QStringLiteral("自动");
    default: return {};
    }
}

QString RoomDetailViewController::imageForMode(int mode, int state)
{
    static const char *const stems[] = {"room_mode_zl", "room_mode_cs", "room_mode_sf", "room_mode_zr",
                                        "room_mode_zd"};
    if (mode < 1 || mode > 5)
        return {};
    return QLatin1String(stems[mode - 1]) + QString::number(state);
}

int RoomDetailViewController::nextMode(int mode)
{
    return mode == 5 ? 1 : mode + 1;
}

int RoomDetailViewController::nextWind(int wind, int mode)
{
    const int highest = (mode == 1 || mode == 4) ? 7 : 6;
    return wind >= highest ? 1 : wind + 1;
}

QString RoomDetailViewController::windText(int wind)
{
    if (wind == 1)
        return QStringLiteral("自动");
    if (wind == 7)
        return QStringLiteral("强劲风");
    return {};
}

QStringList RoomDetailViewController::getAllRoomFaultInfo(const KivoDevice &room)
{
    struct Fault
    {
        int field;
        int bit;
        const char *text;
    };
    const Fault faults[] = {
        {room.fault68, 0x02, "网关与内机通讯故障"}, {room.fault68, 0x04, "室内机保护"},
        {room.fault68, 0x08, "室内机控制部件故障"}, {room.fault68, 0x10, "内风机保护"},
        {room.fault68, 0x20, "辅热保护"},           {room.fault68, 0x40, "水满保护"},
        {room.fault68, 0x80, "供电电源过流保护"},   {room.fault69, 0x01, "防冻结保护"},
        {room.fault69, 0x02, "模式冲突"},           {room.fault69, 0x04, "室内电路板不良"},
        {room.fault69, 0x08, "内机温度传感器故障"}, {room.fault69, 0x10, "环境温度传感器故障"},
        {room.fault69, 0x20, "入管温度传感器故障"}, {room.fault69, 0x80, "出管温度传感器故障"},
        {room.fault70, 0x01, "湿度传感器故障"},     {room.fault70, 0x02, "水温传感器故障"},
        {room.fault70, 0x04, "内机地址冲突"},       {room.fault70, 0x08, "通讯故障"},
        {room.fault70, 0x10, "内机工程编号冲突"},   {room.fault70, 0x20, "无主内机"},
        {room.fault70, 0x40, "一控多机内机台数不一致(HBS网络)"},
    };
    QStringList texts;
    if (room.bug != 0)
        texts << QStringLiteral("内机总故障");
    for (const Fault &fault : faults)
        if (fault.field & fault.bit)
            texts << QString::fromUtf8(fault.text);
    if (!texts.isEmpty())
        texts << texts.first(); // the ticker ends on the first text again
    return texts;
}

QStringList RoomDetailViewController::functionNames(const KivoDevice &room)
{
    return functionNamesOf(room);
}
