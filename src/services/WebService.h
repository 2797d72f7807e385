#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <initializer_list>
#include <utility>

// The form fields of one web-service call, in the order in which the caller
// sets them; setting a field again moves it to the end with its new value.
class WebForm
{
public:
    WebForm() = default;
    WebForm(std::initializer_list<std::pair<QString, QString>> fields);

    void set(const QString &name, const QString &value);
    // URL-encoded UTF-8; every character but letters, digits and "-._~" is
    // percent-encoded, '+' included, so that a form decoder never reads a space.
    QByteArray encoded() const;

private:
    QList<std::pair<QString, QString>> m_fields;
};

// The outcome of one call.
struct WebAnswer
{
    bool failed = true;  // no answer: not configured, no connection, time-out, HTTP error
    QString text;        // the body, decoded by the charset it names, else as UTF-8
    QJsonObject object;  // the body as a JSON object, empty when it is none
    bool isObject = false;

    // The service accepted the call: the number 0 under the key ("code", or
    // "result" for the group and scene writes). Anything else is a refusal.
    bool accepted(const QString &key = QStringLiteral("code")) const;
};

namespace WebService {

constexpr int kInactivityTimeoutMs = 10000;
// However it trickles in, an answer not complete this long after the call
// started fails as a time-out.
constexpr int kDeadlineMs = 60000;
inline constexpr const char *kBasePath = "/KivoWebServer/WebServiceForAppAccess.asmx/";

using Completion = std::function<void(const WebAnswer &answer)>;

// "http://" server ":" port base path and the method name; the method names
// end in "?", so the URL ends in an empty query. Invalid when no web server
// is configured.
QUrl urlFor(const QString &method);

// POSTs the form to the method. The completion runs on the main thread, once,
// unless the context (when given) has been destroyed by then. A call that
// receives nothing for 10 s, or has not finished after 60 s, fails.
void post(const QString &method, const WebForm &form, QObject *context, Completion done);

// A plain GET with the same time-outs and decoding (the store look-up).
void get(const QUrl &url, QObject *context, Completion done);

// Ends every call in flight at once, without running its completion: a
// test's teardown, so that no call outlives the case that made it.
void abortAll();

// A received body as every call reads it: decoded by the charset that the
// content type names, else as UTF-8, then taken as a JSON object if it is one.
WebAnswer readAnswer(const QByteArray &body, const QByteArray &contentType);

} // namespace WebService

// Values of answer records, taken defensively: the service is outside input.
namespace WebJson {
// Text form of a record value: a text as it is, a number as its decimal
// digits, anything else (null, a list, an object) the empty text.
QString text(const QJsonValue &value);
// The objects of a list; a value that is not a list gives no records.
QList<QJsonObject> records(const QJsonValue &value);
} // namespace WebJson
