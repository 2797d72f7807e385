#include "rooms/RoomMoreViewController.h"

#include "model/CyclingValue.h"
#include "model/RoomParameters.h"
#include "platform/Alerts.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "rooms/RoomWindViewController.h"
#include "ui/Animations.h"
#include "ui/Appearance.h"
#include "ui/BarButton.h"
#include "ui/ImageButton.h"
#include "ui/ImageView.h"
#include "ui/Metrics.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/Widgets.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

using namespace RoomParameters;
using Change = ControlTarget::Change;
using ui::Appearance::kGrey;
using ui::Appearance::kGreyHalf;
using ui::Appearance::kLitOrange;

constexpr int kRowHeight = 100;
constexpr int kColumns = 3;

// The function tiles: their control names (iv_, lbl_, btn_ and the picture
// names "rd_icon_<letters>_..."), captions and actions.
enum Slot { Jy, Fr, Jk, Dg, Gz, Dwcs, Hq, Jn, Sf, SlotCount };
struct SlotInfo
{
    const char *letters;
    const char *caption;
    void (RoomMoreViewController::*action)();
};
const SlotInfo kSlots[] = {
    {"jy", "静音", &RoomMoreViewController::jyAction},
    {"fr", "辅热", &RoomMoreViewController::frAction},
    {"jk", "健康", &RoomMoreViewController::jkAction},
    {"dg", "灯光", &RoomMoreViewController::dgAction},
    {"gz", "干燥", &RoomMoreViewController::gzAction},
    {"dwcs", "低温除湿", &RoomMoreViewController::dwcsAction},
    {"hq", "换气", &RoomMoreViewController::hqAction},
    {"jn", "节能", &RoomMoreViewController::jnAction},
    {"sf", "扫风", &RoomMoreViewController::sfAction},
};
static_assert(std::size(kSlots) == SlotCount);
// Where the tiles stand: two rows of three above the panels, one below them.
constexpr Slot kTileOrder[] = {Jy, Fr, Gz, Dwcs, Hq, Jn, Sf, Jk, Dg};
constexpr int kTilesAbovePanels = 6;

// The functions by their codes: the tile that shows each, and its command
// dictionary entry (0: none) with the values for on and off. Both auxiliary
// heat codes show on the one tile, each with the entry of its own offset.
struct FunctionInfo
{
    int code;
    Slot slot;
    int entry;
    int on;
    int off;
};
const FunctionInfo kFunctions[] = {
    {RoomMoreViewController::kQuiet, Jy, Quiet, 1, 0},
    {RoomMoreViewController::kAuxHeatInDry, Fr, AuxHeatInDry, 0, 1},
    {RoomMoreViewController::kAuxHeatInHeat, Fr, AuxHeatInHeat, 0, 1},
    {RoomMoreViewController::kHealth, Jk, Health, 4, 0},
    {RoomMoreViewController::kDg, Dg, 0, 0, 0},
    {RoomMoreViewController::kDrying, Gz, Drying, 1, 0},
    {RoomMoreViewController::kLowTemperatureDry, Dwcs, LowTemperatureDry, 1, 0},
    {RoomMoreViewController::kVentilation, Hq, 0, 0, 0}, // its panel owns entry 45
    {RoomMoreViewController::kEnergySaving, Jn, 0, 0, 0}, // and entry 41
    {RoomMoreViewController::kSwing, Sf, 0, 0, 0},
};

// The mode label's texts in their order: the limit each edits, its caption.
struct LimitMode
{
    const char *mode;
    int offset;
    const char *caption;
};
constexpr LimitMode kLimitModes[] = {
    {"制冷", CoolLowerLimit, "下限温度: %1"},
    {"制热", HeatUpperLimit, "上限温度: %1"},
    {"除湿", DryLowerLimit, "下限温度: %1"},
};

const LimitMode *limitModeNamed(const QString &text)
{
    for (const LimitMode &m : kLimitModes)
        if (text == QString::fromUtf8(m.mode))
            return &m;
    return nullptr;
}

QString limitCaption(const QString &mode, int limit)
{
    // After an arrow the caption follows the label; any text but "制热" reads as a lower limit.
    const bool heating = mode == QString::fromUtf8(kLimitModes[1].mode);
    return QString::fromUtf8(kLimitModes[heating ? 1 : 0].caption).arg(limit);
}

