/*
 * Checks the room and group records fetched from the web service and how they meet the status
 * answers of the units. Accepted fetches go into the lists of SharedState and into an archive per
 * session, which fills an empty list again. Room records pile up over fetches, while groups keep
 * one record per number. A 0x55 frame fills the room with the frame's address, after which the
 * room gets its name and pictures from these records, from local settings and files, or from a
 * numbered default. The helpers build such frames, feed them in and wait for fetches to end.
 */
#include "frames/Frame.h"
#include "link/LinkAnswers.h"
#include "link/ProtocolCommonV2.h"
#include "model/SharedState.h"
#include "peers/FakeWebService.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/SettingsStore.h"
#include "services/RoomRecords.h"
#include "services/Settings.h"
#include "services/SettingsKeys.h"
#include "services/WebLists.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QTest>

#include <map>

namespace {

// Fourteen hex digits, so seven bytes, the width of the address field in a frame.
const QString kRoomMac = QStringLiteral("0A0B0C0D0E0F10");

// A 0x55 answer for offsets 0 to 70: three bytes per parameter, the value last.
QByteArray statusAnswer(const std::map<int, int> &values, int count = 71)
{
    QByteArray data;
    for (int k = 0; k < count; ++k) {
        const auto it = values.find(k);
        // Each parameter is 0x01, its offset, its value. Only one byte of the value fits, so
        // larger numbers are spread over two offsets by the caller; offsets not named are sent as
        // 0.
        data.append(char(0x01)).append(char(k)).append(char(it == values.end() ? 0 : it->second));
    }
    QByteArray frame = Frame::build(0x55, "B53715C01E0000", data);
    // Puts the room's address over the seven bytes from offset 9. The replacement is as long as
    // what it replaces, so nothing behind it moves.
    frame.replace(9, 7, QByteArray::fromHex(kRoomMac.toLatin1()));
    return frame;
}

KivoDevicePtr addRoom(const QString &mac = kRoomMac, const QString &type = "1")
{
    auto room = std::make_shared<KivoDevice>();
    room->MAC = mac;
    room->type = type;
    // The list and the caller share the same object, so a test sees what a frame or a fetch
    // changes in it.
    SharedState::shared().roomList.append(room);
    return room;
}

// A 0x55 answer as the application takes it: the engine writes it into its
// room, then the services resolve the room.
void statusArrives(const QByteArray &frame)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // Created ahead of the parsing, so that it is in place when the engine has filled the room.
    // Both objects last for this one call.
    RoomRecords records(center);
    ProtocolCommonV2 engine(SharedState::shared(), center);
    engine.parse55CommandFrame(nullptr, frame);
}

void fetchRooms()
{
    bool finished = false;
    WebLists::getAllRoomInformation([&] { finished = true; });
    // On a timeout QVERIFY marks the test as failed but returns only from this helper; the caller
    // goes on with its next line.
    QVERIFY(waitUntil([&] { return finished; }));
}

} // namespace

class WebListsTest : public QObject
{
    Q_OBJECT

private slots:
    void listFetchesSendTheirFields()
    {
        TestEnvironment env;
        FakeWebService web;
        web.configureClient();
        // In a form body a bare plus sign reads as a blank, so the session must be sent as S%2B1.
        SettingsStore::settings().setValue("SessionID", "S+1");
        int finished = 0;
        WebLists::getAllRoomInformation([&] { ++finished; });
        WebLists::getAllGroupInformation([&] { ++finished; });
        // Both answered here: a call still under way would end in the next case.
        QVERIFY(waitUntil([&] { return web.requests().size() == 2 && finished == 2; }));
        QCOMPARE(web.requestsFor("Update_Room").value(0).body,
                 QByteArray("session_id=S%2B1&room_id=-1&room_name=&pic_url=&pic_updatetime=&room_mac="));
        QCOMPARE(web.requestsFor("Get_GroupList").value(0).body, QByteArray("session_id=S%2B1"));
    }

