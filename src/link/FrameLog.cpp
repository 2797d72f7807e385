#include "link/FrameLog.h"

#include "link/Frame.h"

Q_LOGGING_CATEGORY(lcLink, "kivo.link")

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

QString describe(const QByteArray &frame)
{
    if (frame.size() < Frame::kOverhead)
        return QStringLiteral("%1 bytes, not a frame").arg(frame.size());
    const std::uint8_t code = Frame::functionCode(frame);
    const QString name = QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper();
    if (carriesSecret(code))
        return name + QStringLiteral(" (content not shown)");
    return name + QLatin1Char(' ') + QString::fromLatin1(frame.toHex(' ').toUpper());
}

void sent(const QByteArray &frame, int tag)
{
    qCDebug(lcLink).noquote() << "sent" << describe(frame) << "tag" << tag;
}

void received(const QByteArray &frame)
{
    qCDebug(lcLink).noquote() << "received" << describe(frame);
}

} // namespace FrameLog
