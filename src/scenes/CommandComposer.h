#pragma once

#include "model/CommandDictionary.h"
#include "model/KivoDevice.h"

#include <QString>

#include <array>

// The rules of the operation picker, without widgets: the tri-state controls
// (0 left out of the command, 1 in it with its "on" value, 2 with its "off"
// value; mode, temperature and fan with the value shown), the command
// dictionary they compose, and how each control looks and whether it can be
// tapped. The rules follow the units: away only in heat mode, no fan speed
// in dehumidify mode, no sleep in fan and auto mode, no set temperature in
// auto mode, and away excludes set temperature, fan, sleep and quiet.
//
// The controls' states live in a working room record (device) that is never
// in roomList; the more-functions page reads and changes it too.
class CommandComposer
{
public:
    enum Control { Switch, Mode, Cool, Heat, Temp, AddTemp, SubTemp, Fan, Sleep, Away, SwingLR, SwingTB, ControlCount };

    // A control's background picture, its selected mark and whether it takes taps.
    struct Look
    {
        QString background;
        bool selected = false;
        bool enabled = true;
    };

    static constexpr int kLowestTemp = 16;
    static constexpr int kHighestTemp = 30;
    static constexpr int kStartTemp = 25;
    static constexpr int kMostKeys = 16;

    // The loading: the working record's starting values, then one mode step
    // (which leaves no mode chosen).
    CommandComposer();

    void switchRoom();
    void changeMode();
    void changeModeToZL(); // the cool toggle: cool, or no mode when cooling
    void changeModeToZR(); // the heat toggle: heat, or no mode when heating
    void openTemp();
    void addTemp();
    void subTemp();
    // false when the fan cannot change now (away on, or dehumidify mode): "操作无效".
    bool changeWind();
    void sleepAction();
    void outtingAction();
    void windLRAction();
    void windTBAction();
    // The more-functions page's answer replaces the whole dictionary.
    void replaceCommand(const CommandDictionary &command) { m_command = command; }

    const CommandDictionary &command() const { return m_command; }
    const KivoDevicePtr &device() const { return m_device; }
    const Look &look(Control control) const { return m_looks[control]; }

    // The mode key and its caption: the mode's name and its picture while a
    // mode is in the command, else "制冷" and the cool picture, dimmed.
    bool isModeShownOn() const { return m_modeShownOn; }
    QString modeText() const;
    QString modeImage() const;
    QString modeBackground() const;
    // The temperature figure (whole °C) and whether it is in the command.
    int figure() const { return m_figure; }
    bool isFigureShownOn() const { return m_figureShownOn; }
    // The fan picture and caption ("自动", "强劲风" or none).
    QString fanImage() const { return QStringLiteral("room_detail_fs%1").arg(m_fanPicture); }
    QString fanCaption() const { return m_fanCaption; }

    // The picker's fan cycle: 0 (left out) after the highest speed, which is
    // turbo (7) in cool and heat mode and 6 otherwise.
    static int nextWind(int wind, int mode);

private:
    void setLook(Control control, int state); // getBtnState
    void apply(int code, int state, int value = 0); // getBtnType
    void setEnabled(Control control, bool enabled) { m_looks[control].enabled = enabled; }
    void setTemperatureKeys();

    KivoDevicePtr m_device;
    CommandDictionary m_command;
    std::array<Look, ControlCount> m_looks;
    bool m_modeShownOn = false;
    bool m_figureShownOn = false;
    int m_figure = kStartTemp;
    int m_fanPicture = 0;
    QString m_fanCaption;
};
