#include "services/RoomRecords.h"

#include "link/LinkAnswers.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "services/WebLists.h"

RoomRecords::RoomRecords(NotificationCenter &center, QObject *parent) : QObject(parent)
{
    center.observe<LinkAnswers::RoomStatusView>(this, Notification::k55Command,
                                                [](const LinkAnswers::RoomStatusView *status) {
                                                    if (status && status->room)
                                                        WebLists::resolveAnsweredRoom(*status->room);
                                                });
}
