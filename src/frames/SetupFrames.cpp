#include "frames/SetupFrames.h"

#include "frames/Frame.h"
#include "frames/RoomFrames.h"
#include "frames/WireText.h"
#include "model/RoomParameters.h"

#include <QStringDecoder>
#include <QStringList>

#include <algorithm>

namespace SetupFrames {

namespace {

// The four numbers of a dotted address, last one first, as the controller
// expects them.
std::optional<QByteArray> addressBytes(const QString &dotted)
{
    const QStringList parts = dotted.split('.');
    if (parts.size() != 4)
        return std::nullopt;
    QByteArray out;
    for (auto it = parts.crbegin(); it != parts.crend(); ++it) {
        const QString &part = *it;
        bool ok = false;
        const int number = part.toInt(&ok);
        const bool digitsOnly = !part.isEmpty() && part.size() <= 3
            && std::all_of(part.cbegin(), part.cend(), [](QChar c) { return c >= '0' && c <= '9'; });
        if (!ok || !digitsOnly || number > 255)
            return std::nullopt;
        out.append(char(number));
    }
    return out;
}

std::optional<QByteArray> counted(const QByteArray &bytes)
{
    if (bytes.size() > 255)
        return std::nullopt;
    return QByteArray(1, char(bytes.size())) + bytes;
}

std::optional<QByteArray> countedAscii(const QString &text)
{
    const auto bytes = WireText::ascii(text);
    if (!bytes)
        return std::nullopt;
    return counted(*bytes);
}

QString shownName(const QByteArray &name)
{
    // Stateless: a sequence cut off at the end is an error, not a state kept for more.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(name);
    return utf8.hasError() ? QString::fromLatin1(name) : text;
}

} // namespace

QByteArray get47CommandFrame(const QString &controllerMac)
{
    return Frame::build(0x47, controllerMac);
}

QByteArray get48CommandFrame(const WifiSetup &setup, const QString &wifiMac)
{
    const auto name = counted(setup.WifiName);
    const auto password = countedAscii(setup.WifiPwd);
    if (!name || !password)
        return {};
    if (!Frame::fitsByte(setup.WifiType) || !Frame::fitsByte(setup.WifiIP))
        return {};
    QByteArray data = *name + *password;
    data.append(char(setup.WifiType)).append(char(setup.WifiIP));
    if (setup.WifiIP != 0) {
        for (const QString *address : {&setup.IPAddress, &setup.SubnetMask, &setup.Gateway,
                                       &setup.FirstDNS, &setup.SecondDNS}) {
            const auto bytes = addressBytes(*address);
            if (!bytes)
                return {};
            data.append(*bytes);
        }
    }
    return Frame::build(0x48, wifiMac, data);
}

QByteArray getWifiCommandFrame(const QString &controllerMac, const QDateTime &now)
{
    const QDate date = now.date();
    const QTime time = now.time();
    if (!date.isValid() || !time.isValid())
        return {};
    QByteArray clock;
    for (int value : {date.dayOfWeek() % 7, date.year() % 100, date.month(), date.day(),
                      time.hour(), time.minute(), time.second()})
        clock.append(char(value));
    return RoomFrames::get51CommandFrame(controllerMac, RoomParameters::Clock, clock);
}

std::optional<WifiNetwork> read47CommandFrame(QByteArrayView frame)
{
    Frame::Reader reader(frame);
    const int length = reader.byte(21);
    const QByteArray name = reader.bytes(22, length);
    const int security = reader.byte(22 + length);
    const int signal = reader.byte(24 + length);
    if (!reader.ok())
        return std::nullopt;
    WifiNetwork network;
    network.WifiName = shownName(name);
    network.nameBytes = name;
    network.WifiType = (security & 0xDF) == 0 ? 1 : security == 0x10 ? 2 : 3;
    network.WifiSign = signal;
    return network;
}

} // namespace SetupFrames
