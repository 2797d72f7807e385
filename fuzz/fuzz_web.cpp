// The readers of the web service's answers: a received body read as every
// call reads it, then taken as the login, the room, group or scene list, or
// the store look-up takes it.
//
// Input: a selector byte (bits 0-2: the reader, see Reader; bits 3-5: the
// answer's Content-Type, see kContentTypes, the last taking a length byte and
// that many bytes from the input; bit 7: the call failed and brought no
// answer), then the body.

#include "FuzzSupport.h"

#include "model/Archive.h"
#include "model/SharedState.h"
#include "services/Settings.h"
#include "services/SettingsKeys.h"
#include "services/StoreVersion.h"
#include "services/UserDatabase.h"
#include "services/WebLists.h"
#include "services/WebService.h"

#include <QFile>

#include <iterator>

namespace {

const QString kSession = QStringLiteral("S-1");

enum Reader { Login, Rooms, Groups, Scenes, StoreLookup, kReaders };

const char *const kContentTypes[] = {
    nullptr,
    "application/json; charset=utf-8",
    "application/json",
    "text/html; charset=gb2312",
    "text/plain; charset=\"utf-16le\"",
    "application/json;charset=ISO-8859-1",
    "application/json; charset=no-such-charset",
    // the last selector value: taken from the input
};
constexpr int kContentTypeFromInput = int(std::size(kContentTypes));

// The session's scenes before the answer: a predefined one and two of the
// user's, which the answer may name to drop or replace.
void setUpScenes()
{
    QFile::remove(UserDatabase::getPath());
    UserDatabase::createNewTable();
    for (const auto &[id, type] : {std::pair{"-1", "0"}, std::pair{"7", "1"}, std::pair{"8", "1"}}) {
        SceneMold scene;
        scene.ID = QLatin1String(id);
        scene.type = QLatin1String(type);
        scene.title = QStringLiteral("场景") + scene.ID;
        scene.time = QStringLiteral("2014/05/01 08:00:00");
        UserDatabase::insertScene(scene);
    }
}

// A list is taken from an accepted answer with a list only, and what is
// taken is archived and reads back.
template <class Record>
void requireTaken(const WebAnswer &answer, const QList<Record> &list, const QString &key)
{
    const auto archived = Settings::getValueForKey<QList<Record>>(key);
    if (!answer.isObject || !answer.accepted() || answer.object.value(QStringLiteral("List")).isNull())
        Fuzz::require(list.isEmpty() && !archived);
    else
        Fuzz::require(archived && archived->size() == list.size());
}

void take(Reader reader, const WebAnswer &answer)
{
    SharedState &state = SharedState::shared();
    switch (reader) {
    case Login: {
        // As the login screen takes its answer: the session it keeps is the
        // one it was given.
        const QString session = WebJson::text(answer.object.value(QStringLiteral("session_id")));
        if (!answer.failed && answer.accepted() && !session.trimmed().isEmpty()) {
            Settings::saveSessionID(session);
            Fuzz::require(Settings::getSessionID() == session);
        }
        break;
    }
    case Rooms:
        WebLists::takeRoomList(answer, kSession);
        requireTaken(answer, state.webRoomList, SettingsKeys::roomInfo(kSession));
        break;
    case Groups:
        WebLists::takeGroupList(answer, kSession);
        requireTaken(answer, state.webGroupList, SettingsKeys::groupInfo(kSession));
        break;
    case Scenes:
        setUpScenes();
        UserDatabase::takeSceneList(answer, kSession);
        UserDatabase::selectScene();
        break;
    case StoreLookup:
        StoreVersion::readStoreAnswer(answer);
        break;
    case kReaders:
        break;
    }
}

void tearDown()
{
    SharedState &state = SharedState::shared();
    state.webRoomList.clear();
    state.webGroupList.clear();
    for (const QString &archive : {SettingsKeys::roomInfo(kSession), SettingsKeys::groupInfo(kSession)})
        if (Settings::getObjectForKey(archive).isValid())
            Settings::removeObjectForKey(archive);
    if (Settings::getSessionID() != kSession)
        Settings::saveSessionID(kSession);
    // A settings change posts its write to the event loop, which no one runs
    // here: unrun, those events would pile up with every input.
    Fuzz::runQueuedEvents();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::initialize("fuzz_web");
    Settings::saveSessionID(kSession);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Fuzz::Input in(data, size);
    const std::uint8_t selector = in.byte();
    const int type = (selector >> 3) & 0x07;
    const QByteArray contentType = type == kContentTypeFromInput ? in.counted() : QByteArray(kContentTypes[type]);
    const WebAnswer answer = (selector & 0x80) ? WebAnswer{} : WebService::readAnswer(in.rest(), contentType);
    take(Reader((selector & 0x07) % kReaders), answer);
    tearDown();
    return 0;
}
