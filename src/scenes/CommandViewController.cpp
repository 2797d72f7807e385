/*
 * Draws the operation picker and passes its taps to a CommandComposer, which holds the rules and
 * the command. After a tap on a control the whole screen is redrawn from the composer by
 * showState(), so the widgets keep no state of their own that matters. Further toggles sit on a
 * panel that slides over nothing but simply covers the keys, and the more-functions page answers
 * by notification with a new dictionary. "完成" checks the number of keys, posts the command for the
 * row the picker serves and goes back; going back alone posts nothing.
 */
#include "scenes/CommandViewController.h"

#include "platform/Alerts.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "rooms/CommandEditorTarget.h"
#include "rooms/RoomMoreViewController.h"
#include "services/Settings.h"
#include "services/SettingsKeys.h"
#include "scenes/PickerAnswers.h"
#include "shell/CustomTabBar.h"
#include "ui/Appearance.h"
#include "ui/BarButton.h"
#include "ui/ImageButton.h"
#include "ui/ImageView.h"
#include "ui/Metrics.h"
#include "ui/NavigationController.h"
#include "ui/Storyboard.h"
#include "ui/Widgets.h"

#include <QLabel>

namespace {

using ui::Appearance::kWhite;
using ui::Appearance::kWhiteHalf;

using ui::Appearance::kFigureOff;
using ui::Appearance::kFigureOn;

// Where the controls sit: the 568-point screen has a taller lower part.
struct Layout
{
    // The rows count from the top of the lower part and must end within bottomHeight: the back
    // button, 40 high, ends at 285 of 310 on the tall screen and at 197 of 230 on the other.
    int bottomHeight, keyRow, toggleRow, moreRow, backRow;
};
Layout layout()
{
    if (ui::Metrics::isTallScreen())
        return {310, 40, 40, 150, 245};
    return {230, 24, 24, 112, 157};
}

// A key with a picture on the tri-state ground.
ui::Widgets::ButtonLook keyLook(const QString &image)
{
    // The insets leave a picture of 28 by 28 inside a key of 52, and 36 by 36 inside a toggle of
    // 60.
    return {.image = image, .insets = {12, 12, 12, 12}};
}

void paintBackground(QWidget *widget)
{
    // A plain child widget doesn't fill its own background in Qt. Without this the functions panel
    // would let the keys under it show through.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, ui::Appearance::kPageBackground);
    widget->setPalette(palette);
}

} // namespace

CommandViewController::CommandViewController(QObject *parent) : ui::ViewController(parent)
{
    setTitle(QStringLiteral("设置操作命令"));
}

void CommandViewController::registerScreens(ui::Storyboard &board)
{
    board.registerScreen(QStringLiteral("CommandViewController"), [] { return new CommandViewController; });
}

void CommandViewController::viewDidLoad()
{
    ui::BarButton::setBackAndDone(navigationItem(), this, [this] { back(); }, [this] { done(); });
    // Must come before showState(), which uses the buttons and labels made here.
    buildControls();
    // Stays registered while the more-functions page is open, because that page's answer comes
    // this way; back() ends it.
    NotificationCenter::defaultCenter().observe(this, Notification::kCommandDic,
                                                [this](const QVariantMap &info) { getCommand_dic(info); });
    showState();
}

void CommandViewController::viewWillAppear(bool)
{
    CustomTabBar::hideTabBarFor(this);
}

