/*
 * Keeps the picture loader in a function-local static, so it is constructed on first use, whatever
 * the order of static initialisation.
 */
#include "platform/Pictures.h"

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

} // namespace Pictures
