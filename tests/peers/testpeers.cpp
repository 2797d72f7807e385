// The test peers as a program, for trying the application by hand on this
// machine: a relay server, two controllers (the first answers discovery for
// both) and the web service with the store look-up, all on 127.0.0.1. It
// points the settings file it is given at them, then runs until stopped:
//     build/tests/peers/kivo_testpeers /tmp/try.ini &
//     build/src/app/kivo --settings /tmp/try.ini
// The account "ab" with the password "secret1" owns the first controller;
// the second is seen on the local network only.
#include "peers/FakeController.h"
#include "peers/FakeRelay.h"
#include "peers/FakeWebService.h"
#include "model/RoomParameters.h"
#include "platform/Config.h"
#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: kivo_testpeers SETTINGS-FILE\n";
        return 2;
    }
    SettingsStore::setFilePath(QString::fromLocal8Bit(argv[1]));

    FakeController first(QStringLiteral("B53715C01E0001"));
    FakeController second(QStringLiteral("B53715C01E0002"));
    // Each unit has a number of its own, so their default names differ, and
    // the energy-saving limits of a real unit (26, 20 and 24 °C).
    const auto addUnit = [](FakeController &controller, const QString &mac, int number) {
        QByteArray &block = controller.addRoom(mac).block;
        block[RoomParameters::UnitNumber] = char(number);
        const auto setTenths = [&block](int offset, int tenths) {
            block[offset] = char(tenths & 0xFF);
            block[offset + 1] = char(tenths >> 8);
        };
        setTenths(RoomParameters::CoolLowerLimit, 260);
        setTenths(RoomParameters::HeatUpperLimit, 200);
        setTenths(RoomParameters::DryLowerLimit, 240);
    };
    addUnit(first, QStringLiteral("0A000000000001"), 1);
    addUnit(first, QStringLiteral("0A000000000002"), 2);
    addUnit(second, QStringLiteral("0B000000000001"), 3);
    // The networks the first controller sees, for its network set-up.
    first.addWifiNetwork("HomeNet", 0x30, 82);
    first.addWifiNetwork("Guest", 0x20, 64);
    FakeRelay relay;
    FakeWebService web;
    FakeStoreLookup store;
    if (!first.start() || !second.start() || !relay.start()) {
        QTextStream(stderr) << "kivo_testpeers: cannot listen on 127.0.0.1\n";
        return 1;
    }
    first.setDiscoveryResponder([&](const QByteArray &) {
        return QList<QByteArray>{first.discoveryAnswer(), second.discoveryAnswer()};
    });
    relay.carry(first);
    relay.carry(second);
    const QByteArray digest = QCryptographicHash::hash("secret1", QCryptographicHash::Md5).toHex().toUpper();
    relay.addAccount(QStringLiteral("ab"), QString::fromLatin1(digest), {first.mac()});

    web.configureClient();
    store.configureClient(QStringLiteral("1"));
    Config::setValue("StorePage", store.baseUrl());
    Config::setValue("RelayServer", "127.0.0.1");
    Config::setValue("RelayPort", QString::number(relay.port()));
    Config::setValue("DiscoveryAddress", "127.0.0.1");
    Config::setValue("DiscoveryPort", QString::number(first.discoveryPort()));
    Config::setValue("NetworkState", "reachable");
    QTextStream(stdout) << "kivo_testpeers: relay " << relay.port() << ", web " << web.port() << ", store "
                        << store.port() << ", discovery " << first.discoveryPort() << Qt::endl;
    return app.exec();
}
