#pragma once

#include "link/ConnectionPacer.h"
#include "link/FailureLog.h"
#include "link/LinkEngine.h"
#include "link/ReplyBook.h"
#include "model/SharedState.h"
#include "platform/NotificationCenter.h"
#include "platform/TimerService.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

class LinkSocket;
class QUdpSocket;
namespace Discovery {
struct Answer;
}
namespace RoomFrames {
struct DeviceList;
}

// The engine of the controller link: the one object that owns every
// connection (controllers, the relay server, discovery), builds and writes
// frames, cuts what arrives into frames and dispatches each accepted frame by
// its function code. It works on a SharedState and posts on a
// NotificationCenter, both given at construction (the process-wide ones for
// sharedProtocol(), private ones in tests). Main thread only.
//
// Everything the network can make it keep is bounded (LinkLimits): past a
// limit an answer is ignored and said once in the log, until the list is
// under its limit again.
class ProtocolCommonV2 : public QObject, public LinkEngine
{
    Q_OBJECT

public:
    explicit ProtocolCommonV2(SharedState &state = SharedState::shared(),
                              NotificationCenter &notifications = NotificationCenter::defaultCenter(),
                              QObject *parent = nullptr);
    ~ProtocolCommonV2() override;

    // The engine of the process, made on first use. It is never destroyed;
    // the application calls shutDown() before the platform goes.
    static ProtocolCommonV2 &sharedProtocol();

    // Ends every connection of the link while the services it uses still
    // exist: held connects and the discovery window stop, the discovery socket
    // goes, and the shared state lets go of every controller, room and socket.
    // Sockets are gone when it returns. The engine can start again afterwards.
    void shutDown();

    SharedState &state() const { return m_state; }
    NotificationCenter &notifications() const { return m_notifications; }

    // ---- Discovery, relay connection, heartbeat ----------------------------

    // Sends the discovery frame to Config::discoveryAddress() and port from a
    // new discovery socket (the previous one stops receiving). Nothing is sent
    // when the address is empty (not configured) or not an IPv4 address.
    // Answers are taken for one heartbeat period (LinkLimits::kDiscoveryWindowMs);
    // then the discovery socket closes.
    void send41CommandFrame() override;
    static QByteArray get41CommandFrame();
    // One datagram from the discovery socket. A valid answer (see Discovery)
    // for a new controller appends it to hostList and connects it; an answer
    // for a controller already in hostList (same MAC) updates its address and
    // reconnects when the address changed. An answer naming the address and
    // port of another controller of hostList is ignored (one entry per
    // destination), and so is a new controller once hostList is full.
    void parse41CommandFrame(const QByteArray &datagram, const QHostAddress &sender);
    bool isDiscovering() const;

    // Replaces serverSocket by a new socket connected to the relay server and
    // counts the attempt in serverConnectAttempts. With no relay server
    // configured the new socket stays closed and nothing is counted.
    void connectToKivoServer() override;
    bool isServerConnected() const override;

    void sendF3CommandFrame() override;
    static QByteArray getF3CommandFrame(const QString &mac);

    // Posts name (no user information) when every controller in hostList has
    // answered (response set), and then clears every response; does nothing
    // while one has not.
    void postNotification(const QString &name);

    // ---- Connections --------------------------------------------------------
    // Every connect of the link goes through connectSocket(), so the
    // reconnect rate limit (ConnectionPacer: one attempt per destination, host
    // and port, every 3.0 s, whichever socket makes it) holds for all of them:
    // discovery, connectToKivoServer(), and start-up's reconnect passes, which
    // call connectHost() for each controller and reconnectToKivoServer() for
    // the relay. A connect that the limit holds back is made as soon as it
    // allows (one pending connect per socket, the latest target wins).
    // Connected and closed sockets are answered as the link requires: an open
    // connection resets serverConnectAttempts; a close posts "ConnectTimeout",
    // or shows the alert "连接断开，请重新登陆" once more than 3 relay attempts
    // have failed in a row. A destination that cannot be reached is logged
    // once, and once more when it answers again.