// The editor's auxiliary heat: 0 is on, 1 left out, 2 off (the state to show).
int auxHeatEditorState(int value)
{
    return value == 0 ? 1 : value == 1 ? 0 : value;
}

int toggled(int value)
{
    return value == 1 ? 0 : 1;
}

QColor colourOf(int state)
{
    return state == 1 ? kLitOrange : state == 2 ? kGrey : kGreyHalf;
}

} // namespace

RoomMoreViewController::RoomMoreViewController(LinkEngine &engine, QObject *parent)
    : ui::ViewController(parent)
    , m_engine(engine)
    , m_wait(this)
{
}

void RoomMoreViewController::registerScreens(ui::Storyboard &board, LinkEngine &engine)
{
    board.registerScreen(QStringLiteral("RoomMoreViewController"),
                         [&engine] { return new RoomMoreViewController(engine); });
}

void RoomMoreViewController::setRoom(const KivoDevicePtr &room)
{
    m_curDevice = room;
    m_deviceState.reset();
    m_target = ControlTarget::room(m_engine, room);
}

void RoomMoreViewController::setGroupNumber(int groupID)
{
    m_curDevice.reset();
    m_deviceState.reset();
    m_target = ControlTarget::group(m_engine, groupID);
}

void RoomMoreViewController::setCommandEditor(const KivoDevicePtr &deviceState, const CommandDictionary &startFrom)
{
    m_deviceState = deviceState ? deviceState : std::make_shared<KivoDevice>();
    m_comDic = startFrom;
    m_curDevice.reset();
    m_target.reset();
}

// ---- Set-up -------------------------------------------------------------------------------------

void RoomMoreViewController::viewDidLoad()
{
    setTitle(QStringLiteral("更多功能"));
    navigationItem().setLeftView(ui::BarButton::back(this, [this] { backToPreviousView(); }));
    buildControls();
    if (isCommandEditor()) {
        initWithView();
        NotificationCenter::defaultCenter().observe(this, Notification::kWindCommandChoose,
                                                    [this](const QVariantMap &info) { getWindCommand(info); });
    }
}

void RoomMoreViewController::buildControls()
{
    QWidget *root = view();
    ui::Appearance::setBackgroundColor(root, ui::Appearance::kWhite);
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, ui::Metrics::navigationBarHeight, 0, 0);
    m_scroll = new ui::ScrollView(root, Qt::Vertical);
    m_scroll->setObjectName(QStringLiteral("sv_more"));
    layout->addWidget(m_scroll);
    QWidget *content = m_scroll->contentView();
    const int w = ui::Metrics::width();
    m_scroll->setContentSize({w, kLastCellClosedY + kRowHeight});

    m_subviewLastCell = new QWidget(content);
    m_subviewLastCell->setObjectName(QStringLiteral("subview_lastCell"));
    m_subviewLastCell->setGeometry(0, kLastCellClosedY, w, kRowHeight);

    const int tileWidth = (w + kColumns - 1) / kColumns;
    for (int i = 0; i < int(std::size(kTileOrder)); ++i) {
        const Slot slot = kTileOrder[i];
        const SlotInfo &info = kSlots[slot];
        const bool below = i >= kTilesAbovePanels;
        QWidget *parent = below ? m_subviewLastCell : content;
        const int column = i % kColumns;
        const int y = below ? 0 : (i / kColumns) * kRowHeight;
        auto *tile = new QWidget(parent);
        tile->setObjectName(QStringLiteral("tile"));
        tile->setAttribute(Qt::WA_StyledBackground);
        tile->setStyleSheet(QStringLiteral("#tile { background: %1; border-bottom: 1px solid %2; %3 }")
                                .arg(ui::Appearance::styleColor(ui::Appearance::kWhite), ui::Appearance::kLine.name(),
                                     column < kColumns - 1 ? QStringLiteral("border-right: 1px solid %1;")
                                                                 .arg(ui::Appearance::kLine.name())
                                                           : QString()));
        tile->setGeometry(column * tileWidth, y, column < kColumns - 1 ? tileWidth : w - column * tileWidth,
                          kRowHeight);

        const QString letters = QLatin1String(info.letters);
        FunctionControls &c = m_controls[slot];
        c.icon = new ui::ImageView(tile);
        c.icon->setObjectName(QStringLiteral("iv_") + letters);
        c.icon->setContentMode(ui::ImageView::ContentMode::AspectFit);
        c.icon->setGeometry((tile->width() - 40) / 2, 18, 40, 40);
        c.caption = ui::Widgets::label(tile, QStringLiteral("lbl_") + letters, QString::fromUtf8(info.caption),
                                       {0, 64, tile->width(), 20}, ui::Appearance::systemFont(14), kGrey,
                                       Qt::AlignCenter);
        c.button = ui::Widgets::button(tile, QStringLiteral("btn_") + letters, tile->rect(),
                                       [this, action = info.action] { (this->*action)(); });
        c.button->setAdjustsImageWhenHighlighted(false);
        c.button->setAdjustsImageWhenDisabled(false); // the picture and the caption show it
    }

    buildPanel(m_hq, kVentilationPanel);
    buildPanel(m_jn, kEnergySavingPanel);
    m_labelJnMode = ui::Widgets::label(m_jn.view, QStringLiteral("label_jnMode"),
                                       QString::fromUtf8(kLimitModes[0].mode), {150, 12, 60, 30},
                                       ui::Appearance::systemFont(16), kGrey, Qt::AlignCenter);
    m_btnJnMode = ui::Widgets::titleButton(m_jn.view, QStringLiteral("btn_jnMode"), QStringLiteral("切换模式"),
                                           {220, 12, 70, 30}, ui::Appearance::systemFont(13), ui::Appearance::kWhite,
                                           [this] { jnChangeModeAction(); },
                                           {.background = QStringLiteral("rd_btn_default")});

    // Health and dg are never available here; the others follow the record.
    for (int code : {kQuiet, kAuxHeatInDry, kHealth, kDg, kDrying, kLowTemperatureDry, kVentilation, kEnergySaving,
                     kSwing})
        getBtnType(code, 0);
    for (Slot slot : {Jk, Dg})
        m_controls[slot].button->setEnabled(false);
    huanqiState(0);
    jienengState(0);
    showLevel(m_level);
    showLimitFigure(m_limit);
}