    void roomRecordsAccumulateAndResolveRooms()
    {
        TestEnvironment env;
        FakeWebService web;
        web.configureClient();
        auto &state = SharedState::shared();
        // Three entries: a full record, one with null fields and a file address, and a plain
        // string. The string is skipped, which leaves two.
        web.setJson("Update_Room", {{"code", 0},
                                    {"List", QJsonArray{QJsonObject{{"roomid", 5}, {"room_name", "卧室"},
                                                                    {"room_mac", "0a0b0c0d0e0f10"},
                                                                    {"pic_url", "http://127.0.0.1/a.png"}},
                                                        QJsonObject{{"roomid", QJsonValue::Null},
                                                                    {"room_name", QJsonValue::Null},
                                                                    {"room_mac", "FFFFFFFFFFFFFF"},
                                                                    {"pic_url", "file:///etc/passwd"}},
                                                        "not a record"}}});
        fetchRooms();
        QCOMPARE(state.webRoomList.size(), 2);
        const KivoDevice &bare = *state.webRoomList.at(1);
        // Null id and name become empty text, and the file address is dropped instead of being
        // kept as a picture to load.
        QVERIFY(bare.web_id.isEmpty() && bare.name.isEmpty() && bare.image_url.isEmpty());

        web.setJson("Update_Room", {{"code", 0},
                                    {"List", QJsonArray{QJsonObject{{"roomid", "6"}, {"room_name", "主卧"},
                                                                    {"room_mac", kRoomMac},
                                                                    {"pic_url", "https://127.0.0.1/b.png"}}}}});
        fetchRooms();
        QCOMPARE(state.webRoomList.size(), 3); // two records for one room now

        // A null list, a refusing code, an absent code and a body that is no JSON: each must end
        // the fetch without adding a record or clearing the three already held.
        for (const QByteArray &body : {QByteArray(R"({"code":0,"List":null})"), QByteArray(R"({"code":2,"List":[{"room_mac":"x"}]})"),
                                       QByteArray(R"({"List":[{"room_mac":"x"}]})"), QByteArray("<html>")}) {
            FakeHttpPeer::Answer answer;
            answer.body = body;
            web.setAnswer("Update_Room", answer);
            fetchRooms();
            QCOMPARE(state.webRoomList.size(), 3);
        }

        const auto room = addRoom();
        // The room joined the list after the fetches and gets its record when it reports. Both
        // records for this address match, the first one in lower case.
        statusArrives(statusAnswer({{66, 12}}));
        QCOMPARE(room->name, QString("主卧")); // the later record wins
        QCOMPARE(room->web_id, QString("6"));
        QCOMPARE(room->image_url, QString("https://127.0.0.1/b.png"));
    }

    // Addresses are equal when they differ in letter case only; digits that
    // fall elsewhere name another unit.
    void webRecordsMatchTheRoomByItsAddress_data()
    {
        QTest::addColumn<QString>("roomMac");
        QTest::addColumn<QString>("recordMac");
        QTest::addColumn<bool>("matches");
        QTest::newRow("same") << "01A20000000000" << "01A20000000000" << true;
        QTest::newRow("letter case") << "01A2B0000000C0" << "01a2b0000000c0" << true;
        // The bytes 01 A2 and 1A 02 both read 1A2 when printed without leading zeros, so addresses
        // must be compared with every zero in place.
        QTest::newRow("digits shifted") << "01A20000000000" << "1A020000000000" << false;
        // With their zeros dropped, both addresses would read B53715C1E.
        QTest::newRow("zero moved between runs") << "B53715C01E0000" << "B53715C1E00000" << false;
    }

    void webRecordsMatchTheRoomByItsAddress()
    {
        QFETCH(QString, roomMac);
        QFETCH(QString, recordMac);
        QFETCH(bool, matches);
        TestEnvironment env;
        FakeWebService web;
        web.configureClient();
        web.setJson("Update_Room", {{"code", 0},
                                    {"List", QJsonArray{QJsonObject{{"roomid", 9}, {"room_name", "书房"},
                                                                    {"room_mac", recordMac}}}}});
        fetchRooms();
        const auto room = addRoom(roomMac);
        // Feeds the default name: without a matching record the room becomes 新房间2.
        room->number = 2;
        WebLists::resolveRoom(*room);
        QCOMPARE(room->web_id, matches ? QString("9") : QString());
        QCOMPARE(room->name, matches ? QString("书房") : QString("新房间2"));
    }

