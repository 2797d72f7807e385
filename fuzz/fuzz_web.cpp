// The readers of the web service's answers: the login, the room, group and
// scene lists and the store look-up, each reached through the call that makes
// it, with the input as the answer's body. The network is a stand-in that
// answers every request at once and never opens a connection.
//
// Input: a selector byte (bits 0-2: the call, see kCalls; bits 3-5: the
// answer's Content-Type, see kContentTypes, the last taking a length byte and
// that many bytes from the input; bit 6: the store look-up reports every
// outcome; bit 7: the request fails as an HTTP error), then the body.

#include "FuzzSupport.h"

#include "model/Archive.h"
#include "model/SharedState.h"
#include "platform/Alerts.h"
#include "platform/Config.h"
#include "platform/NotificationCenter.h"
#include "platform/UrlOpener.h"
#include "services/SettingsKeys.h"
#include "services/StoreVersion.h"
#include "services/Tool.h"
#include "services/UserDatabase.h"
#include "services/WebLists.h"
#include "services/WebService.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <cstring>

namespace {

const QString kSession = QStringLiteral("S-1");

enum Call { Login, Rooms, Groups, Scenes, StoreLookup, kCalls };

const char *const kContentTypes[] = {
    nullptr,
    "application/json; charset=utf-8",
    "application/json",
    "text/html; charset=gb2312",
    "text/plain; charset=\"utf-16le\"",
    "application/json;charset=ISO-8859-1",
    "application/json; charset=no-such-charset",
    // the last entry: taken from the input
};
constexpr int kContentTypeFromInput = int(std::size(kContentTypes));

// The answer to the request in flight: the body, then finished, from the
// event loop, as a reply of the network would come.
class CannedReply : public QNetworkReply
{
public:
    CannedReply(QNetworkAccessManager::Operation operation, const QNetworkRequest &request, QByteArray body,
                const QByteArray &contentType, bool fails, QObject *parent)
        : QNetworkReply(parent), m_body(std::move(body))
    {
        setRequest(request);
        setOperation(operation);
        setUrl(request.url());
        if (!contentType.isNull())
            setRawHeader("Content-Type", contentType);
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, fails ? 500 : 200);
        if (fails)
            setError(QNetworkReply::InternalServerError, QStringLiteral("Internal Server Error"));
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        QMetaObject::invokeMethod(
            this,
            [this] {
                emit downloadProgress(m_body.size(), m_body.size());
                setFinished(true);
                emit finished();
            },
            Qt::QueuedConnection);
    }

    void abort() override {}
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_body.size() - m_read + QNetworkReply::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = std::min(maxSize, m_body.size() - m_read);
        std::memcpy(data, m_body.constData() + m_read, size_t(n));
        m_read += n;
        return n;
    }

private:
    QByteArray m_body;
    qint64 m_read = 0;
};

class CannedNetwork : public QNetworkAccessManager
{
public:
    QByteArray body;
    QByteArray contentType;
    bool fails = false;

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request, QIODevice *) override
    {
        Fuzz::require(request.url().host() == u"127.0.0.1");
        return new CannedReply(operation, request, body, contentType, fails, this);
    }
};

// Taps the last button of every alert (the store page's "确定").
struct TappingAlerts : AlertPresenter
{
    void present(const AlertRequest &request) override
    {
        if (request.onTap && !request.buttons.isEmpty())
            request.onTap(int(request.buttons.size()) - 1);
    }
};

struct Web
{
    CannedNetwork network;
    TappingAlerts alerts;
    QObject observer;
    bool scenesDone = false;

    Web()
    {
        Config::setValue(QStringLiteral("WebServer"), QStringLiteral("127.0.0.1"));
        Config::setValue(QStringLiteral("StoreLookup"), QStringLiteral("http://127.0.0.1:9"));
        Config::setValue(QStringLiteral("StorePage"), QStringLiteral("http://127.0.0.1:9"));
        Config::setValue(QStringLiteral("StoreId"), QStringLiteral("1"));
        WebService::setNetworkAccessManager(&network);
        Alerts::setPresenter(&alerts);
        UrlOpener::setHandler([](const QUrl &url) { Fuzz::require(url.host() == u"127.0.0.1"); });
        Tool::saveSessionID(kSession);
        NotificationCenter::defaultCenter().observe(&observer, QStringLiteral("SceneAllSuccess"),
                                                    [this](const QVariantMap &) { scenesDone = true; });
    }

