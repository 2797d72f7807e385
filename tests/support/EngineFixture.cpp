#include "support/EngineFixture.h"

#include "frames/Frame.h"
#include "peers/FakeController.h"
#include "peers/FakeRelay.h"
#include "peers/PeerFrames.h"
#include "platform/Config.h"
#include "platform/LinkSocket.h"

namespace {

// Only the names listed here are recorded in posted; waitFor() on another name would run into its
// time limit. "ConnectTimeout" is counted separately.
const char *const kAnswers[] = {"51Command", "55Command", "56Command", "70Command", "77Command", "7BCommand",
                                "7DCommand", "7ECommand", "02Command", "09Command", "0BCommand", "0CCommand",
                                "0DCommand", "0ECommand", "0FCommand", "47Command", "48Command", "78Command",
                                "79Command", "BindingFailure"};

const QString kRelayAddress = QStringLiteral("00000000000000");

} // namespace

// Picks the lines that start with the kind and returns them without it, in the order shown.
QStringList EngineFixture::RecordedStatus::texts(const QString &kind) const
{
    QStringList found;
    for (const QString &line : shown)
        if (line.startsWith(kind))
            found << line.mid(kind.size());
    return found;
}

EngineFixture::EngineFixture()
{
    StatusReports::setPresenter(&status);
    controllerSocket = engine.createSocket();
    engine.connectToKivoServer(); // none configured yet: a relay connection that stays closed
    for (const char *name : kAnswers)
        center.observe(&observer, name, [this, name](const QVariantMap &info) { posted.append({name, info}); });
    center.observe(&observer, "ConnectTimeout", [this](const QVariantMap &) { ++connectTimeouts; });
}

EngineFixture::~EngineFixture()
{
    // The fixture's own status is about to be destroyed, so reports go back to the presenter of
    // the environment.
    StatusReports::setPresenter(&env.status);
}

QStringList EngineFixture::names() const
{
    QStringList list;
    for (const auto &[name, info] : posted)
        list << name;
    return list;
}

QList<QVariantMap> EngineFixture::postedAs(const QString &name) const
{
    QList<QVariantMap> infos;
    for (const auto &[n, info] : posted)
        if (n == name)
            infos << info;
    return infos;
}

// The count is the total since the fixture was built, not the number still to come. To wait for
// one more, add it to the present count.
bool EngineFixture::waitFor(const QString &name, int count)
{
    return waitUntil([&] { return postedAs(name).size() >= count; });
}

void EngineFixture::discoverVia(const FakeController &controller)
{
    Config::setValue("DiscoveryAddress", "127.0.0.1");
    Config::setValue("DiscoveryPort", QString::number(controller.discoveryPort()));
    engine.send41CommandFrame();
}

void EngineFixture::useRelay(const FakeRelay &relay)
{
    Config::setValue("RelayServer", "127.0.0.1");
    Config::setValue("RelayPort", QString::number(relay.port()));
}

// Discovery has a single port setting, so the controllers are found one after another, each
// connected before the next. The wait for the lists adds to those already posted: with 1 there and
// 2 controllers it waits for 3.
bool EngineFixture::connect(std::initializer_list<FakeController *> controllers)
{
    for (FakeController *controller : controllers) {
        const auto before = state.hostList.size();
        discoverVia(*controller);
        if (!waitUntil([&] { return state.hostList.size() > before && state.hostList.last()->socket->isConnected(); }))
            return false;
    }
    const int lists = int(postedAs("7BCommand").size());
    engine.send7BCommandFrame();
    return waitFor("7BCommand", lists + int(controllers.size()));
}

bool EngineFixture::allConnected() const
{
    // all_of is true for an empty list, so having no controller is ruled out first.
    return !state.hostList.isEmpty()
           && std::all_of(state.hostList.begin(), state.hostList.end(), [](const KivoWiFiHostPtr &h) {
                  return h->socket && h->socket->isConnected();
              });
}

void EngineFixture::reconnectOnConnectTimeout()
{
    center.observe(&observer, "ConnectTimeout", [this](const QVariantMap &) {
        engine.reconnectToKivoServer();
        for (const KivoWiFiHostPtr &host : std::as_const(state.hostList))
            engine.connectHost(*host, 3000);
    });
}

// Only creates the socket and does not connect it, so the controller is known to the state but not
// connected.
KivoWiFiHostPtr EngineFixture::addController(const QString &mac)
{
    auto host = std::make_shared<KivoWiFiHost>();
    host->MAC = mac;
    host->IP = "127.0.0.1";
    host->port = "9";
    host->socket = engine.createSocket();
    state.hostList.append(host);
    return host;
}

KivoDevicePtr EngineFixture::addRoom(const QString &mac, const KivoWiFiHostPtr &host)
{
    auto room = std::make_shared<KivoDevice>();
    room->MAC = mac;
    room->type = "1";
    room->wifiHost = host;
    state.roomList.append(room);
    return room;
}

KivoDevicePtr EngineFixture::room(const QString &mac) const
{
    for (const KivoDevicePtr &r : state.roomList)
        if (r->MAC == mac)
            return r;
    return nullptr;
}

LinkReplyPtr EngineFixture::askController(std::uint8_t code, const QString &mac, int kind)
{
    return engine.asked(engine.connectionOf(mac, controllerSocket.get()), code, mac, kind);
}

LinkReplyPtr EngineFixture::askRelay(std::uint8_t code)
{
    return engine.asked(state.serverSocket.get(), code);
}

void EngineFixture::fromController(std::uint8_t code, const QString &source, const QByteArray &data)
{
    engine.dispatchFrame(engine.connectionOf(source, controllerSocket.get()), PeerFrames::build(code, source, data));
}

void EngineFixture::fromRelay(std::uint8_t code, const QByteArray &data)
{
    // The socket tells the engine where a frame comes from: here the relay's, in fromController()
    // the controller's.
    engine.dispatchFrame(state.serverSocket.get(), PeerFrames::build(code, kRelayAddress, data));
}

// The condition is never met, so the wait runs its full 150 ms and gives late events time to
// arrive.
void settle()
{
    waitUntil([] { return false; }, 150);
}
