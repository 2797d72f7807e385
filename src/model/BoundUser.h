#pragma once

#include <QString>

// The user name bound to a controller, as the relay answers a 0x0C (password
// recovery asks it); hasUser is false when the controller is bound to none.
struct BoundUser
{
    bool hasUser = false;
    QString name;
};