// The controls of the two panels and what they call.
struct RoomMoreViewController::PanelInfo
{
    const char *letters;
    const char *title;
    int entry;
    const char *captionName;
    const char *figureName;
    void (RoomMoreViewController::*toggle)();
    void (RoomMoreViewController::*sub)();
    void (RoomMoreViewController::*add)();
    void (RoomMoreViewController::*confirm)();
};

const RoomMoreViewController::PanelInfo RoomMoreViewController::kVentilationPanel = {
    "hq", "换气开关", Ventilation, "label_hq_level", "label_hq_level2", &RoomMoreViewController::switchHQAction,
    &RoomMoreViewController::subHQLevelAction, &RoomMoreViewController::addHQLevelAction,
    &RoomMoreViewController::hqConfirmAction};
const RoomMoreViewController::PanelInfo RoomMoreViewController::kEnergySavingPanel = {
    "jn", "节能开关", EnergySaving, "label_jn_minTemp", "label_jn_temp", &RoomMoreViewController::switchJNAction,
    &RoomMoreViewController::subJNTempAction, &RoomMoreViewController::addJNTempAction,
    &RoomMoreViewController::jnConfirmAction};

void RoomMoreViewController::buildPanel(Panel &panel, const PanelInfo &info)
{
    const int w = ui::Metrics::width();
    const QString letters = QLatin1String(info.letters);
    panel.entry = info.entry;
    panel.view = new QWidget(m_scroll->contentView());
    panel.view->setObjectName(QStringLiteral("subview_") + letters);
    ui::Appearance::setBackgroundColor(panel.view, ui::Appearance::kPanelGround);
    panel.view->setGeometry(0, kLastCellClosedY, w, 0);
    ui::Animations::setOpacity(panel.view, 0.0);

    panel.toggle = ui::Widgets::button(panel.view, QStringLiteral("btn_%1_switch").arg(letters), {16, 12, 120, 30},
                                       [this, action = info.toggle] { (this->*action)(); });
    panel.toggle->setImage(QStringLiteral("rd_icon_indicator_default"));
    panel.toggle->setImage(QStringLiteral("rd_icon_indicator_selected"), ui::ImageButton::Selected);
    panel.toggle->setTitle(QString::fromUtf8(info.title));
    panel.toggle->setTitleColor(kGrey);
    panel.toggle->setTitleColor(kLitOrange, ui::ImageButton::Selected);
    panel.toggle->setTitleColor(kGreyHalf, ui::ImageButton::Disabled);
    panel.toggle->setTitleFont(ui::Appearance::systemFont(15));

    panel.caption = ui::Widgets::label(panel.view, QLatin1String(info.captionName), {16, 56, w - 32, 24},
                                       ui::Appearance::systemFont(15), kGrey, Qt::AlignCenter);
    panel.left = ui::Widgets::button(panel.view, QStringLiteral("left_arrow_") + letters, {40, 104, 30, 30},
                                     [this, action = info.sub] { (this->*action)(); });
    panel.figure = ui::Widgets::label(panel.view, QLatin1String(info.figureName), {76, 96, 60, 46},
                                      ui::Appearance::systemFont(32), kGrey, Qt::AlignCenter);
    panel.right = ui::Widgets::button(panel.view, QStringLiteral("right_arrow_") + letters, {142, 104, 30, 30},
                                      [this, action = info.add] { (this->*action)(); });
    panel.confirm = ui::Widgets::button(panel.view, QStringLiteral("btn_%1_confirm").arg(letters),
                                        {w - 90, 104, 70, 30}, [this, action = info.confirm] { (this->*action)(); });
    panel.confirm->setTitle(QStringLiteral("确定"));
    panel.confirm->setTitleColor(ui::Appearance::kWhite);
    panel.confirm->setTitleFont(ui::Appearance::systemFont(15));
    for (ui::ImageButton *button : {panel.toggle, panel.left, panel.right, panel.confirm})
        button->setAdjustsImageWhenDisabled(false); // the panel state gives them their looks
}

