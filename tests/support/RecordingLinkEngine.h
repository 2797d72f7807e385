#pragma once

#include "link/LinkEngine.h"

#include <QStringList>

// A LinkEngine for screen tests: records each call by its operation name
// (and arguments, where an operation has them) and sends nothing.
class RecordingLinkEngine : public LinkEngine
{
public:
    QStringList calls;
    bool serverConnected = false;

    void send41CommandFrame() override { calls << QStringLiteral("send41CommandFrame"); }
    void connectToKivoServer() override { calls << QStringLiteral("connectToKivoServer"); }
    void sendF3CommandFrame() override { calls << QStringLiteral("sendF3CommandFrame"); }
    bool isServerConnected() const override { return serverConnected; }
};
