#pragma once

#include "groups/GroupViewController.h"
#include "model/SharedState.h"
#include "platform/Pictures.h"
#include "rooms/RoomFixtures.h"
#include "rooms/RoomScrollViewController.h"
#include "rooms/RoomViewController.h"
#include "support/ScreenFixture.h"
#include "ui/AppWindow.h"
#include "ui/Images.h"
#include "ui/NavigationController.h"
#include "ui/StatusOverlay.h"
#include "ui/Storyboard.h"

#include <QCoreApplication>

#include <initializer_list>

// A room that has reported its status: on, cooling at 22 °C, reached through
// a controller, in the groups of its slots (slot 1 first).
inline KivoDevicePtr groupRoom(int number, std::initializer_list<int> groups = {})
{
    auto room = makeRoom(QStringLiteral("0A0B0C0D0E0F%1").arg(number, 2, 16, QLatin1Char('0')).toUpper(),
                         QStringLiteral("房间%1").arg(number));
    room->number = number;
    room->response = true;
    int slot = 1;
    for (int group : groups)
        room->setGroupSlot(slot++, group);
    return room;
}

// The groups tab on a window, on the recording engine, with every screen it
// leads to registered.
struct GroupTab : ScreenFixture
{
    explicit GroupTab(int screenHeight = 568) : ScreenFixture(screenHeight)
    {
        // The groups' default pictures, as the application installs them.
        Pictures::setLoader([](const QString &name) { return ui::Images::named(name).toImage(); });
        ui::Storyboard &board = ui::Storyboard::main();
        RoomViewController::registerScreens(board, engine);
        RoomScrollViewController::registerScreens(board);
        GroupViewController::registerScreens(board, engine);
        tab = new GroupViewController(engine);
        nav = new ui::NavigationController(tab);
        window.setRootViewController(nav);
    }
    ~GroupTab() override
    {
        window.setRootViewController(nullptr);
        Pictures::setLoader({});
    }

    // The rooms, then the tab shown (it builds groupList from them).
    void show(const QList<KivoDevicePtr> &rooms)
    {
        SharedState::shared().roomList = rooms;
        window.show();
        tab->refreshGroupList();
    }

    QList<TiloItem *> tiles() const
    {
        QList<TiloItem *> all;
        for (const auto &page : tab->launcherView()->pages())
            all << page;
        return all;
    }
    TiloItem *tileOf(int number) const
    {
        for (TiloItem *tile : tiles())
            if (tab->groupNumberOf(tile) == number)
                return tile;
        return nullptr;
    }
    ui::StatusOverlay *overlay() const { return window.statusOverlay(); }
    // Screens popped at the end of the turn are gone.
    static void endTurn() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    ui::AppWindow window;
    GroupViewController *tab = nullptr;
    ui::NavigationController *nav = nullptr;
};
