#pragma once

#include <QString>

// Every key of the settings store. Every value, the context keys that a
// screen hands to the next screen included, is written through Settings,
// which flushes the store.
namespace SettingsKeys {

// Account and session.
inline constexpr char SessionID[] = "SessionID";       // text: session of the logged-in account
inline constexpr char UserEmail[] = "UserEmail";       // text: user name of the account
inline constexpr char UserPassword[] = "UserPassword"; // text, kept in the credential store only
inline constexpr char AppHaveLogin[] = "AppHaveLogin"; // boolean: a login succeeded during this run
inline constexpr char everLogin[] = "everLogin";       // boolean: an offline login is allowed
inline constexpr char RememberPassWord[] = "RememberPassWord";   // boolean: prefill the login form
inline constexpr char RememberAutoLogin[] = "RememberAutoLogin"; // boolean: log in by itself
inline constexpr char everLaunched[] = "everLaunched"; // boolean: started before
inline constexpr char firstLaunch[] = "firstLaunch";   // boolean: this is the first start

// Context the system writes as screens open one another. Screens hand their
// own context over typed, never through these; only the operation picker
// reads "GroupControl".
inline constexpr char FromGroup[] = "FromGroup";       // boolean: room screens show one group's rooms
inline constexpr char GroupIndex[] = "GroupIndex";     // integer: open group in groupList
inline constexpr char GroupControl[] = "GroupControl"; // boolean: the room control page drives a group
inline constexpr char RoomIndex[] = "RoomIndex";       // integer: open room in the shown room list
inline constexpr char RoomTitle[] = "RoomTitle";       // text: title of the room editor
inline constexpr char GroupTitle[] = "GroupTitle";     // text: title of the group editor
inline constexpr char AddGroup[] = "AddGroup";         // boolean: the group editor creates a group
inline constexpr char EditGroup[] = "EditGroup";       // boolean: the preset pictures answer the group editor

// Keys made from values.
inline QString roomName(const QString &mac) { return mac; } // the name the user gave the room
inline QString groupName(int groupNumber) { return QString::number(groupNumber); }
inline QString roomInfo(const QString &sessionID) { return QStringLiteral("RoomInfo") + sessionID; }   // archive
inline QString groupInfo(const QString &sessionID) { return QStringLiteral("GroupInfo") + sessionID; } // archive

// Credential-store service of the current account's password, kept apart
// from the services of the stored account records so that no user name can
// clash with the key "UserPassword".
inline constexpr char CurrentAccountService[] = "kivo-current-account";
// Credential-store service of the stored account records (the user database's
// UserInfo rows), one item per user name.
inline constexpr char AccountRecordService[] = "kivo-account-records";

} // namespace SettingsKeys
