#pragma once

#include "model/KivoGroup.h"

#include <QByteArray>
#include <QString>

#include <functional>

struct WebAnswer;

// The web service's room and group records (webRoomList, webGroupList,
// archived per session as "RoomInfo<session>" and "GroupInfo<session>") and
// the resolution that gives a room or a group its name and pictures.
// Main thread only.
namespace Tool {

// "Update_Room?" as a list fetch: appends the records of an accepted answer
// to webRoomList and archives the whole list. A failed or refused fetch and
// an answer whose "List" is null change neither the list nor the archive.
// finished, when given, runs once the answer (or the failure) has been applied.
void getAllRoomInformation(std::function<void()> finished = {});
// "Get_GroupList?": the same for webGroupList.
void getAllGroupInformation(std::function<void()> finished = {});

// The answers of those two fetches, applied to the lists and the archives of
// the session (any answer: the service is outside input).
void takeRoomList(const WebAnswer &answer, const QString &sessionId);
void takeGroupList(const WebAnswer &answer, const QString &sessionId);

// Writes a 0x55 answer (offsets 0 to 70 of the room parameter block) into
// every room of roomList with exactly this MAC and type 1, resolves its name
// and pictures and marks it as reported. A frame too short for offset 70
// changes nothing.
void getDeviceMac(const QString &mac, const QByteArray &forCommand);

// Gives the group (its groupID set) its name and pictures: the stored name,
// else "分组<number>"; its picture files, else the default pictures; then the
// last web record of that number.
KivoGroupPtr getKivoGroupNameAndImg(const KivoGroupPtr &group);

// Web addresses of records are fetched only when they are http or https.
bool isFetchableUrl(const QString &url);

} // namespace Tool