// ---- Looks --------------------------------------------------------------------------------------

// State 1 on, 2 off, 0 unavailable; any other value changes nothing. In the
// command editor the state also writes or removes the function's entry.
void RoomMoreViewController::getBtnType(int code, int state)
{
    const auto *function = std::find_if(std::begin(kFunctions), std::end(kFunctions),
                                        [code](const FunctionInfo &f) { return f.code == code; });
    if (function == std::end(kFunctions) || state < 0 || state > 2)
        return;
    FunctionControls &c = m_controls[function->slot];
    const QString letters = QLatin1String(kSlots[function->slot].letters);
    if (function->slot == Sf) {
        c.icon->setImageNamed(state == 0 ? QStringLiteral("rd_icon_sf_void") : QStringLiteral("rd_icon_sf_disabled"));
        ui::Appearance::setTextColor(c.caption, state == 0 ? kGreyHalf : kGrey);
        return;
    }
    static const char *const suffixes[] = {"_void", "_default", "_disabled"};
    const QString picture = QStringLiteral("rd_icon_") + letters + QLatin1String(suffixes[state]);
    c.icon->setImageNamed(picture);
    ui::Appearance::setTextColor(c.caption, colourOf(state));
    if (function->slot == Hq || function->slot == Jn)
        return;
    if (state != 0)
        c.button->setSelected(state == 1);
    else if (function->slot == Fr)
        c.button->setSelected(false);
    if (function->entry != 0)
        setEntry(function->entry,
                 state == 0 ? std::nullopt : std::optional<int>(state == 1 ? function->on : function->off));
}

void RoomMoreViewController::setEntry(int offset, std::optional<int> value)
{
    if (!isCommandEditor())
        return;
    if (value)
        m_commandDic.insert(offset, quint8(*value));
    else
        m_commandDic.remove(offset);
}

void RoomMoreViewController::huanqiState(int state)
{
    panelState(m_hq, state);
}

void RoomMoreViewController::jienengState(int state)
{
    panelState(m_jn, state);
}

void RoomMoreViewController::panelState(Panel &panel, int state)
{
    if (state < 0 || state > 2)
        return;
    if (state != 0)
        panel.toggle->setSelected(state == 1);
    ui::Appearance::setTextColor(panel.caption, colourOf(state));
    ui::Appearance::setTextColor(panel.figure, colourOf(state));
    if (&panel == &m_jn)
        ui::Appearance::setTextColor(m_labelJnMode, colourOf(state));
    const bool on = state == 1;
    panel.confirm->setBackgroundImage(on ? QStringLiteral("rd_btn_default") : QStringLiteral("rd_btn_void"));
    panel.left->setBackgroundImage(on ? QStringLiteral("rd_left_arrow_default") : QStringLiteral("rd_left_arrow_void"));
    panel.right->setBackgroundImage(on ? QStringLiteral("rd_right_arrow_default")
                                       : QStringLiteral("rd_right_arrow_void"));
    for (ui::ImageButton *control : {panel.confirm, panel.left, panel.right})
        control->setEnabled(on);
    setEntry(panel.entry, state == 0 ? std::nullopt : std::optional<int>(on ? 1 : 0));
}

