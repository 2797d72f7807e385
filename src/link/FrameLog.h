#pragma once

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>

#include <cstdint>

Q_DECLARE_LOGGING_CATEGORY(lcLink)

// Every frame that reaches the log goes through here. Frames that carry a
// password digest (relay account frames) or a Wi-Fi password (0x48) are
// logged by their function code only, never by their bytes, in either
// direction.
namespace FrameLog {

bool carriesSecret(std::uint8_t functionCode);
// The frame as log text: its code, and its bytes in hexadecimal unless
// carriesSecret() says they must not be shown.
QString describe(const QByteArray &frame);

void sent(const QByteArray &frame, int tag);
void received(const QByteArray &frame);

} // namespace FrameLog