    void archivesFollowOnlyAcceptedFetches()
    {
        TestEnvironment env;
        FakeWebService web;
        web.configureClient();
        Settings::saveSessionID("S-7");
        auto stored = std::make_shared<KivoDevice>();
        stored->MAC = kRoomMac;
        stored->name = "存档";
        // The session id is part of the key, so each session has an archive of its own.
        Settings::saveValue(QList<KivoDevicePtr>{stored}, "RoomInfoS-7");

        // Failed, refused and null-list fetches leave the session's archive as it was.
        for (const auto &[status, body] : {std::pair{500, QByteArray(R"({"code":0,"List":[]})")},
                                           std::pair{200, QByteArray(R"({"code":3,"List":[]})")},
                                           std::pair{200, QByteArray(R"({"code":0,"List":null})")}}) {
            FakeHttpPeer::Answer answer;
            answer.status = status;
            answer.body = body;
            web.setAnswer("Update_Room", answer);
            fetchRooms();
            const auto archived = Settings::getValueForKey<QList<KivoDevicePtr>>("RoomInfoS-7");
            // A fetch that cleared or rewrote the archive would show up here as another size or
            // name.
            QVERIFY(archived && archived->size() == 1);
            QCOMPARE(archived->first()->name, QString("存档"));
        }

        // An empty list in memory is filled from the archive once, when a room resolves.
        const auto room = addRoom();
        // No values are needed: the answer only has to make the room resolve while the list in
        // memory is still empty.
        statusArrives(statusAnswer({}));
        QCOMPARE(room->name, QString("存档"));
        QCOMPARE(SharedState::shared().webRoomList.size(), 1);

        web.setJson("Update_Room", {{"code", 0},
                                    {"List", QJsonArray{QJsonObject{{"roomid", 1}, {"room_name", "新"}, {"room_mac", kRoomMac}}}}});
        fetchRooms();
        const auto archived = Settings::getValueForKey<QList<KivoDevicePtr>>("RoomInfoS-7");
        QVERIFY(archived);
        // The archived record was loaded into memory before this fetch, so the new one joins it: 1
        // + 1 = 2, the new one last.
        QCOMPARE(archived->size(), 2);
        QCOMPARE(archived->at(1)->name, QString("新"));

        // Groups: the same rules under "GroupInfo<session>".
        auto group = std::make_shared<KivoGroup>();
        group->groupID = 4;
        group->name = "存档组";
        Settings::saveValue(QList<KivoGroupPtr>{group}, "GroupInfoS-7");
        auto resolved = std::make_shared<KivoGroup>();
        resolved->groupID = 4;
        // The group list in memory is empty at this point, so the name can only come from the
        // archive.
        WebLists::getKivoGroupNameAndImg(resolved);
        QCOMPARE(resolved->name, QString("存档组"));
        bool finished = false;
        WebLists::getAllGroupInformation([&] { finished = true; });
        QVERIFY(waitUntil([&] { return finished; }));
        QCOMPARE(Settings::getValueForKey<QList<KivoGroupPtr>>("GroupInfoS-7")->size(), 1); // the empty standard list adds none
    }

