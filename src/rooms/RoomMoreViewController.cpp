/*
 * Shows a target's extra functions as tiles with two fold-out panels, and turns taps into change
 * requests. Drawing runs one way: updateRoomMoreState resolves the target, getDeviceState reads
 * its record, and getBtnType and panelState set the looks. A tap goes to the target's request,
 * which reports back through awaitAnswer or showTaken, and an answered change is written by the
 * target before the page is drawn again. The panels hold values not yet sent, m_level and m_limit,
 * which the arrows step and the confirm buttons send. resolve must succeed before the record is
 * read.
 */
#include "rooms/RoomMoreViewController.h"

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
// Indexed by Slot, so the rows must stand in the order of the enum. Where a tile appears on the
// page is decided by kTileOrder instead.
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
// This catches a missing or extra row but not two rows in the wrong order.
static_assert(std::size(kSlots) == SlotCount);
// Where the tiles stand: two rows of three above the panels, one below them.
constexpr Slot kTileOrder[] = {Jy, Fr, Gz, Dwcs, Hq, Jn, Sf, Jk, Dg};
// Entries 0 to 5 of kTileOrder go into the fixed rows. Entries 6 to 8 go into the last cell, which
// moves down when a panel opens.
constexpr int kTilesAbovePanels = 6;

// The functions by their codes: the tile that shows each and the room
// offset it sets (0: none). Both auxiliary heat codes show on the one tile.
struct FunctionInfo
{
    int code;
    Slot slot;
    int offset;
};
// Looked up in two directions, by code for the looks and by offset for the record's functions. Two
// rows have offset 0, so 0 must not be used as a lookup key.
const FunctionInfo kFunctions[] = {
    {RoomMoreViewController::kQuiet, Jy, Quiet},
    {RoomMoreViewController::kAuxHeatInDry, Fr, AuxHeatInDry},
    {RoomMoreViewController::kAuxHeatInHeat, Fr, AuxHeatInHeat},
    {RoomMoreViewController::kHealth, Jk, Health},
    {RoomMoreViewController::kDg, Dg, 0},
    {RoomMoreViewController::kDrying, Gz, Drying},
    {RoomMoreViewController::kLowTemperatureDry, Dwcs, LowTemperatureDry},
    {RoomMoreViewController::kVentilation, Hq, Ventilation},
    {RoomMoreViewController::kEnergySaving, Jn, EnergySaving},
    {RoomMoreViewController::kSwing, Sf, 0},
};

const FunctionInfo *functionCoded(int code)
{
    const auto *function = std::find_if(std::begin(kFunctions), std::end(kFunctions),
                                        [code](const FunctionInfo &f) { return f.code == code; });
    return function == std::end(kFunctions) ? nullptr : function;
}

// Gives null for offsets without a tile, such as the ventilation level and the temperature limits.
// showFunction relies on this to ignore them.
const FunctionInfo *functionAt(int offset)
{
    const auto *function = std::find_if(std::begin(kFunctions), std::end(kFunctions),
                                        [offset](const FunctionInfo &f) { return f.offset == offset; });
    return function == std::end(kFunctions) ? nullptr : function;
}

// The mode label's texts in their order: the limit each edits, its caption.
struct LimitMode
{
    const char *mode;
    int offset;
    const char *caption;
};
// The order matters twice: nextMode steps through the rows and wraps to row 0, and limitCaption
// picks row 1 as the heating one by its position.
constexpr LimitMode kLimitModes[] = {
    {"制冷", CoolLowerLimit, "下限温度: %1"},
    {"制热", HeatUpperLimit, "上限温度: %1"},
    {"除湿", DryLowerLimit, "下限温度: %1"},
};

// The label's text is the only place where the chosen mode is kept, so it has to match a table
// text exactly. Null means that no limit can be shown or sent.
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
    // Dehumidifying can share row 0 because its caption is the same text: mode "除湿" with limit 18
    // gives "下限温度: 18".
    return QString::fromUtf8(kLimitModes[heating ? 1 : 0].caption).arg(limit);
}

// State 1 is lit, state 2 is plain grey, and everything else, in practice 0, is half grey.
QColor colourOf(int state)
{
    return state == 1 ? kLitOrange : state == 2 ? kGrey : kGreyHalf;
}

} // namespace

