/*
 * Finds the configured network interface and turns its printed hardware address into raw bytes.
 */
#include "platform/LocalMacSource.h"

#include "platform/Config.h"

#include <QNetworkInterface>

std::optional<QByteArray> SystemLocalMacSource::hardwareAddress()
{
    const QNetworkInterface interface = QNetworkInterface::interfaceFromName(Config::wifiInterface());
    if (!interface.isValid())
        return std::nullopt;
    // Qt gives "AA:BB:CC:DD:EE:FF".
    const QByteArray bytes = QByteArray::fromHex(interface.hardwareAddress().toLatin1());
    // fromHex skips the colons, so "AA:BB:CC:DD:EE:FF" becomes six bytes and an empty address
    // becomes none.
    if (bytes.size() != 6)
        return std::nullopt;
    return bytes;
}
