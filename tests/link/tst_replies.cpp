#include "frames/Frame.h"
#include "frames/ScheduleFrames.h"
#include "link/LinkAnswers.h"
#include "peers/PeerFrames.h"
#include "platform/Config.h"
#include "platform/LinkSocket.h"
#include "support/EngineFixture.h"
#include "support/LinkLog.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

namespace {

const QString kC1 = QStringLiteral("C1C1C1C1C1C1C1");
const QString kC2 = QStringLiteral("C2C2C2C2C2C2C2");
const QString kR1 = QStringLiteral("0A0B0C0D0E0F10");
const QString kR2 = QStringLiteral("0A0B0C0D0E0F11");

using Outcome = Reply::Outcome;

// A peer on 127.0.0.1 that takes connections and never answers.
struct MutePeer
{
    QTcpServer server;
    QList<QTcpSocket *> accepted;

    MutePeer()
    {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection())
                accepted << socket;
        });
    }
    QString port() const { return QString::number(server.serverPort()); }
    void dropAll()
    {
        for (QTcpSocket *socket : std::as_const(accepted))
            socket->abort();
    }
};

} // namespace

class RepliesTest : public QObject
{
    Q_OBJECT

private slots:
    // Each answer goes to the oldest request it can belong to on its own
    // connection: by the room or controller it names where it names one, in
    // order where it names none. An answer nothing owes changes nothing.
    void answersFindTheirOwnRequest()
    {
        EngineFixture f;
        LinkLog log;
        f.engine.offline = true;
        const auto c1 = f.addController(kC1);
        const auto c2 = f.addController(kC2);
        const auto r1 = f.addRoom(kR1, c1);
        const auto r2 = f.addRoom(kR2, c1);

        const LinkReplyPtr set1 = f.engine.send51CommandFrame(*r1, 16, QByteArray(1, char(0xAA)));
        const LinkReplyPtr set2 = f.engine.send51CommandFrame(*r2, 16, QByteArray(1, char(0xAA)));
        f.fromController(0x51, kR2, QByteArray(1, '\0'));
        QVERIFY(set2->isAnswered());
        QVERIFY(!set1->isFinished()); // the other room's answer is not this one's

        // The same room's answer, but on the connection of another controller.
        f.engine.dispatchFrame(c2->socket.get(), PeerFrames::accepted(0x51, kR1));
        QVERIFY(!set1->isFinished());
        QCOMPARE(f.names(), QStringList{"51Command"});
        f.fromController(0x51, kR1, QByteArray(1, '\0'));
        QVERIFY(set1->isAnswered());
        QCOMPARE(set1->answer<LinkAnswers::ParameterSet>()->source, kR1);

        // Nothing owed: ignored, said once (once more after an answer that was owed).
        const QString said = QStringLiteral("ignored: answers of function 51 nobody asked for");
        QCOMPARE(log.lines(said).size(), 1); // the answer on the other connection
        f.fromController(0x51, kR1, QByteArray(1, '\0'));
        f.fromController(0x51, kR1, QByteArray(1, '\0'));
        QCOMPARE(f.names().size(), 2);
        QCOMPARE(log.lines(said).size(), 2);

        // A group command to both controllers: the first acknowledgement
        // answers it; the second is still its own, not the next request's.
        const LinkReplyPtr group = f.engine.send77CommandFrame(16, 170, 3);
        f.fromController(0x77, kC2, QByteArray(1, char(3)));
        QVERIFY(group->isAnswered());
        QCOMPARE(group->answer<LinkAnswers::GroupCommand>()->controllerMac, kC2);
        const LinkReplyPtr next = f.engine.send77CommandFrame(16, 85, 3);
        f.fromController(0x77, kC1, QByteArray(1, char(3)));
        QVERIFY(!next->isFinished());
        f.fromController(0x77, kC1, QByteArray(1, char(3)));
        QVERIFY(next->isAnswered());
    }