RoomMoreViewController::RoomMoreViewController(QObject *parent) : ui::ViewController(parent), m_wait(this) {}

void RoomMoreViewController::registerScreens(ui::Storyboard &board)
{
    board.registerScreen(QStringLiteral("RoomMoreViewController"), [] { return new RoomMoreViewController; });
}

void RoomMoreViewController::setTarget(std::shared_ptr<ControlTarget> target)
{
    m_target = std::move(target);
}

// ---- Set-up -------------------------------------------------------------------------------------

void RoomMoreViewController::viewDidLoad()
{
    setTitle(QStringLiteral("更多功能"));
    navigationItem().setLeftView(ui::BarButton::back(this, [this] { backToPreviousView(); }));
    buildControls();
    // The swing page opened from here hands its command back (an editor's).
    NotificationCenter::defaultCenter().observe(this, Notification::kWindCommandChoose, [this](const QVariantMap &info) {
        // This observer is not removed when the page disappears, unlike the one for status
        // reports, so a command sent while the swing page covers this one still arrives.
        if (m_target)
            m_target->takeCommand(CommandPairs::fromUserInfo(info));
    });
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

    // The last row of tiles has a container of its own, so that moving one widget makes room for a
    // panel.
    m_subviewLastCell = new QWidget(content);
    m_subviewLastCell->setObjectName(QStringLiteral("subview_lastCell"));
    m_subviewLastCell->setGeometry(0, kLastCellClosedY, w, kRowHeight);

    // Rounded up so that three columns always cover the width. With w = 320 this gives 107, and
    // the last column takes the remaining 320 - 214 = 106.
    const int tileWidth = (w + kColumns - 1) / kColumns;
    for (int i = 0; i < int(std::size(kTileOrder)); ++i) {
        const Slot slot = kTileOrder[i];
        const SlotInfo &info = kSlots[slot];
        const bool below = i >= kTilesAbovePanels;
        QWidget *parent = below ? m_subviewLastCell : content;
        const int column = i % kColumns;
        // Positions inside the last cell count from its own top, hence 0. Above it, tile 4 lands
        // in row 1 at y = 100.
        const int y = below ? 0 : (i / kColumns) * kRowHeight;
        auto *tile = new QWidget(parent);
        tile->setObjectName(QStringLiteral("tile"));
        tile->setAttribute(Qt::WA_StyledBackground);
        // The #tile selector keeps the border lines off the icon, caption and button inside the
        // tile. The last column gets no right-hand line.
        tile->setStyleSheet(QStringLiteral("#tile { background: %1; border-bottom: 1px solid %2; %3 }")
                                .arg(ui::Appearance::styleColor(ui::Appearance::kWhite), ui::Appearance::kLine.name(),
                                     column < kColumns - 1 ? QStringLiteral("border-right: 1px solid %1;")
                                                                 .arg(ui::Appearance::kLine.name())
                                                           : QString()));
        tile->setGeometry(column * tileWidth, y, column < kColumns - 1 ? tileWidth : w - column * tileWidth,
                          kRowHeight);

        const QString letters = QLatin1String(info.letters);
        // Stored by slot and not by position, so the display rules can address a tile wherever
        // kTileOrder puts it.
        FunctionControls &c = m_controls[slot];
        c.icon = new ui::ImageView(tile);
        c.icon->setObjectName(QStringLiteral("iv_") + letters);
        c.icon->setContentMode(ui::ImageView::ContentMode::AspectFit);
        c.icon->setGeometry((tile->width() - 40) / 2, 18, 40, 40);
        c.caption = ui::Widgets::label(tile, QStringLiteral("lbl_") + letters, QString::fromUtf8(info.caption),
                                       {0, 64, tile->width(), 20}, ui::Appearance::systemFont(14), kGrey,
                                       Qt::AlignCenter);
        // The button fills the tile and is created last, so it lies above the icon and the caption
        // and takes taps anywhere on the tile.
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
    // getBtnType changes looks but never enables or disables a button, so these two are switched
    // off separately.
    for (Slot slot : {Jk, Dg})
        m_controls[slot].button->setEnabled(false);
    // State 0 disables the arrows and confirm buttons of both panels until a record has been
    // drawn.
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
    const char *captionName;
    const char *figureName;
    // Member pointers let buildPanel wire both panels with the same code.
    void (RoomMoreViewController::*toggle)();
    void (RoomMoreViewController::*sub)();
    void (RoomMoreViewController::*add)();
    void (RoomMoreViewController::*confirm)();
};

// The values follow the field order of PanelInfo. The four actions share one type, so exchanging
// two of them would still compile.
const RoomMoreViewController::PanelInfo RoomMoreViewController::kVentilationPanel = {
    "hq", "换气开关", "label_hq_level", "label_hq_level2", &RoomMoreViewController::switchHQAction,
    &RoomMoreViewController::subHQLevelAction, &RoomMoreViewController::addHQLevelAction,
    &RoomMoreViewController::hqConfirmAction};
const RoomMoreViewController::PanelInfo RoomMoreViewController::kEnergySavingPanel = {
    "jn", "节能开关", "label_jn_minTemp", "label_jn_temp", &RoomMoreViewController::switchJNAction,
    &RoomMoreViewController::subJNTempAction, &RoomMoreViewController::addJNTempAction,
    &RoomMoreViewController::jnConfirmAction};

void RoomMoreViewController::buildPanel(Panel &panel, const PanelInfo &info)
{
    const int w = ui::Metrics::width();
    const QString letters = QLatin1String(info.letters);
    panel.view = new QWidget(m_scroll->contentView());
    panel.view->setObjectName(QStringLiteral("subview_") + letters);
    ui::Appearance::setBackgroundColor(panel.view, ui::Appearance::kPanelGround);
    // A closed panel has no height and sits where the closed last cell begins. Opening it changes
    // the height and the opacity, never the position.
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
    // Placed from the right edge, unlike the arrows: with w = 375 it spans x 285 to 355.
    panel.confirm = ui::Widgets::button(panel.view, QStringLiteral("btn_%1_confirm").arg(letters),
                                        {w - 90, 104, 70, 30}, [this, action = info.confirm] { (this->*action)(); });
    panel.confirm->setTitle(QStringLiteral("确定"));
    panel.confirm->setTitleColor(ui::Appearance::kWhite);
    panel.confirm->setTitleFont(ui::Appearance::systemFont(15));
    for (ui::ImageButton *button : {panel.toggle, panel.left, panel.right, panel.confirm})
        button->setAdjustsImageWhenDisabled(false); // the panel state gives them their looks
}

// ---- Looks --------------------------------------------------------------------------------------

// State 1 on, 2 off, 0 unavailable; any other value changes nothing.
void RoomMoreViewController::getBtnType(int code, int state)
{
    // An unknown code or a state outside 0 to 2 leaves the tile as it is.
    const FunctionInfo *function = functionCoded(code);
    if (!function || state < 0 || state > 2)
        return;
    FunctionControls &c = m_controls[function->slot];
    const QString letters = QLatin1String(kSlots[function->slot].letters);
    // The swing tile opens a page and has no on state of its own, so states 1 and 2 look the same
    // here.
    if (function->slot == Sf) {
        c.icon->setImageNamed(state == 0 ? QStringLiteral("rd_icon_sf_void") : QStringLiteral("rd_icon_sf_disabled"));
        ui::Appearance::setTextColor(c.caption, state == 0 ? kGreyHalf : kGrey);
        return;
    }
    // Indexed by state, and "_disabled" is the picture for off, not for unavailable. Quiet in
    // state 1 gives "rd_icon_jy_default", in state 0 "rd_icon_jy_void".
    static const char *const suffixes[] = {"_void", "_default", "_disabled"};
    const QString picture = QStringLiteral("rd_icon_") + letters + QLatin1String(suffixes[state]);
    c.icon->setImageNamed(picture);
    ui::Appearance::setTextColor(c.caption, colourOf(state));
    // On these two tiles the button's selection means that the panel is open (openPanel), so the
    // state of the function must not overwrite it.
    if (function->slot == Hq || function->slot == Jn)
        return;
    // State 0 leaves a tile's earlier selection standing, except on the auxiliary heat tile, where
    // it is cleared.
    if (state != 0)
        c.button->setSelected(state == 1);
    else if (function->slot == Fr)
        c.button->setSelected(false);
}

void RoomMoreViewController::huanqiState(int state)
{
    panelState(m_hq, state);
}

void RoomMoreViewController::jienengState(int state)
{
    panelState(m_jn, state);
}

// Sets the panel's colours, pictures and arrow and confirm buttons from one state. Whether the
// switch itself can be pressed is left to getDeviceState, because a function that is off must
// still be possible to turn on.
void RoomMoreViewController::panelState(Panel &panel, int state)
{
    if (state < 0 || state > 2)
        return;
    // State 0 keeps the switch's last selection.
    if (state != 0)
        panel.toggle->setSelected(state == 1);
    ui::Appearance::setTextColor(panel.caption, colourOf(state));
    ui::Appearance::setTextColor(panel.figure, colourOf(state));
    // The mode label exists on the energy saving panel alone, which is recognised here by its
    // address.
    if (&panel == &m_jn)
        ui::Appearance::setTextColor(m_labelJnMode, colourOf(state));
    const bool on = state == 1;
    panel.confirm->setBackgroundImage(on ? QStringLiteral("rd_btn_default") : QStringLiteral("rd_btn_void"));
    panel.left->setBackgroundImage(on ? QStringLiteral("rd_left_arrow_default") : QStringLiteral("rd_left_arrow_void"));
    panel.right->setBackgroundImage(on ? QStringLiteral("rd_right_arrow_default")
                                       : QStringLiteral("rd_right_arrow_void"));
    // The value can be stepped and confirmed only while the function is on.
    for (ui::ImageButton *control : {panel.confirm, panel.left, panel.right})
        control->setEnabled(on);
}

// Also false for a page without a target. Callers ask here first and read the record only after a
// true answer.
bool RoomMoreViewController::resolve()
{
    return m_target && m_target->resolve();
}

void RoomMoreViewController::updateRoomMoreState()
{
    // Before the view is loaded the controls are still null, so there is nothing to draw into.
    if (!resolve() || !isViewLoaded())
        return;
    // A target that is off shows these tiles as unavailable and takes no taps on them. The dg tile
    // is left out because it has been disabled since set-up.
    if (m_target->record().state == Off) {
        for (int code : {kQuiet, kAuxHeatInDry, kHealth, kDrying, kLowTemperatureDry, kVentilation, kEnergySaving,
                         kSwing})
            getBtnType(code, 0);
        for (Slot slot : {Jy, Fr, Jk, Gz, Dwcs, Hq, Jn, Sf})
            m_controls[slot].button->setEnabled(false);
        return;
    }
    getDeviceState();
}

// The display rules, from the target's record: a room or a group shows each
// function on or off, an editor each field's tri-state as its taps produce
// it. What the mode, away and energy saving allow is the same for all.
void RoomMoreViewController::getDeviceState()
{
    const UnitRecord &f = m_target->record();
    const int mode = f.curMode;
    auto enable = [this](Slot slot, bool enabled) { m_controls[slot].button->setEnabled(enabled); };

    // While away is set, quiet is unavailable whatever its own flag says.
    if (f.outing == 1) {
        getBtnType(kQuiet, 0);
        enable(Jy, false);
    } else {
        enable(Jy, true);
        showFunction(Quiet);
    }

    // One tile serves two functions: mode 2 shows and sets the dry one, mode 4 the heating one,
    // each if the target can set it. In other modes either code would do to grey the tile, since
    // both lead to the same slot.
    if (mode == 2 && m_target->canSet(AuxHeatInDry)) {
        enable(Fr, true);
        showFunction(AuxHeatInDry);
    } else if (mode == 4 && m_target->canSet(AuxHeatInHeat)) {
        enable(Fr, true);
        showFunction(AuxHeatInHeat);
    } else {
        getBtnType(kAuxHeatInDry, 0);
        enable(Fr, false);
    }

    getBtnType(kHealth, 0);
    enable(Jk, false);
    getBtnType(kDg, 0);
    enable(Dg, false);

    // Drying is offered in modes 1 and 2. In the others its tile is greyed even if the record
    // still holds the flag.
    if (mode == 1 || mode == 2) {
        enable(Gz, true);
        showFunction(Drying);
    } else {
        getBtnType(kDrying, 0);
        enable(Gz, false);
    }

    // Kept in a method of its own because energy saving affects it too, and switchJNAction and
    // readDataTimeout redraw it without the rest.
    showLowTemperatureDry();

    // Ventilation and energy saving: their tiles and switches are usable
    // whenever the target is on.
    if (const std::optional<int> level = m_target->shownLevel())
        showLevel(*level);
    enable(Hq, true);
    m_hq.toggle->setEnabled(true);
    showFunction(Ventilation);
    enable(Jn, true);
    showFunction(EnergySaving);

    showLimit();

    // Has to follow showFunction(EnergySaving), which would otherwise colour the panel again from
    // the flag. In modes 3 and 5 the panel is locked, but the tile stays enabled, so the panel can
    // still be opened and looked at.
    if (mode == 3 || mode == 5) {
        m_jn.toggle->setEnabled(false);
        jienengState(0);
    } else {
        m_jn.toggle->setEnabled(true);
    }

    // The target's ability to set vertical swing decides for the whole tile. State 2 is its normal
    // look, as swing is never shown as on here.
    const bool swings = m_target->canSet(SwingVertical);
    getBtnType(kSwing, swings ? 2 : 0);
    enable(Sf, swings);
}

// One function's look from the target's record. The panels' functions show
// on their switch and their tile: an editor's "left out" shows the panel
// unavailable and the tile off.
void RoomMoreViewController::showFunction(int offset)
{
    // Offsets without a tile end here, so a caller may pass the offset of any change.
    const FunctionInfo *function = functionAt(offset);
    if (!function)
        return;
    const int state = m_target->flagState(offset);
    if (offset == Ventilation)
        huanqiState(state);
    else if (offset == EnergySaving)
        jienengState(state);
    // For the two panel functions a state of 0 becomes 2 on the tile: ventilation at 0 locks its
    // panel, while its tile looks switched off and can still be tapped. Any other function passes
    // its state on unchanged.
    getBtnType(function->code, (offset == Ventilation || offset == EnergySaving) && state == 0 ? 2 : state);
}

void RoomMoreViewController::showLowTemperatureDry()
{
    // Needs mode 2 and a target that does not block it at the moment. Otherwise the tile is greyed
    // and disabled, whatever its flag.
    if (m_target->record().curMode == 2 && !m_target->blocksLowTemperatureDry()) {
        m_controls[Dwcs].button->setEnabled(true);
        showFunction(LowTemperatureDry);
    } else {
        getBtnType(kLowTemperatureDry, 0);
        m_controls[Dwcs].button->setEnabled(false);
    }
}

void RoomMoreViewController::showLevel(int level)
{
    // m_level is what hqConfirmAction sends, so the shown figure and the value sent cannot differ.
    m_level = level;
    m_hq.figure->setText(QString::number(level));
    m_hq.caption->setText(QStringLiteral("当前设置值: %1").arg(level));
}

// The limit of the mode the label names, as the target's record holds it.
void RoomMoreViewController::showLimit()
{
    const LimitMode *mode = limitModeNamed(m_labelJnMode->text());
    if (!mode)
        return;
    // No value means the target has no limit to show for this mode. The caption, the figure and
    // m_limit then stay as they were.
    const std::optional<int> shown = m_target->shownLimit(mode->offset);
    if (!shown)
        return;
    const int limit = *shown;
    m_jn.caption->setText(QString::fromUtf8(mode->caption).arg(limit));
    m_jn.figure->setText(QString::number(limit));
    // The arrows step from this value, so each redraw from the record also replaces a limit that
    // was stepped but not confirmed.
    m_limit = limit;
}

// Used for the arrows' steps: it shows a value that is not in the record yet and therefore does
// not ask the target.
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
    // The tile's selection is the open flag of its panel and is flipped first. The branches below
    // then read the new value: not selected means this tap closes the panel.
    button->setSelected(!button->isSelected());
    if (!button->isSelected()) {
        setPanelOpen(panel, false, kPanelMs);
        moveLastCell(kLastCellClosedY, kPanelMs);
    } else if (otherButton->isSelected()) {
        // One panel takes the other's place at once.
        otherButton->setSelected(false);
        // The last cell is not moved here: both panels have the same place and height, so it
        // already stands where the open panel needs it.
        setPanelOpen(panel, true, 0);
        setPanelOpen(other, false, 0);
    } else {
        setPanelOpen(panel, true, kPanelMs);
        moveLastCell(kLastCellOpenY, kPanelMs);
    }
}

