#pragma once

#include "model/CommandDictionary.h"
#include "model/KivoDevice.h"
#include "rooms/ControlTarget.h"

#include <QString>

// The working record of a command editor: what the more-functions page and
// the swing page drive for the operation picker. Nothing is sent: a change
// steps the record's field (the tri-state 0 left out, 1 on, 2 off) and
// writes the command's entry for it, or removes it for "left out"; leaving
// the page hands the whole command back with a notification. An operation
// for a group leaves out what a group command cannot set.
class CommandEditorTarget : public ControlTarget
{
public:
    // The record belongs to the opener and keeps the editor's choices for
    // the next opening; the command is the one to start from; the answer is
    // the notification that hands it back.
    CommandEditorTarget(KivoDevicePtr working, CommandDictionary command, QString answer, bool forGroup);
    // The more-functions page's editor, which answers with "command_dic".
    static std::shared_ptr<CommandEditorTarget> forMoreFunctions(KivoDevicePtr working, CommandDictionary command,
                                                                 bool forGroup);

    const CommandDictionary &command() const { return m_command; }

    bool resolve() override { return true; }
    const UnitRecord &record() const override { return *m_working; }
    bool canSet(int offset) const override { return !m_forGroup || groupCommandSets(offset); }

    void request(const SentChange &change, Working &working, ControlScreen &screen) override;
    void changeAnswered(const SentChange &, Working &) override {}
    void changeTimedOut(const SentChange &) override {}
    bool isReportOf(const QString &) const override { return false; }

    // The tri-state as it is; auxiliary heat keeps its on value 0, so its
    // field's 0 shows on and 1 left out.
    int flagState(int offset) const override;
    int nextFlag(int offset) const override;
    bool blocksLowTemperatureDry() const override { return m_working->jieneng == 1; }
    std::optional<int> shownLevel() const override { return std::nullopt; }
    std::optional<int> shownLimit(int) const override { return std::nullopt; }
    // The swing page starts from an empty record and this command, and hands
    // the command back with "WindCommandChoose".
    std::shared_ptr<ControlTarget> swingTarget() override;
    void takeCommand(const CommandDictionary &command) override { m_command = command; }
    void left() override;

private:
    void take(const SentChange &change);
    // The entry of a function: its on or off value by its state, none when left out.
    void setFunctionEntry(int offset, int state);
    void setEntry(int offset, std::optional<int> value);

    KivoDevicePtr m_working;
    CommandDictionary m_command;
    QString m_answer;
    bool m_forGroup;
};
