/*
 * Finds the application's pictures by name and hands them out as pixmaps. A request drops the
 * ".png" suffix, looks for the file, renders it and stores the result in a hash by name and size,
 * so asking again for the same pair touches no file. A picture already held as a QImage goes
 * through Qt's own QPixmapCache instead.
 */
#include "ui/Images.h"

#include "platform/LogCategories.h"
#include "ui/Appearance.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace ui::Images {

namespace {
const QString kFolder = QStringLiteral(":/images/");

QString baseName(QString name)
{
    if (name.endsWith(QLatin1String(".png")))
        name.chop(4);
    return name;
}

QString pathOf(const QString &base)
{
    // SVG is tried first, so it wins where both files exist.
    for (const char *suffix : {".svg", ".png"}) {
        const QString path = kFolder + base + QLatin1String(suffix);
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

QPixmap render(const QString &path, QSize size)
{
    if (!path.endsWith(QLatin1String(".svg"))) {
        QPixmap pixmap(path);
        return size.isValid() ? pixmap.scaled(size * pixelRatio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              : pixmap;
    }
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    if (!size.isValid())
        size = renderer.defaultSize();
    // Sized in device pixels: 20x30 points become a 40x60 pixmap.
    QPixmap pixmap(size * pixelRatio);
    pixmap.fill(Appearance::kClear);
    {
        // The inner block ends the painter before the ratio is set; until then the SVG fills the
        // pixmap in plain pixels.
        QPainter painter(&pixmap);
        renderer.render(&painter);
    }
    pixmap.setDevicePixelRatio(pixelRatio);
    return pixmap;
}
} // namespace

QPixmap named(const QString &name, const QSize &size)
{
    static QHash<QString, QPixmap> cache;
    const QString base = baseName(name);
    // A request without a size has the key "name@-1x-1", which no valid size can produce.
    const QString key = base + QLatin1Char('@') + QString::number(size.width()) + QLatin1Char('x')
                        + QString::number(size.height());
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    const QString path = pathOf(base);
    if (path.isEmpty()) {
        qCWarning(lcUi).noquote() << "images: no picture named" << name;
        // A miss is not cached, so each further request searches and warns again.
        return {};
    }
    const QPixmap pixmap = render(path, size);
    cache.insert(key, pixmap);
    return pixmap;
}

QPixmap named(const QString &name)
{
    return named(name, QSize());
}

bool exists(const QString &name)
{
    return !pathOf(baseName(name)).isEmpty();
}

QStringList allNames()
{
    QStringList names;
    for (const QFileInfo &info : QDir(kFolder).entryInfoList(QDir::Files, QDir::Name))
        names << info.completeBaseName();
    return names;
}

QPixmap shared(const QImage &image)
{
    if (image.isNull())
        return {};
    // cacheKey() changes when the image is modified, so an altered picture is converted afresh,
    // while unmodified copies share one entry.
    const QString key = QStringLiteral("ui::Images/%1").arg(image.cacheKey());
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = QPixmap::fromImage(image);
        QPixmapCache::insert(key, pixmap);
    }
    return pixmap;
}

} // namespace ui::Images