    // A new socket whose events the engine handles; every socket of the link
    // comes from here.
    std::shared_ptr<LinkSocket> createSocket();
    // Returns false when the connect is refused: socket connected or
    // connecting, empty host, port 0. timeoutMs > 0 bounds the connect.
    bool connectSocket(const std::shared_ptr<LinkSocket> &socket, const QString &host, quint16 port,
                       int timeoutMs = 0);
    // host.socket to host.IP and host.port (decimal text).
    bool connectHost(const KivoWiFiHost &host, int timeoutMs = 0);
    void connectHosts(int timeoutMs) override;
    // Reconnects the current serverSocket object to the relay server without
    // counting an attempt; nothing happens while it is connected or when no
    // relay server is configured.
    bool reconnectToKivoServer(int timeoutMs = 0);

    // ---- Frames -------------------------------------------------------------

    // Writes a built frame on the connection and logs it (FrameLog). An empty
    // frame (a builder refused) or a connection that is not open sends nothing.
    bool sendFrame(LinkSocket *connection, const QByteArray &frame, int tag);

    // ---- Replies --------------------------------------------------------------
    // A request someone may wait for is one LinkReply; each frame of it that
    // goes out owes one answer on its connection (see ReplyBook), answered by
    // subject (the room or controller that answers; empty for the relay's
    // account answers). Every owed answer ends: answered or refused by the
    // frame that arrives for it, aborted when its connection closes, is
    // destroyed or (the relay connection) replaced, given up after
    // LinkReply::kGiveUpMs. An answer that nothing owes changes nothing and
    // posts nothing; it is said once in the log per function code.

    // What the book owes now (tests and tools).
    const ReplyBook &replies() const { return m_replies; }
    // Bytes that arrived on a connection: cut into frames with the
    // connection's own Cutter (cleared when it closes), each frame dispatched
    // where it lies. Bytes that arrive on the same connection while its frames
    // are being dispatched are cut after them.
    void receiveBytes(const LinkSocket *connection, QByteArrayView bytes);
    // Dispatches one frame by its function code. Frames that fail the
    // acceptance test and unknown codes are dropped; relay account answers
    // count only when they arrive on the current relay connection.
    void dispatchFrame(const LinkSocket *connection, QByteArrayView frame);

    // The connection that carries a controller's frames: its own, or for a
    // relay proxy the current relay connection, whichever relay connection
    // the proxy was made with.
    LinkSocket *connectionFor(const KivoWiFiHost &host) const;
    bool sendToController(const KivoWiFiHost &host, const QByteArray &frame, int tag);
    // On the connection of the room's controller; nothing for a room without one.
    bool sendToRoom(const KivoDevice &room, const QByteArray &frame, int tag);

    // ---- Handlers of accepted frames, by function code ------------------------
    // Each receives one whole accepted frame, as a view of the bytes where
    // they arrived, and reads it through a Frame::Reader, ignoring the frame
    // on any overrun. A handler copies what it keeps.

    void parse7CCommandFrame(const LinkSocket *from, QByteArrayView frame); // nothing is done
    void parseF3CommandFrame(const LinkSocket *from, QByteArrayView frame); // heartbeat answer: nothing is done

    // ---- Rooms and groups (ProtocolRoomFrames.cpp) ----------------------------
    // Sets (0x51, 0x52), reads (0x55) and reports (0x70) of the room parameter
    // block, group commands (0x77), device lists (0x7B), names (0x7D) and
    // deletions (0x7E). Builders return an empty frame, and senders send
    // nothing, when the frame cannot be built as asked (see RoomFrames).

    LinkReplyPtr send7BCommandFrame() override;
    static QByteArray get7BCommandFrame(const QString &mac);
    LinkReplyPtr send7ECommandFrame(const KivoDevice &room) override;
    static QByteArray get7ECommandFrame(const KivoDevice &room);
    LinkReplyPtr send77CommandFrame(const QByteArray &payload, int forGroup) override;
    using LinkEngine::send77CommandFrame;
    static QByteArray get77CommandFrame(const QString &mac, const QByteArray &append, int forGroup);
    LinkReplyPtr send51CommandFrame(const KivoDevice &room, int offset, const QByteArray &data) override;
    static QByteArray get51CommandFrame(const KivoDevice &room, int offset, const QByteArray &data);
    void send52CommandFrame(const KivoDevice &room, const QByteArray &data) override;
    static QByteArray get52CommandFrame(const KivoDevice &room, const QByteArray &data);
    void send55CommandFrame(const KivoDevice &room, int offset, int length) override;
    static QByteArray get55CommandFrame(const KivoDevice &room, int offset, int length);
    // Applies one (offset, value) group of a status report to the room.
    static void updateDeviceInfo(KivoDevice &room, int offset, int data);

