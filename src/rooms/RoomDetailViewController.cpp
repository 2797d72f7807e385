#include "rooms/RoomDetailViewController.h"

#include "model/RoomParameters.h"
#include "platform/NotificationNames.h"
#include "rooms/RoomMoreViewController.h"
#include "ui/Animations.h"
#include "ui/AppWindow.h"
#include "ui/Appearance.h"
#include "ui/ImageButton.h"
#include "ui/ImageLoader.h"
#include "ui/ImageView.h"
#include "ui/Images.h"
#include "ui/Metrics.h"
#include "ui/NavigationController.h"
#include "ui/Widgets.h"

#include <QLabel>

namespace {

using RoomParameters::Off;
using RoomParameters::On;
using Change = ControlTarget::Change;

using ui::Appearance::kDarkGrey;
using ui::Appearance::kOrange;
using ui::Appearance::kWhite;
using ui::Appearance::kWhiteHalf;

// Where the rows of the bottom panel sit: the 568-point screen has a taller panel.
struct BottomLayout
{
    // Apart from height and keySize these are y offsets inside the panel, whose own top is the
    // page height less height. The toggle, more and footer rows belong to the function panel,
    // which covers the other rows, so the two sets may overlap.
    int height, tempRow, windRow, keyRow, keySize, toggleRow, moreRow, footerRow;
};
BottomLayout bottomLayout()
{
    // The rows have to fit the height: on the tall screen the keys start at 170, are 56 high and
    // carry an 18 high caption 2 below, ending at 246 of 310. On the other screen the same sum is
    // 124 + 48 + 2 + 18 = 192 of 230.
    if (ui::Metrics::isTallScreen())
        return {310, 14, 92, 170, 56, 40, 150, 245};
    return {230, 6, 64, 124, 48, 28, 116, 157};
}

// A round key of the bottom panel with its picture, dimmed while disabled.
ui::Widgets::ButtonLook keyLook(const QString &image)
{
    return {.image = image, .background = QStringLiteral("room_modeBtn_gray_normal"),
            .highlighted = QStringLiteral("room_detail_modeBtn_open")};
}

// A function toggle: its picture on a tile that turns orange while selected.
ui::Widgets::ButtonLook toggleLook(const QString &image)
{
    return {.image = image, .background = QStringLiteral("rd_func_btn_default"),
            .selected = QStringLiteral("rd_func_btn_selected"), .disabled = QStringLiteral("rd_func_gray_normal"),
            .insets = {12, 12, 12, 12}};
}

class RoomTextCell : public ui::TableViewCell
{
public:
    RoomTextCell(const QString &reuseIdentifier, const QString &labelName, const QColor &color, int pointSize)
        : ui::TableViewCell(reuseIdentifier)
    {
        setSelectionStyleNone(true);
        label = ui::Widgets::label(this, labelName, {}, ui::Appearance::systemFont(pointSize), color, Qt::AlignCenter);
    }
    void resizeEvent(QResizeEvent *) override { label->setGeometry(rect().adjusted(10, 0, -10, 0)); }
    QLabel *label;
};

} // namespace

RoomDetailViewController::RoomDetailViewController(QObject *parent) : ui::ViewController(parent), m_wait(this) {}

RoomDetailViewController::~RoomDetailViewController()
{
    // The function list hangs in the window's layer rather than in this page's view, so it would
    // outlive the page. m_subviewQuery is a QPointer: if the window has already destroyed the
    // widget, this deletes null, which does nothing.
    delete m_subviewQuery.data();
}

// ---- Set-up -------------------------------------------------------------------------------------

int RoomDetailViewController::pageHeight()
{
    // The page starts below the top inset, so positions inside the view count from there and not
    // from the top of the screen.
    return ui::Metrics::height() - int(ui::Metrics::contentTopInset());
}

