/*
 * Pins down which fields of rooms, groups and small records survive a trip through
 * Archive::encode() and Archive::decode(), and which input decode() turns away. Round trips start
 * from objects built here, while two stored hex archives fix the byte layout in both directions.
 * The remaining tests damage a good archive by cutting, flipping or replacing bytes. A decode
 * result is empty on failure and otherwise holds a shared pointer or a list, so single records are
 * checked with "back && *back" before use.
 */
#include "model/Archive.h"

#include <QPainter>
#include <QTest>
#include <QtEndian>

#include <cmath>
#include <limits>

namespace {

// The black top left quarter makes the picture uneven, so a mirrored or shifted copy would not
// compare equal. Halves are rounded down: a 5 x 9 picture gets a 2 x 4 black corner. The painter
// is a temporary that ends with its statement, so painting is finished before the image is
// returned.
QImage picture(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QPainter(&image).fillRect(0, 0, width / 2, height / 2, Qt::black);
    return image;
}

// QImage's comparison also looks at the format, and a decoded picture need not have the format it
// was created with. Bringing both sides to ARGB32 leaves only size and pixels to differ.
bool samePixels(const QImage &a, const QImage &b)
{
    return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

// Archives as the settings store holds them from earlier versions: a group
// and a room (without a controller), each with a 2 x 1 red tile picture and a
// 1 x 2 blue detail picture.
const char kStoredGroup[] =
    "4b5641520001060000000b0000000c00240063006c0061007300730400000012004b00690076006f00470072006f00750070"
    "0000000400490044040000000200390000001600640065007400610069006c0049006d006100670065050000005e89504e47"
    "0d0a1a0a0000000d494844520000000100000002080200000016e32170000000097048597300000ec400000ec401952b0e1b"
    "00000010494441540899636060f8cfc4c0c00000050b0102f612c7510000000049454e44ae4260820000000e00670072006f"
    "007500700049004402000000000000000c0000001400670072006f007500700049006d006100670065050000005d89504e47"
    "0d0a1a0a0000000d49484452000000020000000108020000007b40e8dd000000097048597300000ec400000ec401952b0e1b"
    "0000000f49444154089963fccfc0c0c0c000000608010149b8c2b40000000049454e44ae4260820000001200670072006f00"
    "750070004d006f0064006502ffffffffffffffff0000001200670072006f00750070004e0061006d006504000000065ba253"
    "857ec40000001400670072006f00750070005300740061007400650200000000000000aa0000001200670072006f00750070"
    "00540065006d00700200000000000000180000001200670072006f0075007000570069006e00640200000000000000030000"
    "000e0069006d0067005f00750072006c040000002c0068007400740070003a002f002f003100320037002e0030002e003000"
    "2e0031002f0067002e0070006e0067";
// Like the group above, this must stay in lowercase hex without separators, because the test
// compares it as text with the output of toHex().
const char kStoredRoom[] =
    "4b564152000106000000100000000c00240063006c0061007300730400000014004b00690076006f00440065007600690063"
    "006500000006004d00410043040000001c003000410030004200300043003000440030004500300046003100300000000e00"
    "6300750072004d006f006400650200000000000000040000000e00630075007200540065006d007003403a00000000000000"
    "00000e00630075007200570069006e00640340000000000000000000001400640065007400610069006c005f007000690063"
    "050000005e89504e470d0a1a0a0000000d494844520000000100000002080200000016e32170000000097048597300000ec4"
    "00000ec401952b0e1b00000010494441540899636060f8cfc4c0c00000050b0102f612c7510000000049454e44ae42608200"
    "0000100064006500760069006300650049004404ffffffff000000120069006d006100670065005f00750072006c04000000"
    "2c0068007400740070003a002f002f003100320037002e0030002e0030002e0031002f0070002e0070006e00670000000800"
    "6e0061006d006504000000044e3b536700000006007000690063050000005d89504e470d0a1a0a0000000d49484452000000"
    "020000000108020000007b40e8dd000000097048597300000ec400000ec401952b0e1b0000000f49444154089963fccfc0c0"
    "c0c000000608010149b8c2b40000000049454e44ae4260820000000e0072006f006f006d005f006900640400000004003100"
    "370000000a0073006c0065006500700200000000000000010000000a00730074006100740065020000000000000055000000"
    "080074007900700065040000000200310000000e00760065007200730069006f006e04ffffffff0000001000770069006600"
    "690048006f0073007400";

// Fields are set to values other than their defaults, so one that is lost on the way shows up as a
// difference. A field added to the archive belongs here and in the round trip test; one that is
// deliberately left out belongs in the second block.
KivoDevicePtr fullDevice()
{
    auto host = std::make_shared<KivoWiFiHost>();
    host->IP = "127.0.0.20";
    host->MAC = "B53715C01E0000";
    host->port = "8080";
    host->response = true;
    host->isBinding = true;

    auto d = std::make_shared<KivoDevice>();
    d->MAC = "0A0B0C0D0E0F10";
    d->deviceID = "0102";
    d->version = "0304";
    d->type = "1";
    d->name = "主卧";
    d->pic = picture(8, 6, Qt::red);
    d->detail_pic = picture(5, 9, Qt::blue);
    d->web_id = "17";
    d->image_url = "http://127.0.0.1/p.png";
    d->state = 170;
    d->curMode = 4;
    d->curTemp = 26;
    d->curWind = 7;
    d->sleep = 1;
    d->wifiHost = host;
    // Not archived: these come back at their initial values.
    d->bug = 3;
    d->number = 12;
    d->groupNO1 = 5;
    d->minTempForZL = 18;
    d->jiankang = 4;
    d->fault70_6 = 1;
    d->rawTemp = 260;
    d->response = true;
    return d;
}

} // namespace

class ArchiveTest : public QObject
{
    Q_OBJECT

private slots:
    void deviceKeepsExactlyItsArchivedFields()
    {
        const KivoDevicePtr original = fullDevice();
        const auto back = Archive::decode<KivoDevicePtr>(Archive::encode(original));
        QVERIFY(back && *back);
        const KivoDevice &d = **back;
        QCOMPARE(d.MAC, original->MAC);
        QCOMPARE(d.deviceID, original->deviceID);
        QCOMPARE(d.version, original->version);
        QCOMPARE(d.type, original->type);
        QCOMPARE(d.name, original->name);
        QCOMPARE(d.web_id, original->web_id);
        QCOMPARE(d.image_url, original->image_url);
        QCOMPARE(d.state, 170);
        QCOMPARE(d.curMode, 4);
        QCOMPARE(d.curTemp, 26);
        QCOMPARE(d.curWind, 7);
        QCOMPARE(d.sleep, 1);
        QVERIFY(samePixels(d.pic, original->pic));
        QVERIFY(samePixels(d.detail_pic, original->detail_pic));

        // The controller is archived inside its room and comes back as a new object, not as a link
        // to the existing one. Code that needs the live controller has to match it up itself, for
        // example by MAC.
        QVERIFY(d.wifiHost && d.wifiHost != original->wifiHost);
        QCOMPARE(d.wifiHost->IP, QString("127.0.0.20"));
        QCOMPARE(d.wifiHost->MAC, QString("B53715C01E0000"));
        QCOMPARE(d.wifiHost->port, QString("8080"));
        QVERIFY(d.wifiHost->response);
        QVERIFY(d.wifiHost->isBinding);
        QVERIFY(!d.wifiHost->socket);

        QCOMPARE(d.bug, 0);
        QCOMPARE(d.number, 0);
        QCOMPARE(d.groupNO1, 0);
        QCOMPARE(d.minTempForZL, 0);
        QCOMPARE(d.jiankang, 0);
        QCOMPARE(d.fault70_6, 0);
        QCOMPARE(d.rawTemp, 0);
        QVERIFY(!d.response);
    }

