// Pictures from http addresses: placeholder first, then the picture, from
// the caches when loaded before. The picture server runs on loopback.
#include "platform/Pictures.h"
#include "support/UiTestSupport.h"
#include "ui/ImageLoader.h"
#include "ui/ImageView.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <algorithm>

namespace {
QByteArray png(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Answers every GET with the same PNG (8 x 8 unless told otherwise) and counts the requests.
class PictureServer : public QTcpServer
{
public:
    explicit PictureServer(QByteArray body = png({8, 8})) : m_png(std::move(body))
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    ++requests;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nCache-Control: max-age=3600\r\n"
                                  "Content-Length: " + QByteArray::number(m_png.size()) + "\r\n\r\n" + m_png);
                    socket->disconnectFromHost();
                });
            }
        });
        listen(QHostAddress::LocalHost, 0);
    }
    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1/%2").arg(serverPort()).arg(path); }
    int requests = 0;

private:
    QByteArray m_png;
};

QImage placeholder()
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    return image;
}
} // namespace

class TestImageLoader : public QObject
{
    Q_OBJECT

private slots:
    void init() { env = std::make_unique<UiTestEnvironment>(); }
    void cleanup() { env.reset(); }

    // What a web service sends as a picture is bounded: an answer too large,
    // or a small file of a picture too large to decode, keeps the placeholder.
    void oversizedPicturesKeepThePlaceholder_data()
    {
        QTest::addColumn<QByteArray>("body");
        // A good picture, then more bytes than a picture may have: it would decode.
        QTest::newRow("answer over 8 MB") << png({8, 8}) + QByteArray(Pictures::kMaxDownloadBytes, '\0');
        QTest::newRow("3000 x 3000 picture") << png({3000, 3000});
    }
    void oversizedPicturesKeepThePlaceholder()
    {
        QFETCH(QByteArray, body);
        PictureServer server(body);
        ui::ImageLoader loader(env->documentsDirectory() + "/cache");
        ui::ImageView view;
        loader.load(&view, server.url("huge.png"), placeholder());
        QVERIFY(waitUntil([&] { return loader.repliesFinished() == 1; }, 20000));
        QCOMPARE(view.pixmap().width(), 4);
    }

    void placeholderThenPictureThenMemory()
    {
        PictureServer server;
        ui::ImageLoader loader(env->documentsDirectory() + "/cache");
        ui::ImageView view;
        loader.load(&view, server.url("room.png"), placeholder());
        QCOMPARE(view.pixmap().toImage().pixelColor(0, 0), QColor(Qt::blue));
        QVERIFY(waitUntil([&] { return view.pixmap().width() == 8; }));
        QCOMPARE(view.pixmap().toImage().pixelColor(0, 0), QColor(Qt::red));

        ui::ImageView second;
        loader.load(&second, server.url("room.png"), placeholder());
        QCOMPARE(second.pixmap().width(), 8); // at once, from memory
        QCOMPARE(loader.requestsSent(), 1);
    }

    void diskCacheServesANewLoader()
    {
        PictureServer server;
        const QString cache = env->documentsDirectory() + "/cache";
        {
            ui::ImageLoader loader(cache);
            ui::ImageView view;
            loader.load(&view, server.url("group.png"), placeholder());
            QVERIFY(waitUntil([&] { return view.pixmap().width() == 8; }));
        }
        ui::ImageLoader fresh(cache);
        ui::ImageView view;
        fresh.load(&view, server.url("group.png"), placeholder());
        QVERIFY(waitUntil([&] { return view.pixmap().width() == 8; }));
        QCOMPARE(server.requests, 1);
    }

    void onlyTheLatestLoadReachesALiveTarget()
    {
        PictureServer server;
        ui::ImageLoader loader(env->documentsDirectory() + "/cache");
        ui::ImageView view;
        loader.load(&view, server.url("old.png"), placeholder());
        loader.load(&view, "", placeholder()); // no address: the placeholder stays
        auto *gone = new ui::ImageView;
        loader.load(gone, server.url("gone.png"), placeholder());
        delete gone;
        QVERIFY(waitUntil([&] { return loader.repliesFinished() == 2; }));
        QCOMPARE(view.pixmap().toImage().pixelColor(0, 0), QColor(Qt::blue));
        loader.load(&view, "file:///etc/hostname", placeholder());
        QCOMPARE(loader.requestsSent(), 2);
    }

    // Views that ask for one address before it arrives share one request and
    // one decoded picture, and so does a view that asks later.
    void oneFetchAndOneDecodePerAddress()
    {
        QTest::failOnWarning(QRegularExpression("unique connections"));
        PictureServer server;
        ui::ImageLoader loader(env->documentsDirectory() + "/cache");
        ui::ImageView views[3];
        for (ui::ImageView &view : views)
            loader.load(&view, server.url("shared.png"), placeholder());
        loader.load(&views[0], server.url("shared.png"), placeholder()); // asked again meanwhile
        QVERIFY(waitUntil([&] {
            return std::all_of(std::begin(views), std::end(views), [](const ui::ImageView &v) { return v.pixmap().width() == 8; });
        }));
        ui::ImageView later;
        loader.load(&later, server.url("shared.png"), placeholder());
        QCOMPARE(server.requests, 1);
        QCOMPARE(loader.requestsSent(), 1);
        for (const ui::ImageView *view : {&views[1], &views[2], &later})
            QCOMPARE(view->pixmap().cacheKey(), views[0].pixmap().cacheKey());
    }

    // The disk cache lives in the data folder, not beside the settings file.
    void diskCacheLivesInTheDataFolder()
    {
        PictureServer server;
        ui::ImageLoader loader;
        ui::ImageView view;
        loader.load(&view, server.url("room.png"), placeholder());
        QVERIFY(waitUntil([&] { return view.pixmap().width() == 8; }));
        const QString root = QFileInfo(env->settingsFile()).path();
        QDirIterator cached(env->documentsDirectory() + "/Caches", QDir::Files, QDirIterator::Subdirectories);
        QVERIFY(cached.hasNext());
        const QStringList besideSettings = QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        for (const QString &entry : besideSettings)
            QVERIFY2(entry == "Documents" || entry == "kivo.ini", qPrintable(entry));
    }

private:
    std::unique_ptr<UiTestEnvironment> env;
};

QTEST_MAIN(TestImageLoader)
#include "tst_imageloader.moc"