void RoomMoreViewController::setPanelOpen(Panel &panel, bool open, int ms)
{
    // The top edge stays fixed and only the height changes, so the panel unfolds downwards.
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
    // When opening, the content grows before the animation, so the moving row stays within the
    // scrollable area. When closing, it shrinks at the end, in the callback below.
    if (y > m_subviewLastCell->y())
        m_scroll->setContentSize(size);
    // The callback runs when the animation ends, and by then the scroll view may be gone. The
    // guarded pointer is null in that case.
    QPointer<ui::ScrollView> scroll = m_scroll;
    ui::Animations::animate(m_subviewLastCell, "pos", QPoint(0, y), ms, QEasingCurve::Linear, [scroll, size] {
        if (scroll)
            scroll->setContentSize(size);
    });
}

void RoomMoreViewController::subHQLevelAction()
{
    // The level stays between 1 and 10. At either end the arrow does nothing and shows no message,
    // unlike the temperature arrows.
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
    // The limit stays between 16 and 30: from 17 a press gives 16, and the next press shows the
    // error text and changes nothing.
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
    // The label has to change first, because showLimit reads the mode from it. This changes the
    // limit on view and sends nothing.
    m_labelJnMode->setText(nextMode(m_labelJnMode->text()));
    if (resolve())
        showLimit();
}

