/*
 * Collects Qt's log messages for a test and gives it a fresh working database. Both helpers change
 * process-wide state in the constructor and undo it in the destructor, so only one of each should
 * live at a time.
 */
#include "LegacyFixtures.h"

#include <QLoggingCategory>
#include <QTest>

namespace {
// A Qt message handler is a plain function without a context argument, so the static handler finds
// its object through this pointer.
LogCapture *g_capture = nullptr;
}

LogCapture::LogCapture()
{
    g_capture = this;
    QLoggingCategory::setFilterRules(QStringLiteral("kivo.legacy.*.debug=true"));
    m_previous = qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture()
{
    // The handler is put back before the pointer is cleared, so messages reach the earlier handler
    // again from here on.
    qInstallMessageHandler(m_previous);
    QLoggingCategory::setFilterRules({});
    g_capture = nullptr;
}

bool LogCapture::anyContains(const QString &text) const
{
    return std::any_of(m_lines.cbegin(), m_lines.cend(), [&](const QString &line) { return line.contains(text); });
}

void LogCapture::handler(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (g_capture)
        g_capture->m_lines.append(message);
}

LegacyEnvironment::LegacyEnvironment()
{
    LegacyState::shared().reset();
    databaseFile = DatabaseHelper().initialDatabase();
    DatabaseHelper::setDatabasePath(databaseFile);
}

LegacyEnvironment::~LegacyEnvironment()
{
    LegacyState::shared().reset();
}
