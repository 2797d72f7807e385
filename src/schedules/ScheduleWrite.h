#pragma once

#include "model/ScheduleMold.h"
#include "platform/Reply.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class LinkEngine;

// One write of a schedule to the controllers, as the schedule screens make it
// (a switch on the tab, "完成" in the editor): every record of the schedules
// given to delete goes at once (0x78 by name, one request each), and
// kStepMs later the schedule is added (one operation every 2.0 s, see
// ScheduleAdd). The add waits for the deletes: it goes once every one of
// them has been answered or had nothing to delete. A delete refused or lost
// may have left records that the add would store a second time, so the
// write ends there. With nothing to delete the add goes at once.
//
// The write is the reply of it all: answered when the add is (by the first
// record stored), refused or lost as the request that ended it. It lives
// until it has finished whoever still holds it, so the screen that started
// it may go; others follow it as any reply.
//     m_wait.begin(ScheduleWrite::start(m_engine, {row}, row), {.guardMs = ...});
class ScheduleWrite : public Reply, public std::enable_shared_from_this<ScheduleWrite>
{
    Q_OBJECT
public:
    // The gap between the deletes and the add. The schedule screens give
    // each step of a write (the deletes, each operation) as long.
    static constexpr int kStepMs = 3000;
    // A write is refused while one of the same schedule may still store records.
    inline static const QString kUnderWayText = QStringLiteral("日程更新中，请稍后再试");

    static std::shared_ptr<ScheduleWrite> start(LinkEngine &engine, const QList<ScheduleMold> &deletions,
                                                const ScheduleMold &schedule);

    // The schedule added (as it was when the write started).
    const ScheduleMold &schedule() const { return m_schedule; }
    // The guard the schedule screens give the write: a step for the deletes,
    // if any, and one for each operation.
    int guardMs() const { return kStepMs * (int(m_schedule.control_arr.size()) + (m_deletes ? 1 : 0)); }

private:
    ScheduleWrite(LinkEngine &engine, const ScheduleMold &schedule);
    void deletionEnded(const Reply &deletion);
    void addWhenDeleted();
    void add();

    LinkEngine &m_engine;
    const ScheduleMold m_schedule;
    bool m_deletes = false;
    int m_deletionsOut = 0;
    bool m_gapOver = false;
    std::optional<Outcome> m_stoppedAs; // how a delete that stops the write ended
};
