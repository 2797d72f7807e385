#pragma once

#include "link/LinkReply.h"
#include "model/CommandDictionary.h"
#include "model/KivoDevice.h"
#include "model/UnitRecord.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ControlScreen;
class LinkEngine;

namespace ui {
class AnswerWait;
struct Segue;
class ViewController;
} // namespace ui

// What a control screen drives: a room, a group of rooms, or the working
// record of a command editor (the operation picker's). The control page,
// the more-functions page and the swing page work alike for each and talk
// only to their target; what differs sits behind this interface: which
// record the controls show, what becomes of a change (a room or a group
// sends it and the screen waits for its answer; an editor writes it into its
// command at once), how a function's state shows, and what the target can
// set at all.
//
// A screen hands its target on to the screens it opens (the more-functions
// page drives what the control page drives), so a target is shared.
class ControlTarget : public std::enable_shared_from_this<ControlTarget>
{
public:
    // The kinds of change a control screen asks for. Function: a function
    // flag or the ventilation level of the more-functions page, at its room
    // offset; Limit: an energy-saving limit at its low offset, its value in
    // whole °C.
    enum class Change { OnOff, Mode, Fan, Temperature, Sleep, Away, SwingTB, SwingLR, Function, Limit };

    struct SentChange
    {
        Change kind = Change::OnOff;
        int value = 0;  // as sent; a set temperature in tenths, a limit in whole °C
        int offset = 0; // the room offset it sets
    };

    // The control page's working values: what its controls show and compose.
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
    // The record the controls show (valid after resolve()).
    virtual const UnitRecord &record() const = 0;
    // Whether a change of the parameter at this room offset can be had: a
    // group command sets neither auxiliary heat, health, the ventilation
    // level nor the swing positions.
    virtual bool canSet(int offset) const = 0;

    // A change the screen asks for. A room or a group writes what it takes
    // at once, sends it and has the screen wait for its answer
    // (ControlScreen::awaitAnswer); an editor takes it into its working
    // record and command, and the screen shows it (ControlScreen::showTaken).
    virtual void request(const SentChange &change, Working &working, ControlScreen &screen) = 0;
    // What the record and the working values take when the answer to a
    // change arrives (also late, after the wait has ended: the change
    // answered is the one given, not the screen's latest).
    virtual void changeAnswered(const SentChange &change, Working &working) = 0;
    // No answer came: what the record took when the change went out is undone
    // (a group's function flag goes back; a room took nothing).
    virtual void changeTimedOut(const SentChange &change) = 0;
    // The status report of this address is the target's own (a group and an
    // editor take none).
    virtual bool isReportOf(const QString &mac) const = 0;
    // The target's report ends the wait: the change awaited has been answered.
    static bool reportEndsWait(const ui::AnswerWait &wait);
    // Whether a group command (0x77) sets the parameter at this room offset.
    static bool groupCommandSets(int offset);

    // The functions of the more-functions page, by their room offsets. How
    // one shows: 1 on, 2 off, 0 left out (an editor's tri-state).
    virtual int flagState(int offset) const = 0;
    // The value a tap of the function asks for: a room's or a group's flag
    // toggled; an editor's tri-state stepped (0 left out, 1 on, 2 off).
    virtual int nextFlag(int offset) const = 0;
    // Energy saving leaves no room for low-temperature dehumidifying.
    virtual bool blocksLowTemperatureDry() const = 0;
    // The ventilation level and the energy-saving limits as the record holds
    // them; none where the figures are composed from their first values (an
    // editor's).
    virtual std::optional<int> shownLevel() const = 0;
    virtual std::optional<int> shownLimit(int lowOffset) const = 0;
    // What the swing page opened from the more-functions page drives.
    virtual std::shared_ptr<ControlTarget> swingTarget() = 0;
    // A command handed back by a page opened from this one ("WindCommandChoose").
    virtual void takeCommand(const CommandDictionary &command) = 0;
    // The screen is left: an editor hands its command back.
    virtual void left() = 0;

