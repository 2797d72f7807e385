/*
 * Turns taps on the picker's controls into a command dictionary and keeps the controls' looks and
 * locks in step. Most taps move one state in the working record on to its next value and hand it
 * to apply(), which writes or removes the bytes and sets the look. Mode and away changes reach
 * further: changeMode() and outtingAction() also take out and lock the controls that the new state
 * rules out. The constructor runs changeMode() once, so that these rules hold before the first
 * tap.
 */
#include "scenes/CommandComposer.h"

#include "model/CyclingValue.h"
#include "model/RoomParameters.h"
#include "rooms/RoomDetailViewController.h"

#include <algorithm>

namespace {

// The codes a control's state is applied with.
enum Code {
    kSwitch = 5016,
    kMode = 5017,
    kTemp = 5018,
    kFan = 5020,
    kSleep = 5021,
    kAway = 5022,
    kSwingLR = 5023,
    kSwingTB = 5025,
};

// setLook() pairs these three grounds with the states 1 (on), 2 (off) and 0 (left out).
const QString kLookOn = QStringLiteral("rd_func_btn_selected");
const QString kLookOff = QStringLiteral("rd_func_btn_default");
const QString kLookOut = QStringLiteral("rd_func_gray_normal");

} // namespace

CommandComposer::CommandComposer() : m_device(std::make_shared<KivoDevice>())
{
    KivoDevice &d = *m_device;
    d.minTempForCS = kStartTemp;
    d.minTempForZL = kStartTemp;
    d.maxTempForZR = kStartTemp;
    d.hqLevel = 1;
    d.state = 0;
    d.curTemp = kStartTemp;
    d.curWind = 1;
    d.fureForCS = 2;
    d.fureForZR = 2;
    d.curMode = 5;
    // Every control starts left out of the command; so does the temperature.
    for (Look &look : m_looks)
        look.background = kLookOut;
    m_looks[Temp].background = kLookOff;
    // Plus and minus stay locked until apply() gets the temperature with state 1, as openTemp()
    // does.
    setEnabled(AddTemp, false);
    setEnabled(SubTemp, false);
    changeMode();
}

void CommandComposer::setLook(Control control, int state)
{
    Look &look = m_looks[control];
    switch (state) {
    case 1:
        look.background = kLookOn;
        look.selected = true;
        break;
    // Changes only the picture and leaves the selected mark as it was; changeMode() sets the marks
    // of cool and heat itself at its end.
    case 2: look.background = kLookOff; break;
    case 0:
        look.background = kLookOut;
        look.selected = false;
        break;
    default: break;
    }
}

// Where a control's state becomes dictionary bytes. State 0 takes the key out, so the command says
// nothing about that setting, while state 2 keeps an on/off key with its off value. The value
// argument counts only for the mode and the fan.
void CommandComposer::apply(int code, int state, int value)
{
    using RoomParameters::Off;
    using RoomParameters::On;
    // The controls that are on (1) or off (2) by one byte, or left out (0).
    const auto flag = [&](Control control, int offset, int onValue = 1, int offValue = 0) {
        if (state < 0 || state > 2)
            return;
        setLook(control, state);
        if (state == 0)
            m_command.remove(offset);
        else
            m_command.insert(offset, quint8(state == 1 ? onValue : offValue));
    };
    switch (code) {
    case kSwitch: flag(Switch, RoomParameters::OnOff, On, Off); break;
    case kMode:
        if (state == 1) {
            m_modeShownOn = true;
            m_command.insert(RoomParameters::Mode, quint8(value));
        } else if (state == 0) {
            m_modeShownOn = false;
            m_command.remove(RoomParameters::Mode);
        }
        break;
    case kTemp:
        if (state == 1) {
            m_figureShownOn = true;
            setTemperatureKeys();
        } else if (state == 0) {
            m_figureShownOn = false;
            // The temperature takes two keys, which must go together: one left behind would be
            // half a number.
            if (m_command.contains(RoomParameters::SetTemperature)) {
                m_command.remove(RoomParameters::SetTemperature);
                m_command.remove(RoomParameters::SetTemperature + 1);
            }
        }
        // Away and auto mode drop the temperature through here too, so plus and minus are locked
        // with it.
        if (state == 0 || state == 1) {
            setEnabled(AddTemp, m_figureShownOn);
            setEnabled(SubTemp, m_figureShownOn);
        }
        break;
    case kFan:
        // Set before the state is looked at, so that a call with state 0 and value 0 also brings
        // back picture 0.
        m_fanPicture = value;
        if (state == 1) {
            setLook(Fan, 2); // the fan's "on" look is the plain one
            m_command.insert(RoomParameters::Fan, quint8(value));
        } else if (state == 0) {
            setLook(Fan, 0);
            m_command.remove(RoomParameters::Fan);
        }
        break;
    case kSleep: flag(Sleep, RoomParameters::Sleep); break;
    case kAway: flag(Away, RoomParameters::Away); break;
    case kSwingLR: flag(SwingLR, RoomParameters::SwingHorizontal); break;
    case kSwingTB: flag(SwingTB, RoomParameters::SwingVertical); break;
    default: break;
    }
}