QRect RoomDetailViewController::pageFrame()
{
    const int h = pageHeight();
    return {0, ui::Metrics::height() - h, ui::Metrics::width(), h};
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
    shade->setStyleSheet(
        QStringLiteral("background-color: %1;").arg(ui::Appearance::styleColor(ui::Appearance::kPhotoShade)));
    shade->setGeometry(0, top - 76, w, 76);
    m_labelTemp = ui::Widgets::label(root, QStringLiteral("label_temp"), {14, top - 74, 84, 68},
                                     ui::Appearance::systemFont(52), kWhite, Qt::AlignRight | Qt::AlignVCenter);
    m_labelTemp->setFont(ui::Appearance::systemFont(52, true));
    m_ivTempUnit = new ui::ImageView(QStringLiteral("room_detail_tempUnit"), root);
    m_ivTempUnit->setObjectName(QStringLiteral("iv_tempUnit"));
    m_ivTempUnit->setGeometry(100, top - 64, 24, 24);
    m_labelMode = ui::Widgets::label(root, QStringLiteral("label_mode"), {140, top - 56, 100, 28},
                                     ui::Appearance::systemFont(20), kWhite, Qt::AlignLeft | Qt::AlignVCenter);

    // The fault ticker across the top of the picture: one row high.
    m_tvFault = new ui::TableView(root);
    m_tvFault->setObjectName(QStringLiteral("tv_fault"));
    m_tvFault->setGeometry(0, 0, w, 30);
    m_tvFault->setScrollEnabled(false);
    m_tvFault->setAttribute(Qt::WA_StyledBackground);
    m_tvFault->setStyleSheet(
        QStringLiteral("background-color: %1;").arg(ui::Appearance::styleColor(ui::Appearance::kFaultBanner)));
    m_tvFault->hide();
    connect(m_tvFault, &ui::ScrollView::scrolled, this, [this] { faultListScrolled(); });

    // The controls below the picture.
    m_subviewBottom = new QWidget(root);
    m_subviewBottom->setObjectName(QStringLiteral("subview_bottom"));
    m_subviewBottom->setGeometry(0, top, w, b.height);
    QWidget *bottom = m_subviewBottom;

    const int key = b.keySize;
    m_btnSubTemp = ui::Widgets::button(bottom, QStringLiteral("btn_subTemp"), {30, b.tempRow, key, key},
                                       [this] { subTemp(); }, keyLook(QStringLiteral("room_detail_minus")));
    m_btnMode = ui::Widgets::button(bottom, QStringLiteral("btn_mode"), {(w - 60) / 2, b.tempRow - 2, 60, 60},
                                    [this] { changeMode(); },
                                    {.background = QStringLiteral("room_detail_modeBtn_open"),
                                     .disabled = QStringLiteral("room_modeBtn_gray_normal"), .insets = {8, 8, 8, 8}});
    m_btnAddTemp = ui::Widgets::button(bottom, QStringLiteral("btn_addTemp"), {w - 30 - key, b.tempRow, key, key},
                                       [this] { addTemp(); }, keyLook(QStringLiteral("room_detail_plus")));
    m_btnSubTemp->setImage(QStringLiteral("room_detail_minus_gray"), ui::ImageButton::Disabled);
    m_btnAddTemp->setImage(QStringLiteral("room_detail_plus_gray"), ui::ImageButton::Disabled);

    m_labelFengsu = ui::Widgets::label(bottom, QStringLiteral("label_fengsu"), QStringLiteral("风速"),
                                       {14, b.windRow + 8, 44, 24}, ui::Appearance::systemFont(15), kWhite,
                                       Qt::AlignCenter);
    m_btnSubWind = ui::Widgets::button(bottom, QStringLiteral("btn_subWind"), {70, b.windRow + 5, 30, 30},
                                       [this] { subWind(); });
    m_btnSubWind->setImage(QStringLiteral("rd_left_arrow_default"));
    m_btnSubWind->setImage(QStringLiteral("rd_left_arrow_void"), ui::ImageButton::Disabled);
    m_ivFs = new ui::ImageView(bottom);
    m_ivFs->setObjectName(QStringLiteral("iv_fs"));
    m_ivFs->setContentMode(ui::ImageView::ContentMode::AspectFit);
    m_ivFs->setGeometry((w - 60) / 2, b.windRow, 60, 40);
    m_labelQjf = ui::Widgets::label(bottom, QStringLiteral("label_qjf"), {(w - 80) / 2, b.windRow + 40, 80, 18},
                                    ui::Appearance::systemFont(13), kWhite, Qt::AlignCenter);
    m_btnAddWind = ui::Widgets::button(bottom, QStringLiteral("btn_addWind"), {w - 100, b.windRow + 5, 30, 30},
                                       [this] { addWind(); });
    m_btnAddWind->setImage(QStringLiteral("rd_right_arrow_default"));
    m_btnAddWind->setImage(QStringLiteral("rd_right_arrow_void"), ui::ImageButton::Disabled);

    // The row of keys: on/off, cool, fan, heat and the function panel.
    const int pitch = (w - 20) / 5;
    auto keyFrame = [&](int i) { return QRect(10 + i * pitch + (pitch - key) / 2, b.keyRow, key, key); };
    auto captionFrame = [&](int i) { return QRect(10 + i * pitch, b.keyRow + key + 2, pitch, 18); };
    struct Control
    {
        ui::ImageButton *&button;
        const char *name;
        const char *image;
        const char *disabledImage;
        void (RoomDetailViewController::*action)();
        QLabel *&label;
        const char *labelName;
        const char *caption;
    };
    const Control keys[] = {
        {m_btnSwitch, "btn_switch", "room_detail_power", nullptr, &RoomDetailViewController::switchRoom,
         m_labelSwitch, "label_switch", "开关"},
        {m_btnZl, "btn_zl", "room_mode_zl1", "room_mode_zl0", &RoomDetailViewController::changeModeToZL, m_labelZl,
         "label_zl", "制冷"},
        {m_btnFs, "btn_fs", "room_mode_sf1", "room_mode_sf0", &RoomDetailViewController::addWind, m_labelFs,
         "label_fs", "风速"},
        {m_btnZr, "btn_zr", "room_mode_zr1", "room_mode_zr0", &RoomDetailViewController::changeModeToZR, m_labelZr,
         "label_zr", "制热"},
        {m_btnFunc, "btn_func", "room_detail_func", nullptr, &RoomDetailViewController::openFuncView, m_labelFunc,
         "label_func", "功能"},
    };
    for (int i = 0; i < int(std::size(keys)); ++i) {
        const Control &c = keys[i];
        c.button = ui::Widgets::button(bottom, QLatin1String(c.name), keyFrame(i),
                                       [this, action = c.action] { (this->*action)(); },
                                       keyLook(QLatin1String(c.image)));
        if (c.disabledImage)
            c.button->setImage(QLatin1String(c.disabledImage), ui::ImageButton::Disabled);
        c.label = ui::Widgets::label(bottom, QLatin1String(c.labelName), QString::fromUtf8(c.caption), captionFrame(i),
                                     ui::Appearance::systemFont(13), kWhite, Qt::AlignCenter);
    }
    m_btnSwitch->setBackgroundImage(QStringLiteral("room_detail_modeBtn_open"), ui::ImageButton::Selected);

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
    const Control toggles[] = {
        {m_btnSleep, "btn_sleep", "room_detail_sleep", nullptr, &RoomDetailViewController::sleepAction, m_labelSleep,
         "label_sleep", "睡眠"},
        {m_btnOut, "btn_out", "room_detail_out", nullptr, &RoomDetailViewController::outtingAction, m_labelOut,
         "label_out", "外出"},
        {m_btnWindTB, "btn_windTB", "room_detail_windTB", nullptr, &RoomDetailViewController::windTBAction,
         m_labelWindTB, "label_windTB", "上下扫风"},
        {m_btnWindLR, "btn_windLR", "room_detail_windLR", nullptr, &RoomDetailViewController::windLRAction,
         m_labelWindLR, "label_windLR", "左右扫风"},
    };
    for (int i = 0; i < int(std::size(toggles)); ++i) {
        const Control &c = toggles[i];
        c.button = ui::Widgets::button(m_subviewFunc, QLatin1String(c.name), toggleFrame(i),
                                       [this, action = c.action] { (this->*action)(); },
                                       toggleLook(QLatin1String(c.image)));
        c.label = ui::Widgets::label(m_subviewFunc, QLatin1String(c.labelName), QString::fromUtf8(c.caption),
                                     toggleCaption(i), ui::Appearance::systemFont(13), kWhite, Qt::AlignCenter);
    }
    m_btnCloseFunc = ui::Widgets::button(m_subviewFunc, QStringLiteral("btn_closeFunc"), {w - 40, 4, 32, 32},
                                         [this] { closeFuncView(); }, {.image = QStringLiteral("room_detail_close")});
    m_btnMore = ui::Widgets::roundButton(m_subviewFunc, QStringLiteral("btn_more"), QStringLiteral("更多功能"),
                                         {(w - 120) / 2, b.moreRow, 120, 36}, [this] { moreAction(); });
    m_btnBack = ui::Widgets::roundButton(m_subviewFunc, QStringLiteral("btn_back"), QStringLiteral("返回"),
                                         {24, b.footerRow, 120, 40}, [this] { back(); });
    m_btnQuery = ui::Widgets::roundButton(m_subviewFunc, QStringLiteral("btn_query"), QStringLiteral("已开功能"),
                                          {w - 144, b.footerRow, 120, 40}, [this] { openQueryView(); });

    showOffLook();
    showMode(0);
}

