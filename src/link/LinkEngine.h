#pragma once

// What screens and start-up ask of the controller link. The engine
// (ProtocolCommonV2) implements it; screen tests use a recording fake. Every
// operation only queues bytes: results arrive as notifications.
class LinkEngine
{
public:
    virtual ~LinkEngine() = default;

    // Discovery broadcast 0x41; every controller that answers is added to
    // hostList and connected.
    virtual void send41CommandFrame() = 0;
    // Opens a new relay connection (counted in serverConnectAttempts).
    virtual void connectToKivoServer() = 0;
    // Heartbeat 0xF3 to every controller in hostList.
    virtual void sendF3CommandFrame() = 0;
    // Whether the relay connection is open (the one question screens ask of a
    // connection, before they send a relay account frame).
    virtual bool isServerConnected() const = 0;
};