QString RoomMoreViewController::nextMode(const QString &mode)
{
    const int count = int(std::size(kLimitModes));
    // Stops before the last row, so the last mode and any unknown text both fall through to row 0:
    // "制冷", "制热", "除湿", then "制冷" again.
    for (int i = 0; i < count - 1; ++i)
        if (mode == QString::fromUtf8(kLimitModes[i].mode))
            return QString::fromUtf8(kLimitModes[i + 1].mode);
    return QString::fromUtf8(kLimitModes[0].mode);
}

void RoomMoreViewController::sfAction()
{
    // Only the target is needed to make the swing target, not its record, so resolve is not asked
    // here.
    if (!m_target)
        return;
    ui::pushScreen<RoomWindViewController>(this, QStringLiteral("RoomWindViewController"),
                                           [this](RoomWindViewController &wind) {
                                               wind.setTarget(m_target->swingTarget());
                                           });
}

// ---- Function taps ------------------------------------------------------------------------------

void RoomMoreViewController::jyAction() { tapFunction(Quiet); }
void RoomMoreViewController::gzAction() { tapFunction(Drying); }
void RoomMoreViewController::dwcsAction() { tapFunction(LowTemperatureDry); }
// The switch inside the panel changes the function, whereas the tile (hqAction) just opens and
// closes the panel.
void RoomMoreViewController::switchHQAction() { tapFunction(Ventilation); }