// The function list covers the whole window, above every screen; it is made
// when it is first opened.
QWidget *RoomDetailViewController::makeQueryView()
{
    const int w = ui::Metrics::width();
    auto *query = new QWidget;
    query->setObjectName(QStringLiteral("subview_query"));
    query->setAttribute(Qt::WA_StyledBackground);
    query->setStyleSheet(QStringLiteral("#subview_query { background-color: %1; }")
                             .arg(ui::Appearance::styleColor(ui::Appearance::kDimHalf)));
    query->setGeometry(ui::Metrics::screenBounds());
    auto *dismissArea = ui::Widgets::button(query, QStringLiteral("btn_closeQuery"), ui::Metrics::screenBounds(),
                                            [this] { closeQueryView(); });
    dismissArea->setAdjustsImageWhenHighlighted(false);
    auto *box = new QWidget(query);
    box->setObjectName(QStringLiteral("queryBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#queryBox { background-color: %1; border-radius: 8px; }")
                           .arg(ui::Appearance::styleColor(ui::Appearance::kWhite)));
    box->setGeometry(30, (ui::Metrics::height() - 300) / 2, w - 60, 300);
    auto *heading = ui::Widgets::label(box, QStringLiteral("label_queryTitle"), QStringLiteral("已开启的功能"),
                                       {0, 8, w - 60, 30}, ui::Appearance::systemFont(16), kWhite, Qt::AlignCenter);
    ui::Appearance::setTextColor(heading, kDarkGrey);
    m_tvFunc = new ui::TableView(box);
    m_tvFunc->setObjectName(QStringLiteral("tv_func"));
    m_tvFunc->setGeometry(0, 44, w - 60, 250);
    m_tvFunc->setDataSource(this);
    query->hide();
    if (ui::AppWindow *window = ui::AppWindow::current())
        window->addToLayer(query, ui::AppWindow::Layer::Panel);
    else
        query->setParent(view());
    return query;
}

