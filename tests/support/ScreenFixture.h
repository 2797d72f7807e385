#pragma once

#include "support/RecordingLinkEngine.h"
#include "support/UiTestSupport.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

// What every screen test stands on: the UI test environment (its own files,
// a manual clock, animations off, the chosen screen height), a recording
// engine that the screen sends through, and the controllers' answers
// delivered as the engine takes them at run time: given to the reply they
// belong to, decoded, written into their records and posted with their
// typed payloads. The test makes its own window.
//     struct Fixture : ScreenFixture { ui::AppWindow window; MyScreen screen{engine}; };
//     f.deliver(PeerFrames::accepted(0x7E, controllerMac));
class ScreenFixture
{
public:
    explicit ScreenFixture(int screenHeight = 568);
    virtual ~ScreenFixture();

    UiTestEnvironment env;
    RecordingLinkEngine engine;

    // One whole frame from a controller or the relay (RecordingLinkEngine::deliver).
    void deliver(const QByteArray &frame) { engine.deliver(frame); }
    // A notification as another screen or a service posts it.
    void post(const QString &name, const QVariantMap &userInfo = {});
};