    void statusAnswerFillsTheRoom()
    {
        TestEnvironment env;
        const auto room = addRoom();
        // Same address but another type: an answer must not spill over into this room.
        const auto otherType = addRoom(kRoomMac, "2");
        const auto lowerCase = addRoom(kRoomMac.toLower());
        // Temperatures are tenths in two bytes, low byte first. Offsets 18 and 19 hold 4 and 1: 1
        // * 256 + 4 = 260, so 26 degrees. 25 and 26 hold 0x2C and 1: 300, so 30. 23 holds 0xA0,
        // 160, so 16; 27 holds 0xB4, 180, so 18.
        statusArrives(statusAnswer({{0, 1}, {6, 3}, {10, 254}, {16, 170}, {17, 4}, {18, 4}, {19, 1},
                                                   {20, 7}, {21, 2}, {22, 3}, {23, 0xA0}, {24, 0}, {25, 0x2C},
                                                   {26, 1}, {27, 0xB4}, {41, 11}, {42, 12}, {43, 13}, {44, 14},
                                                   {45, 15}, {46, 16}, {47, 17}, {49, 1}, {52, 0}, {53, 9},
                                                   {66, 12}, {67, 4}, {68, 0x03}, {69, 5}, {70, 0x41}}));
        const KivoDevice &r = *room;
        QVERIFY(r.response);
        QCOMPARE(r.bug, 1);
        QCOMPARE(r.groupNO1, 3);
        QCOMPARE(r.groupNO5, 254);
        QCOMPARE(r.state, 170);
        QCOMPARE(r.curMode, 4);
        QCOMPARE(r.curTemp, 26);
        // The tenths are kept beside the whole degrees, so the fraction is not lost.
        QCOMPARE(r.rawTemp, 260);
        QCOMPARE(r.curWind, 7);
        QCOMPARE(r.windTB, 2);
        QCOMPARE(r.windLR, 3);
        QCOMPARE(r.minTempForZL, 16);
        QCOMPARE(r.maxTempForZR, 30);
        QCOMPARE(r.minTempForCS, 18);
        // Each function byte lands in its own field.
        QCOMPARE(r.jieneng, 11);
        QCOMPARE(r.ganzao, 12);
        QCOMPARE(r.sleep, 13);
        QCOMPARE(r.jingyin, 14);
        QCOMPARE(r.huanqi, 15);
        QCOMPARE(r.dwcs, 16);
        QCOMPARE(r.outing, 17);
        QCOMPARE(r.fureForCS, 1);
        QCOMPARE(r.fureForZR, 0);
        QCOMPARE(r.hqLevel, 9);
        QCOMPARE(r.number, 12);
        QCOMPARE(r.jiankang, 0); // health is not taken from this answer
        // The byte of offset 68 is kept whole as 3, while fault holds just 1.
        QCOMPARE(r.fault68, 3);
        QCOMPARE(r.fault, 1);
        QCOMPARE(r.fault69, 5);
        QCOMPARE(r.fault70, 0x41);
        // 0x41 has bits 6 and 0 set; this field is bit 6 alone.
        QCOMPARE(r.fault70_6, 1);
        QCOMPARE(r.name, QString("新房间12"));
        QVERIFY(!otherType->response && otherType->state == 0);
        QVERIFY(!lowerCase->response); // rooms are matched by their exact MAC
    }

    void setTemperatureInTenths_data()
    {
        QTest::addColumn<int>("tenths");
        QTest::addColumn<int>("degrees");
        // The one row where dividing by ten does not hold: a set temperature of 10.0 is shown as
        // 8.
        QTest::newRow("100 reads as away") << 100 << 8;
        QTest::newRow("255 drops the fraction") << 255 << 25;
        QTest::newRow("260") << 260 << 26;
        QTest::newRow("120 low-temperature dry") << 120 << 12;
    }

    void setTemperatureInTenths()
    {
        QFETCH(int, tenths);
        QFETCH(int, degrees);
        TestEnvironment env;
        const auto room = addRoom();
        // Splits the tenths as a unit sends them: 260 becomes 4 and 1, 255 becomes 255 and 0.
        // Offset 23 gets 100 in every row, to show that a limit of 10.0 stays 10 where the set
        // temperature would turn into 8.
        statusArrives(statusAnswer({{18, tenths & 0xFF}, {19, tenths >> 8}, {23, 100}}));
        QCOMPARE(room->curTemp, degrees);
        QCOMPARE(room->minTempForZL, 10); // limits keep 10
    }

    void shortAnswerChangesNothing()
    {
        TestEnvironment env;
        const auto room = addRoom();
        const QByteArray whole = statusAnswer({{16, 170}, {66, 3}});
        // 71 parameters of three bytes make 213, and the frame around them adds 20.
        QCOMPARE(whole.size(), 233);
        statusArrives(whole.left(231));
        QVERIFY(!room->response);
        QCOMPARE(room->state, 0);
        // This frame is complete in itself but has one parameter too few. The room must not be
        // filled in part, so it is ignored as a whole.
        statusArrives(statusAnswer({{16, 170}, {66, 3}}, 70)); // offsets 0 to 69 only
        QVERIFY(!room->response);
        statusArrives(whole.left(232)); // the last byte would be the check byte, not the value of 70
        QVERIFY(!room->response);
        // The same frame in full is taken, so its length alone had held the cut ones back.
        statusArrives(whole);
        QVERIFY(room->response);
    }

