// The receive path of the earlier controller engine: blocks of bytes cut,
// checked and dispatched to its answer handlers, which keep the units'
// status table and reconcile unit lists with the device database.
//
// Input: a mode byte, then
// - mode bit 0 clear, raw blocks: per block a length byte, a tag byte (the
//   block's read tag is 20000 plus it) and up to that many bytes;
// - mode bit 0 set, well-formed frames in the engine's addressing with a
//   valid check byte, so that its dispatch runs: per frame its function code,
//   a flags byte (bit 0: the frame starts a new block, else it shares the
//   block of the frame before; bit 1: addressed to another phone; bits 2-7:
//   the block's read tag, 20000 plus them), the source address (6 bytes in
//   text order), a length byte and the data.
// The engine is made once; the status table and the working copy of the
// device database are put back per input.

#include "FuzzSupport.h"

#include "frames/Frame.h"
#include "legacy/DatabaseHelper.h"
#include "legacy/LegacyInterfaces.h"
#include "legacy/LegacyState.h"
#include "legacy/ProtocolCommon.h"
#include "platform/LocalMacSource.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <memory>

namespace {

constexpr long kScheduleTagBase = 20000;
const QByteArray kPhone = QByteArray::fromHex("112233445566");
const QByteArray kOtherPhone = QByteArray::fromHex("665544332211");
const QString kKnownUnit = QStringLiteral("0A0B0C0D0E0F");

struct FixedMac : LocalMacSource
{
    std::optional<QByteArray> hardwareAddress() override { return kPhone; }
};

struct SilentOverlay : LegacyStatusOverlay
{
    void showBusy(const QString &) override {}
    void showSuccess(const QString &) override {}
    void showError(const QString &, double) override {}
    void dismiss() override {}
};

struct Legacy
{
    FixedMac mac;
    SilentOverlay overlay;
    ProtocolCommon engine{mac};
    QString database;
    QDateTime pristine; // when the working copy was last put back

    Legacy()
    {
        engine.setStatusOverlay(&overlay);
        database = DatabaseHelper().initialDatabase();
        Fuzz::require(!database.isEmpty());
        pristine = QFileInfo(database).lastModified();
    }

    void setUp()
    {
        LegacyState &state = LegacyState::shared();
        state.reset();
        DatabaseHelper::setDatabasePath(database);
        // One known unit, so that its reports are decoded.
        state.unitStatusTable.insert(kKnownUnit, {});
    }

    void tearDown()
    {
        // Only a handler that wrote to the database makes the copy go back.
        if (QFileInfo(database).lastModified() != pristine) {
            Fuzz::require(DatabaseHelper().recoverDatabase());
            pristine = QFileInfo(database).lastModified();
        }
        LegacyState::shared().reset();
        Fuzz::runQueuedEvents();
    }
};

Legacy *g_legacy = nullptr;

// Six bytes in text order, as the engine's frames carry them: last byte first.
QByteArray wireAddress(QByteArray address)
{
    address = address.leftJustified(6, '\0', true);
    std::reverse(address.begin(), address.end());
    return address + '\0';
}

QByteArray frame(std::uint8_t code, const QByteArray &destination, const QByteArray &source, const QByteArray &data)
{
    const int length = int(data.size()) + 1;
    QByteArray out("\x7E\x7E", 2);
    out += wireAddress(destination) + wireAddress(source);
    out.append(char(length >> 8)).append(char(length & 0xFF)).append(char(code)).append(data);
    out.append(char(Frame::crc8(out.constData() + 2, out.size() - 2)));
    return out;
}

void feedBlocks(ProtocolCommon &engine, Fuzz::Input &in)
{
    while (!in.atEnd()) {
        const std::size_t length = in.byte();
        const long tag = kScheduleTagBase + in.byte();
        engine.beginParseFrame(in.bytes(length), tag);
    }
}

void feedFrames(ProtocolCommon &engine, Fuzz::Input &in)
{
    QByteArray block;
    long tag = kScheduleTagBase;
    while (!in.atEnd()) {
        const std::uint8_t code = in.byte();
        const std::uint8_t flags = in.byte();
        const QByteArray source = in.bytes(6);
        const QByteArray next = frame(code, (flags & 0x02) ? kOtherPhone : kPhone, source, in.counted());
        if ((flags & 0x01) && !block.isEmpty()) {
            engine.beginParseFrame(block, tag);
            block.clear();
        }
        if (block.isEmpty())
            tag = kScheduleTagBase + (flags >> 2);
        block += next;
    }
    if (!block.isEmpty())
        engine.beginParseFrame(block, tag);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::initialize("fuzz_legacy");
    g_legacy = new Legacy;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Legacy &legacy = *g_legacy;
    legacy.setUp();
    Fuzz::Input in(data, size);
    if (in.byte() & 0x01)
        feedFrames(legacy.engine, in);
    else
        feedBlocks(legacy.engine, in);
    legacy.tearDown();
    return 0;
}
