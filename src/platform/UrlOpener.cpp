/*
 * Chooses between handler and desktop service at each call, so a newly set handler applies to the
 * next open(); openUrl()'s result is dropped.
 */
#include "platform/UrlOpener.h"

#include <QDesktopServices>

namespace {
std::function<void(const QUrl &)> &handler()
{
    static std::function<void(const QUrl &)> installed;
    return installed;
}
} // namespace

namespace UrlOpener {

void open(const QUrl &url)
{
    if (handler())
        handler()(url);
    else
        QDesktopServices::openUrl(url);
}

void setHandler(std::function<void(const QUrl &)> h)
{
    handler() = std::move(h);
}

} // namespace UrlOpener
