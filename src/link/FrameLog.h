#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

// Every frame that reaches the log goes through here, as a trace of the
// category kivo.link.frames (off by default). Frames that carry a password
// digest (relay account frames) or a Wi-Fi password (0x48) are logged by
// their function code only, never by their bytes, in either direction.
namespace FrameLog {

bool carriesSecret(std::uint8_t functionCode);
// The frame as log text: its code, and its bytes in hexadecimal unless
// carriesSecret() says they must not be shown.
QString describe(QByteArrayView frame);

void sent(QByteArrayView frame, int tag);
void received(QByteArrayView frame);

} // namespace FrameLog