    // Refusals finish with their result code; a request to several
    // controllers is refused only when every one has refused.
    void refusalsAndRequestsOfSeveralControllers()
    {
        EngineFixture f;
        f.engine.offline = true;
        f.addController(kC1);
        f.addController(kC2);
        const auto room = f.addRoom(kR1, f.state.hostList[0]);

        const LinkReplyPtr deletion = f.engine.send7ECommandFrame(*room);
        f.fromController(0x7E, kC1, QByteArray(1, '\x01'));
        QCOMPARE(deletion->outcome(), Outcome::Refused);
        QCOMPARE(deletion->resultCode(), 1);
        QVERIFY(!deletion->answer<LinkAnswers::Deletion>()->deleted);

        const LinkReplyPtr lists = f.engine.send7BCommandFrame();
        f.engine.dispatchFrame(nullptr, {}); // nothing
        QVERIFY(!lists->isFinished());
        QCOMPARE(f.engine.replies().size(), std::size_t(2));

        // Nothing could go out: finished at once.
        f.engine.offline = false;
        QCOMPARE(f.engine.send7BCommandFrame()->outcome(), Outcome::NotSent);
        QCOMPARE(f.engine.send51CommandFrame(KivoDevice(), 16, QByteArray(1, '\0'))->outcome(), Outcome::NotSent);
        QCOMPARE(f.engine.send09CommandFrame("ab", "digest")->outcome(), Outcome::NotSent); // the relay is closed
    }

    // Replies wait 60 s at most; a screen's shorter guard never ends them.
    void unansweredRequestsAreGivenUp()
    {
        EngineFixture f;
        f.engine.offline = true;
        const auto c1 = f.addController(kC1);
        const LinkReplyPtr first = f.engine.send77CommandFrame(16, 170, 0);
        f.env.clock.advance(30000);
        const LinkReplyPtr second = f.engine.send77CommandFrame(16, 85, 0);
        f.env.clock.advance(LinkReply::kGiveUpMs - 30000);
        QCOMPARE(first->outcome(), Outcome::GivenUp);
        QVERIFY(!second->isFinished());
        // The late answer is not taken for the first request: it was the second's.
        f.fromController(0x77, kC1, QByteArray(1, '\0'));
        QVERIFY(second->isAnswered());
        f.env.clock.advance(LinkReply::kGiveUpMs);
        QCOMPARE(f.engine.replies().size(), std::size_t(0));
        Q_UNUSED(c1)
    }

    // The relay's account answers name neither request nor controller: a
    // second request of the same kind goes out only when the first has ended.
    void accountRequestsGoOutOneAtATime()
    {
        EngineFixture f;
        f.engine.offline = true;
        const LinkReplyPtr bindB = f.engine.send0BCommandFrame("ab", "digest", kC1);
        const LinkReplyPtr bindC = f.engine.send0BCommandFrame("ab", "digest", kC2);
        const LinkReplyPtr password = f.engine.send09CommandFrame("ab", "digest"); // another kind: at once
        QCOMPARE(f.engine.offlineFrames.size(), 2);
        QVERIFY(f.engine.offlineFrames[0].contains(*Frame::macBytes(kC1)));

        // B's answer never comes: C goes out when B is given up, and C's
        // acceptance is C's.
        f.env.clock.advance(LinkReply::kGiveUpMs);
        QCOMPARE(bindB->outcome(), Outcome::GivenUp);
        QCOMPARE(password->outcome(), Outcome::GivenUp);
        QCOMPARE(f.engine.offlineFrames.size(), 3);
        QVERIFY(f.engine.offlineFrames[2].contains(*Frame::macBytes(kC2)));
        QVERIFY(!bindC->isFinished());
        f.fromRelay(0x0B, QByteArray(1, '\0'));
        QVERIFY(bindC->isAnswered());
        QCOMPARE(f.names(), QStringList{"0BCommand"});
    }