    void groupComesBackWithoutMembersOrFunctions()
    {
        // Negative and larger numbers are included on purpose: curMode -1 must keep its sign, and
        // groupID 254 would not fit a signed byte.
        auto g = std::make_shared<KivoGroup>();
        g->name = "客厅";
        g->pic = picture(4, 4, Qt::green);
        g->image_url = "http://127.0.0.1/g.png";
        g->web_id = "9";
        g->groupID = 254;
        g->curTemp = 24;
        g->curMode = -1;
        g->curWind = 3;
        g->state = 85;
        g->sleep = 1;
        g->hqLevel = 5;
        g->deviceArray = {fullDevice()};

        const auto back = Archive::decode<KivoGroupPtr>(Archive::encode(g));
        QVERIFY(back && *back);
        const KivoGroup &r = **back;
        QCOMPARE(r.name, g->name);
        QVERIFY(samePixels(r.pic, g->pic));
        // This group was never given a detail picture, and a null picture has to come back null
        // while the other one is kept.
        QVERIFY(r.detail_pic.isNull());
        QCOMPARE(r.image_url, g->image_url);
        QCOMPARE(r.web_id, QString("9"));
        QCOMPARE(r.groupID, 254);
        QCOMPARE(r.curTemp, 24);
        QCOMPARE(r.curMode, -1);
        QCOMPARE(r.curWind, 3);
        QCOMPARE(r.state, 85);
        // sleep is kept for a room but not for a group: the 1 set above comes back as 0, as does
        // the 5 in hqLevel.
        QCOMPARE(r.sleep, 0);
        QCOMPARE(r.hqLevel, 0);
        QVERIFY(r.deviceArray.isEmpty());
    }

