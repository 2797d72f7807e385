#include "model/RoomParameters.h"

namespace RoomParameters {

namespace {

// These cases have to stay equal to limitField's plus SetTemperature, because setRawTemperature
// uses limitField's result unchecked once a raw field is found.
int *rawField(KivoDevice &room, int lowOffset)
{
    switch (lowOffset) {
    case SetTemperature: return &room.rawTemp;
    case CoolLowerLimit: return &room.rawMinTempForZL;
    case HeatUpperLimit: return &room.rawMaxTempForZR;
    case DryLowerLimit: return &room.rawMinTempForCS;
    default: return nullptr;
    }
}

} // namespace

int *functionField(UnitFunctions &unit, int offset)
{
    switch (offset) {
    case SwingVertical: return &unit.windTB;
    case SwingHorizontal: return &unit.windLR;
    case EnergySaving: return &unit.jieneng;
    case Drying: return &unit.ganzao;
    case Sleep: return &unit.sleep;
    case Quiet: return &unit.jingyin;
    case Ventilation: return &unit.huanqi;
    case LowTemperatureDry: return &unit.dwcs;
    case Away: return &unit.outing;
    case AuxHeatInDry: return &unit.fureForCS;
    case AuxHeatInHeat: return &unit.fureForZR;
    case VentilationLevel: return &unit.hqLevel;
    default: return nullptr;
    }
}

const int *functionField(const UnitFunctions &unit, int offset)
{
    return functionField(const_cast<UnitFunctions &>(unit), offset);
}

int *limitField(UnitFunctions &unit, int lowOffset)
{
    switch (lowOffset) {
    case CoolLowerLimit: return &unit.minTempForZL;
    case HeatUpperLimit: return &unit.maxTempForZR;
    case DryLowerLimit: return &unit.minTempForCS;
    default: return nullptr;
    }
}

const int *limitField(const UnitFunctions &unit, int lowOffset)
{
    // The cast only lets both overloads share one switch: nothing is written, and the result is
    // const again.
    return limitField(const_cast<UnitFunctions &>(unit), lowOffset);
}

bool isTwoByte(int offset)
{
    switch (offset) {
    case 18: case 23: case 25: case 27: case 29: case 63:
        return true;
    default:
        return false;
    }
}

bool isHighByte(int offset)
{
    return isTwoByte(offset - 1);
}

QByteArray valueBytes(int offset, int value)
{
    const bool twoBytes = isTwoByte(offset);
    // 260 at offset 18 gives the bytes 4, 1; 300 at offset 16 does not fit one byte and gives an
    // empty array.
    if (value < 0 || value > (twoBytes ? 0xFFFF : 0xFF))
        return {};
    QByteArray bytes(1, char(value & 0xFF));
    if (twoBytes)
        bytes.append(char(value >> 8));
    return bytes;
}

void setRawTemperature(KivoDevice &room, int lowOffset, int raw)
{
    int *field = rawField(room, lowOffset);
    if (!field)
        return;
    *field = raw & 0xFFFF;
    // Integer division: 265 gives 26. Raw values 100 to 109 all give 10, stored as 8 for the set
    // temperature only; a limit of 10 stays 10.
    const int degrees = *field / 10;
    if (lowOffset == SetTemperature)
        room.curTemp = degrees == 10 ? 8 : degrees;
    else
        *limitField(room, lowOffset) = degrees;
}

namespace {

// updateDeviceInfo(), inlined where the offset is known, so that applying a
// whole block costs its stores and not a dispatch per offset.
[[gnu::always_inline]] inline void updateField(KivoDevice &room, int offset, int value)
{
    const int v = value & 0xFF;
    switch (offset) {
    case Error: room.bug = v; break;
    case OnOff: room.state = v; break;
    case Mode: room.curMode = v; break;
    case Fan: room.curWind = v; break;
    case SetTemperature:
    case CoolLowerLimit:
    case HeatUpperLimit:
    case DryLowerLimit: {
        const int raw = *rawField(room, offset);
        setRawTemperature(room, offset, (raw & 0xFF00) | v);
        break;
    }
    case SetTemperature + 1:
    case CoolLowerLimit + 1:
    case HeatUpperLimit + 1:
    case DryLowerLimit + 1: {
        const int raw = *rawField(room, offset - 1);
        setRawTemperature(room, offset - 1, (raw & 0x00FF) | (v << 8));
        break;
    }
    case Health: room.jiankang = v & 4; break;
    case Faults68:
        room.fault68 = v;
        room.fault = (v & 2) ? 1 : 0;
        break;
    case Faults69: room.fault69 = v; break;
    case Faults70:
        room.fault70 = v;
        room.fault70_6 = (v & 64) ? 1 : 0;
        break;
    default:
        if (int *field = functionField(room, offset))
            *field = v;
        break;
    }
}

template <int... Offsets>
void updateFields(KivoDevice &room, const Block &values)
{
    (updateField(room, Offsets, values[Offsets]), ...);
}

} // namespace

void updateDeviceInfo(KivoDevice &room, int offset, int value)
{
    updateField(room, offset, value);
}

void applyBlock(KivoDevice &room, const Block &values)
{
    updateFields<Error, OnOff, Mode, Fan, SwingVertical, SwingHorizontal, EnergySaving, Drying, Sleep, Quiet,
                 Ventilation, LowTemperatureDry, Away, AuxHeatInDry, AuxHeatInHeat, VentilationLevel, Faults68,
                 Faults69, Faults70>(room, values);
    for (const int low : {SetTemperature, CoolLowerLimit, HeatUpperLimit, DryLowerLimit})
        setRawTemperature(room, low, values[low] + 256 * values[low + 1]);
    for (int slot = 1; slot <= 5; ++slot)
        room.setGroupSlot(slot, values[GroupSlot1 + slot - 1]);
    room.number = values[UnitNumber];
}

} // namespace RoomParameters
