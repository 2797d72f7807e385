// A fake controller on 127.0.0.1 to try the application with by hand:
// prints its discovery port (set DiscoveryAddress 127.0.0.1 and DiscoveryPort
// to it in the settings file) and serves until it is stopped. Each name after
// the number of rooms is stored as a schedule record that switches the first
// room on at 07:30, Monday to Friday.
//     build/tests/peers/kivo_fake_controller [MAC] [number of rooms] [schedule name ...]
#include "link/ScheduleFrames.h"
#include "peers/FakeController.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mac = args.value(1, QStringLiteral("B53715C01E0000"));
    const int rooms = std::clamp(args.value(2, QStringLiteral("3")).toInt(), 1, 64);
    FakeController controller(mac);
    for (int i = 0; i < rooms; ++i)
        controller.addRoom(mac.left(10) + QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0')));
    auto first = std::make_shared<KivoDevice>();
    first->MAC = controller.rooms().first().MAC;
    for (const QString &name : args.mid(3)) {
        ScheduleMold schedule;
        schedule.name = name;
        schedule.week = 0x3E;
        schedule.time = QTime(7, 30);
        const QByteArray add = ScheduleFrames::get78CommandFrame(mac, ScheduleFrames::Add, {{16, 170}}, {first},
                                                                 schedule, ScheduleFrames::NewRecord);
        controller.addRecord(FakeController::recordBody(add));
    }
    if (!controller.start())
        return 1;
    QTextStream(stdout) << "DiscoveryPort=" << controller.discoveryPort() << " TCP=" << controller.port() << Qt::endl;
    return app.exec();
}
