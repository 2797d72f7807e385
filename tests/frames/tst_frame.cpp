/*
 * Checks the framing layer: the CRC, building and accepting frames, address text, bounds-checked
 * reading, and cutting a byte stream into frames. A frame is 7E 7E, seven destination bytes, seven
 * source bytes, a two-byte length counting the function code and data, the code at offset 18, the
 * data and a check byte, so its size is the length plus 19. QtTest calls a slot once for each row
 * that the slot of the same name plus _data adds. The cutter tests take their input from
 * Frame::build, so a builder failure shows there too.
 */
#include "frames/Frame.h"
#include "support/TestSupport.h"

#include <QTest>

class FrameTest : public QObject
{
    Q_OBJECT

private slots:
    void crcCheckValue()
    {
        // The well-known check value of the 1-Wire CRC-8: polynomial 0x31, low bit first, initial
        // value 0.
        QCOMPARE(Frame::crc8(QByteArray("123456789")), std::uint8_t(0xA1));
    }

    // Every length up to past the largest frame, at every alignment of a
    // 16-byte block, against the CRC computed bit by bit.
    void crcOfEveryLength()
    {
        // The reference goes through the bits low first, so the polynomial 0x31 appears mirrored
        // as 0x8C. It uses no table and no blocks, which keeps it independent of how crc8 splits
        // its input.
        const auto bitwise = [](const char *p, qsizetype n) {
            std::uint8_t crc = 0;
            for (qsizetype i = 0; i < n; ++i) {
                crc ^= std::uint8_t(p[i]);
                for (int bit = 0; bit < 8; ++bit)
                    crc = (crc & 1) ? std::uint8_t((crc >> 1) ^ 0x8C) : std::uint8_t(crc >> 1);
            }
            return crc;
        };
        // The 40 spare bytes leave room for lengths past the largest frame even from start 15.
        QByteArray bytes(Frame::kMaxFrameSize + 40, Qt::Uninitialized);
        std::uint32_t seed = 12345;
        for (char &b : bytes) {
            // Unsigned arithmetic wraps, so the sequence is the same in each run and a failing
            // length can be reproduced. The top byte is taken because the low bits of such a
            // generator repeat after short periods.
            seed = seed * 1664525u + 1013904223u;
            b = char(seed >> 24);
        }
        for (qsizetype start = 0; start < 16; ++start)
            for (qsizetype n = 0; start + n <= bytes.size(); ++n)
                if (Frame::crc8(bytes.constData() + start, n) != bitwise(bytes.constData() + start, n))
                    QFAIL(qPrintable(QStringLiteral("CRC of %1 bytes from %2 differs").arg(n).arg(start)));
        // The temporary array behind constData() lives until the whole comparison has been
        // evaluated, so the pointer is still valid inside bitwise.
        QCOMPARE(Frame::crc8(QByteArray(300, '\xFF')), bitwise(QByteArray(300, '\xFF').constData(), 300));
    }

