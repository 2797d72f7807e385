#pragma once

#include "link/LinkReply.h"
#include "model/KivoDevice.h"
#include "model/ScheduleMold.h"
#include "model/WifiSetup.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// What screens and start-up ask of the controller link. The engine
// (ProtocolCommonV2) implements it; screen tests record what is sent. A
// request whose answer someone may wait for returns its reply (LinkReply):
// the engine gives it its own answer, whoever else is waiting, and ends it
// when the answer cannot come. Answers are also posted as notifications,
// for the observers of their kind.
class LinkEngine
{
public:
    virtual ~LinkEngine() = default;

    // Discovery broadcast 0x41; every controller that answers is added to
    // hostList and connected.
    virtual void send41CommandFrame() = 0;
    // Opens a new relay connection (counted in serverConnectAttempts).
    virtual void connectToKivoServer() = 0;
    // Heartbeat 0xF3 to every controller in hostList.
    virtual void sendF3CommandFrame() = 0;
    // Whether the relay connection is open (the one question screens ask of a
    // connection, before they send a relay account frame).
    virtual bool isServerConnected() const = 0;
    // Asks every controller of hostList to connect, each within timeoutMs;
    // a connection that is open or opening is left as it is.
    virtual void connectHosts(int timeoutMs) = 0;

    // Rooms and groups. Answers: "51Command" then "70Command" {"DeviceMAC"}
    // for a set, "55Command" {"ReceivedData"} for a read, "77Command" per
    // controller for a group command, "7BCommand" per device list,
    // "7ECommand" {"ReceivedData"} for a deletion.
    // Device lists of every controller: answered by the first list.
    virtual LinkReplyPtr send7BCommandFrame() = 0;
    // Deletes the room from its controller (refused when it was not deleted).
    virtual LinkReplyPtr send7ECommandFrame(const KivoDevice &room) = 0;
    // The payload (0x51 0x01, parameter number, value) for every room of the
    // group on every controller; group 0: all rooms. Answered by the first
    // controller that acknowledges.
    virtual LinkReplyPtr send77CommandFrame(const QByteArray &payload, int forGroup) = 0;
    // The group command that sets one parameter of the room block (offset) to value.
    LinkReplyPtr send77CommandFrame(int offset, int value, int forGroup);
    // Values for the parameters offset, offset + 1, ... of the room; answered by the room.
    virtual LinkReplyPtr send51CommandFrame(const KivoDevice &room, int offset, const QByteArray &data) = 0;
    // (offset, value) pairs for the room (CommandPairs::fromDictionary).
    virtual void send52CommandFrame(const KivoDevice &room, const QByteArray &data) = 0;
    virtual void send55CommandFrame(const KivoDevice &room, int offset, int length) = 0;

    // Relay account frames (password arguments are MD5 digests). Answers:
    // "02Command", "0ECommand", "0FCommand", "09Command", "0CCommand",
    // "0BCommand", "0DCommand", "BindingFailure", or a text in the status
    // overlay. The relay's answers name no request: registration, password,
    // binding, unbinding, the user of a controller and the user name go out
    // one at a time, a later one when the one before it has ended.
    virtual LinkReplyPtr send01CommandFrame(const QString &user, const QString &withPassword) = 0;
    virtual LinkReplyPtr send02CommandFrame(const QString &user, const QString &withPassword, const QStringList &andMac) = 0;
    virtual LinkReplyPtr send0ECommandFrame(const QString &user, const QString &withPassword) = 0;
    virtual LinkReplyPtr send0FCommandFrame(const QString &oldUser, const QString &newUser, const QString &withPwd) = 0;
    virtual LinkReplyPtr send09CommandFrame(const QString &user, const QString &withNew) = 0;
    virtual LinkReplyPtr send0CCommandFrame(const QString &mac) = 0;
    virtual LinkReplyPtr send0BCommandFrame(const QString &user, const QString &withPassword, const QString &andMac) = 0;
    virtual LinkReplyPtr send0DCommandFrame(const QString &user, const QString &withPassword, const QString &andMac) = 0;

    // The account's controllers by MAC, in order: userHostList becomes a relay
    // proxy for each; hostList the controller seen on the local network where
    // there is one (now bound), else the proxy. The relay's 0x0E answer and
    // the offline login end so.
    virtual void bindUserHosts(const QStringList &macs) = 0;

    // Controller set-up, to the first controller of hostList: "47Command" per
    // network it sees; "48Command" once the settings are written. Not sent
    // when there is no controller or the settings cannot be sent as given
    // (a name or password too long for its count byte, a password that is
    // not ASCII, a bad static address).
    virtual void send47CommandFrame() = 0;
    virtual LinkReplyPtr send48CommandFrame(const WifiSetup &setup) = 0;
    // Sets every controller's clock to the local time now ("51Command").
    virtual LinkReplyPtr getWifiHostTime() = 0;

    // Schedules: manage type ScheduleManage::Add adds (one operation every
    // 2.0 s, kScheduleOperationIntervalMs; "78Command" per record stored;
    // answered by the first record stored), ScheduleManage::Delete deletes
    // every record of the schedule's name. A schedule being added carries
    // the record number ScheduleManage::NewRecord.
    static constexpr int kScheduleOperationIntervalMs = 2000;
    virtual LinkReplyPtr send78CommandFrame(int manageType, const ScheduleMold &andScheduleInfo) = 0;
    // Every controller's records: "79Command" {"schedule": ScheduleMoldPtr} each.
    virtual void send79CommandFrame() = 0;
};
