#pragma once

#include <QUrl>

#include <functional>

// Opens a page in the system browser or store. Tests install a handler that
// records the address instead.
namespace UrlOpener {
void open(const QUrl &url);
void setHandler(std::function<void(const QUrl &)> handler); // empty: the system browser
} // namespace UrlOpener
