#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

// The application's own pictures, compiled in under ":/images/" as SVG (or
// PNG). named("room_icon_default") and named("room_icon_default.png") find the
// same picture; an SVG is drawn at its own size, or at the size asked for.
// A name without a picture gives a null pixmap and a warning (a test checks
// that every name the code uses exists).
namespace ui::Images {

QPixmap named(const QString &name);
QPixmap named(const QString &name, const QSize &size);
bool exists(const QString &name);
// One pixmap of a picture for every view that shows it (a default picture on a
// thousand tiles is converted and held once).
QPixmap shared(const QImage &image);
QStringList allNames(); // every picture of the set, without suffix

// Pictures are drawn at this many device pixels per point, so that they stay
// sharp when a screen scales them.
constexpr qreal pixelRatio = 2.0;

} // namespace ui::Images
