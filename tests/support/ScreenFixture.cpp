#include "support/ScreenFixture.h"

#include "model/SharedState.h"
#include "platform/NotificationCenter.h"

ScreenFixture::ScreenFixture(int screenHeight)
    : env(screenHeight), m_answers(SharedState::shared(), NotificationCenter::defaultCenter())
{
}

ScreenFixture::~ScreenFixture() = default;

void ScreenFixture::deliver(const QByteArray &frame)
{
    m_answers.dispatchFrame(SharedState::shared().serverSocket.get(), frame);
}

void ScreenFixture::post(const QString &name, const QVariantMap &userInfo)
{
    NotificationCenter::defaultCenter().post(name, userInfo);
}
