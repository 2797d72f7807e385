#include "model/RoomIndex.h"

#include <QTest>

namespace {

KivoDevicePtr room(const QString &mac)
{
    auto r = std::make_shared<KivoDevice>();
    r->MAC = mac;
    return r;
}

const QString kA = QStringLiteral("0A0B0C0D0E0F10");
const QString kB = QStringLiteral("0A0B0C0D0E0F11");
const QString kC = QStringLiteral("0A0B0C0D0E0F12");
const QString kD = QStringLiteral("0A0B0C0D0E0F13");

} // namespace

// The index follows the room list however the list is changed, and finds the
// room the list holds at the moment of the lookup.
class RoomIndexTest : public QObject
{
    Q_OBJECT

private slots:
    void keys()
    {
        const QByteArray bytes = QByteArray::fromHex("B53715C01E0000");
        QCOMPARE(RoomIndex::keyOf(bytes.constData()), Q_UINT64_C(0xB53715C01E0000));
        QCOMPARE(RoomIndex::keyOf(QStringLiteral("b53715c01e0000")), Q_UINT64_C(0xB53715C01E0000));
        QVERIFY(!RoomIndex::keyOf(QStringLiteral("B53715C01E000")));
        QVERIFY(!RoomIndex::keyOf(QStringLiteral("B53715C01E000G")));
        // Digits that fall elsewhere make another address.
        QVERIFY(RoomIndex::keyOf(QStringLiteral("01A20000000000")) != RoomIndex::keyOf(QStringLiteral("1A020000000000")));
    }

    void followsTheList()
    {
        RoomIndex index;
        QList<KivoDevicePtr> rooms{room(kA), room(kB), room(kC)};
        const auto at = [&](const QString &mac) { return index.indexOf(rooms, mac); };
        QCOMPARE(at(kB), 1);
        QCOMPARE(at(kD), -1);
        QCOMPARE(at(kB.toLower()), 1);
        QCOMPARE(at(QStringLiteral("not an address")), -1);

        rooms.removeOne(rooms.at(0)); // B C
        QCOMPARE(at(kA), -1);
        QCOMPARE(at(kC), 1);

        rooms.append(room(kD)); // B C D
        QCOMPARE(at(kD), 2);

        rooms.removeAt(1); // B D, then B D A: one out, one in, the same size
        rooms.append(room(kA));
        rooms.removeAt(0);
        rooms.append(room(kC)); // D A C
        QCOMPARE(at(kC), 2);
        QCOMPARE(at(kB), -1);

        rooms = {rooms.at(2), rooms.at(0), rooms.at(1)}; // reordered: C D A
        QCOMPARE(at(kA), 2);
        rooms.move(0, 2); // D A C
        QCOMPARE(at(kC), 2);
        QCOMPARE(at(kD), 0);

        index.append(rooms, room(kB)); // D A C B
        QCOMPARE(at(kB), 3);
        rooms.append(room(kB)); // a second B: the first is found
        QCOMPARE(at(kB), 3);

        rooms.clear();
        QCOMPARE(at(kD), -1);
    }
};

QTEST_GUILESS_MAIN(RoomIndexTest)
#include "tst_roomindex.moc"
