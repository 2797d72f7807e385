// The test peers as a program, for trying the application by hand on this
// machine: a relay server, controllers (the first answers discovery for all)
// and the web service with the store look-up, all on 127.0.0.1. It points the
// settings file it is given at them, then runs until stopped:
//     build/tests/peers/kivo_testpeers /tmp/try.ini [ROOMS] &
//     build/src/app/kivo --settings /tmp/try.ini
// The account "ab" with the password "secret1" owns ROOMS units (2 when not
// given, at most 1,024), 64 to a controller; one more controller with one
// unit is seen on the local network only, to be bound.
#include "peers/FakeController.h"
#include "peers/FakeRelay.h"
#include "peers/FakeWebService.h"
#include "model/RoomParameters.h"
#include "platform/Config.h"
#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QTextStream>

#include <memory>
#include <vector>

namespace {

constexpr int kRoomsPerController = 64;
constexpr int kMostRooms = 1024;

// A unit with a number of its own (one byte: they repeat after 255), so that
// default names differ, and the energy-saving limits of a real unit (26, 20
// and 24 °C).
void addUnit(FakeController &controller, const QString &mac, int number)
{
    QByteArray &block = controller.addRoom(mac).block;
    block[RoomParameters::UnitNumber] = char((number - 1) % 255 + 1);
    const auto setTenths = [&block](int offset, int tenths) {
        block[offset] = char(tenths & 0xFF);
        block[offset + 1] = char(tenths >> 8);
    };
    setTenths(RoomParameters::CoolLowerLimit, 260);
    setTenths(RoomParameters::HeatUpperLimit, 200);
    setTenths(RoomParameters::DryLowerLimit, 240);
}

QString hex(int value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    bool countOk = true;
    const int rooms = argc == 3 ? QString::fromLocal8Bit(argv[2]).toInt(&countOk) : 2;
    if (argc < 2 || argc > 3 || !countOk || rooms < 1 || rooms > kMostRooms) {
        QTextStream(stderr) << "usage: kivo_testpeers SETTINGS-FILE [ROOMS, 1 to " << kMostRooms << "]\n";
        return 2;
    }
    SettingsStore::setFilePath(QString::fromLocal8Bit(argv[1]));

    // The account's controllers, then the one on the local network only.
    std::vector<std::unique_ptr<FakeController>> controllers;
    const int owned = (rooms + kRoomsPerController - 1) / kRoomsPerController;
    for (int c = 0; c <= owned; ++c)
        controllers.push_back(std::make_unique<FakeController>(QStringLiteral("B53715C01E") + hex(c + 1, 4)));
    for (int i = 0; i < rooms; ++i)
        addUnit(*controllers[std::size_t(i / kRoomsPerController)],
                QStringLiteral("0A") + hex(i / kRoomsPerController, 4) + hex(i % kRoomsPerController + 1, 8), i + 1);
    FakeController &first = *controllers.front();
    FakeController &unbound = *controllers.back();
    addUnit(unbound, QStringLiteral("0B000000000001"), rooms + 1);
    // The networks the first controller sees, for its network set-up.
    first.addWifiNetwork("HomeNet", 0x30, 82);
    first.addWifiNetwork("Guest", 0x20, 64);

    FakeRelay relay;
    FakeWebService web;
    FakeStoreLookup store;
    bool listening = relay.start();
    for (const auto &controller : controllers)
        listening = controller->start() && listening;
    if (!listening) {
        QTextStream(stderr) << "kivo_testpeers: cannot listen on 127.0.0.1\n";
        return 1;
    }
    first.setDiscoveryResponder([&controllers](const QByteArray &) {
        QList<QByteArray> answers;
        for (const auto &controller : controllers)
            answers << controller->discoveryAnswer();
        return answers;
    });
    QStringList account;
    for (const auto &controller : controllers) {
        relay.carry(*controller);
        if (controller.get() != &unbound)
            account << controller->mac();
    }
    const QByteArray digest = QCryptographicHash::hash("secret1", QCryptographicHash::Md5).toHex().toUpper();
    relay.addAccount(QStringLiteral("ab"), QString::fromLatin1(digest), account);

    web.configureClient();
    store.configureClient(QStringLiteral("1"));
    Config::setValue("StorePage", store.baseUrl());
    Config::setValue("RelayServer", "127.0.0.1");
    Config::setValue("RelayPort", QString::number(relay.port()));
    Config::setValue("DiscoveryAddress", "127.0.0.1");
    Config::setValue("DiscoveryPort", QString::number(first.discoveryPort()));
    Config::setValue("NetworkState", "reachable");
    QTextStream(stdout) << "kivo_testpeers: relay " << relay.port() << ", web " << web.port() << ", store "
                        << store.port() << ", discovery " << first.discoveryPort() << ", " << rooms << " rooms on "
                        << owned << " controllers" << Qt::endl;
    return app.exec();
}
