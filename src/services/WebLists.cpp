#include "services/WebLists.h"

#include "model/Address.h"
#include "model/ListShape.h"
#include "model/ParameterTable.h"
#include "model/RoomIndex.h"
#include "model/SharedState.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Pictures.h"
#include "services/PictureFiles.h"
#include "services/Settings.h"
#include "services/SettingsKeys.h"
#include "services/StoreChanges.h"
#include "services/WebService.h"

#include <QHash>
#include <QUrl>

namespace {

// The last web room record of each address, so that resolving every room
// of a large installation does not read every record for each. Rebuilt when
// the list is another or has grown (records are only appended, or the list
// emptied: see ListShape).
class WebRecordIndex
{
public:
    KivoDevicePtr lastFor(const QList<KivoDevicePtr> &records, const QString &mac)
    {
        const auto key = RoomIndex::keyOf(mac);
        if (!key) {
            // Not an address a unit reports: compared as text with every record.
            KivoDevicePtr last;
            for (const KivoDevicePtr &record : records)
                if (sameAddress(record->MAC, mac))
                    last = record;
            return last;
        }
        if (!m_shape.matches(records))
            rebuild(records);
        return m_last.value(*key);
    }

private:
    void rebuild(const QList<KivoDevicePtr> &records)
    {
        m_last.clear();
        for (const KivoDevicePtr &record : records)
            if (const auto key = RoomIndex::keyOf(record->MAC))
                m_last.insert(*key, record);
        m_shape.take(records);
    }

    QHash<RoomIndex::Key, KivoDevicePtr> m_last;
    ListShape<KivoDevice> m_shape; // of the list it was built from
};

WebRecordIndex &webRecords()
{
    static WebRecordIndex index;
    return index;
}

// An archive is read back only into an empty list, once per run at most:
// later fetches append to the list in memory.
template <class Record>
void restoreArchive(QList<Record> &list, const QString &key)
{
    if (const auto archived = Settings::getValueForKey<QList<Record>>(key))
        list.append(*archived);
}

// A picture address of a record; only http and https addresses are kept, so
// that no screen ever fetches a file or resource address the service names.
QString pictureAddress(const QJsonObject &record)
{
    const QString url = WebJson::text(record.value(QStringLiteral("pic_url")));
    return WebLists::isFetchableUrl(url) ? url : QString();
}

// The common part of both list fetches: records are taken only from an
// accepted answer whose "List" is not null.
template <class Make>
bool appendRecords(const WebAnswer &answer, Make make)
{
    if (!answer.isObject || !answer.accepted())
        return false;
    const QJsonValue list = answer.object.value(QStringLiteral("List"));
    // Only an explicit null stops here. A missing "List" is undefined in Qt's JSON types, not
    // null, so it passes, yields no records and still returns true.
    if (list.isNull())
        return false;
    for (const QJsonObject &record : WebJson::records(list))
        make(record);
    return true;
}

} // namespace