bool RoomMoreViewController::resolve()
{
    return isCommandEditor() || (m_target && m_target->resolve());
}

bool RoomMoreViewController::canSet(int offset) const
{
    return isCommandEditor() || m_target->canSet(offset);
}

const UnitFunctions &RoomMoreViewController::shownFunctions() const
{
    return isCommandEditor() ? *m_deviceState : m_target->functions();
}

int RoomMoreViewController::shownMode() const
{
    return isCommandEditor() ? m_deviceState->curMode : m_target->mode();
}

int RoomMoreViewController::flagState(int value) const
{
    return isCommandEditor() ? value : (value == 1 ? 1 : 2);
}

// Energy saving that is on leaves no room for low-temperature dehumidifying.
bool RoomMoreViewController::energySavingBlocksLowTemperatureDry() const
{
    const int jieneng = shownFunctions().jieneng;
    return isCommandEditor() ? jieneng == 1 : jieneng != 0;
}

void RoomMoreViewController::updateRoomMoreState()
{
    if (isCommandEditor() || !resolve() || !isViewLoaded())
        return;
    if (m_target->state() == Off) {
        for (int code : {kQuiet, kAuxHeatInDry, kHealth, kDrying, kLowTemperatureDry, kVentilation, kEnergySaving,
                         kSwing})
            getBtnType(code, 0);
        for (Slot slot : {Jy, Fr, Jk, Gz, Dwcs, Hq, Jn, Sf})
            m_controls[slot].button->setEnabled(false);
        return;
    }
    getDeviceState();
}

// The display rules. Live control shows each value on or off; the command
// editor shows each field's tri-state as its taps produce it. What the mode,
// away and energy saving allow is the same in both.
void RoomMoreViewController::getDeviceState()
{
    const UnitFunctions &f = shownFunctions();
    const int mode = shownMode();
    const bool editor = isCommandEditor();
    // Auxiliary heat is on at 0; the editor's 1 stands for "left out".
    auto auxHeat = [editor](int value) { return editor ? auxHeatEditorState(value) : (value == 0 ? 1 : 2); };
    auto enable = [this](Slot slot, bool enabled) { m_controls[slot].button->setEnabled(enabled); };

    if (f.outing == 1) {
        getBtnType(kQuiet, 0);
        enable(Jy, false);
    } else {
        enable(Jy, true);
        getBtnType(kQuiet, editor ? f.jingyin : (f.jingyin != 0 ? 1 : 2));
    }

    if (mode == 2 && canSet(AuxHeatInDry)) {
        enable(Fr, true);
        getBtnType(kAuxHeatInDry, auxHeat(f.fureForCS));
    } else if (mode == 4 && canSet(AuxHeatInHeat)) {
        enable(Fr, true);
        getBtnType(kAuxHeatInHeat, auxHeat(f.fureForZR));
    } else {
        getBtnType(kAuxHeatInDry, 0);
        enable(Fr, false);
    }

    getBtnType(kHealth, 0);
    enable(Jk, false);
    getBtnType(kDg, 0);
    enable(Dg, false);

    if (mode == 1 || mode == 2) {
        enable(Gz, true);
        getBtnType(kDrying, flagState(f.ganzao));
    } else {
        getBtnType(kDrying, 0);
        enable(Gz, false);
    }

    showLowTemperatureDry();

    // Ventilation and energy saving: their tiles and switches are usable
    // whenever the target is on.
    showLevel(f.hqLevel);
    enable(Hq, true);
    m_hq.toggle->setEnabled(true);
    // The editor's "left out" shows the panel unavailable and the tile off.
    const int ventilation = flagState(f.huanqi);
    huanqiState(ventilation);
    getBtnType(kVentilation, ventilation == 0 ? 2 : ventilation);

    enable(Jn, true);
    const int energySaving = flagState(f.jieneng);
    jienengState(energySaving);
    getBtnType(kEnergySaving, energySaving == 0 ? 2 : energySaving);

    showLimit();

    if (mode == 3 || mode == 5) {
        m_jn.toggle->setEnabled(false);
        jienengState(0);
    } else {
        m_jn.toggle->setEnabled(true);
    }

    const bool swings = canSet(SwingVertical);
    getBtnType(kSwing, swings ? 2 : 0);
    enable(Sf, swings);
}

