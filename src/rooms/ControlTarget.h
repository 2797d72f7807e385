#pragma once

#include "link/LinkReply.h"
#include "model/KivoDevice.h"
#include "model/KivoGroup.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class LinkEngine;

namespace ui {
class AnswerWait;
} // namespace ui

// What a control page drives: one room, or one group of rooms. The page's
// controls work alike for both; what differs sits behind this interface:
// which record the values come from, how a change goes out (0x51 to the
// room, a group command 0x77 to the group's number), what the record takes
// when the change goes out and when its answer arrives, and what ends the
// wait: a room's status report after the answer, or a group's answer itself.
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
        int value = 0;  // as sent; a set temperature in tenths, a limit in whole °C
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
    // A value for the parameter at this room offset (a temperature in
    // tenths); its reply, none when nothing can be sent (a room without a
    // controller or an address: the demo rooms).
    virtual LinkReplyPtr send(int offset, int value) = 0;
    // What the record and the working values take when a change goes out,
    // and when its answer arrives (also late, after the wait has ended: the
    // change answered is the one given, not the page's latest).
    virtual void changeSent(const SentChange &change, Working &working) = 0;
    virtual void changeAnswered(const SentChange &change, Working &working) = 0;
    // No answer came: what the record took when the change went out is undone
    // (a group's function flag goes back; a room took nothing).
    virtual void changeTimedOut(const SentChange &change) = 0;
    // A room's wait for a change ends with its status report after the
    // answer; a group's with the answer.
    virtual bool endsWithReport() const = 0;
    // The status report of this address is the target's own (a group takes none).
    virtual bool isReportOf(const QString &mac) const = 0;
    // The target's report ends the wait: the change awaited has been answered.
    static bool reportEndsWait(const ui::AnswerWait &wait);

    static std::unique_ptr<ControlTarget> room(LinkEngine &engine, const KivoDevicePtr &room);
    // The group of this number in groupList, looked up again each time.
    static std::unique_ptr<ControlTarget> group(LinkEngine &engine, int groupID);
};
