#pragma once

#include "model/KivoGroup.h"

#include <QString>

#include <functional>

struct WebAnswer;

// The web service's room and group records (webRoomList, webGroupList,
// archived per session as "RoomInfo<session>" and "GroupInfo<session>") and
// the resolution that gives a room or a group its name and pictures.
// Main thread only.
namespace WebLists {

// "Update_Room?" as a list fetch: appends the records of an accepted answer
// to webRoomList and archives the whole list. A failed or refused fetch and
// an answer whose "List" is null change neither the list nor the archive.
// finished, when given, runs once the answer (or the failure) has been applied.
void getAllRoomInformation(std::function<void()> finished = {});
// "Get_GroupList?": the same for webGroupList, which keeps one record per
// group number: a record of an answer replaces the one of its number.
void getAllGroupInformation(std::function<void()> finished = {});

// The answers of those two fetches, applied to the lists and the archives of
// the session (any answer: the service is outside input). The rooms that
// have reported take the room records at once: their status answers, which
// resolve them, may all have come before the list ("RoomRecordsChanged"
// when any was there).
void takeRoomList(const WebAnswer &answer, const QString &sessionId);
void takeGroupList(const WebAnswer &answer, const QString &sessionId);

// The resolution of a room whose parameter block the engine has just read
// (a "55Command" with a room): its stored name, else "新房间<number>"; its
// picture files; then the last web record of its address; and it is marked
// as reported.
void resolveRoom(KivoDevice &room);
// The same for a room that answered again: resolved only when what the
// resolution rests on changed since the last one (a write of the settings or
// the picture files, as StoreChanges counts them, the web room records, the
// room's unit number), so that a status answer costs a comparison; reported
// either way. `resolvedFrom` tells whether it was resolved again.
void resolveAnsweredRoom(KivoDevice &room);

// Gives the group (its groupID set) its name and pictures: the stored name,
// else "分组<number>"; its picture files, else the default pictures; then the
// last web record of that number.
KivoGroupPtr getKivoGroupNameAndImg(const KivoGroupPtr &group);
// A deleted group's web records leave webGroupList and its archive, so that
// they never name a new group that takes its number.
void forgetWebGroup(int groupNumber);

// Web addresses of records are fetched only when they are http or https.
bool isFetchableUrl(const QString &url);

} // namespace WebLists
