/*
 * Stands in for two HTTP services by mapping each request to a canned answer. For the web service,
 * stored pictures come first, then an answer set by the test, then the standard one for the
 * method. Room ids, scene ids and picture names come from one counter, so a number is not handed
 * out twice.
 */
#include "peers/FakeWebService.h"

#include "platform/Config.h"

#include <QJsonArray>

FakeWebService::FakeWebService() = default;

void FakeWebService::configureClient() const
{
    Config::setValue("WebServer", "127.0.0.1");
    Config::setValue("WebPort", QString::number(port()));
}

QString FakeWebService::methodOf(const Request &request)
{
    // A POST to the base path followed by "Login" gives "Login"; another verb or path gives an
    // empty name, which standardAnswer() turns into a 404.
    const QString base = QString::fromLatin1(kBasePath);
    if (request.verb != "POST" || !request.path.startsWith(base))
        return {};
    return request.path.mid(base.size());
}

QList<FakeHttpPeer::Request> FakeWebService::requestsFor(const QString &method) const
{
    QList<Request> found;
    for (const auto &r : requests())
        if (methodOf(r) == method)
            found.append(r);
    return found;
}

FakeHttpPeer::Answer FakeWebService::answerFor(const Request &request)
{
    if (request.verb == "GET" && request.path.startsWith("/pictures/")) {
        // "/pictures/" is 10 characters long, so "/pictures/100.jpg" looks up "100.jpg", the key
        // under which "UploadPhoto" stored it.
        const auto it = m_pictures.constFind(request.path.mid(10));
        Answer answer;
        if (it == m_pictures.cend()) {
            answer.status = 404;
        } else {
            answer.body = *it;
            answer.contentType = "image/jpeg";
        }
        return answer;
    }
    const QString method = methodOf(request);
    // An answer set by the test bypasses standardAnswer() altogether, so no id is used up and no
    // uploaded picture is stored.
    const auto it = m_answers.constFind(method);
    if (it != m_answers.cend())
        return *it;
    return standardAnswer(method, request);
}

FakeHttpPeer::Answer FakeWebService::standardAnswer(const QString &method, const Request &request)
{
    if (method == "Login")
        return json({{"code", 0}, {"session_id", sessionId}});
    if (method == "Update_Room") {
        // The list fetch sends an empty "room_mac"; an update of one room names it.
        if (request.field("room_mac").isEmpty())
            return json({{"code", 0}, {"List", QJsonArray()}});
        return json({{"code", 0}, {"roomid", m_nextId++}});
    }
    if (method == "Get_GroupList")
        return json({{"code", 0}, {"List", QJsonArray()}});
    // These methods report success under "result", where the others here use "code".
    if (method == "Add_Group" || method == "Update_Group" || method == "Delete_Group" || method == "Update_Scene")
        return json({{"result", 0}});
    if (method == "Add_Scene")
        return json({{"result", 0}, {"sceneid", m_nextId++}});
    if (method == "UploadPhoto") {
        // The first number is 100, giving "100.jpg". The returned URL leads back to this peer,
        // where answerFor() finds the decoded bytes under the same name.
        const QString name = QString::number(m_nextId++) + ".jpg";
        m_pictures.insert(name, QByteArray::fromBase64(request.field("imgdata").toLatin1()));
        return json({{"code", 0}, {"scene_url", baseUrl() + "/pictures/" + name}});
    }
    // Both values are JSON null here, not the empty array that "Get_GroupList" returns.
    if (method == "Get_SceneList")
        return json({{"code", 0}, {"DeleteSceneID", QJsonValue::Null}, {"List", QJsonValue::Null}});
    if (method == "Delete_Scene" || method == "UserFeedBack")
        return json({{"code", 0}});
    Answer unknown;
    unknown.status = 404;
    return unknown;
}

void FakeStoreLookup::configureClient(const QString &storeId) const
{
    Config::setValue("StoreLookup", baseUrl());
    Config::setValue("StoreId", storeId);
}

FakeHttpPeer::Answer FakeStoreLookup::answerFor(const Request &request)
{
    // Checked before verb and path, so a test's answer applies to any request. The standard answer
    // does not look at the requested id.
    if (answer)
        return *answer;
    if (request.verb != "GET" || request.path != "/lookup") {
        Answer missing;
        missing.status = 404;
        return missing;
    }
    return json({{"results", QJsonArray{QJsonObject{{"version", version}}}}});
}
