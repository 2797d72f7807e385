// "UploadPhoto?": the file name of the local time, the picture intact in
// the body, and the three outcomes the editors tell apart.
#include "peers/FakeWebService.h"
#include "platform/Config.h"
#include "services/PhotoUpload.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QTest>

#include <optional>

namespace {

// Enough detail that the Base64 text holds '+', '/' and '='.
QImage picture()
{
    QImage image(64, 48, QImage::Format_RGB32);
    // The pixels follow from their coordinates alone, so two calls give the same picture and the
    // test can encode its own copy for comparison.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 29 + y * 7) % 256, (x * y * 3) % 256, (y * 41) % 256));
    return image;
}

// Sends the picture and waits for the callback. An empty return means that no callback came in
// time, which is not the same as a Failed outcome, so callers check it before reading the result.
std::optional<PhotoUpload::Result> upload()
{
    std::optional<PhotoUpload::Result> result;
    PhotoUpload::upload(picture(), nullptr, [&](const PhotoUpload::Result &r) { result = r; });
    if (!waitUntil([&] { return result.has_value(); }))
        return std::nullopt;
    return result;
}

} // namespace

class PhotoUploadTest : public QObject
{
    Q_OBJECT

private slots:
    // Calendar year and 24-hour clock: the days around the new year and the
    // afternoon are where week-based years and 12-hour clocks differ.
    void fileName_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("name");
        // 30 December 2024 lies in ISO week 1 of 2025, so a week-based year would give 2025. A
        // 12-hour clock would turn 13 into 01.
        QTest::newRow("afternoon in the last week") << QDateTime({2024, 12, 30}, {13, 5, 9}) << "2024-12-30-13-05-09.png";
        // 1 January 2021 still belongs to ISO week 53 of 2020, and a 12-hour clock would write
        // midnight as 12.
        QTest::newRow("midnight on new year's day") << QDateTime({2021, 1, 1}, {0, 0, 0}) << "2021-01-01-00-00-00.png";
        QTest::newRow("one in the morning") << QDateTime({2021, 1, 1}, {1, 0, 0}) << "2021-01-01-01-00-00.png";
    }
    void fileName()
    {
        QFETCH(QDateTime, now);
        QTEST(PhotoUpload::fileName(now), "name");
    }

    void theBodyCarriesTheJpegWhole()
    {
        TestEnvironment env;
        FakeWebService web;
        // Has to come before the upload, which otherwise would not reach this peer.
        web.configureClient();
        const auto result = upload();
        QVERIFY(result);
        QCOMPARE(result->outcome, PhotoUpload::Result::Outcome::Uploaded);

        const auto requests = web.requestsFor("UploadPhoto");
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().fieldNames(), (QStringList{"filename", "imgdata"}));
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        // The same pixels, format and quality as the upload give the same bytes, so the texts can
        // be compared as a whole.
        QVERIFY(picture().save(&buffer, "JPG", 50));
        const QString base64 = QString::fromLatin1(jpeg.toBase64());
        // Guards the test itself: without these characters in the text, the comparison below would
        // say nothing about their encoding.
        QVERIFY(base64.contains('+') && base64.contains('/'));
        // The peer reads '+' as a space, as form decoders do: only an encoded '+' arrives.
        QCOMPARE(requests.first().field("imgdata"), base64);
        QCOMPARE(QImage::fromData(QByteArray::fromBase64(base64.toLatin1()), "JPG").size(), QSize(64, 48));
        QVERIFY(result->url.startsWith(web.baseUrl() + "/pictures/"));
    }

    void outcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // Stored as int, which spares the enum a meta type declaration of its own.
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("url");
        using Outcome = PhotoUpload::Result::Outcome;
        QTest::newRow("taken") << 200 << QByteArray("{\"code\":0,\"scene_url\":\"http://127.0.0.1/p.jpg\"}")
                               << int(Outcome::Uploaded) << "http://127.0.0.1/p.jpg";
        // The url stays empty for a refused upload even though the answer contains one.
        QTest::newRow("refused") << 200 << QByteArray(R"({"code":1,"scene_url":"x"})") << int(Outcome::Refused) << "";
        // The code must be the number 0; the text "0" does not count as success.
        QTest::newRow("code as text") << 200 << QByteArray(R"({"code":"0"})") << int(Outcome::Refused) << "";
        // A 200 with an unreadable body counts as refused, while the 500 in the next row counts as
        // failed.
        QTest::newRow("not JSON") << 200 << QByteArray("<html/>") << int(Outcome::Refused) << "";
        QTest::newRow("server error") << 500 << QByteArray() << int(Outcome::Failed) << "";
    }
    void outcomes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        TestEnvironment env;
        FakeWebService web;
        web.configureClient();
        FakeHttpPeer::Answer answer;
        answer.status = status;
        answer.body = body;
        // Replaces the default answer of the peer, so it must be set before the request is made.
        web.setAnswer("UploadPhoto", answer);
        const auto result = upload();
        QVERIFY(result);
        QTEST(int(result->outcome), "outcome");
        QTEST(result->url, "url");
    }

    void noServerConfigured()
    {
        TestEnvironment env;
        // With an empty server setting the callback must still arrive. If it did not, upload()
        // would return nothing and the check on the result would fail.
        Config::setValue("WebServer", "");
        const auto result = upload();
        QVERIFY(result);
        QCOMPARE(result->outcome, PhotoUpload::Result::Outcome::Failed);
    }
};

// QImage does its work without a QGuiApplication, so the core application is enough here.
QTEST_GUILESS_MAIN(PhotoUploadTest)
#include "tst_photoupload.moc"
