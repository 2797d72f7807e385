/*
 * Lets requests run without an open socket. While offline is set, a write that fails counts as
 * sent and its frame is kept; asked() sets it for the length of one request.
 */
#include "support/TestEngine.h"

#include "frames/Frame.h"
#include "model/SharedState.h"

#include <utility>

bool TestEngine::writeFrame(LinkSocket *connection, const QByteArray &frame)
{
    // The ordinary write is tried first, so a frame that could be sent never lands in
    // offlineFrames.
    if (ProtocolCommonV2::writeFrame(connection, frame))
        return true;
    if (!offline)
        return false;
    offlineFrames << frame;
    return true;
}

LinkReplyPtr TestEngine::asked(LinkSocket *connection, std::uint8_t code, const QString &subject, int kind)
{
    const bool wasOffline = std::exchange(offline, true);
    const LinkReplyPtr reply = newReply(code);
    request(reply, connection, Frame::build(code, subject), 0, subject, kind);
    // Puts back the caller's setting, which may itself have been true.
    offline = wasOffline;
    return sealed(reply);
}

LinkSocket *TestEngine::connectionOf(const QString &source, LinkSocket *fallback) const
{
    // Hosts are searched before rooms, so a MAC found in both lists resolves to the host.
    for (const KivoWiFiHostPtr &host : std::as_const(state().hostList))
        if (host->MAC == source)
            return connectionFor(*host);
    if (const KivoDevicePtr room = state().roomWithMac(source); room && room->wifiHost)
        return connectionFor(*room->wifiHost);
    return fallback;
}