void CommandComposer::setTemperatureKeys()
{
    // Tenths of a degree, low byte first: 25 gives 250, bytes 250 and 0; 26 gives 260, bytes 4 and
    // 1.
    const int tenths = m_figure * 10;
    m_command.insert(RoomParameters::SetTemperature, quint8(tenths & 0xFF));
    m_command.insert(RoomParameters::SetTemperature + 1, quint8(tenths >> 8));
}

// ---- Controls -----------------------------------------------------------------------------------

void CommandComposer::switchRoom()
{
    m_device->state = CyclingValue::getState(m_device->state, 2);
    apply(kSwitch, m_device->state);
}

// Outside heat mode, outtingAction() first unlocks temperature, sleep and fan, and the blocks
// after it lock again what the mode rules out; placed before that call, their locks would be lost.
// Mode 5, for example, ends with sleep and temperature locked and the fan free.
void CommandComposer::changeMode()
{
    KivoDevice &d = *m_device;
    d.curMode = CyclingValue::getState(d.curMode, 5);
    setLook(Cool, d.curMode == 1 ? 2 : 0);
    if (d.curMode == 4) {
        setLook(Heat, 2);
        setEnabled(Away, true);
        // Reached from any mode by the heat toggle: the temperature is free again.
        setEnabled(Temp, d.outing != 1);
    } else {
        setLook(Heat, 0);
        apply(kAway, 0);
        setEnabled(Away, false);
        d.outing = 2;
        outtingAction(); // to "left out", which frees temperature, sleep and fan
    }
    if (d.curMode == 2) {
        apply(kFan, 0, 0);
        setEnabled(Fan, false);
    } else {
        setEnabled(Fan, true);
    }
    if (d.curMode == 3 || d.curMode == 5) {
        apply(kSleep, 0);
        setEnabled(Sleep, false);
    } else {
        setEnabled(Sleep, true);
    }
    if (d.curMode == 5) {
        apply(kTemp, 0);
        setEnabled(Temp, false);
    }
    if (d.curMode != 0)
        apply(kMode, 1, d.curMode);
    else
        apply(kMode, 0);
    // The toggles' marks say which of the two modes is chosen.
    m_looks[Cool].selected = d.curMode == 1;
    m_looks[Heat].selected = d.curMode == 4;
}

void CommandComposer::changeModeToZL()
{
    // From the mode chosen, not from the toggle's own mark: cool, or no mode when cooling.
    setLook(Heat, 0);
    const bool cooling = m_device->curMode == 1;
    // Set to the mode before the one wanted, as changeMode() takes the last step: 0 goes on to 1,
    // and 5 goes round to 0. The locks are thus worked out in one place.
    m_device->curMode = cooling ? 5 : 0;
    setLook(Cool, cooling ? 0 : 2);
    changeMode();
}

