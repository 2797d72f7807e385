/*
 * Checks three rules that need no network: how long the link waits before the next attempt at a
 * destination, which discovery datagrams are accepted and what is read from them, and which frames
 * the log spells out. Each rule has a _data function that fills a table and a test function that
 * Qt Test runs once for each row. Times are passed in as plain milliseconds and addresses as text,
 * so no row has to wait or open a socket.
 */
#include "frames/Discovery.h"
#include "frames/Frame.h"
#include "link/ConnectionPacer.h"
#include "link/FrameLog.h"
#include "peers/PeerFrames.h"
#include "support/TestSupport.h"

#include <QTest>

// The pure rules of the link: reconnect pacing, reading discovery answers,
// and what the frame log may show.
class LinkRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void pacing_data()
    {
        // Steps: "a@t" an attempt at t, "?t=d" the wait asked at t must be d.
        // Each way a peer fails asks for the next attempt when it has failed.
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("first attempt at once") << QStringList{"?0=0"};
        // The wait is what is left of 3000 ms since the last attempt, not since the failure: asked
        // at 2999 it is 3000 - 2999 = 1, and at 3000 it is 0.
        QTest::newRow("refused: 3 s apart") << QStringList{"a@0", "?0=3000", "?2999=1", "?3000=0"};
        QTest::newRow("accepts and closes at once: 3 s apart")
            << QStringList{"a@0", "?1=2999", "a@3000", "?3002=2998", "?6000=0"};
        QTest::newRow("silent until the 3 s time-out: at once") << QStringList{"a@0", "?3000=0"};
        QTest::newRow("long open connection lost: at once") << QStringList{"a@0", "?60000=0"};
        // The attempt at 5000 replaces the one at 0: at 6000 there are 3000 - 1000 = 2000 ms left,
        // where the old attempt would give 0.
        QTest::newRow("an attempt made when due counts anew") << QStringList{"a@0", "a@5000", "?6000=2000"};
    }

    void pacing()
    {
        QFETCH(QStringList, steps);
        ConnectionPacer pacer;
        const QString host = "127.0.0.1";
        for (const QString &step : steps) {
            if (step.startsWith('a')) {
                pacer.attemptMade(host, 7015, step.mid(2).toLongLong());
            } else {
                const auto parts = step.mid(1).split('=');
                QCOMPARE(pacer.delayBeforeAttempt(host, 7015, parts[0].toLongLong()), parts[1].toLongLong());
            }
        }
        // Destinations are paced one by one.
        QCOMPARE(pacer.delayBeforeAttempt(host, 7016, 0), 0);
        // Same port, other host: together with the check above this shows that host and port both
        // belong to the key under which an attempt is remembered.
        QCOMPARE(pacer.delayBeforeAttempt("127.0.0.2", 7015, 0), 0);
    }

    void discoveryAnswers_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("ip"); // empty: refused
        QTest::addColumn<int>("port");
        const QString mac = "B53715C01E0000";
        const QByteArray good = PeerFrames::discoveryAnswer("127.0.0.1", 8080, mac);
        // 0x90FF puts both port bytes, FF and 90, above 127, as are 200, 250 and 251 in the
        // address; a signed read would turn them negative.
        QByteArray highBytes = PeerFrames::discoveryAnswer("127.200.250.251", 0x90FF, mac);
        QByteArray loose = good.left(37); // no check byte: not tested
        loose[0] = 0;
        // 8080 is 0x1F90, so the low byte 90 comes first; read the other way round it would be
        // 0x901F, 36895.
        QTest::newRow("port low byte first") << good << "127.0.0.1" << "127.0.0.1" << 8080;
        QTest::newRow("bytes above 127 unsigned") << highBytes << "127.200.250.251" << "127.200.250.251" << 0x90FF;
        QTest::newRow("37 bytes, not a frame") << loose << "127.0.0.1" << "127.0.0.1" << 8080;
        QTest::newRow("36 bytes") << good.left(36) << "127.0.0.1" << "" << 0;
        QTest::newRow("IPv4-mapped sender") << good << "::ffff:127.0.0.1" << "127.0.0.1" << 8080;
        QTest::newRow("names another host") << PeerFrames::discoveryAnswer("127.0.0.2", 8080, mac) << "127.0.0.1"
                                            << "" << 0;
        QTest::newRow("port 0") << PeerFrames::discoveryAnswer("127.0.0.1", 0, mac) << "127.0.0.1" << "" << 0;
        // Here and in the two rows below the sender equals the address named, so the answer is
        // refused for the kind of address and not for a mismatch.
        QTest::newRow("0.0.0.0") << PeerFrames::discoveryAnswer("0.0.0.0", 8080, mac) << "0.0.0.0" << "" << 0;
        QTest::newRow("broadcast") << PeerFrames::discoveryAnswer("255.255.255.255", 8080, mac) << "255.255.255.255"
                                   << "" << 0;
        QTest::newRow("multicast") << PeerFrames::discoveryAnswer("224.0.0.251", 8080, mac) << "224.0.0.251" << ""
                                   << 0;
    }

    void discoveryAnswers()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(QString, sender);
        QFETCH(QString, ip);
        QFETCH(int, port);
        const auto answer = Discovery::readAnswer(datagram, QHostAddress(sender));
        QCOMPARE(answer.has_value(), !ip.isEmpty());
        if (answer) {
            QCOMPARE(answer->IP, ip);
            QCOMPARE(int(answer->port), port);
            QCOMPARE(answer->MAC, QString("B53715C01E0000"));
        }
    }

    void logShowsNoSecretFrame_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("shown");
        for (int code : {0x01, 0x02, 0x09, 0x0B, 0x0D, 0x0E, 0x0F, 0x48})
            QTest::addRow("%02X", code) << code << false;
        for (int code : {0x0C, 0x47, 0x51, 0x7B, 0xF3})
            QTest::addRow("%02X", code) << code << true;
    }

    void logShowsNoSecretFrame()
    {
        QFETCH(int, code);
        QFETCH(bool, shown);
        const QByteArray digest = "E10ADC3949BA59ABBE56E057F20F883E";
        const QString text = FrameLog::describe(Frame::build(std::uint8_t(code), QString(), digest));
        QCOMPARE(text.startsWith(QStringLiteral("%1 ").arg(code, 2, 16, QLatin1Char('0')).toUpper()), true);
        // The digest goes into the frame as text, so the log is searched for the hex of its
        // characters.
        QCOMPARE(text.contains(QString::fromLatin1(digest.toHex(' ').toUpper())), shown);
        // The lead bytes must be missing too when a frame is hidden: more than the data is kept
        // out of the log.
        QCOMPARE(text.contains("7E 7E"), shown);
    }
};

QTEST_GUILESS_MAIN(LinkRulesTest)
#include "tst_linkrules.moc"
