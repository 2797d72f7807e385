/*
 * Provides the process-wide state and its lookups. roomWithMac is not const because a lookup may
 * rebuild roomIndex.
 */
#include "model/SharedState.h"

SharedState &SharedState::shared()
{
    static SharedState state;
    return state;
}

KivoGroupPtr SharedState::groupNumbered(int groupID) const
{
    const int index = groupIndexOf(groupID);
    return index < 0 ? nullptr : groupList.at(index);
}

int SharedState::groupIndexOf(int groupID) const
{
    // Null entries are skipped, and the first match wins.
    for (int i = 0; i < groupList.size(); ++i)
        if (groupList.at(i) && groupList.at(i)->groupID == groupID)
            return i;
    return -1;
}

// Replacing the whole value empties roomList and roomIndex together, while references from
// shared() stay valid.
void SharedState::reset()
{
    *this = SharedState{};
}

KivoDevicePtr SharedState::roomWithMac(const QString &mac)
{
    const qsizetype position = roomIndex.indexOf(roomList, mac);
    return position < 0 ? nullptr : roomList.at(position);
}
