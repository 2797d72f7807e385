/*
 * Drives the protocol engine by handing it bytes or calling it directly, then judges it by its log
 * lines, its state and the notifications it posts. Incoming bytes go to receiveBytes together with
 * the connection they came on, and a frame counts as received when a "received" line appears,
 * which starts with the function code. The tests of the engine each build their own EngineFixture,
 * so no state passes between them; the frame builders need none.
 */
#include "frames/Frame.h"
#include "link/ProtocolCommonV2.h"
#include "peers/PeerFrames.h"
#include "platform/Config.h"
#include "platform/LinkSocket.h"
#include "support/EngineFixture.h"
#include "support/LinkLog.h"

#include <QTest>

// The engine without a network: dispatch by function code and connection,
// the builders of the discovery and heartbeat frames, the gated notification.
class ProtocolEngineTest : public QObject
{
    Q_OBJECT

    static QString code(const QString &line) { return line.left(2); }

private slots:
    void dispatchesTheFramesOfADeliveryInOrder()
    {
        EngineFixture f;
        LinkLog log;
        const auto controller = f.engine.createSocket();
        const QString room = "0A0B0C0D0E0F10";
        QByteArray badCheck = PeerFrames::build(0x55, room, hexBytes("01"));
        badCheck[badCheck.size() - 1] = char(badCheck.at(badCheck.size() - 1) ^ 1);
        QByteArray badLength = PeerFrames::build(0x55, room, hexBytes("01 02"));
        badLength[17] = 2; // one short, check byte recomputed
        // The check is taken from byte 2 up to the check byte itself: size - 3 leaves out the two
        // lead bytes and that last one. With a matching check, the length is the only thing wrong.
        badLength[badLength.size() - 1] = char(Frame::crc8(badLength.constData() + 2, badLength.size() - 3));
        const QByteArray stream = hexBytes("00 7E 13") + PeerFrames::build(0x51, room, hexBytes("01")) + badCheck
            + PeerFrames::build(0x70, room, hexBytes("00 10 AA")) + badLength + PeerFrames::build(0x99, room)
            + PeerFrames::build(0x7B, "B53715C01E0000", hexBytes("00"));
        // The stream starts with three stray bytes and the 51 frame takes 21, so a cut at 30 falls
        // six bytes into the next frame.
        f.engine.receiveBytes(controller.get(), stream.left(30));
        f.engine.receiveBytes(controller.get(), stream.mid(30));
        QStringList codes;
        for (const QString &line : log.lines("received "))
            codes << code(line);
        // The two 55 frames, one with a bad check and one with a bad length, and the 99 frame
        // leave no line, and the frames behind them are still found.
        QCOMPARE(codes, (QStringList{"51", "70", "7B"}));
    }

    void relayAnswersCountOnlyOnTheRelayConnection()
    {
        EngineFixture f;
        LinkLog log;
        const auto controller = f.engine.createSocket();
        f.state.serverSocket = f.engine.createSocket();
        for (int relayCode : {0x01, 0x02, 0x09, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F}) {
            const QByteArray answer = PeerFrames::build(std::uint8_t(relayCode), "00000000000000", hexBytes("00"));
            f.engine.receiveBytes(controller.get(), answer);
            f.engine.receiveBytes(nullptr, answer);
            QCOMPARE(log.lines("received ").size(), 0);
            f.engine.receiveBytes(f.state.serverSocket.get(), answer);
            QCOMPARE(log.lines("received ").size(), 1);
            log.clear();
        }
        // The relay also passes on what bound controllers send.
        f.engine.receiveBytes(f.state.serverSocket.get(), PeerFrames::build(0x70, "0A0B0C0D0E0F10", hexBytes("00 10 AA")));
        QCOMPARE(log.lines("received ").size(), 1);
        // A frame of the old relay connection does not count once it is replaced.
        const auto oldRelay = f.state.serverSocket;
        f.state.serverSocket = f.engine.createSocket();
        log.clear();
        // The frame is well formed and its code was accepted in the loop above; it is turned away
        // because its connection is no longer the current serverSocket.
        f.engine.receiveBytes(oldRelay.get(), PeerFrames::build(0x0E, "00000000000000", hexBytes("00")));
        QCOMPARE(log.lines("received ").size(), 0);
    }

    void builtFrames()
    {
        // An address field is seven bytes; the length 0001 counts the function code and no data,
        // and the last byte is the check.
        QCOMPARE(ProtocolCommonV2::get41CommandFrame(), hexBytes("7E7E 00000000000000 01020304050600 0001 41 05"));
        QCOMPARE(ProtocolCommonV2::getF3CommandFrame("B53715C01E0000"),
                 hexBytes("7E7E B53715C01E0000 01020304050600 0001 F3 E6"));
        // Five bytes where seven are needed: the builder returns an empty array instead of a short
        // frame.
        QVERIFY(ProtocolCommonV2::getF3CommandFrame("B53715C01E").isEmpty());
    }

    void postNotificationWaitsForEveryController()
    {
        EngineFixture f;
        QObject owner;
        int posted = 0;
        f.center.observe(&owner, "7BCommand", [&](const QVariantMap &) { ++posted; });
        f.state.hostList = {std::make_shared<KivoWiFiHost>(), std::make_shared<KivoWiFiHost>()};
        f.state.hostList[0]->response = true;
        f.engine.postNotification("7BCommand");
        QCOMPARE(posted, 0);
        // A notification held back must leave the flag set, or the first controller's answer would
        // be forgotten and the second alone could not complete the round.
        QVERIFY(f.state.hostList[0]->response);
        f.state.hostList[1]->response = true;
        f.engine.postNotification("7BCommand");
        QCOMPARE(posted, 1);
        QVERIFY(!f.state.hostList[0]->response && !f.state.hostList[1]->response);
    }

    void unconfiguredAddressesAreNotUsed()
    {
        EngineFixture f;
        LinkLog log;
        Config::setValue("DiscoveryAddress", "");
        f.engine.send41CommandFrame();
        QCOMPARE(log.lines("sent ").size(), 0);
        f.engine.connectToKivoServer(); // no relay server configured
        // The socket exists even though no connect was begun, and no attempt is counted.
        QVERIFY(f.state.serverSocket);
        QVERIFY(!f.state.serverSocket->isConnecting());
        QCOMPARE(f.state.serverConnectAttempts, 0);
        QVERIFY(!f.engine.reconnectToKivoServer());
    }
};

QTEST_GUILESS_MAIN(ProtocolEngineTest)
#include "tst_protocolengine.moc"
