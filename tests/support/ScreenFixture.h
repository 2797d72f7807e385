#pragma once

#include "link/ProtocolCommonV2.h"
#include "platform/LinkSocket.h"
#include "support/RecordingLinkEngine.h"
#include "support/UiTestSupport.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

// What every screen test stands on: the UI test environment (its own files,
// a manual clock, animations off, the chosen screen height), a recording
// engine that the screen sends through, and the controllers' answers
// delivered as the engine posts them at run time: decoded, written into their
// records, with their typed payloads. The test makes its own window.
//     struct Fixture : ScreenFixture { ui::AppWindow window; MyScreen screen{engine}; };
//     f.deliver(PeerFrames::build(0x7E, controllerMac, QByteArray(1, '\0')));
class ScreenFixture
{
public:
    explicit ScreenFixture(int screenHeight = 568);
    virtual ~ScreenFixture();

    UiTestEnvironment env;
    RecordingLinkEngine engine;

    // One whole frame from a controller, dispatched by its function code. A
    // frame from the relay (source address all zeros) comes on the relay
    // connection: a connection that never connects is made serverSocket for
    // it when there is none.
    void deliver(const QByteArray &frame);
    // A notification as another screen or a service posts it.
    void post(const QString &name, const QVariantMap &userInfo = {});

private:
    std::shared_ptr<LinkSocket> m_relay;
    ProtocolCommonV2 m_answers; // never connected: it only decodes what tests deliver
};
