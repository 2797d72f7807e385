// Arbitrary bytes, in arbitrary splits, through a Cutter and the engine's
// dispatcher on a relay and a controller connection, and through the reader
// of discovery answers. The input is a run of chunks: a control byte (bit 7:
// the chunk arrives on the relay connection; bits 0-6: its length), then up
// to that many bytes. Every chunk and the whole input also go through the
// earlier engine's cutter and answer handlers.

#include "legacy/LegacyState.h"
#include "legacy/ProtocolCommon.h"
#include "link/Discovery.h"
#include "link/Frame.h"
#include "link/ProtocolCommonV2.h"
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
    QLoggingCategory::setFilterRules(
        QStringLiteral("kivo.link.debug=false\nkivo.link.info=false\nkivo.legacy.*=false"));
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

    const QByteArray whole(reinterpret_cast<const char *>(data), qsizetype(size));
    p.earlier->beginParseFrame(whole, 0);
    if (const auto answer = Discovery::readAnswer(whole, QHostAddress::LocalHost))
        require(answer->port != 0 && Frame::isMacText(answer->MAC));
    return 0;
}