void RoomMoreViewController::showLowTemperatureDry()
{
    const UnitFunctions &f = shownFunctions();
    if (shownMode() == 2 && !energySavingBlocksLowTemperatureDry()) {
        m_controls[Dwcs].button->setEnabled(true);
        getBtnType(kLowTemperatureDry, flagState(f.dwcs));
    } else {
        getBtnType(kLowTemperatureDry, 0);
        m_controls[Dwcs].button->setEnabled(false);
    }
}

void RoomMoreViewController::showLevel(int level)
{
    m_level = level;
    m_hq.figure->setText(QString::number(level));
    m_hq.caption->setText(QStringLiteral("当前设置值: %1").arg(level));
}

// The limit of the mode the label names, read from the record.
void RoomMoreViewController::showLimit()
{
    const LimitMode *mode = limitModeNamed(m_labelJnMode->text());
    if (!mode)
        return;
    const int limit = *limitField(shownFunctions(), mode->offset);
    m_jn.caption->setText(QString::fromUtf8(mode->caption).arg(limit));
    m_jn.figure->setText(QString::number(limit));
    m_limit = limit;
}

void RoomMoreViewController::showLimitFigure(int limit)
{
    m_limit = limit;
    m_jn.figure->setText(QString::number(limit));
    m_jn.caption->setText(limitCaption(m_labelJnMode->text(), limit));
}

// ---- Panels -------------------------------------------------------------------------------------

void RoomMoreViewController::hqAction()
{
    openPanel(m_hq, m_controls[Hq].button, m_jn, m_controls[Jn].button);
}

void RoomMoreViewController::jnAction()
{
    openPanel(m_jn, m_controls[Jn].button, m_hq, m_controls[Hq].button);
}

void RoomMoreViewController::openPanel(Panel &panel, ui::ImageButton *button, Panel &other,
                                       ui::ImageButton *otherButton)
{
    button->setSelected(!button->isSelected());
    if (!button->isSelected()) {
        setPanelOpen(panel, false, kPanelMs);
        moveLastCell(kLastCellClosedY, kPanelMs);
    } else if (otherButton->isSelected()) {
        // One panel takes the other's place at once.
        otherButton->setSelected(false);
        setPanelOpen(panel, true, 0);
        setPanelOpen(other, false, 0);
    } else {
        setPanelOpen(panel, true, kPanelMs);
        moveLastCell(kLastCellOpenY, kPanelMs);
    }
}

void RoomMoreViewController::setPanelOpen(Panel &panel, bool open, int ms)
{
    const QRect frame(0, kLastCellClosedY, ui::Metrics::width(), open ? kPanelHeight : 0);
    if (open)
        panel.view->raise();
    ui::Animations::animate(panel.view, "geometry", frame, ms);
    ui::Animations::fade(panel.view, open ? 1.0 : 0.0, ms);
}

void RoomMoreViewController::moveLastCell(int y, int ms)
{
    // The page scrolls where the open panel makes it taller than the screen.
    const QSize size(ui::Metrics::width(), y + kRowHeight);
    if (y > m_subviewLastCell->y())
        m_scroll->setContentSize(size);
    QPointer<ui::ScrollView> scroll = m_scroll;
    ui::Animations::animate(m_subviewLastCell, "pos", QPoint(0, y), ms, QEasingCurve::Linear, [scroll, size] {
        if (scroll)
            scroll->setContentSize(size);
    });
}

void RoomMoreViewController::subHQLevelAction()
{
    if (m_level > 1)
        showLevel(m_level - 1);
}

void RoomMoreViewController::addHQLevelAction()
{
    if (m_level < 10)
        showLevel(m_level + 1);
}

void RoomMoreViewController::subJNTempAction()
{
    if (m_limit > 16)
        showLimitFigure(m_limit - 1);
    else
        ui::Widgets::showError(QStringLiteral("已达到温度下限值"));
}

void RoomMoreViewController::addJNTempAction()
{
    if (m_limit < 30)
        showLimitFigure(m_limit + 1);
    else
        ui::Widgets::showError(QStringLiteral("已达到温度上限值"));
}