void CommandViewController::buildControls()
{
    QWidget *root = view();
    paintBackground(root);
    const int w = ui::Metrics::width();
    const int top = int(ui::Metrics::contentTopInset());
    const Layout b = layout();
    const int bottomTop = ui::Metrics::height() - b.bottomHeight;
    // Indexed by Control. showState() goes through all the slots without a null check, so a new
    // Control also needs a button made in this method.
    auto &buttons = m_buttons;

    // The mode, the set temperature and the fan, above the keys.
    const int middle = top + (bottomTop - top) / 2;
    buttons[Control::Temp] = ui::Widgets::button(root, QStringLiteral("btn_temp"), {24, top + 12, 52, 52},
                                                 [this] { openTemp(); }, keyLook(QStringLiteral("scene_cmd_temp")));
    ui::Widgets::label(root, QStringLiteral("label_tempKey"), QStringLiteral("设定温度"), {10, top + 68, 80, 18},
                       ui::Appearance::systemFont(13), kWhite, Qt::AlignCenter);
    // Gets no pictures here: showState() sets both its image and its ground from the composer.
    buttons[Control::Mode] = ui::Widgets::button(root, QStringLiteral("btn_mode"), {(w - 60) / 2, top + 8, 60, 60},
                                                 [this] { changeMode(); });
    buttons[Control::Mode]->setContentInsets({8, 8, 8, 8});
    m_labelMode = ui::Widgets::label(root, QStringLiteral("label_mode"), {(w - 100) / 2, top + 70, 100, 22},
                                     ui::Appearance::systemFont(13), kWhite, Qt::AlignCenter);
    m_labelMode->setFont(ui::Appearance::systemFont(16));
    m_ivFs = new ui::ImageView(root);
    m_ivFs->setObjectName(QStringLiteral("iv_fs"));
    m_ivFs->setContentMode(ui::ImageView::ContentMode::AspectFit);
    m_ivFs->setGeometry(w - 80, top + 10, 60, 36);
    m_labelQjf = ui::Widgets::label(root, QStringLiteral("label_qjf"), {w - 90, top + 48, 80, 18},
                                    ui::Appearance::systemFont(13), kWhite, Qt::AlignCenter);

    // Halfway down the upper part, but never so high that plus and minus touch the mode caption,
    // which ends at top + 92. With a height of 568 and a top of 64, bottomTop is 258 and middle
    // 161, so the row is at 171 rather than 160.
    const int tempRow = std::max(top + 96, middle + 10);
    buttons[Control::SubTemp] = ui::Widgets::button(root, QStringLiteral("btn_subTemp"), {30, tempRow, 48, 48},
                                                    [this] { subTemp(); });
    buttons[Control::SubTemp]->setImage(QStringLiteral("room_detail_minus"));
    // With a picture for the disabled state, showState() only has to enable or disable plus and
    // minus.
    buttons[Control::SubTemp]->setImage(QStringLiteral("room_detail_minus_gray"), ui::ImageButton::Disabled);
    buttons[Control::AddTemp] = ui::Widgets::button(root, QStringLiteral("btn_addTemp"), {w - 78, tempRow, 48, 48},
                                                    [this] { addTemp(); });
    buttons[Control::AddTemp]->setImage(QStringLiteral("room_detail_plus"));
    buttons[Control::AddTemp]->setImage(QStringLiteral("room_detail_plus_gray"), ui::ImageButton::Disabled);
    // Right-aligned in a box 76 wide, with the unit starting at 78, so the digits end close to the
    // unit.
    m_labelTemp = ui::Widgets::label(root, QStringLiteral("label_temp"), {(w - 100) / 2, tempRow - 8, 76, 64},
                                     ui::Appearance::systemFont(48, true), kFigureOff,
                                     Qt::AlignRight | Qt::AlignVCenter);
    m_tempUnit = new ui::ImageView(root);
    m_tempUnit->setObjectName(QStringLiteral("temp_unit"));
    m_tempUnit->setGeometry((w - 100) / 2 + 78, tempRow + 4, 22, 22);

    // The keys: on/off, cool, fan, heat and the functions panel.
    m_subviewBottom = new QWidget(root);
    m_subviewBottom->setObjectName(QStringLiteral("subview_bottom"));
    // The keys and the panel are children of this widget, so their frames count from its top left
    // corner and not from the screen's.
    m_subviewBottom->setGeometry(0, bottomTop, w, b.bottomHeight);
    QWidget *bottom = m_subviewBottom;
    // Five equal columns between margins of 10, each key centred in its column. A width of 320
    // gives a pitch of 60 and keys at x = 14, 74, 134, 194 and 254.
    const int pitch = (w - 20) / 5;
    const int key = 52;
    auto keyFrame = [&](int i) { return QRect(10 + i * pitch + (pitch - key) / 2, b.keyRow, key, key); };
    auto captionFrame = [&](int i, int row) { return QRect(10 + i * pitch, row + key + 4, pitch, 18); };
    buttons[Control::Switch] = ui::Widgets::button(bottom, QStringLiteral("btn_switch"), keyFrame(0),
                                                   [this] { switchRoom(); },
                                                   keyLook(QStringLiteral("scene_cmd_power")));
    buttons[Control::Cool] = ui::Widgets::button(bottom, QStringLiteral("btn_zl"), keyFrame(1),
                                                 [this] { changeModeToZL(); },
                                                 keyLook(QStringLiteral("room_mode_zl1")));
    buttons[Control::Fan] = ui::Widgets::button(bottom, QStringLiteral("btn_fs"), keyFrame(2), [this] { changeWind(); },
                                                keyLook(QStringLiteral("room_mode_sf1")));
    buttons[Control::Heat] = ui::Widgets::button(bottom, QStringLiteral("btn_zr"), keyFrame(3),
                                                 [this] { changeModeToZR(); },
                                                 keyLook(QStringLiteral("room_mode_zr1")));
    // Opens the panel and has no Control, so showState() passes it by and its ground is set once,
    // below.
    auto *func = ui::Widgets::button(bottom, QStringLiteral("btn_func"), keyFrame(4), [this] { openFuncView(); },
                                     keyLook(QStringLiteral("scene_cmd_func")));
    func->setBackgroundImage(QStringLiteral("rd_func_btn_default"));
    // Both arrays follow the columns from left to right, as numbered in the keyFrame() calls, and
    // not the order of the Control enum. A key that moves must take its caption along.
    const char *const keyCaptions[] = {"开关", "制冷", "风速", "制热", "功能"};
    const char *const keyCaptionNames[] = {"label_switch", "label_zl", "label_fs", "label_zr", "label_func"};
    for (int i = 0; i < 5; ++i)
        ui::Widgets::label(bottom, QLatin1String(keyCaptionNames[i]), QString::fromUtf8(keyCaptions[i]),
                           captionFrame(i, b.keyRow), ui::Appearance::systemFont(13), kWhite, Qt::AlignCenter);

    // The functions panel over the keys.
    m_subviewFunc = new QWidget(bottom);
    m_subviewFunc->setObjectName(QStringLiteral("subview_func"));
    // As large as the lower part, so that it covers all the keys while it is shown.
    m_subviewFunc->setGeometry(0, 0, w, b.bottomHeight);
    paintBackground(m_subviewFunc);
    m_subviewFunc->hide();
    // Four columns between margins of 8: a width of 320 gives a pitch of 76 and toggles at x = 16,
    // 92, 168 and 244. A fifth toggle would need another divisor.
    const int togglePitch = (w - 16) / 4;
    auto toggleFrame = [&](int i) { return QRect(8 + i * togglePitch + (togglePitch - 60) / 2, b.toggleRow, 60, 60); };
    struct Toggle
    {
        Control control;
        const char *name;
        const char *image;
        void (CommandViewController::*action)();
        const char *labelName;
        const char *caption;
    };
    // The order here is the order on the panel. Each button is still stored under its Control, so
    // rows can be swapped without touching the composer or showState().
    const Toggle toggles[] = {
        {Control::Sleep, "btn_sleep", "scene_cmd_sleep", &CommandViewController::sleepAction, "label_sleep", "睡眠"},
        {Control::Away, "btn_out", "scene_cmd_out", &CommandViewController::outtingAction, "label_out", "外出"},
        {Control::SwingTB, "btn_windTB", "scene_cmd_windTB", &CommandViewController::windTBAction, "label_windTB",
         "上下扫风"},
        {Control::SwingLR, "btn_windLR", "scene_cmd_windLR", &CommandViewController::windLRAction, "label_windLR",
         "左右扫风"},
    };
    for (int i = 0; i < int(std::size(toggles)); ++i) {
        const Toggle &t = toggles[i];
        // The member pointer is copied into the lambda because the table is local: a reference to
        // t would dangle once this method returns, long before a tap.
        buttons[t.control] = ui::Widgets::button(m_subviewFunc, QLatin1String(t.name), toggleFrame(i),
                                                 [this, action = t.action] { (this->*action)(); },
                                                 keyLook(QLatin1String(t.image)));
        QRect caption = toggleFrame(i);
        // QRect::bottom() is the last row inside the rectangle, one less than top plus height: a
        // toggle at 24 has its bottom at 83, so its caption starts at 87.
        caption = QRect(8 + i * togglePitch, caption.bottom() + 4, togglePitch, 18);
        ui::Widgets::label(m_subviewFunc, QLatin1String(t.labelName), QString::fromUtf8(t.caption), caption,
                           ui::Appearance::systemFont(13), kWhite, Qt::AlignCenter);
    }
    m_btnMore = ui::Widgets::roundButton(m_subviewFunc, QStringLiteral("btn_more"), QStringLiteral("更多功能"),
                                         {(w - 120) / 2, b.moreRow, 120, 36}, [this] { moreAction(); });
    m_btnBack = ui::Widgets::roundButton(m_subviewFunc, QStringLiteral("btn_back"), QStringLiteral("返回"),
                                         {(w - 120) / 2, b.backRow, 120, 40}, [this] { closeFuncView(); });
}