    void roomNameAndPictures()
    {
        TestEnvironment env;
        const auto named = addRoom();
        const auto plain = addRoom("0A0B0C0D0E0F11");
        named->pic = QImage(2, 2, QImage::Format_RGB32);
        plain->pic = QImage(2, 2, QImage::Format_RGB32);
        // A name stored locally under the room's address takes the place of the numbered default;
        // the second room has none.
        SettingsStore::settings().setValue(kRoomMac, "书房");
        QImage file(5, 5, QImage::Format_RGB32);
        file.fill(Qt::blue);
        // The file names end in the room numbers sent below, 12 and 13. The img1 file lands in pic
        // and the img2 file in detail_pic. Files are 5 pixels wide and the earlier pictures 2, so
        // the width tells which one a room holds.
        QVERIFY(file.save(env.documentsDirectory() + "/img10012.png"));
        QVERIFY(file.save(env.documentsDirectory() + "/img20013.png"));

        statusArrives(statusAnswer({{66, 12}}));
        QByteArray other = statusAnswer({{66, 13}});
        // Readdresses the frame to the second room, at the same place the helper uses.
        other.replace(9, 7, QByteArray::fromHex("0A0B0C0D0E0F11"));
        statusArrives(other);

        QCOMPARE(named->name, QString("书房"));
        QCOMPARE(named->pic.width(), 5);
        QVERIFY(named->detail_pic.isNull());
        QCOMPARE(plain->name, QString("新房间13"));
        QCOMPARE(plain->pic.width(), 2); // keeps its picture
        QCOMPARE(plain->detail_pic.width(), 5);
    }

    void groupRecordsTakeTheirNumber()
    {
        TestEnvironment env;
        FakeWebService web;
        web.configureClient();
        // device_id may come as text or as a number, and a numeric name is turned into text. The
        // qrc address is dropped, but its record stays.
        web.setJson("Get_GroupList",
                    {{"code", 0},
                     {"List", QJsonArray{QJsonObject{{"Group_name", "一楼"}, {"device_id", "3"}, {"pic_url", "http://127.0.0.1/g"}},
                                         QJsonObject{{"Group_name", 7}, {"device_id", 4}, {"pic_url", "qrc:/x"}},
                                         QJsonObject{{"Group_name", "坏"}, {"device_id", "abc"}}}}});
        bool finished = false;
        WebLists::getAllGroupInformation([&] { finished = true; });
        QVERIFY(waitUntil([&] { return finished; }));
        auto &list = SharedState::shared().webGroupList;
        QCOMPARE(list.size(), 3);
        QCOMPARE(list.at(0)->groupID, 3);
        QCOMPARE(list.at(0)->image_url, QString("http://127.0.0.1/g"));
        QCOMPARE(list.at(1)->name, QString("7"));
        QCOMPARE(list.at(1)->groupID, 4);
        QVERIFY(list.at(1)->image_url.isEmpty());
        // An id that is no number gives 0; the record is kept all the same.
        QCOMPARE(list.at(2)->groupID, 0);

        auto group = std::make_shared<KivoGroup>();
        group->groupID = 3;
        WebLists::getKivoGroupNameAndImg(group);
        QCOMPARE(group->name, QString("一楼"));
    }

    // Every fetch answers the whole list: one record per group number, the
    // latest answer's, in the list and its archive.
    void groupRecordsOnePerNumber()
    {
        TestEnvironment env;
        FakeWebService web;
        web.configureClient();
        Settings::saveSessionID("S-1");
        auto fetch = [&](const QString &firstName) {
            web.setJson("Get_GroupList", {{"code", 0},
                                          {"List", QJsonArray{QJsonObject{{"Group_name", firstName}, {"device_id", "3"}},
                                                              QJsonObject{{"Group_name", "二楼"}, {"device_id", "4"}}}}});
            bool finished = false;
            WebLists::getAllGroupInformation([&] { finished = true; });
            QVERIFY(waitUntil([&] { return finished; }));
        };
        // Four fetches of two records each would leave eight if they were appended as room records
        // are; two must remain.
        for (int i = 0; i < 3; ++i)
            fetch("一楼");
        fetch("大厅");
        auto &list = SharedState::shared().webGroupList;
        QCOMPARE(list.size(), 2);
        QCOMPARE(Settings::getValueForKey<QList<KivoGroupPtr>>(SettingsKeys::groupInfo("S-1"))->size(), 2);
        auto group = std::make_shared<KivoGroup>();
        group->groupID = 3;
        // Group 3 was renamed by the last answer, and that name must win over the three earlier
        // ones.
        QCOMPARE(WebLists::getKivoGroupNameAndImg(group)->name, QString("大厅"));
    }

