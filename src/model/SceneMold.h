#pragma once

#include <QMetaType>
#include <QString>

// A scene: a named command string that is sent on request. The predefined
// scenes have the identifiers "-1" to "-4" and type "0"; the user's own have
// the web service's identifiers and type "1".
struct SceneMold
{
    QString ID;
    QString title;
    QString detail;      // a description; not kept in the user database
    QString img_url;     // a picture name (predefined scenes) or a web address
    QString handle_type; // the command string
    QString type;
    QString time;        // time text of the last change
    QString command;
    QString room;

    bool isPredefined() const { return ID == u"-1" || ID == u"-2" || ID == u"-3" || ID == u"-4"; }
};

Q_DECLARE_METATYPE(SceneMold)
