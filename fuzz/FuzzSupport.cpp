#include "FuzzSupport.h"

#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QNetworkProxy>

#include <cstdlib>

namespace Fuzz {

namespace {

QString g_scratch;

void dropMessage(QtMsgType, const QMessageLogContext &, const QString &) {}

void removeScratch()
{
    if (!g_scratch.isEmpty())
        QDir(g_scratch).removeRecursively();
}

} // namespace

void initialize(const char *targetName, Application application)
{
    static int argc = 1;
    static char *argv[] = {const_cast<char *>(targetName), nullptr};
    // The application object lives until the process ends.
    if (application == Application::Gui) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    } else {
        new QCoreApplication(argc, argv);
    }

    // Off before any category is asked, so that no message is even formatted.
    QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
    qInstallMessageHandler(dropMessage);

    const QFileInfo memory(QStringLiteral("/dev/shm"));
    const QString base = memory.isDir() && memory.isWritable() ? memory.filePath() : QDir::tempPath();
    g_scratch = QStringLiteral("%1/kivo-%2-%3").arg(base, QString::fromLatin1(targetName)).arg(QCoreApplication::applicationPid());
    QDir(g_scratch).removeRecursively();
    require(QDir().mkpath(g_scratch + QStringLiteral("/Documents")));
    std::atexit(removeScratch);

    // Sockets connect where they are told, never through a proxy of the
    // environment (the targets that connect do so on 127.0.0.1 only).
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);

    SettingsStore::setFilePath(g_scratch + QStringLiteral("/kivo.ini"));
    SettingsStore::setDocumentsDirectory(g_scratch + QStringLiteral("/Documents"));
}

QString scratchDirectory()
{
    return g_scratch;
}

void fail()
{
    __builtin_trap();
}

void runQueuedEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QByteArray Input::bytes(std::size_t count)
{
    const std::size_t n = std::min(count, remaining());
    const QByteArray out(reinterpret_cast<const char *>(m_data + m_at), qsizetype(n));
    m_at += n;
    return out;
}

} // namespace Fuzz

// AddressSanitizer keeps a stack for every allocation and release, for its
// reports. Its fast unwinder follows frame pointers, which Debian's Qt is
// built without: past the first two frames it reads whatever that register
// holds, nearly every such stack is new, and its store grew without end (by
// millions of stacks, hundreds of megabytes, in minutes). Two frames are
// what it can tell; for whole stacks, run the crashing input again with
// ASAN_OPTIONS=malloc_context_size=30:fast_unwind_on_malloc=0.
extern "C" const char *__asan_default_options()
{
    return "malloc_context_size=2";
}
