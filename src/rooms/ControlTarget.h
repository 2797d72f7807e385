#pragma once

#include "model/KivoDevice.h"
#include "model/KivoGroup.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class LinkEngine;

// What a control page drives: one room, or one group of rooms. The page's
// controls work alike for both; what differs sits behind this interface:
// which record the values come from, how a change goes out (0x51 to the
// room, a group command 0x77 to the group's number), what the record takes
// when the change goes out and when its answer arrives, and which answer
// ends the wait.
class ControlTarget
{
public:
    // The kinds of change a control page sends. Function: a function flag or
    // the ventilation level of the more-functions page, at its room offset;
    // Limit: an energy-saving limit at its low offset, its value in whole °C.
    enum class Change { OnOff, Mode, Fan, Temperature, Sleep, Away, SwingTB, SwingLR, Function, Limit };

    struct SentChange
    {
        Change kind = Change::OnOff;
        int value = 0;
        int offset = 0; // Function and Limit
    };

    // The page's working values: what its controls show and compose.
    struct Working
    {
        int state = 0;
        int mode = 0;
        int sleep = 0;
        int outing = 0;
        int windTB = 0;
        int windLR = 0;
        int temp = 0; // the set temperature being composed or last sent
        int wind = 0; // the fan value being composed or last sent
    };

    // The answers a control page is handed: "51Command", "70Command", "77Command".
    enum class Answer { ParameterSet, StatusReport, GroupCommand };
    struct AnswerEffect
    {
        bool appliesChange = false; // writes the awaited change into the record
        bool endsWait = false;      // ends the wait with "OK"
        bool redraws = false;       // the page is drawn again from the record
    };

    virtual ~ControlTarget() = default;

    // Looks the record up again; false when it is gone (a group's record is
    // made anew with every status answer).
    virtual bool resolve() = 0;
    // The record exists and there is someone to send a change to.
    virtual bool canSend() = 0;

    // The record's values (valid after resolve()).
    virtual int state() const = 0;
    virtual int mode() const = 0;
    virtual int temp() const = 0;
    virtual int wind() const = 0;
    virtual const UnitFunctions &functions() const = 0;
    virtual QString pictureUrl() const = 0;
    virtual QImage detailPicture() const = 0;
    virtual QStringList faults() const = 0;
    virtual QStringList functionNames() const = 0;
    // The on/off look: on, off, or as it is (a value that is neither).
    virtual std::optional<bool> isOn() const = 0;
    // Whether a change of the parameter at this room offset can be sent: a
    // group command sets neither auxiliary heat, health, the ventilation
    // level nor the swing positions.
    virtual bool canSet(int offset) const = 0;

    // What the record takes before it is shown.
    virtual void prepareToShow() = 0;
    // A value for the parameter at this room offset (a temperature in tenths).
    virtual void send(int offset, int value) = 0;
    // What the record and the working values take when a change goes out,
    // and when its answer arrives.
    virtual void changeSent(const SentChange &change, Working &working) = 0;
    virtual void changeAnswered(const SentChange &change, Working &working) = 0;
    // No answer came: what the record took when the change went out is undone
    // (a group's function flag goes back; a room took nothing).
    virtual void changeTimedOut(const SentChange &change) = 0;
    virtual AnswerEffect effectOf(Answer answer, const QString &mac) const = 0;

    static std::unique_ptr<ControlTarget> room(LinkEngine &engine, const KivoDevicePtr &room);
    // The group of this number in groupList, looked up again each time.
    static std::unique_ptr<ControlTarget> group(LinkEngine &engine, int groupID);
};
