// Arbitrary bytes, in arbitrary splits, through a Cutter and the engine's
// dispatcher on a relay and a controller connection, and through the reader
// of discovery answers. The input is a run of chunks: a control byte (bit 7:
// the chunk arrives on the relay connection; bits 0-6: its length), then up
// to that many bytes. Every chunk and the whole input also go through the
// earlier engine's cutter and answer handlers.
// The same input is then read a second time as well-formed frames, so that
// every handler gets past the acceptance test: per frame a selector byte
// (function code, source address and connection), a length byte and the
// data. The engine's lists hold controllers and rooms with those addresses,
// so the handlers find what they look up.

#include "legacy/LegacyState.h"
#include "legacy/ProtocolCommon.h"
#include "link/Discovery.h"
#include "link/Frame.h"
#include "link/ProtocolCommonV2.h"
#include "peers/PeerFrames.h"
#include "platform/LinkSocket.h"
#include "platform/LocalMacSource.h"
#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

struct FixedMac : LocalMacSource
{
    std::optional<QByteArray> hardwareAddress() override { return QByteArray::fromHex("112233445566"); }
};

struct Process
{
    int argc = 1;
    char name[10] = "fuzz_link";
    char *argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    // Connection identities only: they never connect.
    std::shared_ptr<LinkSocket> relay = LinkSocket::create();
    std::shared_ptr<LinkSocket> controller = LinkSocket::create();
    FixedMac mac;
    std::unique_ptr<ProtocolCommon> earlier;
};

// Every function code the dispatcher routes.
constexpr std::uint8_t kCodes[] = {0x01, 0x02, 0x09, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x47, 0x48, 0x51, 0x52,
                                   0x55, 0x56, 0x70, 0x77, 0x78, 0x79, 0x7B, 0x7C, 0x7D, 0x7E, 0xF3};
const QString kControllers[] = {QStringLiteral("B53715C01E0000"), QStringLiteral("C2C2C2C2C2C2C2")};
const QString kRooms[] = {QStringLiteral("0A0B0C0D0E0F10"), QStringLiteral("0A0B0C0D0E0F11"),
                          QStringLiteral("0A0B0C0D0E0F12")};
const QString kSources[] = {kControllers[0], kControllers[1], kRooms[0], kRooms[1], kRooms[2],
                            QStringLiteral("00000000000000")};

void seed(SharedState &state, const std::shared_ptr<LinkSocket> &socket)
{
    for (const QString &mac : kControllers) {
        auto host = std::make_shared<KivoWiFiHost>();
        host->MAC = mac;
        host->socket = socket;
        state.hostList.append(host);
    }
    for (const QString &mac : kRooms) {
        auto room = std::make_shared<KivoDevice>();
        room->MAC = mac;
        room->type = QStringLiteral("1");
        room->wifiHost = state.hostList.first();
        state.roomList.append(room);
    }
}

Process &process()
{
    static Process *const p = new Process;
    return *p;
}

void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Process &p = process();
    // The link, the earlier engine and the status texts of the handlers.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\nkivo.legacy.*=false"));
    // Parameter reports store a setting; the earlier engine has no device
    // database here, so unit lists fail their reconciliation at once.
    SettingsStore::setFilePath(QDir::tempPath() + "/kivo-fuzz-link.ini");
    LegacyState::shared().databasePath.clear();
    p.earlier = std::make_unique<ProtocolCommon>(p.mac);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Process &p = process();
    SharedState state;
    NotificationCenter center;
    ProtocolCommonV2 engine(state, center);
    state.serverSocket = p.relay;
    Frame::Cutter cutter;
    // One known unit, so that its reports are decoded; units of earlier inputs go.
    LegacyState::shared().unitStatusTable = {{"0A0B0C0D0E0F", {}}};

    std::size_t at = 0;
    while (at < size) {
        const std::uint8_t control = data[at++];
        const std::size_t count = std::min<std::size_t>(control & 0x7F, size - at);
        const QByteArray chunk(reinterpret_cast<const char *>(data + at), qsizetype(count));
        at += count;
        for (const QByteArray &frame : cutter.feed(chunk))
            require(frame.size() <= Frame::kMaxFrameSize && Frame::checkPacketData(frame));
        require(cutter.buffered() < Frame::kMaxFrameSize);
        engine.receiveBytes((control & 0x80) ? p.relay.get() : p.controller.get(), chunk);
        p.earlier->beginParseFrame(chunk, control);
    }

    seed(state, p.controller);
    for (at = 0; at + 2 <= size;) {
        const std::uint8_t selector = data[at];
        const std::size_t count = std::min<std::size_t>(data[at + 1], size - at - 2);
        at += 2;
        const std::uint8_t code = kCodes[selector % std::size(kCodes)];
        const QString &source = kSources[(selector >> 5) % std::size(kSources)];
        const QByteArray body(reinterpret_cast<const char *>(data + at), qsizetype(count));
        at += count;
        const QByteArray frame = PeerFrames::build(code, source, body);
        require(Frame::checkPacketData(frame));
        engine.dispatchFrame((selector & 0x80) ? p.relay.get() : p.controller.get(), frame);
    }

    const QByteArray whole(reinterpret_cast<const char *>(data), qsizetype(size));
    p.earlier->beginParseFrame(whole, 0);
    if (const auto answer = Discovery::readAnswer(whole, QHostAddress::LocalHost))
        require(answer->port != 0 && Frame::isMacText(answer->MAC));
    return 0;
}
