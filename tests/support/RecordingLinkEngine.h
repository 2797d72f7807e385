#pragma once

#include "model/SharedState.h"
#include "platform/NotificationCenter.h"
#include "support/TestEngine.h"

#include <QStringList>

// The engine as screen tests see it: the real engine on the process's shared
// state, whose frames are recorded instead of written. Each call of an
// operation is recorded by its name and arguments, joined by spaces (rooms by
// MAC, byte arrays in upper-case hexadecimal); the frames it builds then owe
// their answers as on a real connection (a room's frames the connection of
// its controller, even one never opened), and deliver() brings an answer in
// on the connection it would arrive on at run time. Opening connections and
// discovery are only recorded.
class RecordingLinkEngine : public TestEngine
{
public:
    RecordingLinkEngine() : TestEngine(SharedState::shared(), NotificationCenter::defaultCenter()) { offline = true; }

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

    // One whole frame from a controller or the relay (source address all
    // zeros), dispatched by its function code on the connection of the
    // controller it comes from, or of the room's controller (none for a
    // source the lists do not know); relay frames on the relay connection,
    // made when there is none.
    void deliver(const QByteArray &frame);

    void send41CommandFrame() override { record("send41CommandFrame"); }
    void connectToKivoServer() override { record("connectToKivoServer"); }
    void sendF3CommandFrame() override { record("sendF3CommandFrame"); }
    bool isServerConnected() const override { return serverConnected; }
    void connectHosts(int timeoutMs) override { record("connectHosts", {QString::number(timeoutMs)}); }

    LinkReplyPtr send7BCommandFrame() override
    {
        record("send7BCommandFrame");
        return ProtocolCommonV2::send7BCommandFrame();
    }
    LinkReplyPtr send7ECommandFrame(const KivoDevice &room) override
    {
        record("send7ECommandFrame", {room.MAC});
        return ProtocolCommonV2::send7ECommandFrame(room);
    }
    using LinkEngine::send77CommandFrame;
    LinkReplyPtr send77CommandFrame(const QByteArray &payload, int forGroup) override
    {
        record("send77CommandFrame", {hex(payload), QString::number(forGroup)});
        return ProtocolCommonV2::send77CommandFrame(payload, forGroup);
    }
    LinkReplyPtr send51CommandFrame(const KivoDevice &room, int offset, const QByteArray &data) override
    {
        record("send51CommandFrame", {room.MAC, QString::number(offset), hex(data)});
        return ProtocolCommonV2::send51CommandFrame(room, offset, data);
    }
    void send52CommandFrame(const KivoDevice &room, const QByteArray &data) override
    {
        record("send52CommandFrame", {room.MAC, hex(data)});
        ProtocolCommonV2::send52CommandFrame(room, data);
    }
    void send55CommandFrame(const KivoDevice &room, int offset, int length) override
    {
        record("send55CommandFrame", {room.MAC, QString::number(offset), QString::number(length)});
        ProtocolCommonV2::send55CommandFrame(room, offset, length);
    }

    LinkReplyPtr send01CommandFrame(const QString &user, const QString &withPassword) override
    {
        record("send01CommandFrame", {user, withPassword});
        return relay([&] { return ProtocolCommonV2::send01CommandFrame(user, withPassword); });
    }
    LinkReplyPtr send02CommandFrame(const QString &user, const QString &withPassword, const QStringList &andMac) override
    {
        record("send02CommandFrame", {user, withPassword, andMac.join(QLatin1Char(','))});
        return relay([&] { return ProtocolCommonV2::send02CommandFrame(user, withPassword, andMac); });
    }
    LinkReplyPtr send0ECommandFrame(const QString &user, const QString &withPassword) override
    {
        record("send0ECommandFrame", {user, withPassword});
        return relay([&] { return ProtocolCommonV2::send0ECommandFrame(user, withPassword); });
    }
    LinkReplyPtr send0FCommandFrame(const QString &oldUser, const QString &newUser, const QString &withPwd) override
    {
        record("send0FCommandFrame", {oldUser, newUser, withPwd});
        return relay([&] { return ProtocolCommonV2::send0FCommandFrame(oldUser, newUser, withPwd); });
    }
    LinkReplyPtr send09CommandFrame(const QString &user, const QString &withNew) override
    {
        record("send09CommandFrame", {user, withNew});
        return relay([&] { return ProtocolCommonV2::send09CommandFrame(user, withNew); });
    }
    LinkReplyPtr send0CCommandFrame(const QString &mac) override
    {
        record("send0CCommandFrame", {mac});
        return relay([&] { return ProtocolCommonV2::send0CCommandFrame(mac); });
    }
    LinkReplyPtr send0BCommandFrame(const QString &user, const QString &withPassword, const QString &andMac) override
    {
        record("send0BCommandFrame", {user, withPassword, andMac});
        return relay([&] { return ProtocolCommonV2::send0BCommandFrame(user, withPassword, andMac); });
    }
    LinkReplyPtr send0DCommandFrame(const QString &user, const QString &withPassword, const QString &andMac) override
    {
        record("send0DCommandFrame", {user, withPassword, andMac});
        return relay([&] { return ProtocolCommonV2::send0DCommandFrame(user, withPassword, andMac); });
    }
    void bindUserHosts(const QStringList &macs) override { record("bindUserHosts", {macs.join(QLatin1Char(','))}); }

    void send47CommandFrame() override
    {
        record("send47CommandFrame");
        ProtocolCommonV2::send47CommandFrame();
    }
    LinkReplyPtr send48CommandFrame(const WifiSetup &setup) override
    {
        record("send48CommandFrame");
        return ProtocolCommonV2::send48CommandFrame(setup);
    }
    LinkReplyPtr getWifiHostTime() override
    {
        record("getWifiHostTime");
        return ProtocolCommonV2::getWifiHostTime();
    }

    // Schedules as the screens handed them over, in order.
    QList<ScheduleMold> scheduleWrites;
    LinkReplyPtr send78CommandFrame(int manageType, const ScheduleMold &andScheduleInfo) override
    {
        record("send78CommandFrame", {QString::number(manageType), andScheduleInfo.name});
        scheduleWrites << andScheduleInfo;
        return ProtocolCommonV2::send78CommandFrame(manageType, andScheduleInfo);
    }
    void send79CommandFrame() override
    {
        record("send79CommandFrame");
        ProtocolCommonV2::send79CommandFrame();
    }

private:
    static QString hex(const QByteArray &bytes) { return QString::fromLatin1(bytes.toHex().toUpper()); }
    void record(const char *operation, const QStringList &arguments = {})
    {
        calls << (QStringList{QString::fromLatin1(operation)} + arguments).join(QLatin1Char(' '));
    }
    // Relay frames go on the relay connection: one is made when there is none.
    void ensureRelay();
    template <class Send>
    LinkReplyPtr relay(Send send)
    {
        ensureRelay();
        return send();
    }
};
