#pragma once

#include "platform/TimerService.h"

#include <QList>
#include <QLoggingCategory>
#include <QStringList>

// Collects what the link writes to its log categories (kivo.link and
// kivo.link.frames, traces included) while it lives, so that tests can see
// which frames were dispatched, which connects were made and what the log
// shows of them.
class LinkLog
{
public:
    LinkLog()
    {
        s_current = this;
        QLoggingCategory::setFilterRules(QStringLiteral("kivo.link.debug=true\nkivo.link.frames.debug=true"));
        m_previous = qInstallMessageHandler(&LinkLog::handle);
    }
    ~LinkLog()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules({});
        s_current = nullptr;
    }
    LinkLog(const LinkLog &) = delete;
    LinkLog &operator=(const LinkLog &) = delete;

    const QStringList &lines() const { return m_lines; }
    // The lines that start with prefix, without it.
    QStringList lines(const QString &prefix) const
    {
        QStringList matching;
        for (const QString &line : m_lines)
            if (line.startsWith(prefix))
                matching << line.mid(prefix.size());
        return matching;
    }
    // When each line that starts with prefix was logged, on the timer service's clock.
    QList<qint64> times(const QString &prefix) const
    {
        QList<qint64> found;
        for (qsizetype i = 0; i < m_lines.size(); ++i)
            if (m_lines.at(i).startsWith(prefix))
                found << m_times.at(i);
        return found;
    }
    void clear()
    {
        m_lines.clear();
        m_times.clear();
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (s_current && context.category
            && (qstrcmp(context.category, "kivo.link") == 0 || qstrcmp(context.category, "kivo.link.frames") == 0)) {
            s_current->m_lines << message;
            s_current->m_times << TimerService::instance().now();
        }
        if (s_current && s_current->m_previous)
            s_current->m_previous(type, context, message);
    }

    static inline LinkLog *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    QStringList m_lines;
    QList<qint64> m_times;
};