void RoomMoreViewController::frAction()
{
    if (!resolve())
        return;
    // The mode is read from the record at the moment of the tap, not from what the tile showed. If
    // it is neither 2 nor 4 by then, the tap is ignored.
    const int mode = m_target->record().curMode;
    if (mode == 2 || mode == 4)
        tapFunction(mode == 2 ? AuxHeatInDry : AuxHeatInHeat);
}

void RoomMoreViewController::switchJNAction()
{
    tapFunction(EnergySaving);
    // Low-temperature dehumidifying follows energy saving where the target took it.
    if (resolve())
        showLowTemperatureDry();
}

// A function's tap asks the target for the function's next value.
void RoomMoreViewController::tapFunction(int offset)
{
    if (!resolve() || !m_target->canSet(offset))
        return;
    // The next value is worked out by the target from its own state, not from the button's
    // selection. The page passes itself along so the target can call awaitAnswer for a change that
    // was sent or showTaken for one it took.
    m_target->request({.kind = Change::Function, .value = m_target->nextFlag(offset), .offset = offset}, m_working,
                      *this);
}

void RoomMoreViewController::hqConfirmAction()
{
    if (!resolve())
        return;
    // A target that cannot set the level gets a notice, where tapFunction would ignore the tap
    // without a word.
    if (!m_target->canSet(VentilationLevel)) {
        Alerts::showNotice(QStringLiteral("组控暂无该功能"));
        return;
    }
    m_target->request({.kind = Change::Function, .value = m_level, .offset = VentilationLevel}, m_working, *this);
}

