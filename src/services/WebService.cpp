/*
 * Sends web-service forms and plain fetches over HTTP and hands each outcome to a completion as a
 * WebAnswer. A call goes from post() or get() through start() into a WebCall, which owns the
 * reply, watches two time limits and deletes itself after the answer; an unusable address takes
 * failLater() instead. Both kinds of call stand in one shared set, which abortAll() empties.
 * Bodies pass through readAnswer(), and callers then pick values out of the JSON with the WebJson
 * helpers.
 */
#include "services/WebService.h"

#include "platform/Config.h"
#include "platform/LogCategories.h"
#include "platform/TimerService.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>

#include <cmath>
#include <set>

WebForm::WebForm(std::initializer_list<std::pair<QString, QString>> fields)
{
    // Going through set() means that a name listed twice keeps its last value only.
    for (const auto &[name, value] : fields)
        set(name, value);
}

void WebForm::set(const QString &name, const QString &value)
{
    // The old field is removed before the new one is appended, so names stay unique: a=1, b=2
    // followed by set(a, 3) is sent as b=2&a=3.
    m_fields.removeIf([&](const auto &field) { return field.first == name; });
    m_fields.append({name, value});
}

QByteArray WebForm::encoded() const
{
    QByteArray body;
    for (const auto &[name, value] : m_fields) {
        if (!body.isEmpty())
            body += '&';
        // Names are encoded like values, so the only bare '&' and '=' in the body are the
        // separators. The value "x y+z" becomes "x%20y%2Bz".
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

bool WebAnswer::accepted(const QString &key) const
{
    // A missing key gives an undefined value, which is not a number and so counts as a refusal;
    // the text "0" is refused too.
    const QJsonValue v = object.value(key);
    return !failed && v.isDouble() && v.toDouble() == 0.0;
}

namespace {

QNetworkAccessManager &network()
{
    // The manager is a child of the application and dies with it. The QPointer then turns null, so
    // a later application object gets a new manager instead of a dangling one.
    static QPointer<QNetworkAccessManager> manager;
    if (!manager)
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    return *manager;
}

// JSON is UTF-8 unless the answer names another charset.
QString decodeBody(const QByteArray &body, const QByteArray &contentType)
{
    // The name may stand in quotes: both charset=gbk and charset="gbk" capture gbk.
    static const QRegularExpression charsetPattern(QStringLiteral("charset\\s*=\\s*\"?([^\";\\s]+)"),
                                                   QRegularExpression::CaseInsensitiveOption);
    const auto match = charsetPattern.match(QString::fromLatin1(contentType));
    if (match.hasMatch()) {
        QStringDecoder decoder(match.captured(1).toLatin1().constData());
        // A charset name the decoder does not know falls through to UTF-8, so the body is still
        // read.
        if (decoder.isValid())
            return decoder.decode(body);
    }
    return QString::fromUtf8(body);
}

// Every call in flight registers itself, so that abortAll() can end them.
class InFlight : public QObject
{
public:
    InFlight() { calls().insert(this); }
    ~InFlight() override { calls().erase(this); }

    static std::set<InFlight *> &calls()
    {
        static std::set<InFlight *> inFlight;
        return inFlight;
    }
};

// One call in flight: its reply, the inactivity guard and the completion.
class WebCall : public InFlight
{
public:
    WebCall(QNetworkReply *reply, QString label, QObject *context, WebService::Completion done)
        : m_reply(reply), m_label(std::move(label)), m_context(context), m_hasContext(context != nullptr),
          m_done(std::move(done))
    {
        // The call takes the reply over from the network manager, so deleting the call also
        // deletes its reply.
        reply->setParent(this);
        connect(reply, &QNetworkReply::finished, this, &WebCall::finish);
        connect(reply, &QNetworkReply::readyRead, this, &WebCall::armGuard); // progress signals are rate-limited
        connect(reply, &QNetworkReply::downloadProgress, this, &WebCall::armGuard);
        connect(reply, &QNetworkReply::uploadProgress, this, &WebCall::armGuard);
        // Armed before any data arrives, so that a server that never responds runs into the
        // inactivity limit as well.
        armGuard();
        // Unlike the guard, this one is not armed again on progress: a body that sends a few bytes
        // every 5 s keeps the guard quiet but still ends here.
        m_deadline.singleShot(this, WebService::kDeadlineMs, [this] { timeOut("not finished within 60 s"); });
    }
    // Destroyed before its answer (abortAll): the request is cancelled and
    // the completion never runs.
    ~WebCall() override
    {
        // abort() emits finished() at once, which would run finish() on an object being destroyed;
        // hence the disconnect first. After a normal finish the reply is already finished and
        // nothing is aborted.
        if (!m_reply->isFinished()) {
            m_reply->disconnect(this);
            m_reply->abort();
        }
    }

private:
    void armGuard()
    {
        m_guard.singleShot(this, WebService::kInactivityTimeoutMs, [this] { timeOut("no answer within 10 s"); });
    }

    void timeOut(const char *why)
    {
        // Set before abort(), because abort() leads straight into finish(), which logs this text
        // in place of the reply's own error.
        m_timeOut = QLatin1String(why);
        m_reply->abort();
    }

    void finish()
    {
        // The object lives on until the event loop deletes it, so the timers are stopped here to
        // keep them from aborting a finished reply.
        m_guard.stop();
        m_deadline.stop();
        WebAnswer answer;
        if (m_reply->error() == QNetworkReply::NoError) {
            answer = WebService::readAnswer(m_reply->readAll(),
                                            m_reply->header(QNetworkRequest::ContentTypeHeader).toByteArray());
            qCDebug(lcWeb).noquote() << "web:" << m_label << "answered";
        } else {
            qCWarning(lcWeb).noquote() << "web:" << m_label << "failed:" << (m_timeOut.isEmpty() ? m_reply->errorString() : m_timeOut);
        }
        // This runs inside a signal of the reply, which the call owns, so the deletion must wait
        // for the event loop. Requested before the early return below, it also frees a call whose
        // context is gone.
        deleteLater();
        // A null m_context alone could mean that no context was given or that it was destroyed;
        // m_hasContext tells the two apart, and only the second drops the answer.
        if (m_hasContext && !m_context)
            return;
        if (m_done)
            m_done(answer);
    }

    QNetworkReply *m_reply;
    QString m_label;
    QPointer<QObject> m_context;
    bool m_hasContext;
    WebService::Completion m_done;
    Timer m_guard;    // inactivity
    Timer m_deadline; // the whole call
    QString m_timeOut; // why the call was given up, when it was
};

void start(QNetworkReply *reply, const QString &label, QObject *context, WebService::Completion done)
{
    // No pointer is kept: the call deletes itself in finish(), or abortAll() finds it in the set.
    new WebCall(reply, label, context, std::move(done));
}

void failLater(const QString &label, QObject *context, WebService::Completion done)
{
    qCWarning(lcWeb).noquote() << "web:" << label << "not sent: no address configured";
    QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    // Stands in for a call that was never sent. It is the timer's context, so when abortAll()
    // deletes it the completion does not run.
    auto *call = new InFlight;
    // The zero delay makes the failure arrive after post() or get() has returned, as a network
    // answer does, so callers need not expect their completion to run inside the call.
    QTimer::singleShot(0, call, [call, guard, hasContext, done = std::move(done)] {
        call->deleteLater();
        if ((!hasContext || guard) && done)
            done(WebAnswer{});
    });
}

} // namespace

namespace WebService {

QUrl urlFor(const QString &method)
{
    const QString server = Config::webServer();
    if (server.isEmpty())
        return {};
    // The "?" is cut off because setPath() would encode it as "%3F" and make it part of the method
    // name.
    QString name = method;
    if (name.endsWith(u'?'))
        name.chop(1);
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(server);
    url.setPort(Config::webPort());
    url.setPath(QString::fromLatin1(kBasePath) + name);
    url.setQuery(QStringLiteral(""));
    return url.isValid() ? url : QUrl();
}

void post(const QString &method, const WebForm &form, QObject *context, Completion done)
{
    const QUrl url = urlFor(method);
    if (!url.isValid()) {
        failLater(method, context, std::move(done));
        return;
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    start(network().post(request, form.encoded()), method, context, std::move(done));
}

void get(const QUrl &url, QObject *context, Completion done)
{
    if (!url.isValid() || url.host().isEmpty()) {
        failLater(url.path(), context, std::move(done));
        return;
    }
    start(network().get(QNetworkRequest(url)), url.path(), context, std::move(done));
}

void abortAll()
{
    auto &calls = InFlight::calls();
    // Each delete removes the call from this set through its destructor, so the first element is
    // looked up anew each time; an iterator kept across the delete would be invalid.
    while (!calls.empty())
        delete *calls.begin();
}

WebAnswer readAnswer(const QByteArray &body, const QByteArray &contentType)
{
    WebAnswer answer;
    answer.failed = false;
    answer.text = decodeBody(body, contentType);
    // fromJson() reads UTF-8 only, so the decoded text is encoded again; a body in another charset
    // parses this way too. Text that is not JSON leaves the object empty and isObject false, while
    // failed stays false.
    const QJsonDocument doc = QJsonDocument::fromJson(answer.text.toUtf8());
    answer.isObject = doc.isObject();
    answer.object = doc.object();
    return answer;
}

} // namespace WebService

namespace WebJson {

QString text(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double d = value.toDouble();
        // Below 2^53 a double holds every whole number exactly, so 12.0 gives "12" with no
        // exponent or fraction. Other numbers get 17 significant digits, enough to restore the
        // same double: 0.1 gives "0.10000000000000001".
        if (std::floor(d) == d && std::abs(d) < 9007199254740992.0)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    if (value.isBool())
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return {};
}

QList<QJsonObject> records(const QJsonValue &value)
{
    QList<QJsonObject> list;
    if (!value.isArray())
        return list;
    // Items that are not objects are skipped without rejecting the rest: a list of an object, 5
    // and null gives one record.
    for (const QJsonValue &item : value.toArray())
        if (item.isObject())
            list.append(item.toObject());
    return list;
}

} // namespace WebJson
