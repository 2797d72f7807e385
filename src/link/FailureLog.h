#pragma once

#include <QSet>
#include <QString>

// Says each failure once: a subject (a destination, a list at its limit)
// that keeps failing is logged the first time only, until it recovers.
class FailureLog
{
public:
    // True the first time the subject fails since it last recovered: log it then.
    bool failed(const QString &subject);
    // True when the subject had failed: log that it works again.
    bool recovered(const QString &subject);
    bool isFailing(const QString &subject) const { return m_failing.contains(subject); }
    void clear() { m_failing.clear(); }

private:
    // Subjects come from the network: past this many, start over (some
    // failures are said once more) rather than grow.
    static constexpr qsizetype kMaxSubjects = 256;
    QSet<QString> m_failing;
};