void RoomMoreViewController::jnConfirmAction()
{
    const LimitMode *mode = limitModeNamed(m_labelJnMode->text());
    if (!mode || !resolve())
        return;
    // The mode label picks the limit to write: with "制热" and a figure of 26 the request carries
    // value 26 at HeatUpperLimit.
    m_target->request({.kind = Change::Limit, .value = m_limit, .offset = mode->offset}, m_working, *this);
}

// ---- Changes ------------------------------------------------------------------------------------

int RoomMoreViewController::optOf(const ControlTarget::SentChange &change)
{
    // Limits are told apart by their kind, since their offsets have no case below and would end in
    // the default as a ventilation level.
    if (change.kind == Change::Limit)
        return kOptEnergySavingLimit;
    switch (change.offset) {
    case Quiet: return kOptQuiet;
    case AuxHeatInDry:
    case AuxHeatInHeat: return kOptAuxHeat;
    case Drying: return kOptDrying;
    case LowTemperatureDry: return kOptLowTemperatureDry;
    case Ventilation: return kOptVentilation;
    case EnergySaving: return kOptEnergySaving;
    default: return kOptVentilationLevel;
    }
}

void RoomMoreViewController::awaitAnswer(const LinkReplyPtr &reply, const ControlTarget::SentChange &change)
{
    m_opt = optOf(change);
    // Its own answer writes it into the record, also when it comes late.
    if (reply)
        reply->onFinished(this, [this, change](const LinkReply &answer) {
            // The change is captured by copy because the answer arrives after this call has
            // returned. A reply that ends without an answer leaves the record alone.
            if (answer.isAnswered())
                changeAnswered(change);
        });
    // The expiry handler carries the change as well, since what has to be shown again depends on
    // its offset.
    m_wait.begin(reply, {.expiry = ui::AnswerWait::Expiry::Dismiss,
                         .onExpiry = [this, change] { readDataTimeout(change); }});
}

