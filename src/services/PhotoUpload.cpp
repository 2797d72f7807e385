/*
 * Encodes a picture, posts it as a form and reduces the web answer to one of three outcomes.
 * upload builds the form through form and fileName, then hands the Result to the caller's
 * callback.
 */
#include "services/PhotoUpload.h"

#include <QBuffer>

namespace PhotoUpload {

namespace {
constexpr int kJpegQuality = 50;
}

QString fileName(const QDateTime &now)
{
    // Digits only, so the C locale of toString() changes nothing.
    return now.toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss")) + QStringLiteral(".png");
}

WebForm form(const QImage &picture, const QDateTime &now)
{
    QByteArray jpeg;
    // The buffer writes straight into jpeg, so the picture is encoded in memory without a
    // temporary file.
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG", kJpegQuality);
    return {{QStringLiteral("filename"), fileName(now)},
            {QStringLiteral("imgdata"), QString::fromLatin1(jpeg.toBase64())}};
}

void upload(const QImage &picture, QObject *context, Done done)
{
    WebService::post(QStringLiteral("UploadPhoto?"), form(picture, QDateTime::currentDateTime()), context,
                     [done = std::move(done)](const WebAnswer &answer) {
                         // Starts out as Failed, which stays when the request got no answer; an
                         // answer that is not accepted becomes Refused.
                         Result result;
                         if (answer.accepted()) {
                             result.outcome = Result::Outcome::Uploaded;
                             result.url = WebJson::text(answer.object.value(QStringLiteral("scene_url")));
                         } else if (!answer.failed) {
                             result.outcome = Result::Outcome::Refused;
                         }
                         if (done)
                             done(result);
                     });
}

} // namespace PhotoUpload