// ---- Showing the record -------------------------------------------------------------------------

void RoomDetailViewController::viewWillAppear(bool)
{
    updateState();
}

void RoomDetailViewController::viewDidDisappear(bool)
{
    // A press still being composed is given up when the page goes: if the debounce hasn't run out,
    // the value is not sent.
    dropPendingPresses();
    // The view may never have been loaded, hence the check. showFaults sets the data source again
    // when the page comes back.
    if (m_tvFault)
        m_tvFault->setDataSource(nullptr);
    m_timerForFault.stop();
    m_wait.cancel();
}

void RoomDetailViewController::updateState()
{
    if (!m_target || !m_target->resolve())
        return;
    loadViewIfNeeded();
    showFaults(m_target->faults());

    const UnitRecord &record = m_target->record();
    QImage placeholder = record.detail_pic;
    if (placeholder.isNull())
        placeholder = ui::Images::named(QStringLiteral("room_detail_icon_mr")).toImage();
    ui::ImageLoader::shared().load(m_ivRoomImage, record.image_url, placeholder);

    // A press being composed keeps its value over a redraw meanwhile.
    const bool composingTemp = m_timerForTemp.isActive();
    const bool composingWind = m_timerForWind.isActive();
    if (!composingWind)
        m_working.wind = record.curWind;
    showOnOffLook();
    m_target->prepareToShow();
    if (!composingTemp) {
        m_working.temp = record.curTemp;
        showTemp(m_working.temp);
    }
    showMode(record.curMode);
    if (!composingWind)
        m_labelQjf->setText(windText(record.curWind));
    funcViewState();
}

// ---- Looks --------------------------------------------------------------------------------------

void RoomDetailViewController::showOnOffLook()
{
    // Three outcomes: true and false choose a look, while an empty optional leaves buttons and
    // colours as they were. The test below asks whether there is a value, not whether it is true.
    const std::optional<bool> on = m_target->isOn();
    if (!on)
        return; // neither on nor off: the look stays
    if (*on)
        showOnLook(m_working.wind);
    else
        showOffLook();
}

