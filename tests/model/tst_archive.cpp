/*
 * Encodes model objects to bytes, decodes them and compares the fields, to pin down what an
 * archive keeps and what falls back to initial values. Decoding gives an optional around a shared
 * pointer or list, and an empty optional stands for data that is foreign, corrupt or cut short.
 * The later tests start from a real archive and damage it: by wrong type, by replaced number
 * bytes, by truncation and by changing one byte at a time.
 */
#include "model/Archive.h"

#include <QPainter>
#include <QTest>
#include <QtEndian>

#include <cmath>
#include <limits>

namespace {

// The black quarter at the top left makes the picture asymmetric, so a mirrored or rotated copy
// would not compare equal. The painter is a temporary that ends with its statement, before the
// image is returned.
QImage picture(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QPainter(&image).fillRect(0, 0, width / 2, height / 2, Qt::black);
    return image;
}

// Decoding may give another pixel format, and QImage comparison takes the format into account, so
// both sides are converted first.
bool samePixels(const QImage &a, const QImage &b)
{
    return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

// Archived and unarchived fields alike get values other than their defaults. A lost field and one
// that is kept by mistake therefore both show up in the comparison.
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
    d->room_id = "17";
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
    d->isSend = true;
    d->response = true;
    d->selected = true;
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
        // Two checks are needed: the optional says the archive was readable, the pointer inside it
        // that there is a device.
        QVERIFY(back && *back);
        const KivoDevice &d = **back;
        QCOMPARE(d.MAC, original->MAC);
        QCOMPARE(d.deviceID, original->deviceID);
        QCOMPARE(d.version, original->version);
        QCOMPARE(d.type, original->type);
        QCOMPARE(d.name, original->name);
        QCOMPARE(d.room_id, original->room_id);
        QCOMPARE(d.image_url, original->image_url);
        QCOMPARE(d.state, 170);
        QCOMPARE(d.curMode, 4);
        QCOMPARE(d.curTemp, 26);
        QCOMPARE(d.curWind, 7);
        QCOMPARE(d.sleep, 1);
        QVERIFY(samePixels(d.pic, original->pic));
        QVERIFY(samePixels(d.detail_pic, original->detail_pic));

        // The host is archived along with its device and comes back as a new object, not as the
        // shared original.
        QVERIFY(d.wifiHost && d.wifiHost != original->wifiHost);
        QCOMPARE(d.wifiHost->IP, QString("127.0.0.20"));
        QCOMPARE(d.wifiHost->MAC, QString("B53715C01E0000"));
        QCOMPARE(d.wifiHost->port, QString("8080"));
        // The host's response flag is archived, while the device's own field of the same name,
        // checked further down, is not.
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
        QVERIFY(!d.isSend && !d.response && !d.selected);
    }

    // Members are left out, so whoever loads a group has to fill deviceArray again. The sleep
    // value is kept for a device but not for a group, where 1 comes back as 0.
    void groupComesBackWithoutMembersOrFunctions()
    {
        auto g = std::make_shared<KivoGroup>();
        g->groupName = "客厅";
        g->groupImage = picture(4, 4, Qt::green);
        g->img_url = "http://127.0.0.1/g.png";
        g->ID = "9";
        g->groupID = 254;
        g->groupTemp = 24;
        g->groupMode = -1;
        g->groupWind = 3;
        g->groupState = 85;
        g->sleep = 1;
        g->hqLevel = 5;
        g->deviceArray = {fullDevice()};

        const auto back = Archive::decode<KivoGroupPtr>(Archive::encode(g));
        QVERIFY(back && *back);
        const KivoGroup &r = **back;
        QCOMPARE(r.groupName, g->groupName);
        QVERIFY(samePixels(r.groupImage, g->groupImage));
        // The detail image was not set, so this shows that a null picture stays null beside a real
        // one.
        QVERIFY(r.detailImage.isNull());
        QCOMPARE(r.img_url, g->img_url);
        QCOMPARE(r.ID, QString("9"));
        QCOMPARE(r.groupID, 254);
        QCOMPARE(r.groupTemp, 24);
        QCOMPARE(r.groupMode, -1);
        QCOMPARE(r.groupWind, 3);
        QCOMPARE(r.groupState, 85);
        QCOMPARE(r.sleep, 0);
        QCOMPARE(r.hqLevel, 0);
        QVERIFY(r.deviceArray.isEmpty());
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

        auto roomWithoutHost = std::make_shared<KivoDevice>();
        roomWithoutHost->MAC = "00000000000001";
        // A room with a host and one without share the list, so a missing host must neither shift
        // the reading of a record nor be replaced by an empty host.
        const auto rooms = Archive::decode<QList<KivoDevicePtr>>(Archive::encode(QList{fullDevice(), roomWithoutHost}));
        QVERIFY(rooms);
        QCOMPARE(rooms->size(), 2);
        QCOMPARE(rooms->at(0)->name, QString("主卧"));
        QCOMPARE(rooms->at(1)->MAC, QString("00000000000001"));
        QVERIFY(!rooms->at(1)->wifiHost);

        // An empty list is a valid archive and must stay distinct from an unreadable one, which
        // gives no list at all.
        const auto none = Archive::decode<QList<KivoGroupPtr>>(Archive::encode(QList<KivoGroupPtr>{}));
        QVERIFY(none);
        QVERIFY(none->isEmpty());
    }