    // A deleted group's records leave the list and its archive: a new group of that number takes its own name.
    void forgottenGroupRecordsNameNoNewGroup()
    {
        TestEnvironment env;
        Settings::saveSessionID("S-1");
        auto &list = SharedState::shared().webGroupList;
        // Number 3 occurs twice, with another group in between, so removing only the first match
        // would not be enough.
        for (const auto &[number, name] : {std::pair{3, "旧"}, std::pair{4, "二楼"}, std::pair{3, "更旧"}}) {
            auto record = std::make_shared<KivoGroup>();
            record->groupID = number;
            record->name = name;
            list.append(record);
        }
        Settings::saveValue(list, SettingsKeys::groupInfo("S-1"));
        list.clear(); // a new run: the archive alone holds the records

        WebLists::forgetWebGroup(3);

        // The list was empty when the call was made, so the remaining record came from the archive
        // and now stands in memory too.
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first()->groupID, 4);
        const auto archived = Settings::getValueForKey<QList<KivoGroupPtr>>(SettingsKeys::groupInfo("S-1"));
        QVERIFY(archived);
        QCOMPARE(archived->size(), 1);
        // Emptied once more, so the lookup has to go back to the archive; a leftover record there
        // would bring the old name back instead of the default 分组3.
        list.clear();
        auto group = std::make_shared<KivoGroup>();
        group->groupID = 3;
        QCOMPARE(WebLists::getKivoGroupNameAndImg(group)->name, QString("分组3"));
    }

    void fetchableAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("fetchable");
        QTest::newRow("http") << "http://127.0.0.1/a.png" << true;
        // The scheme is compared without regard to letter case.
        QTest::newRow("https upper case") << "HTTPS://127.0.0.1/a.png" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("resource") << "qrc:/images/a.png" << false;
        // The scheme alone is not enough; an address must also name a host.
        QTest::newRow("no host") << "http:///a.png" << false;
        // Predefined scenes carry bare picture names in the same field as web addresses, and these
        // must not be requested over the network.
        QTest::newRow("picture name") << "scene_gohome" << false;
        QTest::newRow("empty") << "" << false;
    }

    void fetchableAddresses()
    {
        QFETCH(QString, url);
        QFETCH(bool, fetchable);
        QCOMPARE(WebLists::isFetchableUrl(url), fetchable);
    }

    // The rooms stop being asked once they have answered: a room that
    // answered before the web list came takes its record when it comes.
    void laterWebListFinishesTheRoomsThatReported()
    {
        TestEnvironment env;
        FakeWebService web;
        web.configureClient();
        const auto reported = addRoom();
        const auto silent = addRoom("0A0B0C0D0E0F11");
        statusArrives(statusAnswer({{66, 3}}));
        QCOMPARE(reported->name, QString("新房间3"));
        QObject tab;
        int redraws = 0;
        // Observed only after the status answer, so the count covers the fetch and nothing before
        // it.
        NotificationCenter::defaultCenter().observe(&tab, Notification::kRoomRecordsChanged,
                                                    [&](const QVariantMap &) { ++redraws; });

        web.setJson("Update_Room", {{"code", 0},
                                    {"List", QJsonArray{QJsonObject{{"roomid", "5"}, {"room_name", "卧室"},
                                                                    {"room_mac", kRoomMac},
                                                                    {"pic_url", "http://127.0.0.1/a.png"}},
                                                        QJsonObject{{"roomid", "6"}, {"room_name", "书房"},
                                                                    {"room_mac", "0A0B0C0D0E0F11"}}}}});
        fetchRooms();
        QCOMPARE(reported->name, QString("卧室"));
        QCOMPARE(reported->image_url, QString("http://127.0.0.1/a.png"));
        QCOMPARE(reported->web_id, QString("5"));
        // The list brought two records, yet the rooms are announced as changed a single time.
        QCOMPARE(redraws, 1);
        // A room that has not reported is finished by its own answer.
        QVERIFY(!silent->response);
        // Its record is already in the fetched list, but it is not applied before the room itself
        // has answered.
        QVERIFY(silent->name.isEmpty());
    }
};

QTEST_GUILESS_MAIN(WebListsTest)
#include "tst_weblists.moc"
