#pragma once

#include "services/WebService.h"

#include <QDateTime>
#include <QImage>
#include <QString>

#include <functional>

class QObject;

// "UploadPhoto?", the one picture upload of the room, group and scene
// editors: the picture as JPEG of quality 50 in Base64 under a name made of
// the local time. Each editor turns the outcome into its own texts.
namespace PhotoUpload {

struct Result
{
    enum class Outcome { Uploaded, Refused, Failed };
    Outcome outcome = Outcome::Failed; // Failed: no answer; Refused: an answer but no "code" 0
    QString url;                       // "scene_url" of an upload taken
};
using Done = std::function<void(const Result &result)>;

// "yyyy-MM-dd-HH-mm-ss.png": calendar year and 24-hour clock, so that two
// uploads twelve hours apart never share a name.
QString fileName(const QDateTime &now);
// The fields "filename" then "imgdata".
WebForm form(const QImage &picture, const QDateTime &now);
// Posts the form of the picture now; done runs on the main thread unless the
// context is gone by then.
void upload(const QImage &picture, QObject *context, Done done);

} // namespace PhotoUpload