    void oversizedPictureIsScaledDownWhenArchived()
    {
        auto g = std::make_shared<KivoGroup>();
        g->groupImage = picture(3000, 30, Qt::white);
        const auto back = Archive::decode<KivoGroupPtr>(Archive::encode(g));
        QVERIFY(back && *back);
        // The height shows that proportions are kept: 30 rows become 20, two thirds, and 3000
        // columns shrink by the same factor to the limit.
        QCOMPARE((*back)->groupImage.size(), QSize(Archive::kMaxPictureSide, 20));
    }

    void foreignOrCorruptArchivesReadAsAbsent()
    {
        const QByteArray device = Archive::encode(fullDevice());
        QByteArray newerFormat = device;
        // Byte 5 holds the format number, so a format other than the known one is refused instead
        // of being read by guesswork.
        newerFormat[5] = 2;
        const QByteArray cases[] = {
            {},
            "not an archive",
            device + '\0',                    // trailing bytes
            QByteArray(device).replace(0, 1, "X"), // magic
            newerFormat,
        };
        for (const QByteArray &data : cases)
            QVERIFY(!Archive::decode<KivoDevicePtr>(data));

        // Another class, or one record where a list is expected, is foreign.
        QVERIFY(!Archive::decode<KivoGroupPtr>(device));
        QVERIFY(!Archive::decode<QList<KivoDevicePtr>>(device));
        QVERIFY(!Archive::decode<QList<KivoGroupPtr>>(Archive::encode(QList{fullDevice()})));
        // A host is valid inside a device's archive but is not accepted as the top-level object
        // when a device is asked for.
        QVERIFY(!Archive::decode<KivoDevicePtr>(Archive::encode(std::make_shared<KivoWiFiHost>())));
    }

    void numbersThatDoNotFitAnIntAreCorrupt()
    {
        // curTemp is archived as a double: find 12345.0 and put other doubles in its place.
        auto d = std::make_shared<KivoDevice>();
        // An unusual value is chosen so that its eight bytes occur once in the archive. The count
        // check below guards this: with a second match, replace would alter another place as well.
        d->curTemp = 12345;
        const QByteArray archive = Archive::encode(d);
        QByteArray pattern(8, '\0');
        qToBigEndian(12345.0, pattern.data());
        QVERIFY(archive.count(pattern) == 1);

        const double replacements[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                       1e300, -3e9};
        // The new bytes have the same length as the old, so the rest of the archive stays intact
        // and the number alone decides. NaN and infinity have no int value, while 1e300 and -3e9
        // lie outside the range, whose lower end is -2147483648.
        for (double v : replacements) {
            QByteArray bytes(8, '\0');
            qToBigEndian(v, bytes.data());
            QVERIFY(!Archive::decode<KivoDevicePtr>(QByteArray(archive).replace(pattern, bytes)));
        }
        QByteArray cut(8, '\0');
        qToBigEndian(-21.9, cut.data());
        const auto back = Archive::decode<KivoDevicePtr>(QByteArray(archive).replace(pattern, cut));
        QVERIFY(back && *back);
        // Fractions are cut toward zero: -21.9 becomes -21, not -22.
        QCOMPARE((*back)->curTemp, -21);
    }

    void everyTruncationAndFlippedByteIsSafe()
    {
        // Run under the sanitizers too: no prefix decodes, and no damaged byte
        // crashes or reads past the end (counts, lengths and tags included).
        const QByteArray archive = Archive::encode(QList{fullDevice()});
        for (qsizetype n = 0; n < archive.size(); ++n)
            QVERIFY(!Archive::decode<QList<KivoDevicePtr>>(archive.left(n)));
        for (qsizetype i = 0; i < archive.size(); ++i) {
            // The masks change the lowest bit, the highest bit and all bits, which turns a count
            // or length slightly wrong, very large or into its complement.
            for (char mask : {char(0x01), char(0x80), char(0xFF)}) {
                QByteArray damaged = archive;
                damaged[i] = char(damaged[i] ^ mask);
                const auto result = Archive::decode<QList<KivoDevicePtr>>(damaged);
                // Damage inside a text or number can still leave a readable archive, so success is
                // allowed. The list was written with one device, and a damaged count must not
                // produce more.
                if (result)
                    QVERIFY(result->size() <= 1);
            }
        }
    }
};

QTEST_GUILESS_MAIN(ArchiveTest)
#include "tst_archive.moc"