void RoomMoreViewController::showTaken(const ControlTarget::SentChange &change)
{
    // Redraws just the function concerned. For a limit or a level nothing happens here, and the
    // figure stepped with the arrows already shows the value.
    showFunction(change.offset);
}

void RoomMoreViewController::changeAnswered(const ControlTarget::SentChange &change)
{
    // Looked up again because time has passed since the request and the target's record may have
    // been replaced or removed.
    if (!resolve())
        return;
    // The record is updated before the page is drawn, as the drawing reads everything from it.
    m_target->changeAnswered(change, m_working);
    updateRoomMoreState();
}

void RoomMoreViewController::readDataTimeout(const ControlTarget::SentChange &change)
{
    if (!resolve())
        return;
    // Comes before the redraws below, which show what the target holds after the time-out.
    m_target->changeTimedOut(change);
    // The arrows may have moved the figure away from the record's level, so it is set back. A
    // target without a level leaves the figure alone.
    if (change.offset == VentilationLevel)
        if (const std::optional<int> level = m_target->shownLevel())
            showLevel(*level);
    if (change.offset == EnergySaving)
        showLowTemperatureDry();
    // Done after any change, so a stepped limit also returns to the record's value.
    showLimit();
}

// ---- Lifecycle ----------------------------------------------------------------------------------

void RoomMoreViewController::viewWillAppear(bool)
{
    // The flag keeps a second appearance without a disappearance between them from adding a second
    // observer.
    if (!m_observing) {
        m_observing = true;
        NotificationCenter::defaultCenter().observe(this, Notification::k70Command, [this](const QVariantMap &info) {
            // Reports of other devices are skipped, and the target decides which MACs belong to
            // it.
            if (m_target && m_target->isReportOf(info.value(Notification::kDeviceMAC).toString()))
                updateRoomMoreState();
        });
    }
    // Drawn on each appearance, because reports that came while the page was hidden were not
    // observed.
    updateRoomMoreState();
}

void RoomMoreViewController::viewDidDisappear(bool)
{
    // The swing page on top does not see this page react.
    NotificationCenter::defaultCenter().removeObserver(this, Notification::k70Command);
    // Cleared together with the removal, so the next viewWillAppear observes the reports again.
    m_observing = false;
    m_wait.cancel();
}

void RoomMoreViewController::backToPreviousView()
{
    m_observing = false;
    // The target is passed as a plain pointer, null if none was set, and the page keeps its
    // ownership.
    ControlTarget::leave(*this, m_target.get());
}