    void storedArchivesReadBack()
    {
        // These match the pictures described at the stored archives. Their RGB32 format does not
        // matter, since samePixels() converts both sides.
        QImage tile(2, 1, QImage::Format_RGB32);
        tile.fill(Qt::red);
        QImage detail(1, 2, QImage::Format_RGB32);
        detail.fill(Qt::blue);

        const auto group = Archive::decode<KivoGroupPtr>(QByteArray::fromHex(kStoredGroup));
        QVERIFY(group && *group);
        const KivoGroup &g = **group;
        QCOMPARE(g.name, QStringLiteral("客厅组"));
        QCOMPARE(g.image_url, QStringLiteral("http://127.0.0.1/g.png"));
        QCOMPARE(g.web_id, QStringLiteral("9"));
        QCOMPARE(g.groupID, 12);
        QCOMPARE(g.curTemp, 24);
        QCOMPARE(g.curMode, -1);
        QCOMPARE(g.curWind, 3);
        QCOMPARE(g.state, 170);
        QVERIFY(samePixels(g.pic, tile));
        QVERIFY(samePixels(g.detail_pic, detail));

        const auto room = Archive::decode<KivoDevicePtr>(QByteArray::fromHex(kStoredRoom));
        QVERIFY(room && *room);
        const KivoDevice &d = **room;
        QCOMPARE(d.MAC, QStringLiteral("0A0B0C0D0E0F10"));
        QCOMPARE(d.type, QStringLiteral("1"));
        QCOMPARE(d.name, QStringLiteral("主卧"));
        QCOMPARE(d.web_id, QStringLiteral("17"));
        QCOMPARE(d.image_url, QStringLiteral("http://127.0.0.1/p.png"));
        QCOMPARE(d.state, 85);
        QCOMPARE(d.curMode, 4);
        QCOMPARE(d.curTemp, 26);
        QCOMPARE(d.curWind, 2);
        QCOMPARE(d.sleep, 1);
        QVERIFY(!d.wifiHost);
        QVERIFY(samePixels(d.pic, tile));
        QVERIFY(samePixels(d.detail_pic, detail));

        // And they are written again under the same keys.
        QCOMPARE(Archive::encode(*group).toHex(), QByteArray(kStoredGroup));
        // Reading alone would not notice a renamed key, a new order or another number type on the
        // writing side. The comparison covers the whole archive, so the pictures must also be
        // encoded to the same bytes again.
        QCOMPARE(Archive::encode(*room).toHex(), QByteArray(kStoredRoom));
    }

    void listsAndSmallRecordsRoundTrip()
    {
        auto module = std::make_shared<KivoRFModule>();
        module->MAC = "11223344556677";
        module->version = "0A0B";
        const auto m = Archive::decode<KivoRFModulePtr>(Archive::encode(module));
        QVERIFY(m && *m);
        QCOMPARE((*m)->MAC, module->MAC);
        QCOMPARE((*m)->version, module->version);

        // The room without a controller follows one that has a controller, so the check below also
        // shows that nothing carries over from one list entry to the next.
        auto roomWithoutHost = std::make_shared<KivoDevice>();
        roomWithoutHost->MAC = "00000000000001";
        const auto rooms = Archive::decode<QList<KivoDevicePtr>>(Archive::encode(QList{fullDevice(), roomWithoutHost}));
        QVERIFY(rooms);
        QCOMPARE(rooms->size(), 2);
        QCOMPARE(rooms->at(0)->name, QString("主卧"));
        QCOMPARE(rooms->at(1)->MAC, QString("00000000000001"));
        QVERIFY(!rooms->at(1)->wifiHost);

        // An empty list is a valid archive: the result is present and holds no entries, unlike the
        // absent result of a failed decode.
        const auto none = Archive::decode<QList<KivoGroupPtr>>(Archive::encode(QList<KivoGroupPtr>{}));
        QVERIFY(none);
        QVERIFY(none->isEmpty());
    }

    void oversizedPictureIsScaledDownWhenArchived()
    {
        auto g = std::make_shared<KivoGroup>();
        // Scaling keeps the proportions. The expected height of 20 fits a longest side of 2000, as
        // 30 * 2000 / 3000 = 20, so changing kMaxPictureSide means changing the 20 as well.
        g->pic = picture(3000, 30, Qt::white);
        const auto back = Archive::decode<KivoGroupPtr>(Archive::encode(g));
        QVERIFY(back && *back);
        QCOMPARE((*back)->pic.size(), QSize(Archive::kMaxPictureSide, 20));
    }