void CommandComposer::changeModeToZR()
{
    setLook(Cool, 0);
    const bool heating = m_device->curMode == 4;
    // Likewise one step short: 3 goes on to 4, and 5 goes round to 0.
    m_device->curMode = heating ? 5 : 3;
    setLook(Heat, heating ? 0 : 2);
    changeMode();
}

void CommandComposer::openTemp()
{
    Look &look = m_looks[Temp];
    // The selected mark itself is the toggle's state here; no field of the working record changes.
    look.selected = !look.selected;
    look.background = look.selected ? kLookOn : kLookOff;
    apply(kTemp, look.selected ? 1 : 0);
}

void CommandComposer::addTemp()
{
    m_figure = std::clamp(m_figure, kLowestTemp, kHighestTemp);
    if (m_figure < kHighestTemp)
        ++m_figure;
    // Runs at the limit too: at 30 the figure stays and the bytes for 300 are written again.
    apply(kTemp, 1);
}

void CommandComposer::subTemp()
{
    m_figure = std::clamp(m_figure, kLowestTemp, kHighestTemp);
    if (m_figure > kLowestTemp)
        --m_figure;
    apply(kTemp, 1);
}

int CommandComposer::nextWind(int wind, int mode)
{
    const int highest = (mode == 1 || mode == 4) ? 7 : 6;
    // A speed kept from another mode can lie above this mode's highest: 7 chosen in cool mode
    // gives 0 after a change to mode 3, whose highest is 6.
    return wind >= highest ? 0 : wind + 1;
}

bool CommandComposer::changeWind()
{
    KivoDevice &d = *m_device;
    // Refused before curWind moves, so the cycle later goes on from the same speed.
    if (d.outing == 1 || d.curMode == 2)
        return false;
    d.curWind = nextWind(d.curWind, d.curMode);
    m_fanCaption = RoomDetailViewController::windText(d.curWind);
    if (d.curWind != 0)
        apply(kFan, 1, d.curWind);
    else
        apply(kFan, 0, 0);
    return true;
}

void CommandComposer::sleepAction()
{
    m_device->sleep = CyclingValue::getState(m_device->sleep, 2);
    apply(kSleep, m_device->sleep);
}

void CommandComposer::outtingAction()
{
    KivoDevice &d = *m_device;
    d.outing = CyclingValue::getState(d.outing, 2);
    // Away takes the other settings out of the command as well as locking their keys. Leaving it
    // only unlocks the keys; the settings don't come back by themselves.
    if (d.outing == 1) {
        apply(kAway, 1);
        apply(kTemp, 0);
        setEnabled(Temp, false);
        apply(kFan, 0, 0);
        setEnabled(Fan, false);
        apply(kSleep, 0);
        setEnabled(Sleep, false);
        // Quiet has no control here, so its key is removed directly; it can come in through
        // replaceCommand().
        m_command.remove(RoomParameters::Quiet);
        return;
    }
    apply(kAway, d.outing);
    setEnabled(Temp, true);
    setEnabled(Sleep, true);
    setEnabled(Fan, true);
}

void CommandComposer::windLRAction()
{
    m_device->windLR = CyclingValue::getState(m_device->windLR, 2);
    apply(kSwingLR, m_device->windLR);
}

void CommandComposer::windTBAction()
{
    m_device->windTB = CyclingValue::getState(m_device->windTB, 2);
    apply(kSwingTB, m_device->windTB);
}

// ---- Captions -----------------------------------------------------------------------------------

QString CommandComposer::modeText() const
{
    // After changeMode() the flag is off exactly when curMode is 0, so mode 1 lends its name when
    // none is chosen.
    return RoomDetailViewController::modeName(m_modeShownOn ? m_device->curMode : 1);
}

QString CommandComposer::modeImage() const
{
    return m_modeShownOn ? RoomDetailViewController::imageForMode(m_device->curMode, 1)
                         : RoomDetailViewController::imageForMode(1, 0);
}

QString CommandComposer::modeBackground() const
{
    return m_modeShownOn ? QStringLiteral("room_detail_modeBtn_open") : QStringLiteral("room_modeBtn_gray_normal");
}