    void builtFrames_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("expected");
        // An empty destination is allowed and becomes seven zero bytes. With no data the length is
        // 1, for the code alone.
        QTest::newRow("discovery") << 0x41 << QString() << QByteArray()
                                   << hexBytes("7E7E 00000000000000 01020304050600 0001 41 05");
        QTest::newRow("heartbeat") << 0xF3 << QString("B53715C01E0000") << QByteArray()
                                   << hexBytes("7E7E B53715C01E0000 01020304050600 0001 F3 E6");
        QTest::newRow("lower-case address") << 0xF3 << QString("b53715c01e0000") << QByteArray()
                                            << hexBytes("7E7E B53715C01E0000 01020304050600 0001 F3 E6");
        // Seven data bytes and the code make the length 8.
        QTest::newRow("delete room") << 0x7E << QString("B53715C01E0000") << hexBytes("0A0B0C0D0E0F10")
                                     << hexBytes("7E7E B53715C01E0000 01020304050600 0008 7E 0A0B0C0D0E0F10 98");
        // A refusal is an empty array; twelve digits make only six of the seven address bytes.
        QTest::newRow("short address refused") << 0xF3 << QString("B53715C01E00") << QByteArray() << QByteArray();
        QTest::newRow("non-hex address refused") << 0xF3 << QString("B53715C01E00ZZ") << QByteArray() << QByteArray();
        QTest::newRow("largest frame") << 0x52 << QString() << QByteArray(Frame::kMaxDataSize, '\x01')
                                       << QByteArray(); // checked by size below
        QTest::newRow("one byte too many") << 0x52 << QString() << QByteArray(Frame::kMaxDataSize + 1, '\x01')
                                           << QByteArray();
    }

    void builtFrames()
    {
        QFETCH(int, code);
        QFETCH(QString, destination);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, expected);
        const QByteArray frame = Frame::build(std::uint8_t(code), destination, data);
        // This row's expected column is empty only as a placeholder, so it has to return before
        // the comparison below, which would read it as a refusal.
        if (QByteArray(QTest::currentDataTag()) == "largest frame") {
            QCOMPARE(frame.size(), Frame::kMaxFrameSize);
            QVERIFY(Frame::checkPacketData(frame));
            return;
        }
        QCOMPARE(frame.toHex(' '), expected.toHex(' '));
        if (!frame.isEmpty())
            QVERIFY(Frame::checkPacketData(frame));
    }

    void acceptance()
    {
        const QByteArray good = Frame::build(0xF3, "B53715C01E0000");
        QVERIFY(Frame::checkPacketData(good));
        QByteArray badCheck = good;
        // Flipping one bit guarantees a different check byte, whatever the right one is.
        badCheck[badCheck.size() - 1] = char(badCheck.at(badCheck.size() - 1) ^ 1);
        QVERIFY(!Frame::checkPacketData(badCheck));
        // Length off by one, check byte recomputed so that only the length is wrong.
        QByteArray badLength = good;
        // Byte 17 is the low half of the length; this frame has no data, so the true value is 1.
        badLength[17] = 2;
        // The check byte covers what lies between the 7E 7E and itself: in this 20-byte frame, 17
        // bytes from offset 2.
        badLength[badLength.size() - 1] = char(Frame::crc8(badLength.constData() + 2, badLength.size() - 3));
        QVERIFY(!Frame::checkPacketData(badLength));
        // Eighteen bytes end just before the function code, so neither code nor check byte is
        // there to read.
        QVERIFY(!Frame::checkPacketData(good.left(18)));
    }

    void macText()
    {
        const QByteArray bytes = hexBytes("B53715C01E0000");
        QCOMPARE(Frame::convertBytesToMACString(bytes, 0, 7), QString("B53715C01E0000"));
        QCOMPARE(Frame::convertBytesToMACString(bytes, 0, 0), QString());
        // Only two bytes remain from offset 5, so a request for seven yields two bytes as text
        // instead of reading past the end.
        QCOMPARE(Frame::convertBytesToMACString(bytes, 5, 7), QString("0000")); // clipped
        QCOMPARE(Frame::convertBytesToNSString(bytes, 3, 2), QString("C01E"));
        QByteArray out;
        QVERIFY(Frame::convertASCIIStringToBytes("b53715c01e0000", out));
        QCOMPARE(out, bytes);
        // An odd number of digits cannot form whole bytes, and G is not a hex digit; both are
        // reported by the return value.
        QVERIFY(!Frame::convertASCIIStringToBytes("B5371", out));
        QVERIFY(!Frame::convertASCIIStringToBytes("G0", out));
        QVERIFY(Frame::isMacText("0a0B0c0D0e0F10"));
        QVERIFY(!Frame::isMacText("0A0B0C0D0E0F1"));
    }

    void reader()
    {
        const QByteArray frame = Frame::build(0x0B, {}, hexBytes("05"));
        Frame::Reader ok(frame);
        // The single data byte sits at offset 19, right after the code, in a frame of 21 bytes.
        QCOMPARE(ok.byte(19), std::uint8_t(5));
        QVERIFY(ok.ok());
        Frame::Reader past(frame);
        past.byte(20); // the check byte is not data
        QVERIFY(!past.ok());
        Frame::Reader range(frame);
        // One data byte is left, yet the result still has the seven bytes asked for. The size
        // therefore says nothing about success; ok() has to be asked.
        QCOMPARE(range.bytes(19, 7).size(), 7);
        QVERIFY(!range.ok());
    }

    void cutter_data()
    {
        const QByteArray a = Frame::build(0x51, "0A0B0C0D0E0F10", hexBytes("01"));
        const QByteArray b = Frame::build(0x77, "B53715C01E0000", hexBytes("00"));
        // A frame whose data holds 7E 7E.
        const QByteArray withPair = Frame::build(0x55, "0A0B0C0D0E0F10", hexBytes("01 7E 7E 03"));
        // A frame whose check byte is 7E: search the data byte that gives it.
        QByteArray tail7E;
        // With the other bytes fixed, a CRC-8 maps the last byte one-to-one to the check byte, so
        // exactly one of the 256 values gives 7E and the search must succeed.
        for (int v = 0; v < 256 && tail7E.isEmpty(); ++v) {
            const QByteArray f = Frame::build(0x70, "0A0B0C0D0E0F10", QByteArray(1, char(v)));
            if (f.endsWith('\x7E'))
                tail7E = f;
        }
        QVERIFY(!tail7E.isEmpty());
        QByteArray badCheck = a;
        badCheck[badCheck.size() - 1] = char(badCheck.at(badCheck.size() - 1) ^ 0x55);
        // The frame with 7E 7E in its data, its length corrupted to a
        // plausible 80: a candidate that would wait for 99 bytes.
        QByteArray stalled = withPair;
        stalled[17] = 80;

        QTest::addColumn<QList<QByteArray>>("deliveries");
        QTest::addColumn<QList<QByteArray>>("frames");
        QTest::newRow("two in one") << QList<QByteArray>{a + b} << QList<QByteArray>{a, b};
        QTest::newRow("split") << QList<QByteArray>{a.left(10), a.mid(10)} << QList<QByteArray>{a};
        // The cuts fall inside the 7E 7E and between the two length bytes, so neither may be
        // judged from half of it.
        QTest::newRow("split in the header") << QList<QByteArray>{a.left(1), a.mid(1, 16), a.mid(17)}
                                             << QList<QByteArray>{a};
        QTest::newRow("split after the header, a frame behind") << QList<QByteArray>{a.left(19), a.mid(19) + b}
                                                                << QList<QByteArray>{a, b};
        QTest::newRow("split after the header, bad check byte, a frame behind")
            << QList<QByteArray>{badCheck.left(19), badCheck.mid(19) + b} << QList<QByteArray>{b};
        // The candidate wants 99 bytes and gets 19 + 5 + 21 + 60 = 105, so it completes and fails
        // its check. The search must resume inside it, because dropping all 99 bytes would lose
        // the good frame.
        QTest::newRow("split after the header, the bytes that would complete it hold a frame")
            << QList<QByteArray>{stalled.left(19), stalled.mid(19) + b + QByteArray(60, '\0')} << QList<QByteArray>{b};
        QTest::newRow("7E 7E in the data") << QList<QByteArray>{withPair} << QList<QByteArray>{withPair};
        // Three 7E bytes follow each other here. Taking the first frame by its length keeps its
        // check byte from being read as half of the next start.
        QTest::newRow("check byte 7E then a frame") << QList<QByteArray>{tail7E + b} << QList<QByteArray>{tail7E, b};
        // The last garbage byte and the frame's first byte form a false start one byte early, so
        // giving up a candidate must not skip the real start overlapping it.
        QTest::newRow("leading garbage") << QList<QByteArray>{hexBytes("00 7E 11 7E") + a} << QList<QByteArray>{a};
        QTest::newRow("tail of a frame first") << QList<QByteArray>{b.mid(5) + a} << QList<QByteArray>{a};
        QTest::newRow("bad check byte then good") << QList<QByteArray>{badCheck + b} << QList<QByteArray>{b};
        // A length of FFFF would mean 65,554 bytes, more than a frame may have, so the candidate
        // must be dropped at once and not waited for.
        QTest::newRow("huge length then good") << QList<QByteArray>{hexBytes("7E7E 00000000000000 00000000000000 FFFF") + a}
                                               << QList<QByteArray>{a};
        // Only 45 of the 99 bytes the bad candidate claims are there, and no more come. The good
        // frame behind it must be delivered without waiting for them.
        QTest::newRow("bad candidate waiting, good frame behind it") << QList<QByteArray>{stalled + b}
                                                                    << QList<QByteArray>{b};
        QTest::newRow("bad candidate waiting, good frame in the next delivery")
            << QList<QByteArray>{stalled, b.left(10), b.mid(10)} << QList<QByteArray>{b};
        QTest::newRow("bad candidate waiting, good frame then more") << QList<QByteArray>{stalled + b + a.left(5), a.mid(5)}
                                                                    << QList<QByteArray>{b, a};
        QTest::newRow("byte by byte") << [&] {
            QList<QByteArray> parts;
            for (char c : a + b)
                parts.append(QByteArray(1, c));
            return parts;
        }() << QList<QByteArray>{a, b};
    }

    void cutter()
    {
        QFETCH(QList<QByteArray>, deliveries);
        QFETCH(QList<QByteArray>, frames);
        Frame::Cutter cutter;
        QList<QByteArray> got;
        for (const QByteArray &d : deliveries)
            for (QByteArray &f : cutter.feed(d))
                got.append(f);
        QCOMPARE(got, frames);
        // Whatever is left waiting must be shorter than the largest frame, since a candidate with
        // an allowed length would be complete by then.
        QVERIFY(cutter.buffered() < Frame::kMaxFrameSize);
    }

    void cutterStaysBounded()
    {
        Frame::Cutter cutter;
        // Each pair of these bytes looks like a start, but the length then reads 7E7E, or 32,382,
        // which is over the limit. The cutter has to discard as it goes instead of storing the
        // run.
        QByteArray junk(100000, '\x7E');
        QVERIFY(cutter.feed(junk).empty());
        QVERIFY(cutter.buffered() < Frame::kMaxFrameSize);
        const QByteArray a = Frame::build(0x51, "0A0B0C0D0E0F10", hexBytes("01"));
        // After a clear (connection closed) nothing of the old bytes is left.
        cutter.clear();
        QCOMPARE(cutter.feed(a).size(), std::size_t(1));
    }
};

QTEST_GUILESS_MAIN(FrameTest)
#include "tst_frame.moc"
