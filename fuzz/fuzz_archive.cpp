// Archives as they are read back from the settings file: any bytes decoded
// as each kind of record the application archives. What decodes must encode
// again, and that archive must decode to the same record: the reader and the
// writer agree on every field.
//
// Input: a selector byte (the kind of record, see decodeAs), then the archive.

#include "FuzzSupport.h"

#include "model/Archive.h"

#include <cstdint>

namespace {

template <class T>
void roundTrip(const QByteArray &archive)
{
    const auto decoded = Archive::decode<T>(archive);
    if (!decoded)
        return;
    const QByteArray once = Archive::encode(*decoded);
    const auto again = Archive::decode<T>(once);
    Fuzz::require(again.has_value());
    Fuzz::require(Archive::encode(*again) == once);
}

void decodeAs(std::uint8_t kind, const QByteArray &archive)
{
    switch (kind % 7) {
    case 0: return roundTrip<KivoDevicePtr>(archive);
    case 1: return roundTrip<KivoGroupPtr>(archive);
    case 2: return roundTrip<KivoWiFiHostPtr>(archive);
    case 3: return roundTrip<KivoRFModulePtr>(archive);
    case 4: return roundTrip<QList<KivoDevicePtr>>(archive);
    case 5: return roundTrip<QList<KivoGroupPtr>>(archive);
    case 6: return roundTrip<ScheduleMoldPtr>(archive);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::initialize("fuzz_archive");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Fuzz::Input in(data, size);
    const std::uint8_t kind = in.byte();
    decodeAs(kind, in.rest());
    return 0;
}