void RoomMoreViewController::jnChangeModeAction()
{
    m_labelJnMode->setText(nextMode(m_labelJnMode->text()));
    if (!isCommandEditor() && resolve())
        showLimit();
}

QString RoomMoreViewController::nextMode(const QString &mode)
{
    const int count = int(std::size(kLimitModes));
    for (int i = 0; i < count - 1; ++i)
        if (mode == QString::fromUtf8(kLimitModes[i].mode))
            return QString::fromUtf8(kLimitModes[i + 1].mode);
    return QString::fromUtf8(kLimitModes[0].mode);
}

void RoomMoreViewController::sfAction()
{
    ui::pushScreen<RoomWindViewController>(this, QStringLiteral("RoomWindViewController"),
                                           [this](RoomWindViewController &wind) {
                                               if (isCommandEditor())
                                                   wind.setCommandEditor(m_commandDic);
                                               else
                                                   wind.setRoom(m_curDevice);
                                           });
}

// ---- Function taps ------------------------------------------------------------------------------

void RoomMoreViewController::jyAction() { tapFunction(kQuiet, kOptQuiet, Quiet, &UnitFunctions::jingyin); }
void RoomMoreViewController::gzAction() { tapFunction(kDrying, kOptDrying, Drying, &UnitFunctions::ganzao); }
void RoomMoreViewController::dwcsAction()
{
    tapFunction(kLowTemperatureDry, kOptLowTemperatureDry, LowTemperatureDry, &UnitFunctions::dwcs);
}

// A flag's tap: the editor cycles the field's tri-state, live control sends the flag toggled.
void RoomMoreViewController::tapFunction(int code, int opt, int offset, int UnitFunctions::*field)
{
    if (!resolve())
        return;
    if (isCommandEditor()) {
        int &value = (*m_deviceState).*field;
        value = CyclingValue::getState(value, 2);
        getBtnType(code, value);
        return;
    }
    toggleFunction(opt, offset, shownFunctions().*field);
}

void RoomMoreViewController::frAction()
{
    if (!resolve())
        return;
    const int mode = shownMode();
    if (mode != 2 && mode != 4)
        return;
    const bool dry = mode == 2;
    if (isCommandEditor()) {
        int &field = dry ? m_deviceState->fureForCS : m_deviceState->fureForZR;
        field = CyclingValue::getState(field, 2);
        getBtnType(dry ? kAuxHeatInDry : kAuxHeatInHeat, auxHeatEditorState(field));
        return;
    }
    const UnitFunctions &f = shownFunctions();
    toggleFunction(kOptAuxHeat, dry ? AuxHeatInDry : AuxHeatInHeat, dry ? f.fureForCS : f.fureForZR);
}

void RoomMoreViewController::switchHQAction()
{
    if (!resolve())
        return;
    if (isCommandEditor()) {
        const int state = m_deviceState->huanqi = CyclingValue::getState(m_deviceState->huanqi, 2);
        huanqiState(state);
        getBtnType(kVentilation, state == 0 ? 2 : state);
        return;
    }
    toggleFunction(kOptVentilation, Ventilation, shownFunctions().huanqi);
}

void RoomMoreViewController::switchJNAction()
{
    if (!resolve())
        return;
    if (!isCommandEditor()) {
        toggleFunction(kOptEnergySaving, EnergySaving, shownFunctions().jieneng);
        // A group has taken the change already: low-temperature dehumidifying follows it.
        showLowTemperatureDry();
        return;
    }
    const int state = m_deviceState->jieneng = CyclingValue::getState(m_deviceState->jieneng, 2);
    jienengState(state);
    getBtnType(kEnergySaving, state == 0 ? 2 : state);
    // Low-temperature dehumidifying follows, its field with its look, so that
    // the next opening shows what the dictionary holds.
    if (state == 1) {
        m_deviceState->dwcs = 0;
        showLowTemperatureDry();
    } else if (state == 2 && m_deviceState->curMode == 2) {
        m_deviceState->dwcs = 2;
        showLowTemperatureDry();
    }
}

void RoomMoreViewController::hqConfirmAction()
{
    if (!resolve())
        return;
    if (isCommandEditor()) {
        m_deviceState->hqLevel = m_level;
        setEntry(VentilationLevel, m_level);
        return;
    }
    if (!m_target->canSet(VentilationLevel)) {
        Alerts::showNotice(QStringLiteral("组控暂无该功能"));
        return;
    }
    sendChange(kOptVentilationLevel, Change::Function, VentilationLevel, m_level);
}