    // The session's scenes before the answer: a predefined one and two of
    // the user's, which the answer may name to drop or replace.
    void setUpScenes()
    {
        QFile::remove(Tool::getPath());
        Tool::createNewTable();
        for (const auto &[id, type] : {std::pair{"-1", "0"}, std::pair{"7", "1"}, std::pair{"8", "1"}}) {
            SceneMold scene;
            scene.ID = QLatin1String(id);
            scene.type = QLatin1String(type);
            scene.title = QStringLiteral("场景") + scene.ID;
            scene.time = QStringLiteral("2014/05/01 08:00:00");
            Tool::insertScene(scene);
        }
    }

    void tearDown()
    {
        SharedState &state = SharedState::shared();
        state.webRoomList.clear();
        state.webGroupList.clear();
        for (const QString &archive : {SettingsKeys::roomInfo(kSession), SettingsKeys::groupInfo(kSession)})
            if (Tool::getObjectForKey(archive).isValid())
                Tool::removeObjectForKey(archive);
        if (Tool::getSessionID() != kSession)
            Tool::saveSessionID(kSession);
        Fuzz::runQueuedEvents();
    }
};

Web *g_web = nullptr;

// What went to the archive is what came from the answer, and it reads back.
template <class Record>
void requireArchived(const QList<Record> &list, const QString &key)
{
    if (list.isEmpty())
        return;
    const auto archived = Tool::getValueForKey<QList<Record>>(key);
    Fuzz::require(archived && archived->size() == list.size());
}

void call(Web &web, Call which, bool reportEveryOutcome)
{
    bool finished = false;
    const auto done = [&finished] { finished = true; };
    switch (which) {
    case Login:
        WebService::post(QStringLiteral("Login?"), {{QStringLiteral("username"), QStringLiteral("u")}}, nullptr,
                         [&finished](const WebAnswer &answer) {
                             // As the login screen takes its answer: the
                             // session it keeps is the one it was given.
                             const QString session = WebJson::text(answer.object.value(QStringLiteral("session_id")));
                             if (!answer.failed && answer.accepted() && !session.trimmed().isEmpty()) {
                                 Tool::saveSessionID(session);
                                 Fuzz::require(Tool::getSessionID() == session);
                             }
                             finished = true;
                         });
        break;
    case Rooms:
        Tool::getAllRoomInformation(done);
        break;
    case Groups:
        Tool::getAllGroupInformation(done);
        break;
    case Scenes:
        web.setUpScenes();
        web.scenesDone = false;
        Tool::getSceneList();
        break;
    case StoreLookup:
        Tool::onCheckVersion(reportEveryOutcome);
        finished = true;
        break;
    case kCalls:
        break;
    }
    for (int turn = 0; turn < 4; ++turn)
        Fuzz::runQueuedEvents();
    const SharedState &state = SharedState::shared();
    switch (which) {
    case Rooms:
        Fuzz::require(finished);
        requireArchived(state.webRoomList, SettingsKeys::roomInfo(kSession));
        break;
    case Groups:
        Fuzz::require(finished);
        requireArchived(state.webGroupList, SettingsKeys::groupInfo(kSession));
        break;
    case Scenes:
        Fuzz::require(web.scenesDone);
        Tool::selectScene();
        break;
    default:
        Fuzz::require(finished);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::initialize("fuzz_web");
    g_web = new Web;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Web &web = *g_web;
    Fuzz::Input in(data, size);
    const std::uint8_t selector = in.byte();
    const int contentType = (selector >> 3) & 0x07;
    web.network.contentType = contentType == kContentTypeFromInput ? in.counted() : QByteArray(kContentTypes[contentType]);
    web.network.fails = selector & 0x80;
    web.network.body = in.rest();
    call(web, Call((selector & 0x07) % kCalls), selector & 0x40);
    web.tearDown();
    return 0;
}
