// The group tab, the group pager and a group's member grid against the
// recording engine: pages of tiles, the tiles' looks, switching every group,
// deleting a group (also after the tiles were rearranged), the pager's
// pages, title, context keys and answers, and taking a room out of its group.
#include "groups/GroupFixtures.h"
#include "groups/GroupMembersViewController.h"
#include "groups/GroupTarget.h"
#include "peers/FakeWebService.h"
#include "peers/PeerFrames.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/SettingsStore.h"
#include "rooms/RoomDetailViewController.h"
#include "services/GroupList.h"
#include "services/PictureFiles.h"
#include "services/Settings.h"
#include "services/SettingsKeys.h"
#include "services/WebLists.h"
#include "ui/ImageButton.h"
#include "ui/ImageView.h"
#include "ui/Metrics.h"
#include "ui/ScrollView.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QTest>

namespace {

const QString kController = QStringLiteral("B53715C01E0000");

// The number of the group whose page the pager shows.
int shownGroup(const RoomScrollViewController *pager)
{
    const auto *target = dynamic_cast<const GroupTarget *>(pager->currentTarget());
    return target ? target->groupNumber() : 0;
}

// The web service as it applies a deletion: the group's record stays in the
// list until the deletion's answer goes out, a while after it arrived.
class ApplyingWebService : public FakeWebService
{
public:
    static constexpr int kApplyMs = 150;

protected:
    Answer answerFor(const Request &request) override
    {
        const QString method = methodOf(request);
        if (method == QLatin1String("Delete_Group")) {
            m_deleting.start();
            Answer answer = json({{"result", 0}});
            answer.delayMs = kApplyMs;
            return answer;
        }
        if (method == QLatin1String("Get_GroupList")) {
            QJsonArray list{QJsonObject{{"Group_name", "一楼"}, {"device_id", "1"}}};
            if (!m_deleting.isValid() || m_deleting.elapsed() < kApplyMs)
                list.append(QJsonObject{{"Group_name", "客厅组"}, {"device_id", "7"}});
            return json({{"code", 0}, {"List", list}});
        }
        return FakeWebService::answerFor(request);
    }

private:
    QElapsedTimer m_deleting;
};

// One room in each group 1 .. n.
QList<KivoDevicePtr> oneRoomPerGroup(int n)
{
    // Room i lists group i alone, so rooms[i - 1] is the only member of group i. Tests lean on
    // this index: changing rooms[1] changes group 2 as a whole.
    QList<KivoDevicePtr> rooms;
    for (int i = 1; i <= n; ++i)
        rooms << groupRoom(i, {i});
    return rooms;
}

// Counts the tiles page by page. Seven groups on two pages read {6, 1}, while a tab without pages
// gives an empty list rather than {0}.
QList<int> pageSizes(const GroupTab &t)
{
    QList<int> sizes;
    for (const auto &page : t.tab->launcherView()->pages())
        sizes << int(page.size());
    return sizes;
}

// Keeps the present order of the shared groupList, so comparing the result checks the order as
// well as the members.
QList<int> groupNumbers()
{
    QList<int> numbers;
    for (const KivoGroupPtr &group : std::as_const(SharedState::shared().groupList))
        numbers << group->groupID;
    return numbers;
}

// Reads the store directly. A key that was never written gives an invalid QVariant, which toBool
// turns into false and toInt into 0.
QVariant setting(const char *key) { return SettingsStore::settings().value(QLatin1String(key)); }

// The centre of a slot of the shown page, as the grid lays it out.
QPoint slotCenter(int slot)
{
    // The grid has two columns: slot % 2 picks the column and slot / 2 the row, so slot 2 is the
    // left tile of the second row. Half a tile is added to get from its corner to its centre.
    const auto s = TiloView::setupCurrentViewLayoutSettings();
    return {s.minX + (slot % 2) * (s.itemWidth + s.paddingX) + s.itemWidth / 2,
            s.minY + (slot / 2) * (s.itemHeight + s.paddingY) + s.itemHeight / 2};
}

} // namespace