    // A page over the control page goes back: its target is told (when it
    // has one), the page hears no more answers and leaves its stack.
    static void leave(ui::ViewController &page, ControlTarget *target);
};

// The screen a target is shown on, as the target sees it: how it follows
// the changes the target takes.
class ControlScreen
{
public:
    // The change went out: the screen waits for its reply (none: nothing
    // could go out) and gives its answer to the target.
    virtual void awaitAnswer(const LinkReplyPtr &reply, const ControlTarget::SentChange &change) = 0;
    // The change is in the record already: the screen shows it.
    virtual void showTaken(const ControlTarget::SentChange &change) = 0;

protected:
    ~ControlScreen() = default;
};

// A room or a group: what the control page and the pager of control pages
// drive. A change goes out at once and is waited for.
class UnitTarget : public ControlTarget
{
public:
    // A value for the parameter at this room offset (a temperature in
    // tenths); its reply, none when nothing can be sent (a room without a
    // controller or an address: the demo rooms).
    virtual LinkReplyPtr send(int offset, int value) = 0;
    // What the record and the working values take when a change goes out.
    virtual void changeSent(const SentChange &change, Working &working) = 0;
    // A room's wait for a change ends with its status report after the
    // answer; a group's with the answer.
    virtual bool endsWithReport() const = 0;

    // What the control page shows beyond the record.
    virtual QStringList faults() const = 0;
    virtual QStringList functionNames() const = 0;
    // The on/off look: on, off, or as it is (a value that is neither).
    virtual std::optional<bool> isOn() const = 0;
    // What the record takes before it is shown.
    virtual void prepareToShow() = 0;

    // The pager of control pages. The title of the target's page.
    virtual QString title() const = 0;
    // The record has gone for good (a group whose members all left it): the
    // pager goes back to the grid it came from.
    virtual bool isGone() const = 0;
    // The page has become the pager's current one, at this index.
    virtual void becameCurrent(int index) = 0;
    // The pager shows the target's pages, or stops showing them.
    virtual void pagerShown(bool shown) = 0;
    // The pager's right bar button: its title and object name; a tap opens
    // the target's further screen (the room editor, a group's members) by a
    // segue of the pager, which hands the target over.
    struct Details
    {
        QString title;
        QString objectName;
    };
    virtual Details details() const = 0;
    virtual void openDetails(ui::ViewController &pager) = 0;
    virtual void prepareForSegue(ui::Segue &segue) const = 0;

    // Live control: a change goes out at once, the screen waits for it.
    void request(const SentChange &change, Working &working, ControlScreen &screen) override;
    // A flag is on at 1 (quiet at any value but 0, auxiliary heat at 0), else off.
    int flagState(int offset) const override;
    int nextFlag(int offset) const override;
    bool blocksLowTemperatureDry() const override;
    std::optional<int> shownLevel() const override;
    std::optional<int> shownLimit(int lowOffset) const override;
    // The swing page drives the same room.
    std::shared_ptr<ControlTarget> swingTarget() override { return shared_from_this(); }
    void takeCommand(const CommandDictionary &) override {}
    void left() override {}

    // One room: a change goes out as 0x51 to the room.
    static std::shared_ptr<UnitTarget> room(LinkEngine &engine, const KivoDevicePtr &room);

protected:
    // The record field a toggle of the control page sets.
    static int &toggleField(UnitFunctions &record, Change kind);
    // The record field a function or a limit change sets, or none.
    static int *functionTarget(UnitFunctions &record, const SentChange &change);
    // Quiet on brings the fan to its lowest speed at once.
    static bool slowsTheFan(const SentChange &change);
    // Below 16 °C only while away or low-temperature dehumidifying is on.
    static bool belowTheRange(const UnitFunctions &functions, int temp);
};
