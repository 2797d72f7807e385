#pragma once

#include "peers/FramePeer.h"

// The relay server on 127.0.0.1 (tests point the relay server and port
// there). refuse() makes it refuse connections, listen() takes them again.
class FakeRelay : public FramePeer
{
    Q_OBJECT

public:
    using FramePeer::FramePeer;

    bool start() { return listen(); }
};
