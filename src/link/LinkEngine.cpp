/*
 * Turns an offset and value into a group payload and passes it to the virtual overload.
 */
#include "link/LinkEngine.h"

#include "frames/RoomFrames.h"

LinkReplyPtr LinkEngine::send77CommandFrame(int offset, int value, int forGroup)
{
    return send77CommandFrame(RoomFrames::groupPayload(offset, value), forGroup);
}
