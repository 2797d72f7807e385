#pragma once

#include "link/Frame.h"

#include <QByteArray>
#include <QString>

// A frame as a controller or the relay sends it: the application's builder
// with the peer's own source address (a controller's or a room's MAC).
inline QByteArray peerFrame(std::uint8_t code, const QString &source, const QByteArray &data,
                            const QString &destination = {})
{
    QByteArray frame = Frame::build(code, destination, data);
    if (frame.isEmpty())
        return frame;
    if (const auto address = Frame::macBytes(source))
        frame.replace(9, Frame::kAddressSize, *address);
    frame[frame.size() - 1] = char(Frame::crc8(frame.constData() + 2, frame.size() - 3));
    return frame;
}
