#pragma once

#include "link/RoomFrames.h"
#include "link/SetupFrames.h"
#include "model/KivoDevice.h"
#include "model/ScheduleMold.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// What screens and start-up ask of the controller link. The engine
// (ProtocolCommonV2) implements it; screen tests use a recording fake. Every
// operation only queues bytes: results arrive as notifications.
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

    // Rooms and groups. Answers: "51Command" then "70Command" {"DeviceMAC"}
    // for a set, "55Command" {"ReceivedData"} for a read, "77Command" per
    // controller for a group command, "7BCommand" per device list,
    // "7ECommand" {"ReceivedData"} for a deletion.
    virtual void send7BCommandFrame() = 0; // device list of every controller
    virtual void send7ECommandFrame(const KivoDevice &room) = 0; // delete the room from its controller
    // The payload (0x51 0x01, parameter number, value; RoomFrames::groupPayload)
    // for every room of the group on every controller; group 0: all rooms.
    virtual void send77CommandFrame(const QByteArray &payload, int forGroup) = 0;
    // The group command that sets one parameter of the room block (offset) to value.
    void send77CommandFrame(int offset, int value, int forGroup)
    {
        send77CommandFrame(RoomFrames::groupPayload(offset, value), forGroup);
    }
    // Values for the parameters offset, offset + 1, ... of the room.
    virtual void send51CommandFrame(const KivoDevice &room, int offset, const QByteArray &data) = 0;
    // (offset, value) pairs for the room (CommandPairs::fromDictionary).
    virtual void send52CommandFrame(const KivoDevice &room, const QByteArray &data) = 0;
    virtual void send55CommandFrame(const KivoDevice &room, int offset, int length) = 0;

    // Relay account frames (password arguments are MD5 digests). Answers:
    // "02Command", "0ECommand", "0FCommand", "09Command", "0CCommand",
    // "0BCommand", "0DCommand", "BindingFailure", or a text in the status overlay.
    virtual void send01CommandFrame(const QString &user, const QString &withPassword) = 0;
    virtual void send02CommandFrame(const QString &user, const QString &withPassword, const QStringList &andMac) = 0;
    virtual void send0ECommandFrame(const QString &user, const QString &withPassword) = 0;
    virtual void send0FCommandFrame(const QString &oldUser, const QString &newUser, const QString &withPwd) = 0;
    virtual void send09CommandFrame(const QString &user, const QString &withNew) = 0;
    virtual void send0CCommandFrame(const QString &mac) = 0;
    virtual void send0BCommandFrame(const QString &user, const QString &withPassword, const QString &andMac) = 0;
    virtual void send0DCommandFrame(const QString &user, const QString &withPassword, const QString &andMac) = 0;

    // The account's controllers by MAC, in order: userHostList becomes a relay
    // proxy for each; hostList the controller seen on the local network where
    // there is one (now bound), else the proxy. The relay's 0x0E answer and
    // the offline login end so.
    virtual void bindUserHosts(const QStringList &macs) = 0;

    // Controller set-up, to the first controller of hostList: "47Command" per
    // network it sees; "48Command" once the settings are written. false (and
    // nothing sent) when there is no controller or the settings cannot be
    // sent as given (non-ASCII name or password, a bad static address).
    virtual void send47CommandFrame() = 0;
    virtual bool send48CommandFrame(const SetupFrames::WifiSetup &setup) = 0;
    // Sets every controller's clock to the local time now ("51Command").
    virtual void getWifiHostTime() = 0;

    // Schedules: manage type 0 adds (one operation every 2.0 s; "78Command"
    // per record stored), 2 deletes every record of the schedule's name.
    virtual void send78CommandFrame(int manageType, const ScheduleMold &andScheduleInfo) = 0;
    // Every controller's records: "79Command" {"schedule": ScheduleMoldPtr} each.
    virtual void send79CommandFrame() = 0;
};
