#pragma once

#include "model/CommandDictionary.h"
#include "model/KivoDevice.h"
#include "rooms/ControlTarget.h"
#include "ui/AnswerWait.h"
#include "ui/ViewController.h"

#include <array>
#include <memory>
#include <optional>

class LinkEngine;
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
// It serves in two roles, chosen before it is shown:
//
// Live control of a room (setRoom) or of a group (setGroupNumber), as the
// room control page drives it: each change goes out at once through the
// page's ControlTarget behind a touch-blocking overlay with an 8.0 s guard
// that dismisses the overlay without a text. The change's answer (0x51 from
// the room, 0x77 for the group) ends the wait with "OK" and writes the value
// sent into the record, also when it comes after the guard; a group's record
// took the change already when it went out. The room's status reports
// redraw the page while it is shown.
//
// Command editor of the operation picker (setCommandEditor): nothing is
// sent; each tap cycles the opener's working record through its tri-state
// (0 left out, 1 on, 2 off) and writes or removes the entry of the command
// dictionary, which goes back with "command_dic" when the page is left.
class RoomMoreViewController : public ui::ViewController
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

    explicit RoomMoreViewController(LinkEngine &engine, QObject *parent = nullptr);

    // The screen "RoomMoreViewController".
    static void registerScreens(ui::Storyboard &board, LinkEngine &engine);

    // Live control of one room, or of the group of this number (looked up
    // again each time: groupList is rebuilt with new records).
    void setRoom(const KivoDevicePtr &room);
    void setGroupNumber(int groupID);
    // The command editor (view_mark "1"): the opener's working record, whose
    // function fields hold the editor's tri-states and keep them for the next
    // opening, and the dictionary to start from.
    void setCommandEditor(const KivoDevicePtr &deviceState, const CommandDictionary &startFrom);
    bool isCommandEditor() const { return m_deviceState != nullptr; }
    CommandDictionary commandDic() const { return m_commandDic; }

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

    // Live control: draws the page from the target's record.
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
        int entry = 0;                     // its dictionary entry: 45 or 41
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
    void setEntry(int offset, std::optional<int> value);
    void getDeviceState();
    void showLowTemperatureDry();
    void showLevel(int level);
    void showLimit();
    void showLimitFigure(int limit);
    void openPanel(Panel &panel, ui::ImageButton *button, Panel &other, ui::ImageButton *otherButton);
    void setPanelOpen(Panel &panel, bool open, int ms);
    void moveLastCell(int y, int ms);

    // The record the looks are drawn from: the target's, or the editor's working record.
    bool resolve();
    bool canSet(int offset) const;
    const UnitFunctions &shownFunctions() const;
    int shownMode() const;
    // The state a flag shows: live, on at 1 and else off; in the editor its tri-state.
    int flagState(int value) const;
    bool energySavingBlocksLowTemperatureDry() const;

    void tapFunction(int code, int opt, int offset, int UnitFunctions::*field);
    // Live control.
    void toggleFunction(int opt, int offset, int current);
    void sendChange(int opt, ControlTarget::Change kind, int offset, int value);
    void changeAnswered(const ControlTarget::SentChange &change);
    void readDataTimeout(const ControlTarget::SentChange &change, int opt);
    void initWithView();
    void getWindCommand(const QVariantMap &userInfo);

    LinkEngine &m_engine;
    std::unique_ptr<ControlTarget> m_target;
    KivoDevicePtr m_curDevice;   // live room mode
    KivoDevicePtr m_deviceState; // command editor
    CommandDictionary m_comDic;
    CommandDictionary m_commandDic;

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
