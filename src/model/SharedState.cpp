#include "model/SharedState.h"

SharedState &SharedState::shared()
{
    static SharedState state;
    return state;
}

KivoGroupPtr SharedState::groupNumbered(int groupID) const
{
    for (const KivoGroupPtr &group : groupList)
        if (group && group->groupID == groupID)
            return group;
    return nullptr;
}

void SharedState::reset()
{
    *this = SharedState{};
}

KivoDevicePtr SharedState::roomWithMac(const QString &mac)
{
    const qsizetype position = roomIndex.indexOf(roomList, mac);
    return position < 0 ? nullptr : roomList.at(position);
}
