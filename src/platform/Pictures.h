#pragma once

#include <QImage>
#include <QString>

#include <functional>

// Pictures of the application's own set by name, for code without pixels
// (the default pictures of records). The UI layer installs the loader of its
// picture set at start-up; without one every name gives a null image.
namespace Pictures {
QImage named(const QString &name);
void setLoader(std::function<QImage(const QString &name)> loader);
} // namespace Pictures