class TestGroupTab : public QObject
{
    Q_OBJECT

private slots:
    // A page takes six tiles at height 568 and four at 480. Seven groups spill a single tile onto
    // a second page; eight at height 480 fill two pages exactly, so a needless empty third page
    // would show up as an extra entry.
    void pagesAndSwitchButtons_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("groups");
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("no group") << 568 << 0 << QList<int>();
        QTest::newRow("7 on 568") << 568 << 7 << QList<int>{6, 1};
        QTest::newRow("8 on 480") << 480 << 8 << QList<int>{4, 4};
    }
    void pagesAndSwitchButtons()
    {
        QFETCH(int, height);
        QFETCH(int, groups);
        QFETCH(QList<int>, sizes);
        GroupTab t(height);
        t.show(oneRoomPerGroup(groups));
        QCOMPARE(pageSizes(t), sizes);
        // The two buttons that switch everything depend on there being a group at all, not on the
        // number of pages.
        QCOMPARE(t.tab->openAllBtn()->isVisibleTo(t.tab->view()), groups > 0);
        QCOMPARE(t.tab->closeAllBtn()->isVisibleTo(t.tab->view()), groups > 0);
        QCOMPARE(t.tab->title(), QStringLiteral("分组"));
    }

    void tileLooks_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("temp");
        QTest::addColumn<QString>("shownTemp"); // empty: none
        QTest::addColumn<QString>("modeImage"); // empty: none
        QTest::newRow("on, members in different modes") << 170 << -1 << 16 << "16" << "";
        QTest::newRow("on, fan") << 170 << 3 << 24 << "24" << "room_mode_sf";
        QTest::newRow("on, no common temperature") << 170 << 4 << -1 << "" << "room_mode_zr";
        QTest::newRow("off") << 85 << 1 << 24 << "" << "";
    }
    void tileLooks()
    {
        QFETCH(int, state);
        QFETCH(int, mode);
        QFETCH(int, temp);
        QFETCH(QString, shownTemp);
        QFETCH(QString, modeImage);
        GroupTab t;
        t.show({});
        auto group = std::make_shared<KivoGroup>();
        group->groupID = 4;
        group->name = QStringLiteral("客厅组");
        group->state = state;
        group->curMode = mode;
        group->curTemp = temp;
        t.tab->refreshView({group});
        TiloItem *tile = t.tileOf(4);
        QVERIFY(tile);
        QCOMPARE(tile->title(), QStringLiteral("客厅组"));
        QCOMPARE(tile->itemType(), 1);
        QVERIFY(tile->deletable());
        QCOMPARE(tileShows(tile, "onOverlay"), state == 170);
        QCOMPARE(tileShows(tile, "offOverlay"), state != 170);
        QCOMPARE(tileShows(tile, "tempLabel"), !shownTemp.isEmpty());
        if (!shownTemp.isEmpty())
            QCOMPARE(tileTemperature(tile), shownTemp);
        QCOMPARE(tileShows(tile, "modeIcon"), !modeImage.isEmpty());
        if (!modeImage.isEmpty())
            QCOMPARE(tileModeImage(tile), modeImage);
    }

    // Tiles are kept across redraws and follow their group's record.
    void redrawsKeepTheTilesOfTheSameGroups()
    {
        GroupTab t;
        const auto rooms = oneRoomPerGroup(3);
        t.show(rooms);
        const auto before = t.tiles();
        rooms[1]->state = 85;
        t.post(Notification::k70Command);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(t.tiles(), before);
        QVERIFY(tileShows(t.tileOf(2), "offOverlay"));
    }

    void switchingEveryGroup()
    {
        GroupTab t;
        auto rooms = oneRoomPerGroup(3);
        rooms[0]->state = 85;
        t.show(rooms);
        t.tab->openAllGroup();
        QCOMPARE(t.engine.calls, (QStringList{"send77CommandFrame 510100AA 1", "send77CommandFrame 510100AA 2",
                                              "send77CommandFrame 510100AA 3"}));
        for (TiloItem *tile : t.tiles())
            QVERIFY(tileShows(tile, "onOverlay"));
        QVERIFY(!t.overlay()->isShown());
        t.engine.calls.clear();
        tap(t.tab->closeAllBtn());
        QCOMPARE(t.engine.callsOf("send77CommandFrame").size(), 3);
        QCOMPARE(t.engine.calls.first(), QStringLiteral("send77CommandFrame 51010055 1"));
        for (const KivoGroupPtr &group : std::as_const(SharedState::shared().groupList))
            QCOMPARE(group->state, 85);
        QVERIFY(tileShows(t.tileOf(3), "offOverlay"));
    }

    // Every member's slot of the group is cleared (one frame each, none for a
    // member whose slots do not hold it), then the web record, the pictures
    // and the name go.
    void deletingAGroup()
    {
        GroupTab t;
        FakeWebService web;
        web.configureClient();
        Settings::saveSessionID(QStringLiteral("S-1"));
        const auto first = groupRoom(1, {7});
        const auto second = groupRoom(2, {1, 2, 7});
        const auto third = groupRoom(3, {1});
        t.show({first, second, third});
        SharedState::shared().groupNumbered(7)->deviceArray << third;
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        PictureFiles::saveImageDocument(picture, 30007);
        PictureFiles::saveImageDocument(picture, 40007);
        Settings::saveObject(QStringLiteral("客厅组"), QStringLiteral("7"));
        for (int number : {7, 1}) {
            auto record = std::make_shared<KivoGroup>();
            record->groupID = number;
            SharedState::shared().webGroupList << record;
        }

        t.tab->launcherView()->beginEditing();
        tap(t.tileOf(7)->closeButton());

        QCOMPARE(t.engine.calls, (QStringList{"send51CommandFrame " + first->MAC + " 6 00",
                                              "send51CommandFrame " + second->MAC + " 8 00"}));
        QCOMPARE(first->groupNO1, 7); // each record frees its slot when its controller has
        for (const KivoDevicePtr &member : {first, second})
            t.deliver(PeerFrames::accepted(0x51, member->MAC));
        QCOMPARE(first->groupNO1, 0);
        QCOMPARE(second->groupNO3, 0);
        QCOMPARE(third->groupNO1, 1);
        QCOMPARE(t.overlay()->kind(), ui::StatusOverlay::Kind::Success);
        QCOMPARE(t.overlay()->text(), QStringLiteral("OK"));
        QCOMPARE(groupNumbers(), (QList<int>{1, 2}));
        QCOMPARE(t.tiles().size(), 2);
        QVERIFY(!t.tileOf(7));
        QVERIFY(!QFile::exists(PictureFiles::getImageUrl(30007)));
        QVERIFY(!QFile::exists(PictureFiles::getImageUrl(40007)));
        QVERIFY(!Settings::getObjectForKey(QStringLiteral("7")).isValid());
        QCOMPARE(SharedState::shared().webGroupList.size(), 1);
        QCOMPARE(SharedState::shared().webGroupList.first()->groupID, 1);

        QVERIFY(waitUntil([&] { return web.requests().size() == 2; }));
        QCOMPARE(FakeWebService::methodOf(web.requests().at(0)), QStringLiteral("Delete_Group"));
        QCOMPARE(web.requests().at(0).fields,
                 (QList<std::pair<QString, QString>>{{"session_id", "S-1"}, {"device_id", "7"}}));
        QCOMPARE(FakeWebService::methodOf(web.requests().at(1)), QStringLiteral("Get_GroupList"));
        t.env.clock.advance(1000);
        QVERIFY(!t.overlay()->isShown());
    }

    // The service's list answered before the deletion has been applied there
    // would bring the deleted group's record back: the list is asked for once
    // the deletion is answered, and a new group of that number has its own name.
    void theGroupRecordAfterADeletion()
    {
        GroupTab t;
        ApplyingWebService web;
        web.configureClient();
        Settings::saveSessionID(QStringLiteral("S-1"));
        t.show({groupRoom(1, {1}), groupRoom(2, {7})});
        auto record = std::make_shared<KivoGroup>();
        record->groupID = 7;
        record->name = QStringLiteral("客厅组");
        SharedState::shared().webGroupList = {record};

        t.tab->launcherView()->beginEditing();
        tap(t.tileOf(7)->closeButton());
        auto &records = SharedState::shared().webGroupList;
        QVERIFY(waitUntil([&] { return !records.isEmpty(); })); // the list's answer
        QCOMPARE(web.requests().size(), 2);
        QCOMPARE(FakeWebService::methodOf(web.requests().at(0)), QStringLiteral("Delete_Group"));
        QCOMPARE(FakeWebService::methodOf(web.requests().at(1)), QStringLiteral("Get_GroupList"));
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first()->groupID, 1);
        auto reused = std::make_shared<KivoGroup>();
        reused->groupID = 7;
        QCOMPARE(WebLists::getKivoGroupNameAndImg(reused)->name, QStringLiteral("分组7"));
    }

    // After a drag the tiles stand in another order than groupList, which
    // the room tab rebuilds meanwhile: a tap or a close acts on the group the
    // tile shows.
    void aTileActsOnItsOwnGroupAfterADrag()
    {
        GroupTab t;
        const auto rooms = oneRoomPerGroup(3);
        t.show(rooms);
        TiloView *grid = t.tab->launcherView();
        QWidget *surface = grid->touchSurface();
        QTest::mousePress(surface, Qt::LeftButton, {}, grid->tileCenter(t.tileOf(1)));
        t.env.clock.advance(TiloView::kHoldMs);
        QTest::mouseMove(surface, slotCenter(1));
        QTest::mouseMove(surface, slotCenter(2));
        QTest::mouseRelease(surface, Qt::LeftButton, {}, slotCenter(2));
        QTest::mousePress(surface, Qt::LeftButton, {}, {300, 400});
        QTest::mouseRelease(surface, Qt::LeftButton, {}, {300, 400});
        QVERIFY(!grid->editing());
        QCOMPARE(grid->pages().first().at(2), t.tileOf(1));
        QCOMPARE(groupNumbers(), (QList<int>{2, 3, 1})); // the shown order
        GroupList::getGroupFromRooms();                         // a status answer on the room tab
        QCOMPARE(groupNumbers(), (QList<int>{1, 2, 3}));

        grid->beginEditing();
        TiloItem *firstShown = grid->pages().first().at(0);
        QCOMPARE(t.tab->groupNumberOf(firstShown), 2);
        tap(firstShown->closeButton());
        QCOMPARE(t.engine.calls, QStringList{"send51CommandFrame " + rooms[1]->MAC + " 6 00"});
        QCOMPARE(groupNumbers(), (QList<int>{1, 3}));
        grid->endEditing();

        tap(surface, grid->tileCenter(t.tileOf(1)));
        auto *pager = qobject_cast<RoomScrollViewController *>(t.nav->topViewController());
        QVERIFY(pager);
        QCOMPARE(shownGroup(pager), 1);
        const std::shared_ptr<UnitTarget> page = pager->currentRoomDetailVC()->target();
        QVERIFY(page->resolve());
        QCOMPARE(&page->record(), static_cast<const UnitRecord *>(SharedState::shared().groupNumbered(1).get()));
    }

    // A tile whose group has gone meanwhile deletes and opens nothing.
    void aGoneGroupFails()
    {
        GroupTab t;
        const auto rooms = oneRoomPerGroup(2);
        t.show(rooms);
        TiloItem *tile = t.tileOf(2);
        rooms[1]->groupNO1 = 0;
        GroupList::getGroupFromRooms();
        t.tab->launcherView()->beginEditing();
        tap(tile->closeButton());
        QCOMPARE(t.overlay()->kind(), ui::StatusOverlay::Kind::Error);
        QCOMPARE(t.overlay()->text(), QStringLiteral("操作失败"));
        QVERIFY(t.engine.calls.isEmpty());
        QCOMPARE(t.tiles().size(), 1);
        QCOMPARE(groupNumbers(), QList<int>{1});
    }

    void pagerOpensAtTheGroupTapped()
    {
        GroupTab t;
        t.show(oneRoomPerGroup(3));
        SettingsStore::settings().setValue(SettingsKeys::GroupControl, false);
        t.tab->launcherViewItemSelected(t.tileOf(2));
        auto *pager = qobject_cast<RoomScrollViewController *>(t.nav->topViewController());
        QVERIFY(pager);
        const int w = ui::Metrics::width();
        QCOMPARE(pager->viewControllerArray().size(), 3);
        QCOMPARE(pager->scrollView()->contentOffset(), QPoint(w, 0));
        QCOMPARE(pager->title(), QStringLiteral("分组2"));
        QCOMPARE(setting(SettingsKeys::GroupIndex).toInt(), 1);
        QCOMPARE(setting(SettingsKeys::GroupControl).toBool(), true);
        int attached = 0;
        for (RoomDetailViewController *page : pager->viewControllerArray())
            attached += page->isViewLoaded() && page->view()->parentWidget() == pager->scrollView()->contentView();
        QCOMPARE(attached, 3);
    }

    void aSingleGroupHasNoNeighbour()
    {
        GroupTab t;
        t.show(oneRoomPerGroup(1));
        t.tab->launcherViewItemSelected(t.tileOf(1));
        auto *pager = qobject_cast<RoomScrollViewController *>(t.nav->topViewController());
        QVERIFY(pager);
        QCOMPARE(pager->scrollView()->contentView()->children().size(), 1);
    }

    // A swipe past half a page shows the next group: its title and its
    // place in groupList; groupList shrinking meanwhile breaks nothing.
    void swipingThroughGroups()
    {
        GroupTab t;
        const auto rooms = oneRoomPerGroup(3);
        t.show(rooms);
        t.tab->launcherViewItemSelected(t.tileOf(1));
        auto *pager = qobject_cast<RoomScrollViewController *>(t.nav->topViewController());
        ui::ScrollView *area = pager->scrollView();
        const int w = ui::Metrics::width();
        area->setContentOffset({w / 2 + 1, 0});
        QCOMPARE(shownGroup(pager), 2);
        QCOMPARE(pager->title(), QStringLiteral("分组2"));
        QCOMPARE(Settings::getObjectForKey(QLatin1String(SettingsKeys::GroupIndex)).toInt(), 1);
        area->setContentOffset({-w, 0}); // a bounce past the first page
        QCOMPARE(shownGroup(pager), 2);
        QCOMPARE(pager->title(), QStringLiteral("分组2"));
        area->setContentOffset({3 * w, 0}); // and past the last
        QCOMPARE(shownGroup(pager), 2);

        // The room tab rebuilds groupList without groups 2 and 3.
        rooms[1]->groupNO1 = 0;
        rooms[2]->groupNO1 = 0;
        GroupList::getGroupFromRooms();
        area->setContentOffset({2 * w, 0});
        QCOMPARE(shownGroup(pager), 3);
        QCOMPARE(pager->title(), QStringLiteral("分组3")); // as it was
        tap(pager->currentRoomDetailVC()->view()->findChild<ui::ImageButton *>("btn_switch"));
        QVERIFY(t.engine.calls.isEmpty());
    }

    // A group command's answer is the shown page's alone.
    void groupCommandAnswersReachTheShownPage()
    {
        GroupTab t;
        t.show(oneRoomPerGroup(3));
        auto controller = std::make_shared<KivoWiFiHost>();
        controller->MAC = kController;
        SharedState::shared().hostList = {controller};
        t.tab->launcherViewItemSelected(t.tileOf(2));
        auto *pager = qobject_cast<RoomScrollViewController *>(t.nav->topViewController());
        RoomDetailViewController *shown = pager->currentRoomDetailVC();
        tap(shown->view()->findChild<ui::ImageButton *>("btn_switch"));
        QCOMPARE(t.engine.calls, QStringList{"send77CommandFrame 51010055 2"});
        QVERIFY(shown->isAwaitingAnswer());
        t.deliver(PeerFrames::build(0x77, kController, QByteArray(1, 2)));
        QCOMPARE(t.overlay()->text(), QStringLiteral("OK"));
        QCOMPARE(SharedState::shared().groupNumbered(2)->state, 85);
        QCOMPARE(SharedState::shared().groupNumbered(1)->state, 170);
        for (RoomDetailViewController *page : pager->viewControllerArray())
            QVERIFY(!page->isAwaitingAnswer());
    }

    // "查看" opens the members of the group shown; "GroupControl" is YES
    // exactly while the pager shows; a group left without members sends the
    // pager back to the tab.
    void membersAndBack()
    {
        GroupTab t;
        t.show(oneRoomPerGroup(2));
        t.tab->launcherViewItemSelected(t.tileOf(2));
        auto *pager = qobject_cast<RoomScrollViewController *>(t.nav->topViewController());
        tap(t.nav->navigationBar()->findChild<ui::ImageButton *>("btn_scan"));
        auto *members = qobject_cast<GroupMembersViewController *>(t.nav->topViewController());
        QVERIFY(members);
        QCOMPARE(members->groupNumber(), std::optional<int>(2));
        QCOMPARE(setting(SettingsKeys::GroupControl).toBool(), false);
        QCOMPARE(setting(SettingsKeys::FromGroup).toBool(), true);
        QCOMPARE(setting(SettingsKeys::GroupTitle).toString(), QStringLiteral("分组2"));
        QCOMPARE(members->shownRooms(), SharedState::shared().groupNumbered(2)->deviceArray);

        members->backToPreviousView();
        QCOMPARE(t.nav->topViewController(), pager);
        QCOMPARE(setting(SettingsKeys::GroupControl).toBool(), true);

        tap(t.nav->navigationBar()->findChild<ui::ImageButton *>("btn_scan"));
        members = qobject_cast<GroupMembersViewController *>(t.nav->topViewController());
        members->launcherView()->beginEditing();
        tap(members->launcherView()->pages().first().first()->closeButton());
        t.deliver(PeerFrames::accepted(0x51, SharedState::shared().roomList.at(1)->MAC));
        members->backToPreviousView();
        QCOMPARE(t.nav->topViewController(), t.tab);
        QCOMPARE(setting(SettingsKeys::GroupControl).toBool(), false);
        t.endTurn();
        QCOMPARE(groupNumbers(), QList<int>{1});
    }

    void screenshots()
    {
        GroupTab t;
        auto rooms = oneRoomPerGroup(7);
        rooms[1]->state = 85;
        rooms[2]->curMode = 3;
        t.show(rooms);
        QVERIFY(!saveScreenshot(&t.window, QStringLiteral("group_tab")).isEmpty());
        t.tab->launcherView()->beginEditing();
        QVERIFY(!saveScreenshot(&t.window, QStringLiteral("group_tab_editing")).isEmpty());
        t.tab->launcherView()->endEditing();
        t.tab->launcherViewItemSelected(t.tileOf(3));
        QVERIFY(!saveScreenshot(&t.window, QStringLiteral("group_pager")).isEmpty());
    }
    // The member grid of a group keeps its group by number: a rebuilt
    // groupList and a round trip through the tabs leave it on that group.
    void memberGridRemovesARoomFromItsGroup()
    {
        GroupTab t;
        const QList<KivoDevicePtr> rooms{groupRoom(1, {0, 7}), groupRoom(2), groupRoom(3, {7, 0, 7})};
        SharedState::shared().roomList = rooms;
        SharedState::shared().hostList = {rooms[0]->wifiHost};
        auto makeGroups = [&](bool reversed) {
            auto other = std::make_shared<KivoGroup>();
            other->groupID = 2;
            other->name = QStringLiteral("其他");
            other->deviceArray = {rooms[1]};
            auto group = std::make_shared<KivoGroup>();
            group->groupID = 7;
            group->name = QStringLiteral("客厅组");
            group->deviceArray = {rooms[0], rooms[2]};
            SharedState::shared().groupList = reversed ? QList<KivoGroupPtr>{group, other} : QList<KivoGroupPtr>{other, group};
        };
        makeGroups(false);
        t.window.show();
        auto *members = new GroupMembersViewController(t.engine);
        members->setGroupNumber(7);
        t.nav->push(members, false);
        QCOMPARE(members->groupNumber(), 7);
        QCOMPARE(members->title(), QStringLiteral("客厅组"));
        QVERIFY(members->navigationItem().rightView());
        QVERIFY(!members->view()->findChild<ui::ImageButton *>("openAllBtn"));

        makeGroups(true);
        SettingsStore::settings().setValue(SettingsKeys::FromGroup, false);
        auto tiles = [&] {
            QList<TiloItem *> all;
            for (const auto &page : members->launcherView()->pages())
                all << page;
            return all;
        };
        NotificationCenter::defaultCenter().post(QStringLiteral("70Command"));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(tiles().size(), 2);
        QVERIFY(tiles().at(0)->deletable() && tiles().at(1)->deletable());

        tiles().at(1)->closeItem();
        QCOMPARE(t.engine.calls, QStringList{QStringLiteral("send51CommandFrame %1 6 00").arg(rooms[2]->MAC)});
        QVERIFY(t.overlay()->blocksTouches());
        QCOMPARE(rooms[2]->groupNO1, 7); // until its controller has freed the slot
        t.deliver(PeerFrames::accepted(0x51, rooms[2]->MAC));
        QCOMPARE(rooms[2]->groupNO1, 0);
        QCOMPARE(rooms[2]->groupNO3, 7);
        QCOMPARE(t.overlay()->text(), QStringLiteral("OK"));
        QCOMPARE(tiles().size(), 1);
        QCOMPARE(SharedState::shared().groupList.first()->deviceArray, QList<KivoDevicePtr>{rooms[0]});

        // Not answered: the room stays a member until its late answer.
        tiles().at(0)->closeItem();
        t.env.clock.advance(GroupMembersViewController::kAnswerGuardMs);
        QCOMPARE(t.overlay()->text(), QStringLiteral("连接超时."));
        QCOMPARE(rooms[0]->groupNO2, 7);
        QCOMPARE(SharedState::shared().groupList.first()->deviceArray, QList<KivoDevicePtr>{rooms[0]});
        t.deliver(PeerFrames::accepted(0x51, rooms[0]->MAC));
        QCOMPARE(rooms[0]->groupNO2, 0);
        QVERIFY(SharedState::shared().groupList.first()->deviceArray.isEmpty());
        QVERIFY(tiles().isEmpty());

        members->editGroup();
        QCOMPARE(SettingsStore::settings().value(SettingsKeys::GroupTitle).toString(), QStringLiteral("客厅组"));
        QCOMPARE(SettingsStore::settings().value(SettingsKeys::GroupIndex).toInt(), 0);
        QCOMPARE(SettingsStore::settings().value(SettingsKeys::AddGroup).toBool(), false);

        SettingsStore::settings().setValue(SettingsKeys::FromGroup, true);
        members->backToPreviousView();
        QCOMPARE(t.nav->topViewController(), t.tab);
        QCOMPARE(SettingsStore::settings().value(SettingsKeys::FromGroup).toBool(), false);
    }
};

// The widgets need a QApplication, which this macro sets up. The moc include has to follow the
// class, because the Q_OBJECT type is defined in this source file.
QTEST_MAIN(TestGroupTab)
#include "tst_grouptab.moc"