    void parse51CommandFrame(const LinkSocket *from, QByteArrayView frame);
    void parse52CommandFrame(const LinkSocket *from, QByteArrayView frame);
    void parse55CommandFrame(const LinkSocket *from, QByteArrayView frame);
    void parse56CommandFrame(const LinkSocket *from, QByteArrayView frame);
    void parse70CommandFrame(const LinkSocket *from, QByteArrayView frame);
    void parse77CommandFrame(const LinkSocket *from, QByteArrayView frame);
    void parse7BCommandFrame(const LinkSocket *from, QByteArrayView frame);
    void parse7DCommandFrame(const LinkSocket *from, QByteArrayView frame);
    void parse7ECommandFrame(const LinkSocket *from, QByteArrayView frame);

    // ---- Relay account and controller set-up (ProtocolRelayFrames.cpp) --------
    // Account frames go on the relay connection; passwords only as the
    // caller's MD5 digest, and these frames are never logged by content.

    LinkReplyPtr send01CommandFrame(const QString &user, const QString &withPassword) override;
    static QByteArray get01CommandFrame(const QString &user, const QString &withPassword);
    LinkReplyPtr send02CommandFrame(const QString &user, const QString &withPassword, const QStringList &andMac) override;
    static QByteArray get02CommandFrame(const QString &user, const QString &withPassword, const QStringList &withWiFiMac);
    LinkReplyPtr send0ECommandFrame(const QString &user, const QString &withPassword) override;
    static QByteArray get0ECommandFrame(const QString &user, const QString &withPassword);
    LinkReplyPtr send0FCommandFrame(const QString &oldUser, const QString &newUser, const QString &withPwd) override;
    static QByteArray get0FCommandFrame(const QString &oldUser, const QString &newUser, const QString &withPwd);
    LinkReplyPtr send09CommandFrame(const QString &user, const QString &withNew) override;
    static QByteArray get09CommandFrame(const QString &user, const QString &withNew);
    LinkReplyPtr send0CCommandFrame(const QString &mac) override;
    static QByteArray get0CCommandFrame(const QString &mac);
    LinkReplyPtr send0BCommandFrame(const QString &user, const QString &withPassword, const QString &andMac) override;
    static QByteArray get0BCommandFrame(const QString &user, const QString &withNew, const QString &andMac);
    LinkReplyPtr send0DCommandFrame(const QString &user, const QString &withPassword, const QString &andMac) override;
    static QByteArray get0DCommandFrame(const QString &user, const QString &withNew, const QString &andMac);

    // To the first controller of hostList; nothing when it is empty.
    void send47CommandFrame() override;
    static QByteArray get47CommandFrame(const QString &mac);
    LinkReplyPtr send48CommandFrame(const WifiSetup &setup) override;
    static QByteArray get48CommandFrame(const WifiSetup &setup, const QString &wifiMac);
    // The clock frame, with the local time now, to every controller of hostList.
    LinkReplyPtr getWifiHostTime() override;
    static QByteArray getWifiCommandFrame(const QString &mac, const QDateTime &now = QDateTime::currentDateTime());

    void parse01CommandFrame(const LinkSocket *from, QByteArrayView frame);
    void parse02CommandFrame(const LinkSocket *from, QByteArrayView frame);
    void parse09CommandFrame(const LinkSocket *from, QByteArrayView frame);
    void parse0BCommandFrame(const LinkSocket *from, QByteArrayView frame);
    void parse0CCommandFrame(const LinkSocket *from, QByteArrayView frame);
    void parse0DCommandFrame(const LinkSocket *from, QByteArrayView frame);
    void parse0ECommandFrame(const LinkSocket *from, QByteArrayView frame);
    void parse0FCommandFrame(const LinkSocket *from, QByteArrayView frame);
    void parse47CommandFrame(const LinkSocket *from, QByteArrayView frame);
    void parse48CommandFrame(const LinkSocket *from, QByteArrayView frame);

    // At most LinkLimits::kControllers controllers of the answer are taken.
    void bindUserHosts(const QStringList &macs) override;
    // A controller of the account reached through the relay server.
    KivoWiFiHostPtr makeRelayProxy(const QString &mac) const;

    // ---- Schedules (ProtocolScheduleFrames.cpp) --------------------------------

