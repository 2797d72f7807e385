#pragma once

#include "frames/Frame.h"
#include "frames/ScheduleFrames.h"
#include "model/KivoDevice.h"
#include "model/KivoWiFiHost.h"
#include "model/ScheduleMold.h"
#include "peers/FakeController.h"
#include "peers/PeerFrames.h"
#include "schedules/ScheduleViewController.h"
#include "shell/CustomTabBar.h"
#include "shell/ShellWindow.h"
#include "ui/AppWindow.h"
#include "ui/NavigationController.h"
#include "ui/Storyboard.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QString>

#include <memory>

// Schedule records as the controllers keep and report them.
namespace ScheduleFixtures {

// Two addresses of seven bytes that differ only in the last one.
inline const QString kX = QStringLiteral("B53715C01E0000");
inline const QString kY = QStringLiteral("B53715C01E0001");

inline KivoWiFiHostPtr controller(const QString &mac)
{
    auto host = std::make_shared<KivoWiFiHost>();
    host->MAC = mac;
    return host;
}

inline KivoDevicePtr room(const QString &mac, const QString &name, const KivoWiFiHostPtr &host)
{
    auto r = std::make_shared<KivoDevice>();
    r->MAC = mac;
    r->name = name;
    r->type = QStringLiteral("1");
    r->wifiHost = host;
    return r;
}

// What a controller stores of an add: the record from its name on.
inline QByteArray recordBody(const QString &name, const CommandDictionary &command, const QList<KivoDevicePtr> &rooms,
                             int week = 0x3E, int onOff = 0, QTime time = QTime(7, 30),
                             const QList<QDate> &dates = {})
{
    ScheduleMold schedule;
    schedule.name = name;
    schedule.week = week;
    schedule.on_off = onOff;
    schedule.time = time;
    schedule.date_arr = dates;
    const QByteArray add = ScheduleFrames::get78CommandFrame(kX, ScheduleManage::Add, command, rooms, schedule,
                                                             ScheduleManage::NewRecord);
    return FakeController::recordBody(add);
}

// A controller's 0x79 answer for one record.
inline QByteArray recordAnswer(const QString &controllerMac, int id, const QByteArray &body)
{
    // The ID takes one byte after 01 00, so ID 4 gives 01 00 04 and then the body.
    return PeerFrames::build(0x79, controllerMac, QByteArray::fromHex("0100") + char(id) + body);
}

// A controller's acceptance of an add.
inline QByteArray addAccepted(const QString &controllerMac)
{
    return PeerFrames::build(0x78, controllerMac, QByteArray::fromHex("00FF00"));
}

// A controller's acceptance of the deletion of record id.
inline QByteArray deleteAccepted(const QString &controllerMac, int id)
{
    return PeerFrames::build(0x78, controllerMac, QByteArray::fromHex("02") + char(id) + '\0');
}

// The 0x78 frames among those written, each as "controller delete number"
// or "controller add" followed by the addresses of its targets.
inline QStringList scheduleWrites(const QList<QByteArray> &frames)
{
    QStringList writes;
    for (const QByteArray &frame : frames) {
        if (Frame::functionCode(frame) != 0x78)
            continue;
        const QString controller = Frame::destinationAddress(frame);
        if (frame.at(Frame::kDataOffset) == ScheduleManage::Delete) {
            const int id = quint8(frame.at(Frame::kDataOffset + 1));
            writes << controller + QStringLiteral(" delete ") + QString::number(id);
            continue;
        }
        const auto stored = ScheduleFrames::read79CommandFrame(
            recordAnswer(controller, 0, FakeController::recordBody(frame)));
        writes << (QStringList{controller, QStringLiteral("add")} + (stored ? stored->roomMacs : QStringList()))
                      .join(QLatin1Char(' '));
    }
    return writes;
}

// The five-tab shell on a window, the schedule tab chosen, on this engine.
struct ScheduleShell
{
    void showScheduleTab(LinkEngine &engine)
    {
        // The screens are registered before the shell is created, so that its tabs can be built
        // from the storyboard on this engine.
        ScheduleViewController::registerScreens(ui::Storyboard::main(), engine);
        window = ShellWindow::create();
        window->show();
        shell = static_cast<CustomTabBar *>(window->rootViewController());
        shell->tabBarButtonClicked(shell->tabButton(3));
        nav = static_cast<ui::NavigationController *>(shell->viewControllers().at(3));
        // Unlike the two casts above, this one is checked: tab stays null if another screen is at
        // the bottom of the stack.
        tab = qobject_cast<ScheduleViewController *>(nav->viewControllers().first());
    }

    std::unique_ptr<ui::AppWindow> window;
    CustomTabBar *shell = nullptr;
    ui::NavigationController *nav = nullptr;
    ScheduleViewController *tab = nullptr;
};

} // namespace ScheduleFixtures
