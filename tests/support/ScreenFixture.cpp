/*
 * Feeds frames and notifications to screens through the shared state and the default notification
 * center, using a real protocol engine as the decoder.
 */
#include "support/ScreenFixture.h"

#include "link/Frame.h"
#include "model/SharedState.h"
#include "platform/NotificationCenter.h"

ScreenFixture::ScreenFixture(int screenHeight)
    : env(screenHeight), m_answers(SharedState::shared(), NotificationCenter::defaultCenter())
{
}

ScreenFixture::~ScreenFixture() = default;

void ScreenFixture::deliver(const QByteArray &frame)
{
    SharedState &state = SharedState::shared();
    const bool fromRelay = Frame::sourceAddress(frame) == QLatin1String("00000000000000");
    if (fromRelay && !state.serverSocket) {
        if (!m_relay)
            m_relay = LinkSocket::create();
        // The connection is kept in m_relay, so a later relay frame reuses it if serverSocket has
        // been emptied meanwhile.
        state.serverSocket = m_relay;
    }
    m_answers.dispatchFrame(state.serverSocket.get(), frame);
}

void ScreenFixture::post(const QString &name, const QVariantMap &userInfo)
{
    NotificationCenter::defaultCenter().post(name, userInfo);
}
