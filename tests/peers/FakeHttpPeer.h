#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpSocket>

#include <memory>
#include <utility>
#include <vector>

class QHttpServerResponder;

// An HTTP peer on 127.0.0.1 with an ephemeral port that records every
// request it receives, in order, and answers as the test sets it up:
// at once, later, never, gzip-encoded, with any content type and status.
class FakeHttpPeer : public QAbstractHttpServer
{
public:
    struct Request
    {
        QByteArray verb;                            // "POST", "GET"
        QString path;                               // decoded path, without the query
        bool hasQuery = false;                      // the URL carried a "?"
        QString query;
        QList<std::pair<QString, QString>> fields;  // form fields of the body, in order
        QByteArray body;
        QByteArray contentType;
        QByteArray acceptEncoding;

        QString field(const QString &name) const;   // the last value of that field
        QStringList fieldNames() const;
    };

    struct Answer
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json; charset=utf-8";
        bool gzip = false;  // send the body gzip-encoded
        int delayMs = 0;    // a slow server: answer after this much wall-clock time
        bool never = false; // accept the request and never answer it
    };

    static Answer json(const QJsonObject &object);

    FakeHttpPeer();
    ~FakeHttpPeer() override;

    quint16 port() const { return m_port; }
    QString baseUrl() const; // "http://127.0.0.1:<port>"
    const QList<Request> &requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }
    int heldCount() const { return int(m_held.size()); }

    // A form body split into its fields the way a form decoder does it
    // ('+' is a space), so that an unencoded '+' shows up as a fault.
    static QList<std::pair<QString, QString>> decodeForm(const QByteArray &body);
    static QByteArray gzip(const QByteArray &data);

protected:
    virtual Answer answerFor(const Request &request) = 0;

private:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;
    static void write(QHttpServerResponder &responder, const Answer &answer);

    struct Held
    {
        std::unique_ptr<QHttpServerResponder> responder;
        QPointer<QTcpSocket> socket;
    };

    quint16 m_port = 0;
    QList<Request> m_requests;
    std::vector<Held> m_held;
};
