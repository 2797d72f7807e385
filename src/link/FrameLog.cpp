/*
 * Turns link frames into log text and writes them as debug traces. sent() and received() both go
 * through describe(), which asks carriesSecret() whether the bytes may be printed, so a new
 * function code with a password in it has to join that switch before its frames are traced.
 */
#include "link/FrameLog.h"

#include "frames/Frame.h"
#include "platform/LogCategories.h"

namespace FrameLog {

bool carriesSecret(std::uint8_t functionCode)
{
    switch (functionCode) {
    case 0x01: // login
    case 0x02: // register
    case 0x09: // set password
    case 0x0B: // bind
    case 0x0D: // unbind
    case 0x0E: // the account's controllers
    case 0x0F: // change user name
    case 0x48: // controller network settings with the Wi-Fi password
        return true;
    default:
        return false;
    }
}

QString describe(QByteArrayView frame)
{
    // functionCode() reads byte 18, so a shorter array has to be turned away first.
    if (frame.size() < Frame::kOverhead)
        return QStringLiteral("%1 bytes, not a frame").arg(frame.size());
    const std::uint8_t code = Frame::functionCode(frame);
    const QString name = QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper();
    if (carriesSecret(code))
        return name + QStringLiteral(" (content not shown)");
    return name + QLatin1Char(' ') + QString::fromLatin1(frame.toByteArray().toHex(' ').toUpper());
}

void sent(QByteArrayView frame, int tag)
{
    qCDebug(lcLinkFrames).noquote() << "sent" << describe(frame) << "tag" << tag;
}

void received(QByteArrayView frame)
{
    qCDebug(lcLinkFrames).noquote() << "received" << describe(frame);
}

} // namespace FrameLog
