/*
 * Records each HTTP request, asks the subclass's answerFor() what to reply, and writes that reply
 * at once, after a timer, or not at all. The constructor already listens, so baseUrl() is usable
 * as soon as the object exists. Delays run on the event loop rather than blocking, so other
 * requests are still handled meanwhile.
 */
#include "peers/FakeHttpPeer.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QTimer>
#include <QUrl>

#include <zlib.h>

QString FakeHttpPeer::Request::field(const QString &name) const
{
    // Searches from the end, so a=1&a=2 gives "2"; a missing field gives the same empty text as a
    // field without a value.
    for (auto it = fields.crbegin(); it != fields.crend(); ++it)
        if (it->first == name)
            return it->second;
    return {};
}

QStringList FakeHttpPeer::Request::fieldNames() const
{
    QStringList names;
    for (const auto &[name, value] : fields)
        names << name;
    return names;
}

FakeHttpPeer::Answer FakeHttpPeer::json(const QJsonObject &object)
{
    Answer answer;
    answer.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return answer;
}

FakeHttpPeer::FakeHttpPeer()
{
    // Port 0 lets the system choose a free port; listen() returns 0 on failure.
    m_port = listen(QHostAddress::LocalHost, 0);
    Q_ASSERT(m_port != 0);
}

// Defined here because m_held owns responders through unique_ptr, and the header only
// forward-declares their type.
FakeHttpPeer::~FakeHttpPeer() = default;

QString FakeHttpPeer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QList<std::pair<QString, QString>> FakeHttpPeer::decodeForm(const QByteArray &body)
{
    QList<std::pair<QString, QString>> fields;
    if (body.isEmpty())
        return fields;
    for (QByteArray item : body.split('&')) {
        // Must come before percent-decoding, or an encoded plus would turn into a space too:
        // a%2Bb+c gives "a+b c".
        item.replace('+', ' ');
        const qsizetype eq = item.indexOf('=');
        // Only the first '=' splits, so a=b=c has the value "b=c"; an item without one is a name
        // with an empty value.
        const QByteArray name = eq < 0 ? item : item.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : item.mid(eq + 1);
        fields.append({QString::fromUtf8(QByteArray::fromPercentEncoding(name)),
                       QString::fromUtf8(QByteArray::fromPercentEncoding(value))});
    }
    return fields;
}

QByteArray FakeHttpPeer::gzip(const QByteArray &data)
{
    z_stream stream{};
    // Adding 16 to the window size of 15 makes zlib write a gzip header and trailer instead of its
    // own.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // Sized for the worst case, so that one deflate() call with Z_FINISH can complete the stream.
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))) + 32, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

bool FakeHttpPeer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    Request r;
    const QUrl url = request.url();
    switch (request.method()) {
    case QHttpServerRequest::Method::Get: r.verb = "GET"; break;
    case QHttpServerRequest::Method::Post: r.verb = "POST"; break;
    default: r.verb = "OTHER"; break;
    }
    r.path = url.path();
    // Kept apart from the text because "/a?" has a query that is empty.
    r.hasQuery = url.hasQuery();
    r.query = url.query(QUrl::FullyDecoded);
    r.body = request.body();
    r.contentType = request.value("Content-Type");
    r.acceptEncoding = request.value("Accept-Encoding");
    if (r.verb == "POST")
        r.fields = decodeForm(r.body);
    // Logged before answerFor() runs, so requests() already includes this request there, even if
    // it is never answered.
    m_requests.append(r);

    const Answer answer = answerFor(r);
    auto responder = std::make_unique<QHttpServerResponder>(makeResponder(request, socket));
    if (answer.never) {
        // Takes precedence over a delay. The responder stays in m_held for the peer's lifetime,
        // which is what heldCount() counts.
        m_held.push_back({std::move(responder), socket});
    } else if (answer.delayMs > 0) {
        auto shared = std::shared_ptr<QHttpServerResponder>(std::move(responder));
        // The guard turns null if the socket is deleted during the delay, and the answer is then
        // dropped. With this as context, destroying the peer cancels the call.
        QTimer::singleShot(answer.delayMs, this, [shared, answer, guard = QPointer<QTcpSocket>(socket)] {
            if (guard)
                write(*shared, answer);
        });
    } else {
        write(*responder, answer);
    }
    return true;
}

void FakeHttpPeer::missingHandler(const QHttpServerRequest &, QTcpSocket *) {}

void FakeHttpPeer::write(QHttpServerResponder &responder, const Answer &answer)
{
    const QByteArray body = answer.gzip ? gzip(answer.body) : answer.body;
    responder.writeStatusLine(QHttpServerResponder::StatusCode(answer.status));
    if (!answer.contentType.isEmpty())
        responder.writeHeader("Content-Type", answer.contentType);
    if (answer.gzip)
        responder.writeHeader("Content-Encoding", "gzip");
    // Counts the bytes actually sent, so it must follow the compression.
    responder.writeHeader("Content-Length", QByteArray::number(body.size()));
    responder.writeBody(body);
}