    void foreignOrCorruptArchivesReadAsAbsent()
    {
        const QByteArray device = Archive::encode(fullDevice());
        // A QByteArray copy detaches when it is written to, so setting byte 5 leaves device intact
        // for the cases that follow.
        QByteArray newerFormat = device;
        newerFormat[5] = 2;
        const QByteArray cases[] = {
            {},
            "not an archive",
            device + '\0',                    // trailing bytes
            QByteArray(device).replace(0, 1, "X"), // magic
            newerFormat,
        };
        // The result itself must be empty; one that is present but holds a null pointer would fail
        // this check.
        for (const QByteArray &data : cases)
            QVERIFY(!Archive::decode<KivoDevicePtr>(data));

        // Another class, or one record where a list is expected, is foreign.
        QVERIFY(!Archive::decode<KivoGroupPtr>(device));
        QVERIFY(!Archive::decode<QList<KivoDevicePtr>>(device));
        QVERIFY(!Archive::decode<QList<KivoGroupPtr>>(Archive::encode(QList{fullDevice()})));
        QVERIFY(!Archive::decode<KivoDevicePtr>(Archive::encode(std::make_shared<KivoWiFiHost>())));
    }

    void numbersThatDoNotFitAnIntAreCorrupt()
    {
        // curTemp is archived as a double: find 12345.0 and put other doubles in its place.
        auto d = std::make_shared<KivoDevice>();
        // The value only has to give a byte pattern that occurs nowhere else in the archive.
        // replace() changes every match, so the count of exactly 1 below ensures that curTemp
        // alone is altered.
        d->curTemp = 12345;
        const QByteArray archive = Archive::encode(d);
        QByteArray pattern(8, '\0');
        qToBigEndian(12345.0, pattern.data());
        QVERIFY(archive.count(pattern) == 1);

        // NaN and infinity have no int value, and 1e300 and -3e9 lie outside the range of a 32-bit
        // int, whose minimum is -2147483648. Converting such a double to int is undefined in C++,
        // so decode() has to reject it beforehand.
        const double replacements[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                       1e300, -3e9};
        for (double v : replacements) {
            QByteArray bytes(8, '\0');
            qToBigEndian(v, bytes.data());
            // Each replacement is again 8 bytes long, so the lengths in the archive still hold and
            // only the number can cause the rejection.
            QVERIFY(!Archive::decode<KivoDevicePtr>(QByteArray(archive).replace(pattern, bytes)));
        }
        QByteArray cut(8, '\0');
        // A fraction within range is accepted and cut towards zero: -21.9 becomes -21, where
        // rounding or flooring would give -22.
        qToBigEndian(-21.9, cut.data());
        const auto back = Archive::decode<KivoDevicePtr>(QByteArray(archive).replace(pattern, cut));
        QVERIFY(back && *back);
        QCOMPARE((*back)->curTemp, -21);
    }

    void everyTruncationAndFlippedByteIsSafe()
    {
        // Run under the sanitizers too: no prefix decodes, and no damaged byte
        // crashes or reads past the end (counts, lengths and tags included).
        const QByteArray archive = Archive::encode(QList{fullDevice()});
        // Runs from the empty prefix to the one that lacks just the last byte; the full archive is
        // left out because it does decode.
        for (qsizetype n = 0; n < archive.size(); ++n)
            QVERIFY(!Archive::decode<QList<KivoDevicePtr>>(archive.left(n)));
        for (qsizetype i = 0; i < archive.size(); ++i) {
            // The masks flip the lowest bit, the highest bit and all eight. A byte of 0x01 thus
            // becomes 0x00, 0x81 and 0xFE, which turns small counts and lengths into zero or into
            // large values.
            for (char mask : {char(0x01), char(0x80), char(0xFF)}) {
                QByteArray damaged = archive;
                damaged[i] = char(damaged[i] ^ mask);
                const auto result = Archive::decode<QList<KivoDevicePtr>>(damaged);
                // Damage may go unnoticed, for instance when it only changes a digit of a number,
                // so a result is allowed here. The list was written with one room, so no damaged
                // copy may yield more than one.
                if (result)
                    QVERIFY(result->size() <= 1);
            }
        }
    }
};

// A core application is enough, as QImage and painting plain rectangles on it work without a GUI
// application. A test that used QPixmap or drew text would need QTEST_MAIN.
QTEST_GUILESS_MAIN(ArchiveTest)
#include "tst_archive.moc"
