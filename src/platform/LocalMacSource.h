#pragma once

#include <QByteArray>

#include <optional>

// The phone's own Wi-Fi hardware address. The system source reads the network
// interface named by the setting Config/WifiInterface from the operating
// system; tests hand in a fake.
class LocalMacSource
{
public:
    virtual ~LocalMacSource() = default;
    // The six bytes of the address in interface order, or nullopt when the
    // interface is missing or has no six-byte hardware address.
    virtual std::optional<QByteArray> hardwareAddress() = 0;
};

class SystemLocalMacSource : public LocalMacSource
{
public:
    std::optional<QByteArray> hardwareAddress() override;
};
