#pragma once

#include <QObject>

class NotificationCenter;

// Finishes the room records as their answers come, whichever screen is
// shown: a room's status answer ("55Command") gives the room its name and
// pictures and marks it as reported (WebLists::resolveAnsweredRoom). Web room
// lists finish the rooms that have reported when they arrive (see
// WebLists::takeRoomList).
//
// The application delegate makes one for the run, before any screen
// observes the answers: observers are told in the order they came, so every
// screen then sees the room of an answer finished.
class RoomRecords : public QObject
{
    Q_OBJECT
public:
    explicit RoomRecords(NotificationCenter &center, QObject *parent = nullptr);
};
