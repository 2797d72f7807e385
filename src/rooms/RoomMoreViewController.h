#pragma once

#include "rooms/ControlTarget.h"
#include "ui/AnswerWait.h"
#include "ui/ViewController.h"

#include <array>
#include <memory>
#include <optional>

class QLabel;

namespace ui {
class ImageButton;
class ImageView;
class ScrollView;
class Storyboard;
} // namespace ui

// The functions that do not fit on the room control page: quiet, auxiliary
// heat, health, drying, low-temperature dehumidifying, ventilation with its
// level, energy saving with its limits, and the way to the swing positions.
// The opener hands it its target (setTarget) before it is shown: the page
// draws the target's record and asks the target for each change.
//
// A room or a group (as the control page drives it) sends each change at
// once behind a touch-blocking overlay with an 8.0 s guard that dismisses
// the overlay without a text. The change's answer (0x51 from the room, 0x77
// for the group) ends the wait with "OK" and writes the value sent into the
// record, also when it comes after the guard; a group's record took the
// change already when it went out. The room's status reports redraw the page
// while it is shown.
//
// The operation picker's command editor sends nothing: each tap steps its
// working record through the tri-state (0 left out, 1 on, 2 off) and writes
// or removes the entry of its command, which goes back with "command_dic"
// when the page is left.
class RoomMoreViewController : public ui::ViewController, private ControlScreen
{
    Q_OBJECT
public:
    // The functions by the codes their looks are applied with (getBtnType).
    enum FunctionCode {
        kQuiet = 5037,
        kAuxHeatInDry = 5049,
        kAuxHeatInHeat = 5052,
        kHealth = 5041,
        kDg = 5042,
        kDrying = 5043,
        kLowTemperatureDry = 5044,
        kVentilation = 5045,
        kEnergySaving = 5047,
        kSwing = 5997,
    };
    // The change awaiting its answer (opt).
    enum Opt {
        kOptQuiet = 0,
        kOptAuxHeat = 1,
        kOptDrying = 3,
        kOptLowTemperatureDry = 4,
        kOptVentilation = 5,
        kOptEnergySaving = 6,
        kOptVentilationLevel = 7,
        kOptEnergySavingLimit = 8,
    };

    static constexpr int kPanelHeight = 180;
    static constexpr int kPanelMs = 250;
    static constexpr int kLastCellClosedY = 200;
    static constexpr int kLastCellOpenY = 375;

    explicit RoomMoreViewController(QObject *parent = nullptr);

    // The screen "RoomMoreViewController".
    static void registerScreens(ui::Storyboard &board);

    // What the page drives: the control page's room or group, or the
    // operation picker's command editor.
    void setTarget(std::shared_ptr<ControlTarget> target);
    const std::shared_ptr<ControlTarget> &target() const { return m_target; }

    // Actions of the controls.
    void jyAction();
    void frAction();
    void jkAction() {}
    void dgAction() {}
    void gzAction();
    void dwcsAction();
    void hqAction();
    void jnAction();
    void sfAction();
    void switchHQAction();
    void switchJNAction();
    void subHQLevelAction();
    void addHQLevelAction();
    void hqConfirmAction();
    void subJNTempAction();
    void addJNTempAction();
    void jnChangeModeAction();
    void jnConfirmAction();
    void backToPreviousView();

    // Draws the page from the target's record.
    void updateRoomMoreState();

    // The mode label's next text: "制冷", "制热", "除湿", then "制冷" again.
    static QString nextMode(const QString &mode);

    // What the page holds now (tests and tools).
    int opt() const { return m_opt; }
    bool isAwaitingAnswer() const { return m_wait.isWaiting(); }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    static constexpr int kFunctionTiles = 9;
    struct FunctionControls
    {
        ui::ImageView *icon = nullptr;
        QLabel *caption = nullptr;
        ui::ImageButton *button = nullptr;
    };
    // The ventilation or the energy-saving panel.
    struct Panel
    {
        QWidget *view = nullptr;
        ui::ImageButton *toggle = nullptr; // btn_hq_switch, btn_jn_switch
        QLabel *caption = nullptr;         // "当前设置值: %d", "下限温度: %d"
        QLabel *figure = nullptr;          // the level or the limit
        ui::ImageButton *left = nullptr;
        ui::ImageButton *right = nullptr;
        ui::ImageButton *confirm = nullptr;
    };

    struct PanelInfo;
    static const PanelInfo kVentilationPanel;
    static const PanelInfo kEnergySavingPanel;

    void buildControls();
    void buildPanel(Panel &panel, const PanelInfo &info);

    // Looks.
    void getBtnType(int code, int state);
    void huanqiState(int state);
    void jienengState(int state);
    void panelState(Panel &panel, int state);
    void getDeviceState();
    void showFunction(int offset);
    void showLowTemperatureDry();
    void showLevel(int level);
    void showLimit();
    void showLimitFigure(int limit);
    void openPanel(Panel &panel, ui::ImageButton *button, Panel &other, ui::ImageButton *otherButton);
    void setPanelOpen(Panel &panel, bool open, int ms);
    void moveLastCell(int y, int ms);

    // The target's record is there to be shown.
    bool resolve();

    void tapFunction(int offset);
    static int optOf(const ControlTarget::SentChange &change);
    void awaitAnswer(const LinkReplyPtr &reply, const ControlTarget::SentChange &change) override;
    void showTaken(const ControlTarget::SentChange &change) override;
    void changeAnswered(const ControlTarget::SentChange &change);
    void readDataTimeout(const ControlTarget::SentChange &change);

    std::shared_ptr<ControlTarget> m_target;
    ControlTarget::Working m_working; // unused by these changes; the target's interface asks for it
    int m_opt = -1;
    bool m_observing = false;
    ui::AnswerWait m_wait;

    int m_level = 1;  // the ventilation level figure
    int m_limit = 16; // the energy-saving limit figure

    std::array<FunctionControls, kFunctionTiles> m_controls; // in the order of the tile table
    Panel m_hq;
    Panel m_jn;
    QLabel *m_labelJnMode = nullptr;
    ui::ImageButton *m_btnJnMode = nullptr;
    QWidget *m_subviewLastCell = nullptr;
    ui::ScrollView *m_scroll = nullptr;
};