namespace WebLists {

void takeRoomList(const WebAnswer &answer, const QString &sessionId)
{
    auto &list = SharedState::shared().webRoomList;
    const bool taken = appendRecords(answer, [&](const QJsonObject &record) {
        auto room = std::make_shared<KivoDevice>();
        room->web_id = WebJson::text(record.value(QStringLiteral("roomid")));
        room->name = WebJson::text(record.value(QStringLiteral("room_name")));
        room->MAC = WebJson::text(record.value(QStringLiteral("room_mac")));
        room->image_url = pictureAddress(record);
        list.append(room);
    });
    if (!taken)
        return;
    Settings::saveValue(list, SettingsKeys::roomInfo(sessionId));
    bool reported = false;
    for (const KivoDevicePtr &room : std::as_const(SharedState::shared().roomList)) {
        if (room->response) {
            resolveAnsweredRoom(*room);
            reported = true;
        }
    }
    if (reported)
        NotificationCenter::defaultCenter().post(Notification::kRoomRecordsChanged);
}

void takeGroupList(const WebAnswer &answer, const QString &sessionId)
{
    // One record per group number, the latest answer's (of an answer, its
    // last for the number): the same list fetched again adds nothing.
    QList<KivoGroupPtr> answered;
    QHash<int, qsizetype> lastOf; // group number: its record in answered
    const bool taken = appendRecords(answer, [&](const QJsonObject &record) {
        auto group = std::make_shared<KivoGroup>();
        group->name = WebJson::text(record.value(QStringLiteral("Group_name")));
        group->groupID = leadingInteger(WebJson::text(record.value(QStringLiteral("device_id"))));
        group->image_url = pictureAddress(record);
        if (const auto earlier = lastOf.constFind(group->groupID); earlier != lastOf.cend())
            answered[*earlier] = nullptr;
        lastOf.insert(group->groupID, answered.size());
        answered.append(group);
    });
    if (!taken)
        return;
    auto &list = SharedState::shared().webGroupList;
    list.removeIf([&](const KivoGroupPtr &known) { return lastOf.contains(known->groupID); });
    for (const KivoGroupPtr &group : std::as_const(answered))
        if (group)
            list.append(group);
    Settings::saveValue(list, SettingsKeys::groupInfo(sessionId));
}

void getAllRoomInformation(std::function<void()> finished)
{
    const QString sessionId = Settings::getSessionID();
    WebForm form;
    form.set(QStringLiteral("session_id"), sessionId);
    form.set(QStringLiteral("room_id"), QStringLiteral("-1"));
    for (const char *empty : {"room_name", "pic_url", "pic_updatetime", "room_mac"})
        form.set(QLatin1String(empty), QString());
    WebService::post(QStringLiteral("Update_Room?"), form, nullptr, [sessionId, finished](const WebAnswer &answer) {
        takeRoomList(answer, sessionId);
        if (finished)
            finished();
    });
}

void getAllGroupInformation(std::function<void()> finished)
{
    const QString sessionId = Settings::getSessionID();
    WebService::post(QStringLiteral("Get_GroupList?"), {{QStringLiteral("session_id"), sessionId}}, nullptr,
                     [sessionId, finished](const WebAnswer &answer) {
                         takeGroupList(answer, sessionId);
                         if (finished)
                             finished();
                     });
}

void resolveRoom(KivoDevice &room)
{
    const QString name = Settings::getObjectForKey(SettingsKeys::roomName(room.MAC)).toString();
    room.name = name.isEmpty() ? QStringLiteral("新房间%1").arg(room.number) : name;
    if (auto picture = PictureFiles::storedPicture(room.number + PictureFiles::RoomTilePicture))
        room.pic = *picture;
    if (auto picture = PictureFiles::storedPicture(room.number + PictureFiles::RoomDetailPicture))
        room.detail_pic = *picture;

    auto &webRooms = SharedState::shared().webRoomList;
    if (webRooms.isEmpty())
        restoreArchive(webRooms, SettingsKeys::roomInfo(Settings::getSessionID()));
    if (const KivoDevicePtr record = webRecords().lastFor(webRooms, room.MAC)) {
        room.name = record->name;
        room.image_url = record->image_url;
        room.web_id = record->web_id;
    }
    room.response = true;
    room.resolvedFrom = {StoreChanges::count(), webRooms.size(), room.number};
}

void resolveAnsweredRoom(KivoDevice &room)
{
    const KivoDevice::Resolution now{StoreChanges::count(), SharedState::shared().webRoomList.size(), room.number};
    if (room.resolvedFrom == now)
        room.response = true;
    else
        resolveRoom(room);
}

KivoGroupPtr getKivoGroupNameAndImg(const KivoGroupPtr &group)
{
    const int number = group->groupID;
    const QString name = Settings::getObjectForKey(SettingsKeys::groupName(number)).toString();
    group->name = name.isEmpty() ? QStringLiteral("分组%1").arg(number) : name;
    group->pic =
        PictureFiles::storedPicture(number + PictureFiles::GroupTilePicture).value_or(Pictures::named(QStringLiteral("room_icon_group")));
    group->detail_pic = PictureFiles::storedPicture(number + PictureFiles::GroupDetailPicture)
                             .value_or(Pictures::named(QStringLiteral("room_detail_icon_mr")));

    auto &webGroups = SharedState::shared().webGroupList;
    if (webGroups.isEmpty())
        restoreArchive(webGroups, SettingsKeys::groupInfo(Settings::getSessionID()));
    for (const KivoGroupPtr &record : std::as_const(webGroups)) {
        if (record->groupID != number)
            continue;
        group->name = record->name;
        group->image_url = record->image_url;
    }
    return group;
}

void forgetWebGroup(int groupNumber)
{
    auto &webGroups = SharedState::shared().webGroupList;
    const QString key = SettingsKeys::groupInfo(Settings::getSessionID());
    // The archive would bring the records back into an empty list.
    if (webGroups.isEmpty())
        restoreArchive(webGroups, key);
    if (webGroups.removeIf([groupNumber](const KivoGroupPtr &record) { return record->groupID == groupNumber; }) > 0)
        Settings::saveValue(webGroups, key);
}

bool isFetchableUrl(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && (scheme == u"http" || scheme == u"https") && !parsed.host().isEmpty();
}

} // namespace WebLists
