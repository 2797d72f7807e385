/*
 * Looks pictures up through one replaceable loader, and decodes downloaded bytes under limits on
 * input size and decoding memory.
 */
#include "platform/Pictures.h"

#include <QBuffer>
#include <QImageReader>

namespace {
std::function<QImage(const QString &)> &loader()
{
    static std::function<QImage(const QString &)> installed;
    return installed;
}
} // namespace

namespace Pictures {

QImage named(const QString &name)
{
    return loader() ? loader()(name) : QImage();
}

void setLoader(std::function<QImage(const QString &)> l)
{
    loader() = std::move(l);
}

QImage fromDownload(const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.size() > kMaxDownloadBytes)
        return {};
    QBuffer body;
    body.setData(bytes);
    // The buffer is left unopened because QImageReader opens its device itself; it must outlive
    // the read.
    QImageReader reader(&body);
    reader.setAllocationLimit(kDecodeLimitMb);
    return reader.read();
}

} // namespace Pictures
