/*
 * Routes an exit request to an installed handler, or to Qt's application exit when none is set.
 */
#include "platform/AppExit.h"

#include <QCoreApplication>

namespace {
std::function<void(int)> &handler()
{
    static std::function<void(int)> installed;
    return installed;
}
} // namespace

namespace AppExit {

// Returns to its caller: QCoreApplication::exit only tells the event loop to stop.
void exit(int status)
{
    if (handler())
        handler()(status);
    else
        QCoreApplication::exit(status);
}

void setHandler(std::function<void(int)> h)
{
    handler() = std::move(h);
}

} // namespace AppExit
