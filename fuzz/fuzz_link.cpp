// The receive path of the controller link: bytes from a controller or the
// relay server, cut into frames and dispatched to the engine's handlers,
// which change the shared lists that the room tab then resolves and groups.
//
// Input: a mode byte, then
// - mode bit 0 clear, a byte stream in arbitrary splits: chunks of a control
//   byte (bit 7: the chunk arrives on the relay connection; bits 0-6: its
//   length) followed by up to that many bytes;
// - mode bit 0 set, well-formed frames that get past the acceptance test, so
//   that every handler runs: per frame its function code, a route byte (bit 0:
//   on the relay connection), the source address (7 bytes), a length byte and
//   the data.
// Every input finds answers of each kind owed on both connections, as after
// the requests of a session, so that the handlers run past the matching of an
// answer to its request. The engine, its lists and its connections are made
// once and reset per input.

#include "FuzzSupport.h"

#include "frames/Frame.h"
#include "frames/ScheduleFrames.h"
#include "link/LinkAnswers.h"
#include "model/SharedState.h"
#include "peers/PeerFrames.h"
#include "platform/LinkSocket.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "services/GroupList.h"
#include "services/WebLists.h"
#include "support/TestEngine.h"

#include <QObject>

#include <memory>

namespace {

// The engine of the target: its connections are never open, and what is
// written to them counts as sent (offline), so that their answers are owed.
class FuzzEngine : public TestEngine
{
public:
    FuzzEngine(SharedState &state, NotificationCenter &center) : TestEngine(state, center) { offline = true; }

    // A few answers of every function code the engine matches to a request,
    // owed on the connection by no subject in particular.
    void oweAnswers(LinkSocket *connection)
    {
        constexpr int kEach = 3;
        for (const std::uint8_t code : {0x01, 0x02, 0x09, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x48, 0x51, 0x77, 0x7B, 0x7E})
            for (int i = 0; i < kEach; ++i)
                asked(connection, code);
        for (int i = 0; i < kEach; ++i) {
            asked(connection, 0x78, {}, ScheduleManage::Add);
            asked(connection, 0x78, {}, ScheduleManage::Delete);
        }
    }
};

struct Link
{
    SharedState &state = SharedState::shared();
    NotificationCenter &center = NotificationCenter::defaultCenter();
    FuzzEngine engine{state, center};
    QObject roomTab;
    std::shared_ptr<LinkSocket> controller;
    Frame::Cutter cutter; // a second cutter on the controller's bytes, to check what it takes

    bool groupsChanged = false;

    Link()
    {
        // What the room tab does with a read of a room's parameter block: the
        // room is resolved at once, the group list rebuilt once afterwards.
        center.observe(&roomTab, Notification::k55Command, [this](const QVariantMap &info) {
            if (const auto status = LinkAnswers::from<LinkAnswers::RoomStatus>(info); status && status->room)
                WebLists::resolveRoom(*status->room);
            groupsChanged = true;
        });
    }

    // Fresh lists and connections: two controllers (one reached through the
    // relay server) and the rooms whose addresses the seeds use.
    void setUp()
    {
        engine.connectToKivoServer(); // no relay server configured: it stays closed
        controller = engine.createSocket();
        const auto addHost = [&](const char *mac, const std::shared_ptr<LinkSocket> &socket) {
            auto host = std::make_shared<KivoWiFiHost>();
            host->MAC = QLatin1String(mac);
            host->socket = socket;
            state.hostList.append(host);
            return host;
        };
        const auto local = addHost("C1C1C1C1C1C1C1", controller);
        addHost("C2C2C2C2C2C2C2", state.serverSocket);
        for (const char *mac : {"0A0B0C0D0E0F10", "0A0B0C0D0E0F11", "0A0B0C0D0E0F12"}) {
            auto room = std::make_shared<KivoDevice>();
            room->MAC = QLatin1String(mac);
            room->type = QStringLiteral("1");
            room->wifiHost = local;
            state.roomList.append(room);
        }
        engine.oweAnswers(controller.get());
        engine.oweAnswers(state.serverSocket.get());
    }

    // Everything an input made goes before the next one: memory stays flat,
    // and the leak check finds nothing to scan for.
    void tearDown()
    {
        if (groupsChanged)
            GroupList::getGroupFromRooms();
        groupsChanged = false;
        controller.reset();
        engine.shutDown();
        engine.offlineFrames.clear();
        cutter.clear();
        Fuzz::runQueuedEvents();
    }

    const LinkSocket *connection(bool relay) const { return relay ? state.serverSocket.get() : controller.get(); }
};

Link *g_link = nullptr;

void feedStream(Link &link, Fuzz::Input &in)
{
    while (!in.atEnd()) {
        const std::uint8_t control = in.byte();
        const QByteArray chunk = in.bytes(control & 0x7F);
        const bool relay = control & 0x80;
        if (!relay) {
            link.cutter.feed(chunk, [](QByteArrayView frame) {
                Fuzz::require(frame.size() <= Frame::kMaxFrameSize && Frame::checkPacketData(frame));
            });
            Fuzz::require(link.cutter.buffered() < Frame::kMaxFrameSize);
        }
        link.engine.receiveBytes(link.connection(relay), chunk);
    }
}

void feedFrames(Link &link, Fuzz::Input &in)
{
    while (!in.atEnd()) {
        const std::uint8_t code = in.byte();
        const bool relay = in.byte() & 0x01;
        const QString source = Frame::convertBytesToMACString(in.bytes(Frame::kAddressSize), 0, Frame::kAddressSize);
        const QByteArray data = in.counted();
        const QByteArray frame = PeerFrames::build(code, source.leftJustified(2 * Frame::kAddressSize, u'0'), data);
        link.engine.receiveBytes(link.connection(relay), frame);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::initialize("fuzz_link");
    g_link = new Link;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Link &link = *g_link;
    link.setUp();
    Fuzz::Input in(data, size);
    if (in.byte() & 0x01)
        feedFrames(link, in);
    else
        feedStream(link, in);
    link.tearDown();
    return 0;
}
