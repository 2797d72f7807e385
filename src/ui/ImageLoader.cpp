/*
 * Fetches web pictures for targets and remembers who is waiting for what. m_waits holds the one
 * current wish of a target, while m_inFlight lists the targets that asked for an address being
 * fetched. A load is answered from memory if possible, else joins a request under way or starts
 * one; finished then serves the listed targets whose current wish is still that address.
 */
#include "ui/ImageLoader.h"

#include "platform/Pictures.h"
#include "platform/SettingsStore.h"
#include "ui/ImageView.h"
#include "ui/Images.h"

#include <QCoreApplication>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>

namespace ui {

ImageLoader &ImageLoader::shared()
{
    // The application owns the loader, so the first call must come after the QCoreApplication is
    // created, and none may follow its end.
    static ImageLoader *loader = new ImageLoader({}, QCoreApplication::instance());
    return *loader;
}

ImageLoader::ImageLoader(const QString &cacheDirectory, QObject *parent) : QObject(parent)
{
    m_network = new QNetworkAccessManager(this);
    auto *disk = new QNetworkDiskCache(this);
    disk->setCacheDirectory(cacheDirectory.isEmpty() ? SettingsStore::cachesDirectory() : cacheDirectory);
    disk->setMaximumCacheSize(50 * 1024 * 1024);
    m_network->setCache(disk);
    m_memory.setMaxCost(32 * 1024 * 1024);
    connect(m_network, &QNetworkAccessManager::finished, this, &ImageLoader::finished);
}

void ImageLoader::load(ImageView *target, const QString &url, const QImage &placeholder)
{
    load(target, url, placeholder, [target](const QPixmap &picture) { target->setPixmap(picture); });
}

void ImageLoader::load(QObject *target, const QString &url, const QImage &placeholder, Apply apply)
{
    if (!target || !apply)
        return;
    // The older wish goes first, even if the new address turns out to be unusable; otherwise its
    // late answer would replace the new placeholder.
    m_waits.remove(target);
    // The placeholder is applied before the memory cache is asked, so apply can run twice within
    // one call.
    apply(Images::shared(placeholder));
    const QUrl address(url);
    if (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https"))
        return;
    if (const QPixmap *cached = m_memory.object(url)) {
        apply(*cached);
        return;
    }
    m_waits.insert(target, {url, std::move(apply)});
    connect(target, &QObject::destroyed, this, &ImageLoader::forgetTarget, Qt::UniqueConnection);
    const auto flying = m_inFlight.find(url);
    if (flying != m_inFlight.end()) {
        // A target that went from one address to another and back is listed twice; finished serves
        // it once, because the first match removes its wait.
        flying->append(target);
        return;
    }
    m_inFlight.insert(url, {target});
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setTransferTimeout(10000);
    ++m_requestsSent;
    // The reply is answered under the address it was asked for.
    QNetworkReply *reply = m_network->get(request);
    reply->setProperty("address", url);
    // A picture from the web is a tile's or a page's picture: a larger answer is no picture.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received) {
        if (received > Pictures::kMaxDownloadBytes)
            reply->abort();
    });
}

void ImageLoader::forgetTarget(QObject *target)
{
    // The target is already being destroyed and serves only as a key. Its pointer stays in
    // m_inFlight, where finished skips it for lack of a wait.
    m_waits.remove(target);
}

void ImageLoader::finished(QNetworkReply *reply)
{
    reply->deleteLater();
    ++m_repliesFinished;
    const QString url = reply->property("address").toString();
    const QList<QObject *> targets = m_inFlight.take(url);
    const QImage image = Pictures::fromDownload(
        reply->error() == QNetworkReply::NoError ? reply->read(Pictures::kMaxDownloadBytes + 1) : QByteArray());
    QPixmap picture;
    if (!image.isNull()) {
        picture = QPixmap::fromImage(image);
        // QCache deletes an entry at once if it costs more than the whole limit: 3000 x 3000
        // pixels at 4 bytes are 36,000,000 bytes, above 33,554,432. Such a picture is still shown
        // through the local copy, but not remembered.
        m_memory.insert(url, new QPixmap(picture), int(qMin<qsizetype>(image.sizeInBytes(), INT_MAX)));
    }
    // Every target still waiting for this address hears once; without a
    // picture it keeps its placeholder.
    QList<Apply> applies;
    for (QObject *target : targets) {
        const auto wait = m_waits.constFind(target);
        if (wait == m_waits.constEnd() || wait->url != url)
            continue;
        // The callbacks are gathered first and run after the loop, since one that calls load
        // changes m_waits during the walk.
        applies.append(wait->apply);
        m_waits.erase(wait);
    }
    if (picture.isNull())
        return;
    for (const Apply &apply : std::as_const(applies))
        apply(picture);
}

} // namespace ui
