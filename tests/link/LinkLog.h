#pragma once

#include <QLoggingCategory>
#include <QStringList>

// Collects what the link writes to its log category while it lives, so that
// tests can see which frames were dispatched and what the log shows of them.
class LinkLog
{
public:
    LinkLog()
    {
        s_current = this;
        QLoggingCategory::setFilterRules(QStringLiteral("kivo.link.debug=true"));
        m_previous = qInstallMessageHandler(&LinkLog::handle);
    }
    ~LinkLog()
    {
        qInstallMessageHandler(m_previous);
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
    void clear() { m_lines.clear(); }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (s_current && qstrcmp(context.category, "kivo.link") == 0)
            s_current->m_lines << message;
        if (s_current && s_current->m_previous)
            s_current->m_previous(type, context, message);
    }

    static inline LinkLog *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    QStringList m_lines;
};