// The counterpart of showOffLook: both go through the same controls and labels, so one added here
// must be added there too, or it keeps the look of the other state.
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
    // While off, the fan display shows picture 0 and the text of fan value 1, whatever the record
    // holds.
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
    // The second argument picks the picture: 1 for the enabled button, 0 for the disabled one.
    const QString normal = imageForMode(mode, 1);
    if (normal.isEmpty()) {
        // A mode outside 1 to 5 has no picture. Both states are cleared, or the button would go on
        // showing the mode before.
        m_btnMode->setImage(QPixmap(), ui::ImageButton::Normal);
        m_btnMode->setImage(QPixmap(), ui::ImageButton::Disabled);
    } else {
        m_btnMode->setImage(normal, ui::ImageButton::Normal);
        m_btnMode->setImage(imageForMode(mode, 0), ui::ImageButton::Disabled);
    }
}

void RoomDetailViewController::showWind(int wind)
{
    // There are pictures for 0 to 7; another value, say 9, falls back to picture 0 instead of
    // asking for one by a name outside that range.
    const int icon = (wind >= 0 && wind <= 7) ? wind : 0;
    m_ivFs->setImageNamed(QStringLiteral("room_detail_fs%1").arg(icon));
}

void RoomDetailViewController::showTemp(int temp)
{
    // addTemp and subTemp count from the value on the screen, so the temperature must be shown
    // through this method and not set on the label directly.
    m_shownTemp = temp;
    m_labelTemp->setText(QString::number(temp));
}

void RoomDetailViewController::funcViewState()
{
    const UnitRecord &f = m_target->record();
    m_working.state = f.state;
    m_working.mode = f.curMode;
    m_working.sleep = f.sleep;
    m_working.outing = f.outing;
    m_working.windTB = f.windTB;
    m_working.windLR = f.windLR;

    const std::pair<ui::ImageButton *, QLabel *> toggles[] = {
        {m_btnSleep, m_labelSleep}, {m_btnOut, m_labelOut}, {m_btnWindTB, m_labelWindTB}, {m_btnWindLR, m_labelWindLR}};
    if (m_working.state == Off) {
        for (const auto &[button, label] : toggles) {
            button->setEnabled(false);
            ui::Appearance::setTextColor(label, kWhiteHalf);
        }
        return;
    }
    for (const auto &[button, label] : toggles)
        button->setEnabled(true);
    m_btnSleep->setSelected(m_working.sleep != 0);
    if (m_working.mode == 3 || m_working.mode == 5 || m_working.outing == 1)
        m_btnSleep->setEnabled(false);
    m_btnOut->setEnabled(m_working.mode == 4);
    m_btnOut->setSelected(m_working.outing != 0);
    m_btnWindTB->setSelected(m_working.windTB != 0);
    m_btnWindLR->setSelected(m_working.windLR != 0);
    for (const auto &[button, label] : toggles)
        ui::Appearance::setTextColor(label, button->isEnabled() ? kWhite : kWhiteHalf);
}

void RoomDetailViewController::openFuncView()
{
    m_subviewFunc->show();
    // Raised as well as shown, so that it lies over the keys it shares the panel with.
    m_subviewFunc->raise();
    const int y = bottomLayout().footerRow;
    m_btnBack->move(m_btnBack->x(), y);
    m_btnQuery->move(m_btnQuery->x(), y);
    // The record may have changed while the panel was closed, so the toggles are set from it on
    // opening.
    if (m_target && m_target->resolve())
        funcViewState();
}

void RoomDetailViewController::closeFuncView()
{
    m_subviewFunc->hide();
}

// ---- Faults -------------------------------------------------------------------------------------

void RoomDetailViewController::showFaults(const QStringList &faults)
{
    // Stopped first, so that no tick scrolls a table that is being hidden or refilled.
    m_timerForFault.stop();
    if (faults.isEmpty()) {
        m_tvFault->hide();
        return;
    }
    m_tvFault->show();
    m_tvFault->raise();
    m_tvFault->setDataSource(this);
    m_faultArray = faults;
    m_tvFault->reloadData();
    // Up to two rows the ticker stands still. Two faults with the first repeated make three rows,
    // the shortest list that moves.
    if (m_faultArray.size() > 2)
        m_timerForFault.start(this, kFaultTickMs, true, [this] { showFaultScroll(); });
}

