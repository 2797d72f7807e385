#include "ui/ImageLoader.h"

#include "platform/SettingsStore.h"
#include "ui/ImageView.h"

#include <QCoreApplication>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>

namespace ui {

ImageLoader &ImageLoader::shared()
{
    static ImageLoader *loader = new ImageLoader({}, QCoreApplication::instance());
    return *loader;
}

ImageLoader::ImageLoader(const QString &cacheDirectory, QObject *parent) : QObject(parent)
{
    m_network = new QNetworkAccessManager(this);
    auto *disk = new QNetworkDiskCache(this);
    disk->setCacheDirectory(cacheDirectory.isEmpty() ? SettingsStore::documentsDirectory() + "/../ImageCache"
                                                     : cacheDirectory);
    disk->setMaximumCacheSize(50 * 1024 * 1024);
    m_network->setCache(disk);
    m_memory.setMaxCost(32 * 1024 * 1024);
    connect(m_network, &QNetworkAccessManager::finished, this, &ImageLoader::finished);
}

void ImageLoader::load(ImageView *target, const QString &url, const QImage &placeholder)
{
    load(target, url, placeholder, [target](const QImage &image) { target->setImage(image); });
}

void ImageLoader::load(QObject *target, const QString &url, const QImage &placeholder, Apply apply)
{
    if (!target || !apply)
        return;
    m_waits.remove(target);
    apply(placeholder);
    const QUrl address(url);
    if (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https"))
        return;
    if (const QImage *cached = m_memory.object(url)) {
        apply(*cached);
        return;
    }
    m_waits.insert(target, {target, url, std::move(apply)});
    connect(target, &QObject::destroyed, this, [this, target] { m_waits.remove(target); }, Qt::UniqueConnection);
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setTransferTimeout(10000);
    ++m_requestsSent;
    m_network->get(request);
}

void ImageLoader::finished(QNetworkReply *reply)
{
    reply->deleteLater();
    ++m_repliesFinished;
    const QString url = reply->request().url().toString();
    QImage image;
    if (reply->error() == QNetworkReply::NoError)
        image.loadFromData(reply->readAll());
    if (image.isNull())
        return; // the placeholder stays
    m_memory.insert(url, new QImage(image), int(image.sizeInBytes()));
    for (auto it = m_waits.begin(); it != m_waits.end();) {
        if (it->url == url && it->target) {
            const Apply apply = it->apply;
            it = m_waits.erase(it);
            apply(image);
        } else {
            ++it;
        }
    }
}

} // namespace ui
