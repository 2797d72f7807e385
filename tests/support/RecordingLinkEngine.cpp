#include "support/RecordingLinkEngine.h"

#include "frames/Frame.h"
#include "platform/LinkSocket.h"

void RecordingLinkEngine::ensureRelay()
{
    if (!state().serverSocket)
        state().serverSocket = createSocket();
}

void RecordingLinkEngine::deliver(const QByteArray &frame)
{
    const QString source = Frame::sourceAddress(frame);
    if (source == QLatin1String("00000000000000")) {
        ensureRelay();
        dispatchFrame(state().serverSocket.get(), frame);
        return;
    }
    dispatchFrame(connectionOf(source, nullptr), frame);
}