void RoomDetailViewController::showFaultScroll()
{
    // One table height is one row, because heightForRow gives fault rows the height of the table.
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
    // The names are read at each opening and stay fixed while the list is open. Without a record
    // the list opens empty.
    m_queryArray = m_target && m_target->resolve() ? m_target->functionNames() : QStringList();
    if (!m_subviewQuery)
        m_subviewQuery = makeQueryView();
    m_tvFunc->reloadData();
    // Made transparent before it is shown, so that it doesn't flash at full strength before the
    // fade begins.
    ui::Animations::setOpacity(m_subviewQuery, 0.0);
    m_subviewQuery->show();
    m_subviewQuery->raise();
    ui::Animations::fade(m_subviewQuery, 1.0, kQueryFadeMs);
}

void RoomDetailViewController::closeQueryView()
{
    // The callback holds its own guarded pointer and not this page, because the page, and the list
    // with it, may be destroyed while the fade runs.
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
    // The cast holds because both identifiers are given only to RoomTextCell objects, made a few
    // lines below. A new kind of cell needs an identifier of its own.
    auto *cell = static_cast<RoomTextCell *>(table->dequeueReusableCell(identifier));
    if (!cell) {
        cell = faults ? new RoomTextCell(identifier, QStringLiteral("lbl_fault"), kWhite, 13)
                      : new RoomTextCell(identifier, QStringLiteral("lbl_func"), kDarkGrey, 15);
    }
    const QStringList &rows = faults ? m_faultArray : m_queryArray;
    // value() returns an empty text for a row outside the list instead of failing.
    cell->label->setText(rows.value(indexPath.row));
    return cell;
}

int RoomDetailViewController::heightForRow(ui::TableView *table, const ui::IndexPath &)
{
    // A fault row fills the whole ticker, which the scrolling counts on; rows of the function list
    // are 40 high.
    return table == m_tvFault ? table->height() : 40;
}

// ---- Sending ------------------------------------------------------------------------------------

bool RoomDetailViewController::canSend()
{
    return m_target && m_target->resolve();
}

void RoomDetailViewController::sendChange(Change kind, int offset, int value)
{
    m_target->request({.kind = kind, .value = value, .offset = offset}, m_working, *this);
}

void RoomDetailViewController::awaitAnswer(const LinkReplyPtr &reply, const ControlTarget::SentChange &change)
{
    // Its own answer writes it into the record, also when it comes late.
    if (reply)
        reply->onFinished(this, [this, change](const LinkReply &answer) {
            if (answer.isAnswered())
                changeAnswered(change);
        });
    m_wait.begin(reply, {.onExpiry = [this] { readDataTimeout(); },
                         .onReply = [this](const Reply &answer) {
                             // A room's wait goes on until its status report after the answer.
                             if (!answer.isAnswered())
                                 m_wait.end();
                             else if (!m_target->endsWithReport())
                                 m_wait.succeed();
                         }});
}

void RoomDetailViewController::readDataTimeout()
{
    // "连接超时." has been shown; the keys show the record again.
    if (!m_target->resolve())
        return;
    m_working.temp = m_target->record().curTemp;
    m_working.wind = m_target->record().curWind;
    showTemp(m_working.temp);
    showWind(m_working.wind);
    m_labelQjf->setText(windText(m_working.wind));
}

// Stops both debounce timers, so that changeTemp and changeWindLevel don't run for presses made
// before a mode change or before the page went away.
void RoomDetailViewController::dropPendingPresses()
{
    m_timerForTemp.stop();
    m_timerForWind.stop();
}

// ---- Actions ------------------------------------------------------------------------------------

void RoomDetailViewController::switchRoom()
{
    if (!canSend())
        return;
    sendChange(Change::OnOff, RoomParameters::OnOff, m_target->record().state == On ? Off : On);
}

