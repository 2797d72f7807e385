#include "frames/RelayFrames.h"

#include "frames/Frame.h"
#include "frames/WireText.h"

namespace RelayFrames {

namespace {

// Concatenates the text fields; nullopt when any does not fit.
std::optional<QByteArray> textFields(std::initializer_list<QString> texts)
{
    QByteArray out;
    for (const QString &text : texts) {
        const auto field = WireText::lengthPrefixedUtf16(text);
        if (!field)
            return std::nullopt;
        out.append(*field);
    }
    return out;
}

QByteArray accountFrame(std::uint8_t code, const QString &user, const QString &password)
{
    const auto data = textFields({user, password});
    return data ? Frame::build(code, {}, *data) : QByteArray();
}

QByteArray controllerFrame(std::uint8_t code, const QString &user, const QString &password, const QString &mac)
{
    const auto data = textFields({user, password});
    const auto address = Frame::macBytes(mac);
    if (!data || !address)
        return {};
    return Frame::build(code, {}, *data + *address);
}

} // namespace

QByteArray get01CommandFrame(const QString &user, const QString &password)
{
    return accountFrame(0x01, user, password);
}

QByteArray get0ECommandFrame(const QString &user, const QString &password)
{
    return accountFrame(0x0E, user, password);
}

QByteArray get09CommandFrame(const QString &user, const QString &newPassword)
{
    return accountFrame(0x09, user, newPassword);
}

QByteArray get02CommandFrame(const QString &user, const QString &password, const QStringList &wifiMacs)
{
    auto data = textFields({user, password});
    if (!data || wifiMacs.size() > 255)
        return {};
    data->append('\0').append('\0').append(char(wifiMacs.size()));
    for (const QString &mac : wifiMacs) {
        const auto address = Frame::macBytes(mac);
        if (!address)
            return {};
        data->append(*address);
    }
    return Frame::build(0x02, {}, *data);
}

QByteArray get0FCommandFrame(const QString &oldUser, const QString &newUser, const QString &password)
{
    const auto data = textFields({oldUser, password, newUser});
    return data ? Frame::build(0x0F, {}, *data) : QByteArray();
}

QByteArray get0BCommandFrame(const QString &user, const QString &password, const QString &mac)
{
    return controllerFrame(0x0B, user, password, mac);
}

QByteArray get0DCommandFrame(const QString &user, const QString &password, const QString &mac)
{
    return controllerFrame(0x0D, user, password, mac);
}

QByteArray get0CCommandFrame(const QString &mac)
{
    const auto address = Frame::macBytes(mac);
    return address ? Frame::build(0x0C, {}, *address) : QByteArray();
}

std::optional<int> readResult(QByteArrayView frame)
{
    Frame::Reader reader(frame);
    const int result = reader.byte(Frame::kDataOffset);
    if (!reader.ok())
        return std::nullopt;
    return result;
}

std::optional<QStringList> read0ECommandFrame(QByteArrayView frame)
{
    Frame::Reader reader(frame);
    const int count = reader.byte(Frame::kDataOffset);
    QStringList macs;
    for (int i = 0; i < count && reader.ok(); ++i)
        macs.append(reader.mac(Frame::kDataOffset + 1 + Frame::kAddressSize * i));
    if (!reader.ok())
        return std::nullopt;
    return macs;
}

std::optional<BoundUser> read0CCommandFrame(QByteArrayView frame)
{
    Frame::Reader reader(frame);
    const int length = reader.byte(Frame::kDataOffset);
    const QByteArray text = reader.bytes(Frame::kDataOffset + 1, length);
    if (!reader.ok())
        return std::nullopt;
    BoundUser user;
    user.hasUser = length != 0;
    user.name = WireText::fromUtf16(text).remove(QChar(0x2006));
    return user;
}

} // namespace RelayFrames