// Redraws everything rather than the control just tapped, since one tap can change several:
// choosing dehumidify, for instance, locks the fan and takes its picture back to number 0.
void CommandViewController::showState()
{
    const CommandComposer &c = m_composer;
    for (int i = 0; i < CommandComposer::ControlCount; ++i) {
        const auto control = Control(i);
        ui::ImageButton *button = m_buttons[i];
        const CommandComposer::Look &look = c.look(control);
        // Done before the skip below, as the mode, plus and minus keys take their enabled state
        // from the look too.
        button->setEnabled(look.enabled);
        if (control == Control::Mode || control == Control::AddTemp || control == Control::SubTemp)
            continue; // their own pictures
        button->setBackgroundImage(look.background);
        button->setSelected(look.selected);
    }
    ui::ImageButton *mode = m_buttons[Control::Mode];
    mode->setImage(c.modeImage());
    // The ground comes from modeBackground() because the composer never updates the look of Mode;
    // that look keeps its starting picture.
    mode->setBackgroundImage(c.modeBackground());
    m_labelMode->setText(c.modeText());
    ui::Appearance::setTextColor(m_labelMode, c.isModeShownOn() ? kWhite : kWhiteHalf);

    // The figure is shown even when it isn't in the command; the colour and the unit picture tell
    // the two cases apart.
    m_labelTemp->setText(QString::number(c.figure()));
    ui::Appearance::setTextColor(m_labelTemp, c.isFigureShownOn() ? kFigureOn : kFigureOff);
    m_tempUnit->setImageNamed(c.isFigureShownOn() ? QStringLiteral("room_detail_tempUnit")
                                                  : QStringLiteral("room_detail_tempUnit_gray"));
    m_ivFs->setImageNamed(c.fanImage());
    m_labelQjf->setText(c.fanCaption());
}

