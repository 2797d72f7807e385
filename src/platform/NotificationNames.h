#pragma once

#include <QString>

// The names of every notification of the system and the keys of their user
// information, as the engine, the services and the screens post them. Use
// these, never the texts themselves.
namespace Notification {

// Answers of the controller link, named after the function code of the frame.
inline const QString k02Command = QStringLiteral("02Command");
inline const QString k09Command = QStringLiteral("09Command");
inline const QString k0BCommand = QStringLiteral("0BCommand");
inline const QString k0CCommand = QStringLiteral("0CCommand");
inline const QString k0DCommand = QStringLiteral("0DCommand");
inline const QString k0ECommand = QStringLiteral("0ECommand");
inline const QString k0FCommand = QStringLiteral("0FCommand");
inline const QString k47Command = QStringLiteral("47Command");
inline const QString k48Command = QStringLiteral("48Command");
inline const QString k51Command = QStringLiteral("51Command");
inline const QString k55Command = QStringLiteral("55Command");
inline const QString k56Command = QStringLiteral("56Command");
inline const QString k70Command = QStringLiteral("70Command");
inline const QString k77Command = QStringLiteral("77Command");
inline const QString k78Command = QStringLiteral("78Command");
inline const QString k79Command = QStringLiteral("79Command");
inline const QString k7BCommand = QStringLiteral("7BCommand");
inline const QString k7DCommand = QStringLiteral("7DCommand");
inline const QString k7ECommand = QStringLiteral("7ECommand");
// The relay refused a bind or an unbind.
inline const QString kBindingFailure = QStringLiteral("BindingFailure");
// A connection of the link closed: reconnect.
inline const QString kConnectTimeout = QStringLiteral("ConnectTimeout");
// Posted every 600 s while the application is in the background.
inline const QString kCreatSocket = QStringLiteral("CreatSocket");
// The earlier engine's answers.
inline const QString kIsLoginPassed = QStringLiteral("isLoginPassed");
inline const QString kGetServer = QStringLiteral("getServer");

// Screens and services telling each other.
inline const QString kLoginSucceed = QStringLiteral("LoginSucceed");
inline const QString kDeleteFaultDevice = QStringLiteral("DeleteFaultDevice");
inline const QString kDeleteGroup = QStringLiteral("DeleteGroup");
inline const QString kAddCommandSuccess = QStringLiteral("AddCommandSuccess");
inline const QString kAddRoomSuccess = QStringLiteral("AddRoomSuccess");
inline const QString kCommandDic = QStringLiteral("command_dic");
inline const QString kWindCommandChoose = QStringLiteral("WindCommandChoose");
inline const QString kChooseScene = QStringLiteral("ChooseScene");
inline const QString kAddNewGroup = QStringLiteral("AddNewGroup");
inline const QString kChangeRoomImage = QStringLiteral("ChangeRoomImage");
inline const QString kChangeGroupImage = QStringLiteral("ChangeGroupImage");
inline const QString kSceneAllSuccess = QStringLiteral("SceneAllSuccess");
inline const QString kNewVersion = QStringLiteral("NewVersion");
// Rooms that had reported took the names and pictures of web records that
// came later (no userInfo): tiles that show them are drawn again.
inline const QString kRoomRecordsChanged = QStringLiteral("RoomRecordsChanged");

// Keys of the user information.
inline const QString kReceivedData = QStringLiteral("ReceivedData"); // the whole frame
inline const QString kDeviceMAC = QStringLiteral("DeviceMAC");       // the reporting room
inline const QString kSchedule = QStringLiteral("schedule");         // a ScheduleMoldPtr
inline const QString kWifiName = QStringLiteral("WifiName");
inline const QString kWifiType = QStringLiteral("WifiType");
inline const QString kWifiSign = QStringLiteral("WifiSign");
inline const QString kTiloItem = QStringLiteral("TiloItem");         // the tile whose close button was tapped
inline const QString kRoom = QStringLiteral("ROOM");                 // the rooms chosen for a group (QList<KivoDevicePtr>)
inline const QString kScene = QStringLiteral("scene");               // a SceneMold
inline const QString kImageName = QStringLiteral("ImageName");       // a built-in tile picture's name
inline const QString kDetailName = QStringLiteral("DetailName");     // its control-page picture's name
// The typed payload of an answer of the link (see link/LinkAnswers.h).
inline const QString kAnswer = QStringLiteral("Answer");

} // namespace Notification