void RoomDetailViewController::addTemp()
{
    if (!canSend())
        return;
    const int v = m_shownTemp;
    if (v > 29)
        return;
    m_working.temp = v;
    if (temperatureLocked())
        return;
    const int mode = m_target->record().curMode;
    const UnitRecord &f = m_target->record();
    if (f.jieneng == 1 && mode == 4 && m_working.temp >= f.maxTempForZR) {
        ui::Widgets::showError(QStringLiteral("不能超过上限温度"));
        return;
    }
    if (v == 12 && mode == 2 && f.dwcs == 1) {
        // Low-temperature dehumidifying ends, and the lowest ordinary value goes out at once.
        m_target->send(RoomParameters::LowTemperatureDry, 0);
        m_working.temp = 16;
        showTemp(16);
        changeTemp();
        return;
    }
    debounceTemp();
    m_working.temp += 1;
    showTemp(m_working.temp);
}

void RoomDetailViewController::subTemp()
{
    if (!canSend())
        return;
    const int v = m_shownTemp;
    if (v <= 16)
        return;
    m_working.temp = v;
    if (temperatureLocked())
        return;
    const int mode = m_target->record().curMode;
    const UnitRecord &f = m_target->record();
    if (f.jieneng == 1
        && ((mode == 1 && f.minTempForZL >= m_working.temp) || (mode == 2 && f.minTempForCS >= m_working.temp))) {
        ui::Widgets::showError(QStringLiteral("不能低于下限温度"));
        return;
    }
    debounceTemp();
    m_working.temp -= 1;
    showTemp(m_working.temp);
}

bool RoomDetailViewController::temperatureLocked() const
{
    if (m_working.outing != 1 && m_target->record().curMode != 5)
        return false;
    ui::Widgets::showError(QStringLiteral("此模式下不能调节温度"));
    return true;
}

bool RoomDetailViewController::fanRefused() const
{
    const bool refused = m_target->record().outing == 1 || m_target->record().curMode == 2 || m_working.outing == 1;
    if (refused)
        ui::Widgets::showError(QStringLiteral("操作无效"));
    return refused;
}

void RoomDetailViewController::debounceTemp()
{
    // The value is not captured: changeTemp reads it when the timer fires. An active timer also
    // tells updateState and onAnswer that a temperature is being composed and must not be
    // overwritten.
    m_timerForTemp.singleShot(this, kDebounceMs, [this] { changeTemp(); });
}

void RoomDetailViewController::debounceWind()
{
    m_timerForWind.singleShot(this, kDebounceMs, [this] { changeWindLevel(); });
}

void RoomDetailViewController::changeTemp()
{
    // Asked again, because the record may have gone between the press and the end of the debounce.
    if (!canSend())
        return;
    // The parameter is in tenths of a degree: 24 goes out as 240.
    sendChange(Change::Temperature, RoomParameters::SetTemperature, m_working.temp * 10);
}

void RoomDetailViewController::addWind()
{
    if (!canSend())
        return;
    const int next = nextWind(m_working.wind, m_target->record().curMode);
    if (fanRefused())
        return;
    m_working.wind = next;
    sendWind();
}

void RoomDetailViewController::subWind()
{
    // Stops at 1 (自动) and doesn't wrap, unlike addWind, which goes from the highest value back to
    // 1.
    if (!canSend() || m_working.wind <= 1)
        return;
    if (fanRefused())
        return;
    m_working.wind -= 1;
    sendWind();
}

// Shows the new fan value at once and leaves the sending to the timer, so quick presses go out as
// one change.
void RoomDetailViewController::sendWind()
{
    debounceWind();
    showWind(m_working.wind);
    m_labelQjf->setText(windText(m_working.wind));
}

void RoomDetailViewController::changeWindLevel()
{
    // Away or mode 2 may have been set since the press; the change is then dropped without a
    // message.
    if (!canSend() || m_working.outing == 1 || m_working.mode == 2)
        return;
    sendChange(Change::Fan, RoomParameters::Fan, m_working.wind);
}

void RoomDetailViewController::changeMode()
{
    dropPendingPresses();
    if (!canSend())
        return;
    sendMode(nextMode(m_target->record().curMode));
}

void RoomDetailViewController::changeModeToZL()
{
    if (!canSend() || m_target->record().curMode == 1)
        return;
    sendMode(1);
}

void RoomDetailViewController::changeModeToZR()
{
    if (!canSend() || m_target->record().curMode == 4)
        return;
    sendMode(4);
}

void RoomDetailViewController::sendMode(int mode)
{
    // The working mode changes ahead of the answer, so changeWindLevel already goes by the new
    // one.
    m_working.mode = mode;
    sendChange(Change::Mode, RoomParameters::Mode, mode);
}

