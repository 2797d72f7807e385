#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>

// Pictures of the application's own set by name, for code without pixels
// (the default pictures of records). The UI layer installs the loader of its
// picture set at start-up; without one every name gives a null image.
namespace Pictures {
QImage named(const QString &name);
void setLoader(std::function<QImage(const QString &name)> loader);

// Limits on what a web service may send as a picture: the answer's size, and
// the memory its decoded picture may take (a small file can claim a huge picture).
constexpr qint64 kMaxDownloadBytes = 8 * 1024 * 1024;
constexpr int kDecodeLimitMb = 32;
// A downloaded picture, decoded by its content within those limits; a null
// image when there are no bytes, more than kMaxDownloadBytes, or no picture
// that decodes within kDecodeLimitMb.
QImage fromDownload(const QByteArray &bytes);
} // namespace Pictures
