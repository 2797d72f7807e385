/*
 * Passes the screen height on to the UI environment and posts test notifications through the
 * default center.
 */
#include "support/ScreenFixture.h"

#include "platform/NotificationCenter.h"

ScreenFixture::ScreenFixture(int screenHeight) : env(screenHeight)
{
}

ScreenFixture::~ScreenFixture() = default;

void ScreenFixture::post(const QString &name, const QVariantMap &userInfo)
{
    NotificationCenter::defaultCenter().post(name, userInfo);
}
