/*
 * Lets a screen run with no link behind it, so that a test can read back what the screen asked
 * for. The command overrides hand their name and arguments to record(), which appends one line to
 * calls, and callsOf() filters those lines by operation. Connection state is not simulated:
 * isServerConnected() reports whatever the test put in serverConnected. Schedules are also kept
 * whole, because their line carries only part of them.
 */
#pragma once

#include "link/LinkEngine.h"

#include <QStringList>

// A LinkEngine for screen tests: records each call by its operation name
// and its arguments, joined by spaces (rooms by MAC, byte arrays in upper-case
// hexadecimal), and sends nothing.
class RecordingLinkEngine : public LinkEngine
{
public:
    QStringList calls;
    // Set by the test alone: connectToKivoServer() is recorded but leaves this as it was.
    bool serverConnected = false;

    // The recorded calls of one operation.
    QStringList callsOf(const QString &operation) const
    {
        QStringList found;
        // The space after the name keeps longer names out: "send7" does not match
        // "send77CommandFrame 01 0", while "connectHosts" matches "connectHosts 3000".
        for (const QString &call : calls)
            if (call == operation || call.startsWith(operation + QLatin1Char(' ')))
                found << call;
        return found;
    }

    void send41CommandFrame() override { record("send41CommandFrame"); }
    void connectToKivoServer() override { record("connectToKivoServer"); }
    void sendF3CommandFrame() override { record("sendF3CommandFrame"); }
    bool isServerConnected() const override { return serverConnected; }
    void connectHosts(int timeoutMs) override { record("connectHosts", {QString::number(timeoutMs)}); }

    void send7BCommandFrame() override { record("send7BCommandFrame"); }
    void send7ECommandFrame(const KivoDevice &room) override { record("send7ECommandFrame", {room.MAC}); }
    void send77CommandFrame(const QByteArray &payload, int forGroup) override
    {
        record("send77CommandFrame", {hex(payload), QString::number(forGroup)});
    }
    void send51CommandFrame(const KivoDevice &room, int offset, const QByteArray &data) override
    {
        // Empty data still counts as an argument, so its line ends with a space after the offset.
        record("send51CommandFrame", {room.MAC, QString::number(offset), hex(data)});
    }
    void send52CommandFrame(const KivoDevice &room, const QByteArray &data) override
    {
        record("send52CommandFrame", {room.MAC, hex(data)});
    }
    void send55CommandFrame(const KivoDevice &room, int offset, int length) override
    {
        record("send55CommandFrame", {room.MAC, QString::number(offset), QString::number(length)});
    }

    void send01CommandFrame(const QString &user, const QString &withPassword) override
    {
        record("send01CommandFrame", {user, withPassword});
    }
    void send02CommandFrame(const QString &user, const QString &withPassword, const QStringList &andMac) override
    {
        // Commas keep the MACs together as one argument: MACs A and B give "send02CommandFrame
        // user pwd A,B".
        record("send02CommandFrame", {user, withPassword, andMac.join(QLatin1Char(','))});
    }
    void send0ECommandFrame(const QString &user, const QString &withPassword) override
    {
        record("send0ECommandFrame", {user, withPassword});
    }
    void send0FCommandFrame(const QString &oldUser, const QString &newUser, const QString &withPwd) override
    {
        record("send0FCommandFrame", {oldUser, newUser, withPwd});
    }
    void send09CommandFrame(const QString &user, const QString &withNew) override
    {
        record("send09CommandFrame", {user, withNew});
    }
    void send0CCommandFrame(const QString &mac) override { record("send0CCommandFrame", {mac}); }
    void send0BCommandFrame(const QString &user, const QString &withPassword, const QString &andMac) override
    {
        record("send0BCommandFrame", {user, withPassword, andMac});
    }
    void send0DCommandFrame(const QString &user, const QString &withPassword, const QString &andMac) override
    {
        record("send0DCommandFrame", {user, withPassword, andMac});
    }
    void bindUserHosts(const QStringList &macs) override { record("bindUserHosts", {macs.join(QLatin1Char(','))}); }

    void send47CommandFrame() override { record("send47CommandFrame"); }
    bool send48CommandFrame(const SetupFrames::WifiSetup &) override
    {
        // The setup is left out of the line and the answer is true whatever it holds, so a test
        // sees only that the call was made.
        record("send48CommandFrame");
        return true;
    }
    void getWifiHostTime() override { record("getWifiHostTime"); }

    // Schedules as the screens handed them over, in order.
    QList<ScheduleMold> scheduleWrites;
    void send78CommandFrame(int manageType, const ScheduleMold &andScheduleInfo) override
    {
        // The line holds only the type and the name; the full copy goes to scheduleWrites, where
        // entry n belongs to the n-th recorded send78CommandFrame.
        record("send78CommandFrame", {QString::number(manageType), andScheduleInfo.name});
        scheduleWrites << andScheduleInfo;
    }
    void send79CommandFrame() override { record("send79CommandFrame"); }

private:
    static QString hex(const QByteArray &bytes) { return QString::fromLatin1(bytes.toHex().toUpper()); }
    void record(const char *operation, const QStringList &arguments = {})
    {
        // Without arguments the line is the bare name, with no trailing space. Spaces inside an
        // argument are not escaped, so compare whole lines rather than splitting them.
        calls << (QStringList{QString::fromLatin1(operation)} + arguments).join(QLatin1Char(' '));
    }
};