// ---- Controls -----------------------------------------------------------------------------------

void CommandViewController::switchRoom() { m_composer.switchRoom(); showState(); }
// The handlers in this group share one order: the composer changes first, then showState() draws
// the result. The other way round, the screen would lag one tap behind.
void CommandViewController::changeMode() { m_composer.changeMode(); showState(); }
void CommandViewController::changeModeToZL() { m_composer.changeModeToZL(); showState(); }
void CommandViewController::changeModeToZR() { m_composer.changeModeToZR(); showState(); }
void CommandViewController::openTemp() { m_composer.openTemp(); showState(); }
void CommandViewController::addTemp() { m_composer.addTemp(); showState(); }
void CommandViewController::subTemp() { m_composer.subTemp(); showState(); }
void CommandViewController::sleepAction() { m_composer.sleepAction(); showState(); }
void CommandViewController::outtingAction() { m_composer.outtingAction(); showState(); }
void CommandViewController::windLRAction() { m_composer.windLRAction(); showState(); }
void CommandViewController::windTBAction() { m_composer.windTBAction(); showState(); }

void CommandViewController::changeWind()
{
    // A refusal leaves the composer as it was, so the redraw after the message shows the same
    // state.
    if (!m_composer.changeWind())
        ui::Widgets::showError(QStringLiteral("操作无效"));
    showState();
}

