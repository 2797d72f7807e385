#pragma once

#include "model/BoundUser.h"
#include "model/KivoDevice.h"
#include "model/WifiSetup.h"
#include "platform/NotificationNames.h"

#include <QMetaType>
#include <QString>
#include <QVariantMap>

#include <optional>

// The typed payloads of the link's answers, in their notifications and in
// the replies they finish (LinkReply::answer<...>()). The engine decodes
// every answer and applies it to its record before it posts; the payload
// stands under Notification::kAnswer beside the keys the notification has
// always carried ("ReceivedData", "DeviceMAC"), so that no screen or service
// reads frame bytes:
//     if (const auto status = LinkAnswers::from<LinkAnswers::RoomStatus>(userInfo))
//         redraw(status->room);
namespace LinkAnswers {

// "51Command": a unit acknowledged a set; the frame names no room of its own.
struct ParameterSet
{
    QString source; // the answering address
};

// "55Command" (a whole parameter block read) and "70Command" (a status
// report): the room the answer was written into; none when no room of
// roomList has the address (or a read was too short to apply).
struct RoomStatus
{
    QString mac;
    KivoDevicePtr room;
};

// The same answer as typed observers get it: a view of what the engine holds
// for the length of the post, made without touching a reference count (a
// status report is the most frequent notification of all). Copy what you keep.
struct RoomStatusView
{
    const QString &mac;
    const KivoDevicePtr &room;

    RoomStatus toStatus() const { return {mac, room}; }
};

// "77Command", once per controller: the controller acknowledged a group command.
struct GroupCommand
{
    QString controllerMac;
};

// "7ECommand": a controller's result of a deletion.
struct Deletion
{
    QString controllerMac;
    bool deleted = false;
};

// Two answers are records of model/, which the frame code reads them into:
// the answer to 0x0C, the user bound to the controller asked about;
using BoundUser = ::BoundUser;
// "47Command", one network the controller sees (also under "WifiName",
// "WifiType" and "WifiSign").
using WifiNetwork = ::WifiNetwork;

template <class Answer>
QVariantMap with(const Answer &answer, QVariantMap userInfo = {})
{
    userInfo.insert(Notification::kAnswer, QVariant::fromValue(answer));
    return userInfo;
}

template <class Answer>
std::optional<Answer> from(const QVariantMap &userInfo)
{
    const QVariant value = userInfo.value(Notification::kAnswer);
    if (value.metaType() != QMetaType::fromType<Answer>())
        return std::nullopt;
    return value.value<Answer>();
}

} // namespace LinkAnswers

Q_DECLARE_METATYPE(LinkAnswers::ParameterSet)
Q_DECLARE_METATYPE(LinkAnswers::RoomStatus)
Q_DECLARE_METATYPE(LinkAnswers::GroupCommand)
Q_DECLARE_METATYPE(LinkAnswers::Deletion)
Q_DECLARE_METATYPE(LinkAnswers::WifiNetwork)
Q_DECLARE_METATYPE(LinkAnswers::BoundUser)
