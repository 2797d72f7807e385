#include "schedules/ScheduleWrite.h"

#include "link/LinkEngine.h"
#include "platform/TimerService.h"

#include <QCoreApplication>

// What keeps a write alive while it goes on is what it waits for: the gap's
// timer and the replies of its requests hold it, and let go when they end
// (an engine that goes lets go of its replies), so nothing of it outlives
// the clock or the engine it uses.

std::shared_ptr<ScheduleWrite> ScheduleWrite::start(LinkEngine &engine, const QList<ScheduleMold> &deletions,
                                                    const ScheduleMold &schedule)
{
    const std::shared_ptr<ScheduleWrite> write(new ScheduleWrite(engine, schedule));
    if (deletions.isEmpty()) {
        write->add();
        return write;
    }
    write->m_deletes = true;
    TimerService::instance().start(QCoreApplication::instance(), kStepMs, false, [write] {
        write->m_gapOver = true;
        write->addWhenDeleted();
    });
    for (const ScheduleMold &deletion : deletions) {
        const LinkReplyPtr reply = engine.send78CommandFrame(ScheduleManage::Delete, deletion);
        ++write->m_deletionsOut;
        reply->onFinished(reply.get(), [write](const LinkReply &ended) { write->deletionEnded(ended); });
    }
    return write;
}

ScheduleWrite::ScheduleWrite(LinkEngine &engine, const ScheduleMold &schedule) : m_engine(engine), m_schedule(schedule)
{
}

void ScheduleWrite::deletionEnded(const Reply &deletion)
{
    --m_deletionsOut;
    // Nothing sent deleted nothing and leaves nothing to wait for.
    const bool mayHaveLeftRecords =
        deletion.isRefused() || (deletion.isLost() && deletion.outcome() != Outcome::NotSent);
    if (mayHaveLeftRecords && !m_stoppedAs)
        m_stoppedAs = deletion.outcome();
    addWhenDeleted();
}

void ScheduleWrite::addWhenDeleted()
{
    if (isFinished() || m_deletionsOut > 0)
        return;
    if (m_stoppedAs)
        finish(*m_stoppedAs);
    else if (m_gapOver)
        add();
}

void ScheduleWrite::add()
{
    const LinkReplyPtr addition = m_engine.send78CommandFrame(ScheduleManage::Add, m_schedule);
    addition->onFinished(addition.get(), [write = shared_from_this()](const LinkReply &ended) {
        write->finish(ended.outcome());
    });
}
