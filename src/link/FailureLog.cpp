/*
 * Keeps failing subjects in a set, so each call returns true only when it changes a subject's
 * state.
 */
#include "link/FailureLog.h"

bool FailureLog::failed(const QString &subject)
{
    if (m_failing.contains(subject))
        return false;
    // Reached only by a new subject, so repeated failures never empty a full set.
    if (m_failing.size() >= kMaxSubjects)
        m_failing.clear();
    m_failing.insert(subject);
    return true;
}

bool FailureLog::recovered(const QString &subject)
{
    return m_failing.remove(subject);
}
