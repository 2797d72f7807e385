#pragma once

#include "model/KivoGroup.h"
#include "rooms/ControlTarget.h"

#include <QString>

class LinkEngine;

// One group, kept by its number (groupList is rebuilt with new records): a
// change goes out as a group command for that number to every controller,
// and the first answer writes it into the group record and ends the wait.
// What the group command cannot set is left out; status reports change
// nothing here. In the pager of control pages the group keeps "GroupIndex"
// on its place in groupList and "GroupControl" YES while its pages are
// shown, and "查看" opens its members.
class GroupTarget : public UnitTarget
{
public:
    // The group of this number, with its name as the opener saw it (the
    // title once the group has gone).
    GroupTarget(LinkEngine &engine, int groupID, QString name = {});
    static std::shared_ptr<GroupTarget> make(LinkEngine &engine, int groupID, const QString &name = {});

    int groupNumber() const { return m_groupID; }

    bool resolve() override;
    const UnitRecord &record() const override { return *m_group; }
    bool canSet(int offset) const override { return groupCommandSets(offset); }

    QStringList faults() const override { return {}; }
    QStringList functionNames() const override;
    std::optional<bool> isOn() const override;
    void prepareToShow() override;

    LinkReplyPtr send(int offset, int value) override;
    void changeSent(const SentChange &change, Working &working) override;
    void changeAnswered(const SentChange &change, Working &working) override;
    void changeTimedOut(const SentChange &change) override;
    bool endsWithReport() const override { return false; }
    bool isReportOf(const QString &) const override { return false; }

    QString title() const override;
    bool isGone() const override;
    void becameCurrent(int index) override;
    void pagerShown(bool shown) override;
    Details details() const override { return {QStringLiteral("查看"), QStringLiteral("btn_scan")}; }
    void openDetails(ui::ViewController &pager) override;
    void prepareForSegue(ui::Segue &segue) const override;

private:
    LinkEngine &m_engine;
    int m_groupID;
    QString m_name;
    KivoGroupPtr m_group;
    struct
    {
        KivoGroupPtr record;
        int before = 0;
    } m_changed; // the function field the latest change wrote at once
};
