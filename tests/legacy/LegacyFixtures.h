#pragma once

#include "legacy/DatabaseHelper.h"
#include "legacy/LegacyInterfaces.h"
#include "legacy/LegacyState.h"
#include "platform/LocalMacSource.h"
#include "support/TestSupport.h"

#include <QList>
#include <QStringList>

#include <optional>

// A hardware address that the test chooses (or none).
struct FakeMacSource : LocalMacSource
{
    std::optional<QByteArray> address;
    std::optional<QByteArray> hardwareAddress() override { return address; }
};

// Records what the engine writes, so tests compare the bytes.
struct RecordingSocket : LegacyStreamSocket
{
    struct Write
    {
        QByteArray data;
        double timeout;
        long tag;
    };
    QList<Write> writes;
    QList<long> readTags;
    void writeData(const QByteArray &data, double timeout, long tag) override { writes.append({data, timeout, tag}); }
    void readData(double, long tag) override { readTags.append(tag); }
};

struct RecordingDatagramSocket : LegacyDatagramSocket
{
    struct Datagram
    {
        QByteArray data;
        QString host;
        quint16 port;
        double timeout;
        long tag;
    };
    QList<Datagram> sent;
    void sendData(const QByteArray &data, const QString &host, quint16 port, double timeout, long tag) override
    {
        sent.append({data, host, port, timeout, tag});
    }
};

struct RecordingOverlay : LegacyStatusOverlay
{
    QStringList shown; // "busy:...", "success:...", "error:...", "dismiss"
    void showBusy(const QString &status) override { shown.append("busy:" + status); }
    void showSuccess(const QString &status) override { shown.append("success:" + status); }
    void showError(const QString &status, double seconds) override
    {
        shown.append(QStringLiteral("error:%1 %2").arg(status).arg(seconds));
    }
    void dismiss() override { shown.append("dismiss"); }
};

// Every message logged while it lives, the earlier engine's traces switched on.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    const QStringList &lines() const { return m_lines; }
    bool contains(const QString &line) const { return m_lines.contains(line); }
    bool anyContains(const QString &text) const;
    void clear() { m_lines.clear(); }

private:
    static void handler(QtMsgType, const QMessageLogContext &, const QString &message);
    QStringList m_lines;
    QtMessageHandler m_previous;
};

// A test's own working copy of the initial device database, made from the
// compiled-in resource, with the process-wide state of the earlier link reset.
class LegacyEnvironment
{
public:
    LegacyEnvironment();
    ~LegacyEnvironment();

    TestEnvironment env;
    QString databaseFile;
};
