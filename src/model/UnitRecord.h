#pragma once

#include "model/UnitFunctions.h"

#include <QImage>
#include <QString>

// What a room and a group both are, under the same names: what a tile and a
// control page show of either, and the function settings they share. A
// group's values are its members' common ones (GroupList::getGroupFromRooms).
struct UnitRecord : UnitFunctions
{
    QString name;
    QImage pic;        // tile picture
    QImage detail_pic; // control-page picture
    QString image_url; // picture address of the web-service record
    QString web_id;    // identifier of the web-service record
    int state = 0;     // on/off (170 on, 85 off), parameter 16
    int curMode = 0;   // operating mode, 17; a group whose members differ: -1
    int curTemp = 0;   // set temperature in whole °C, 18 and 19
    int curWind = 0;   // fan speed, 20
};
