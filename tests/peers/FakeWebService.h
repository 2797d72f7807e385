#pragma once

#include "peers/FakeHttpPeer.h"

#include <QHash>
#include <QMap>

#include <optional>

// The account web service: POSTs of form fields under
// /KivoWebServer/WebServiceForAppAccess.asmx/<method>, each answered with a
// JSON object (the answers the application relies on, unless a test sets
// another). Pictures stored by "UploadPhoto?" are served back by GET under
// /pictures/.
class FakeWebService : public FakeHttpPeer
{
public:
    static constexpr const char *kBasePath = "/KivoWebServer/WebServiceForAppAccess.asmx/";

    FakeWebService();

    // Points the application's web-service settings at this peer.
    void configureClient() const;

    // Answers every later call of the method ("Update_Room", without "?") so.
    void setAnswer(const QString &method, const Answer &answer) { m_answers[method] = answer; }
    void setJson(const QString &method, const QJsonObject &object) { setAnswer(method, json(object)); }
    void resetAnswer(const QString &method) { m_answers.remove(method); }

    // The method a request called, or empty when it was not a web-service call.
    static QString methodOf(const Request &request);
    QList<Request> requestsFor(const QString &method) const;

    QString sessionId = QStringLiteral("S-1"); // answered by "Login?"

protected:
    Answer answerFor(const Request &request) override;

private:
    Answer standardAnswer(const QString &method, const Request &request);

    QHash<QString, Answer> m_answers;
    QMap<QString, QByteArray> m_pictures;
    int m_nextId = 100;
};

// The store's look-up service: GET /lookup?id=<store identifier> answers
// {"results":[{"version": version}]}, or what the test sets.
class FakeStoreLookup : public FakeHttpPeer
{
public:
    void configureClient(const QString &storeId) const;

    QString version = QStringLiteral("1.0");
    std::optional<Answer> answer; // replaces the standard answer when set

protected:
    Answer answerFor(const Request &request) override;
};