    // A deletion's answer names the controller, not the room: a second
    // deletion on the connection goes out when the first has ended, so the
    // answer to B never removes A.
    void deletionsGoOutOneAtATime()
    {
        EngineFixture f;
        f.engine.offline = true;
        const auto c1 = f.addController(kC1);
        const LinkReplyPtr deleteA = f.engine.send7ECommandFrame(*f.addRoom(kR1, c1));
        const LinkReplyPtr deleteB = f.engine.send7ECommandFrame(*f.addRoom(kR2, c1));
        QCOMPARE(f.engine.offlineFrames.size(), 1);
        QVERIFY(f.engine.offlineFrames[0].contains(*Frame::macBytes(kR1)));

        f.env.clock.advance(LinkReply::kGiveUpMs); // A's answer never comes
        QCOMPARE(deleteA->outcome(), Outcome::GivenUp);
        QCOMPARE(f.engine.offlineFrames.size(), 2);
        QVERIFY(f.engine.offlineFrames[1].contains(*Frame::macBytes(kR2)));
        f.fromController(0x7E, kC1, QByteArray(1, '\0'));
        QVERIFY(deleteB->isAnswered());
    }

    // A connection that closes ends everything it owed or held as aborted;
    // a relay connection that is replaced, too.
    void droppedConnectionsAbortTheirReplies()
    {
        EngineFixture f;
        MutePeer controllerPeer, relayPeer;
        const auto c1 = f.addController(kC1);
        c1->port = controllerPeer.port();
        const auto room = f.addRoom(kR1, c1);
        QVERIFY(f.engine.connectHost(*c1));
        Config::setValue("RelayServer", "127.0.0.1");
        Config::setValue("RelayPort", relayPeer.port());
        f.engine.connectToKivoServer();
        QVERIFY(waitUntil([&] { return c1->socket->isConnected() && f.engine.isServerConnected(); }));

        const QList<LinkReplyPtr> controllerReplies{
            f.engine.send51CommandFrame(*room, 16, QByteArray(1, char(0xAA))),
            f.engine.send77CommandFrame(16, 170, 0),
            f.engine.send7ECommandFrame(*room),
            f.engine.send7BCommandFrame(),
        };
        const QList<LinkReplyPtr> relayReplies{
            f.engine.send0CCommandFrame(kC1),
            f.engine.send0CCommandFrame(kC2), // held behind the first
            f.engine.send0ECommandFrame("ab", "digest"),
        };
        for (const LinkReplyPtr &reply : controllerReplies + relayReplies)
            QVERIFY(!reply->isFinished());

        controllerPeer.dropAll();
        QVERIFY(waitUntil([&] { return controllerReplies.last()->isFinished(); }));
        for (const LinkReplyPtr &reply : controllerReplies)
            QCOMPARE(reply->outcome(), Outcome::Aborted);
        for (const LinkReplyPtr &reply : relayReplies)
            QVERIFY(!reply->isFinished());

        f.engine.connectToKivoServer(); // a new relay connection replaces the old one
        for (const LinkReplyPtr &reply : relayReplies)
            QCOMPARE(reply->outcome(), Outcome::Aborted);
        QCOMPARE(f.engine.replies().size(), std::size_t(0));
    }

    // The schedule add is one reply over its paced frames: finished by the
    // first record stored, not as unsent between two operations.
    void aPacedAddIsOneReply()
    {
        EngineFixture f;
        f.engine.offline = true;
        const auto c1 = f.addController(kC1);
        const auto room = f.addRoom(kR1, c1);
        ScheduleMold schedule;
        schedule.name = "起床";
        schedule.week = 0x3E;
        schedule.time = QTime(7, 30);
        for (int i = 0; i < 2; ++i) {
            Operation operation;
            operation.schedule_command = CommandDictionary{{16, 0xAA}};
            operation.schedule_macAdrs = QList<KivoDevicePtr>{room};
            schedule.control_arr << operation;
        }
        const LinkReplyPtr add = f.engine.send78CommandFrame(ScheduleManage::Add, schedule);
        QCOMPARE(f.engine.offlineFrames.size(), 1);
        f.fromController(0x78, kC1, hexBytes("00 01 01")); // the first operation refused
        QVERIFY(!add->isFinished());
        f.env.clock.advance(2000);
        QCOMPARE(f.engine.offlineFrames.size(), 2);
        f.fromController(0x78, kC1, hexBytes("00 02 00"));
        QVERIFY(add->isAnswered());
    }
};

QTEST_GUILESS_MAIN(RepliesTest)
#include "tst_replies.moc"
