/*
 * Folds repeated requests into one queued run of the work, with one flag telling whether a run is
 * still owed.
 */
#include "platform/OncePerTurn.h"

OncePerTurn::OncePerTurn(std::function<void()> work, QObject *parent) : QObject(parent), m_work(std::move(work))
{
}

void OncePerTurn::request()
{
    if (m_requested)
        return;
    m_requested = true;
    QMetaObject::invokeMethod(this, &OncePerTurn::flush, Qt::QueuedConnection);
}

void OncePerTurn::flush()
{
    if (!m_requested)
        return;
    // Cleared before the work runs, so a request made by the work itself queues another run.
    m_requested = false;
    m_work();
}