void CommandViewController::openFuncView()
{
    m_subviewFunc->show();
    // Brings the panel in front of the other children of the lower part, so that it takes the taps
    // instead of the keys.
    m_subviewFunc->raise();
    m_btnBack->move(m_btnBack->x(), layout().backRow);
}

void CommandViewController::closeFuncView()
{
    // Only hides the panel. Its toggles keep their states, which are part of the command whether
    // the panel is open or not.
    m_subviewFunc->hide();
}

void CommandViewController::moreAction()
{
    // The page edits a copy of the dictionary and the working record itself,
    // so that its choices are still there when it is opened again; an
    // operation for a group ("GroupControl") leaves out what a group command
    // cannot set.
    const bool forGroup = Settings::getBoolForKey(SettingsKeys::GroupControl);
    // Gives no result here: the page's choices come back later through getCommand_dic().
    ui::pushScreen<RoomMoreViewController>(
        this, QStringLiteral("RoomMoreViewController"), [this, forGroup](RoomMoreViewController &more) {
            more.setTarget(CommandEditorTarget::forMoreFunctions(m_composer.device(), m_composer.command(), forGroup));
        });
}

void CommandViewController::getCommand_dic(const QVariantMap &userInfo)
{
    // Keys that the answer lacks are gone afterwards, as nothing is merged. The redraw is needed
    // for the mode's name and picture, which are read from the working record that the page may
    // have changed.
    m_composer.replaceCommand(CommandPairs::fromUserInfo(userInfo));
    showState();
}

void CommandViewController::done()
{
    // Counts dictionary keys and not controls. A set temperature counts as two, so a mode with a
    // temperature makes 3. A control set to off has a key as well, so switching off alone is a
    // complete command.
    const qsizetype keys = m_composer.command().size();
    if (keys == 0) {
        Alerts::showNotice(QStringLiteral("请至少选择一个操作"));
        return;
    }
    if (keys > CommandComposer::kMostKeys) {
        Alerts::showNotice(QStringLiteral("最多选择13个操作命令"));
        return;
    }
    // Posted before going back, with the row number, so that the receiver can tell which row the
    // command belongs to. After a failed check above, the picker stays open and its choices are
    // kept.
    PickerAnswers::postCommand(m_indexRow, m_composer.command());
    back();
}

void CommandViewController::back()
{
    // Ends what viewDidLoad() registered, so that a later answer meant for another picker doesn't
    // reach this one.
    NotificationCenter::defaultCenter().removeObserver(this, Notification::kCommandDic);
    // Outside a navigation stack there is nothing to pop, and only the observer is removed.
    if (ui::NavigationController *stack = navigationController())
        stack->pop(true);
}