void RoomMoreViewController::jnConfirmAction()
{
    const LimitMode *mode = limitModeNamed(m_labelJnMode->text());
    if (!mode || !resolve())
        return;
    if (isCommandEditor()) {
        const QByteArray bytes = valueBytes(mode->offset, m_limit * 10);
        setEntry(mode->offset, quint8(bytes.at(0)));
        setEntry(mode->offset + 1, quint8(bytes.at(1)));
        return;
    }
    sendChange(kOptEnergySavingLimit, Change::Limit, mode->offset, m_limit);
}

// ---- Live control -------------------------------------------------------------------------------

void RoomMoreViewController::toggleFunction(int opt, int offset, int current)
{
    if (m_target->canSet(offset))
        sendChange(opt, Change::Function, offset, toggled(current));
}

void RoomMoreViewController::sendChange(int opt, Change kind, int offset, int value)
{
    if (!m_target->canSend())
        return;
    m_opt = opt;
    const ControlTarget::SentChange change{.kind = kind, .value = value, .offset = offset};
    m_target->changeSent(change, m_working);
    const LinkReplyPtr reply = m_target->send(offset, kind == Change::Limit ? value * 10 : value);
    // Its own answer writes it into the record, also when it comes late.
    if (reply)
        reply->onFinished(this, [this, change](const LinkReply &answer) {
            if (answer.isAnswered())
                changeAnswered(change);
        });
    m_wait.begin(reply, {.expiry = ui::AnswerWait::Expiry::Dismiss,
                         .onExpiry = [this, change, opt] { readDataTimeout(change, opt); }});
}

void RoomMoreViewController::changeAnswered(const ControlTarget::SentChange &change)
{
    if (!resolve())
        return;
    m_target->changeAnswered(change, m_working);
    updateRoomMoreState();
}

void RoomMoreViewController::readDataTimeout(const ControlTarget::SentChange &change, int opt)
{
    if (!resolve())
        return;
    m_target->changeTimedOut(change);
    if (opt == kOptVentilationLevel)
        showLevel(shownFunctions().hqLevel);
    if (opt == kOptEnergySaving)
        showLowTemperatureDry();
    showLimit();
}

// ---- Command editor -----------------------------------------------------------------------------

void RoomMoreViewController::initWithView()
{
    for (int code : {kQuiet, kAuxHeatInDry, kHealth, kDg, kDrying, kLowTemperatureDry})
        getBtnType(code, 0);
    for (int code : {kVentilation, kEnergySaving, kSwing})
        getBtnType(code, 2);
    getDeviceState();
    showLevel(1);
    m_labelJnMode->setText(QString::fromUtf8(kLimitModes[0].mode));
    showLimitFigure(16);
    // What the looks wrote above is not kept: the editor starts from its dictionary.
    m_commandDic = m_comDic;
}

void RoomMoreViewController::getWindCommand(const QVariantMap &userInfo)
{
    m_commandDic = CommandPairs::fromUserInfo(userInfo);
}

// ---- Lifecycle ----------------------------------------------------------------------------------

void RoomMoreViewController::viewWillAppear(bool)
{
    if (isCommandEditor())
        return;
    if (!m_observing) {
        m_observing = true;
        NotificationCenter::defaultCenter().observe(this, Notification::k70Command, [this](const QVariantMap &info) {
            if (m_target && m_target->isReportOf(info.value(Notification::kDeviceMAC).toString()))
                updateRoomMoreState();
        });
    }
    updateRoomMoreState();
}

void RoomMoreViewController::viewDidDisappear(bool)
{
    if (isCommandEditor())
        return;
    // The swing page on top does not see this page react.
    NotificationCenter::defaultCenter().removeObserver(this, Notification::k70Command);
    m_observing = false;
    m_wait.cancel();
}

void RoomMoreViewController::backToPreviousView()
{
    if (isCommandEditor())
        NotificationCenter::defaultCenter().post(Notification::kCommandDic, CommandPairs::toUserInfo(m_commandDic));
    NotificationCenter::defaultCenter().removeObserver(this);
    m_observing = false;
    if (ui::NavigationController *navigation = navigationController())
        navigation->pop(true);
}
