#pragma once

#include "model/KivoDevice.h"
#include "model/KivoGroup.h"
#include "model/KivoWiFiHost.h"
#include "model/RoomIndex.h"
#include "model/ScheduleMold.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class LinkSocket;

// The state that outlives every screen: the shared lists and flags. The
// lists are created empty at start-up and changed on the main thread only.
struct SharedState
{
    QList<KivoWiFiHostPtr> hostList;     // controllers in use
    QList<KivoWiFiHostPtr> lanHostList;  // seen on the local network
    QList<KivoWiFiHostPtr> userHostList; // bound to the account
    QList<KivoDevicePtr> roomList;       // every room, in tile order
    RoomIndex roomIndex;                 // finds rooms of roomList by address
    QList<KivoGroupPtr> groupList;       // rebuilt from the rooms' group slots
    QList<KivoDevicePtr> webRoomList;    // room records of the web service
    QList<KivoGroupPtr> webGroupList;    // group records of the web service
    QList<ScheduleMoldPtr> scheduleRecordList; // schedule records as last read

    std::shared_ptr<LinkSocket> serverSocket; // the relay connection
    int serverConnectAttempts = 0;
    bool isRemoteLogin = false;
    bool sceneListChanged = false;

    // The room of roomList with this address (14 hexadecimal digits, either
    // case), or null; constant time.
    KivoDevicePtr roomWithMac(const QString &mac);

    // The rooms whose records answers changed since the group list last
    // took them: the engine notes each room it writes an answer into (or
    // whose answer finishes a request that changes the room), and every
    // room for an answer that may reach them all; so what follows the rooms
    // looks at those alone. Bounded: past as many notes as rooms, every room.
    struct RoomChanges
    {
        std::vector<const KivoDevice *> rooms;
        bool all = false;
    };
    RoomChanges roomChanges;
    void noteRoomChanged(const KivoDevice *room)
    {
        if (roomChanges.all)
            return;
        if (roomChanges.rooms.size() >= std::size_t(roomList.size()))
            noteEveryRoomChanged();
        else
            roomChanges.rooms.push_back(room);
    }
    void noteEveryRoomChanged()
    {
        roomChanges.all = true;
        roomChanges.rooms.clear();
    }

    // The MD5 text of the current login's password, for the frames that carry
    // it: in memory only, whatever the credential store can keep.
    QString passwordDigest;
    // The user name the current login's account record is stored under: the
    // name it logged in with, which a rename during the session leaves as it is.
    QString accountRecordName;
    bool toldPasswordNotKept = false; // the user heard that the store cannot keep the password

    // The group of this number in groupList, if there is one. Screens keep a
    // group by its number: groupList is rebuilt with new records.
    KivoGroupPtr groupNumbered(int groupID) const;
    // Its place in groupList now, or -1.
    int groupIndexOf(int groupID) const;

    // The state of this process. Tests call reset() between cases.
    static SharedState &shared();
    void reset();
};