    // Delete: every record of the schedule's name in scheduleRecordList, on
    // its controller, and those of the schedule's own records (its records
    // field) whose controller the list holds nothing of. Add: paced, see
    // ScheduleAdd. Other types send nothing.
    LinkReplyPtr send78CommandFrame(int manageType, const ScheduleMold &andScheduleInfo) override;
    static QByteArray get78CommandFrame(const QString &mac, int manageType, const CommandDictionary &postCommand,
                                        const QList<KivoDevicePtr> &object, const ScheduleMold &scheduleInfo,
                                        int scheduleID);
    void send79CommandFrame() override;
    static QByteArray get79CommandFrame(const QString &mac);

    void parse0x78CommandFrame(const LinkSocket *from, QByteArrayView frame);
    void parse0x79CommandFrame(const LinkSocket *from, QByteArrayView frame);

protected:
    // Puts the bytes on the connection (a null connection, or one that is not
    // open, takes nothing). Screen tests record the frames instead.
    virtual bool writeFrame(LinkSocket *connection, const QByteArray &frame);

    // Replies (see above). request() sends one frame of reply and owes its
    // answer, or holds it while the book says it must wait; sealed() ends
    // the adding of frames (a reply that sent none finishes as not sent).
    static LinkReplyPtr newReply(std::uint8_t code);
    void request(const LinkReplyPtr &reply, LinkSocket *connection, const QByteArray &frame, int tag,
                 const QString &subject = {}, int kind = 0);
    void requestOfController(const LinkReplyPtr &reply, const KivoWiFiHost &host, const QByteArray &frame, int tag,
                             int kind = 0);
    static LinkReplyPtr sealed(const LinkReplyPtr &reply);

private:
    // A request of one frame on the relay connection, sealed.
    LinkReplyPtr requestOfRelay(std::uint8_t code, const QByteArray &frame, int tag);
    // The reply owed this answer, taken out of the book; null when none is
    // (said once per function code until one is owed again).
    LinkReplyPtr owedReply(const LinkSocket *from, std::uint8_t code, const QString &subject = {}, int kind = 0);
    // A relay answer of one result byte and the reply that was owed it;
    // nullopt when it is too short or nothing owed it.
    struct OwedResult
    {
        LinkReplyPtr reply;
        int result = 0;
    };
    std::optional<OwedResult> owedResult(const LinkSocket *from, QByteArrayView frame, std::uint8_t code);
    // Ends the part of reply that the answer from that connection was owed:
    // answered when resultCode is 0 or absent (-1), refused otherwise.
    void answer(const LinkReplyPtr &reply, const LinkSocket *from, const QVariant &payload = {}, int resultCode = -1);
    // Everything owed on the connection ends aborted.
    void abortReplies(const LinkSocket *connection);
    void giveUpOldReplies();
    void armGiveUp();
    // Writes the next held frame of that connection and code, if it may go now.
    void releaseHeld(const LinkSocket *connection, std::uint8_t code);

    // What the engine keeps of each socket (ProtocolCommonV2.cpp).
    struct Connection;

    Connection &adopt(const std::shared_ptr<LinkSocket> &socket);
    // The socket's entry, made when it has none.
    Connection &entryOf(const LinkSocket *socket);
    bool connectWhenAllowed(const std::shared_ptr<LinkSocket> &socket, const QString &host, quint16 port,
                            int timeoutMs);
    // Dispatches an accepted frame.
    void route(const LinkSocket *connection, QByteArrayView frame);
    void onConnected(LinkSocket &socket);
    void onClosed(LinkSocket &socket);
    void onDestroyed(const LinkSocket *socket);
    void endDiscovery();
    bool addController(const Discovery::Answer &answer);
    void takeUnits(const RoomFrames::DeviceList &list, const KivoWiFiHostPtr &controller);
    void rememberLanHosts();
    // The first controller of hosts with this MAC (either case), or null.
    static KivoWiFiHostPtr findHost(const QList<KivoWiFiHostPtr> &hosts, const QString &mac);


    SharedState &m_state;
    NotificationCenter &m_notifications;
    // The category of the frame trace, looked up once: every frame received asks it.
    const QLoggingCategory &m_frameTrace;
    ConnectionPacer m_pacer;
    FailureLog m_failures;
    std::map<const LinkSocket *, std::unique_ptr<Connection>> m_connections;
    QPointer<QUdpSocket> m_discoverySocket;
    Timer m_discoveryWindow;
    ReplyBook m_replies;
    // The function codes whose unasked answers have been said since one was owed.
    std::bitset<256> m_unaskedSaid;
    Timer m_giveUp;
};
