/*
 * Merges repeated requests into one queued call; the flag is cleared before the work runs, so the
 * work may request again.
 */
#include "platform/OncePerTurn.h"

OncePerTurn::OncePerTurn(std::function<void()> work, QObject *parent) : QObject(parent), m_work(std::move(work))
{
}

void OncePerTurn::request()
{
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(this, &OncePerTurn::flush, Qt::QueuedConnection);
}

void OncePerTurn::flush()
{
    if (!m_pending)
        return;
    m_pending = false;
    m_work();
}