void RoomDetailViewController::sleepAction() { toggle(Change::Sleep); }
void RoomDetailViewController::outtingAction() { toggle(Change::Away); }
void RoomDetailViewController::windTBAction() { toggle(Change::SwingTB); }
void RoomDetailViewController::windLRAction() { toggle(Change::SwingLR); }

// Flips one flag of the function panel. The toggle's own look doesn't change here: funcViewState
// sets it from the record once the answer has arrived.
void RoomDetailViewController::toggle(Change kind)
{
    if (!canSend())
        return;
    // Ties the working copy of a flag to the room offset it is sent to, so that both are chosen
    // together.
    struct Toggle
    {
        int *copy;
        int offset;
    };
    // Only 1 counts as on: a copy of 1 sends 0, and 0 or another value sends 1. A kind other than
    // the first three ends up as SwingLR, so a new toggle needs a branch of its own.
    const Toggle t = kind == Change::Sleep ? Toggle{&m_working.sleep, RoomParameters::Sleep}
                   : kind == Change::Away  ? Toggle{&m_working.outing, RoomParameters::Away}
                   : kind == Change::SwingTB ? Toggle{&m_working.windTB, RoomParameters::SwingVertical}
                                             : Toggle{&m_working.windLR, RoomParameters::SwingHorizontal};
    *t.copy = *t.copy != 1 ? 1 : 0;
    sendChange(kind, t.offset, *t.copy);
}

void RoomDetailViewController::moreAction()
{
    // The more-functions page drives what this page drives.
    ui::pushScreen<RoomMoreViewController>(this, QStringLiteral("RoomMoreViewController"),
                                           [this](RoomMoreViewController &more) { more.setTarget(m_target); });
}

void RoomDetailViewController::back()
{
    if (ui::NavigationController *navigation = navigationController())
        navigation->pop(true);
}

// ---- Answers ------------------------------------------------------------------------------------

void RoomDetailViewController::changeAnswered(const ControlTarget::SentChange &change)
{
    if (!m_target->resolve())
        return; // the group has gone
    m_target->changeAnswered(change, m_working);
    if (change.kind == Change::OnOff) {
        showOnOffLook();
        ui::Appearance::setTextColor(m_labelFunc, m_target->isOn().value_or(false) ? kWhite : kWhiteHalf);
    }
    if (change.kind == Change::Mode)
        showMode(m_target->record().curMode);
    if (!m_timerForTemp.isActive())
        showTemp(m_target->record().curTemp);
    funcViewState();
}

void RoomDetailViewController::receive(const QString &notification, const QVariantMap &userInfo)
{
    if (notification == Notification::k70Command)
        didParsed70Command(userInfo.value(Notification::kDeviceMAC).toString());
}

void RoomDetailViewController::didParsed70Command(const QString &mac)
{
    // Every report passes here: whose it is is asked first, before the
    // target looks its record up.
    if (!m_target || !isViewLoaded() || !m_target->isReportOf(mac) || !m_target->resolve())
        return;
    if (ControlTarget::reportEndsWait(m_wait))
        m_wait.succeed();
    updateState();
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
    // Ordered by mode, with mode 1 at index 0. Mode 2 with state 1 gives "room_mode_cs1".
    static const char *const stems[] = {"room_mode_zl", "room_mode_cs", "room_mode_sf", "room_mode_zr",
                                        "room_mode_zd"};
    if (mode < 1 || mode > 5)
        return {};
    return QLatin1String(stems[mode - 1]) + QString::number(state);
}

int RoomDetailViewController::nextMode(int mode)
{
    // Steps through 1 to 5 and from 5 back to 1. A mode of 0 leads to 1.
    return mode == 5 ? 1 : mode + 1;
}

int RoomDetailViewController::nextWind(int wind, int mode)
{
    // Only modes 1 (制冷) and 4 (制热) reach 7 (强劲风). In mode 3 the value 6 is followed by 1, in mode
    // 1 by 7 and then 1.
    const int highest = (mode == 1 || mode == 4) ? 7 : 6;
    return wind >= highest ? 1 : wind + 1;
}

QString RoomDetailViewController::windText(int wind)
{
    // Only the two ends of the range have a name; for the values between, the label stays empty
    // and the picture from showWind tells the level.
    if (wind == 1)
        return QStringLiteral("自动");
    if (wind == 7)
        return QStringLiteral("强劲风");
    return {};
}
