// Feeds arbitrary blocks to the earlier engine's cutter and answer handlers.
#include "legacy/LegacyState.h"
#include "legacy/ProtocolCommon.h"
#include "platform/LocalMacSource.h"
#include "platform/SettingsStore.h"

#include <QDir>

#include <cstddef>
#include <cstdint>

namespace {

struct FixedMac : LocalMacSource
{
    std::optional<QByteArray> hardwareAddress() override { return QByteArray::fromHex("112233445566"); }
};

ProtocolCommon &engine()
{
    static ProtocolCommon *instance = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        SettingsStore::setFilePath(QDir::tempPath() + "/kivo-fuzz-legacy.ini");
        // No database: unit lists reach the reconciliation, which fails at once.
        LegacyState::shared().databasePath.clear();
        // A known unit, so that parameter reports are decoded.
        LegacyState::shared().unitStatusTable.insert("0A0B0C0D0E0F", {});
        static FixedMac mac;
        return new ProtocolCommon(mac);
    }();
    return *instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    engine().beginParseFrame(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), 0);
    return 0;
}
