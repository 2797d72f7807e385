#pragma once

#include "model/KivoDevice.h"

#include <QByteArray>

#include <cstdint>

// The room parameter block: every room's settings and state as bytes addressed
// by offset, read with 0x55, set with 0x51 and 0x52, reported with 0x70.
namespace RoomParameters {

enum Offset : int {
    Error = 0,
    GroupSlot1 = 6,       // group slots 1 to 5 at 6 to 10; 0 = free
    OnOff = 16,           // On or Off
    Mode = 17,            // 1 cool, 2 dehumidify, 3 fan, 4 heat, 5 auto
    SetTemperature = 18,  // tenths of °C, low byte first
    Fan = 20,             // 1 auto, 2 to 6 speeds, 7 turbo
    SwingVertical = 21,
    SwingHorizontal = 22,
    CoolLowerLimit = 23,  // tenths of °C, low byte first
    HeatUpperLimit = 25,
    DryLowerLimit = 27,
    EnergySaving = 41,
    Drying = 42,
    Sleep = 43,
    Quiet = 44,
    Ventilation = 45,
    LowTemperatureDry = 46,
    Away = 47,
    AuxHeatInDry = 49,    // 0 on, 1 off
    AuxHeatInHeat = 52,   // 0 on, 1 off
    VentilationLevel = 53,
    UnitNumber = 66,
    Health = 67,          // the bit of weight 4
    Faults68 = 68,
    Faults69 = 69,
    Faults70 = 70,
    Clock = 195,          // addressed to a controller: sets its clock
};

constexpr int On = 170;
constexpr int Off = 85;
constexpr int BlockSize = 71; // offsets 0 to 70 are read in one piece

// The values of a whole block where they lie (a 0x55 answer holds them
// apart, at a stride): the value of offset k at values[k * stride]. Valid as
// long as the bytes are.
struct Block
{
    const char *values = nullptr;
    qsizetype stride = 1;
    std::uint8_t operator[](int offset) const { return std::uint8_t(values[offset * stride]); }
};

// Group commands (0x77) number the parameters from the on/off byte.
constexpr int groupParameterNumber(int offset) { return offset - OnOff; }

// 18, 23, 25, 27, 29 and 63 keep their high byte at the next offset.
bool isTwoByte(int offset);
bool isHighByte(int offset);

// The bytes a value is sent as: two, low byte first, for a two-byte
// parameter (a temperature in tenths), else one; none for a value that does
// not fit them.
QByteArray valueBytes(int offset, int value);

// The field of a room or a group that holds the one-byte parameter at the
// offset: the swing positions (21, 22), the function flags (41 to 47, 49,
// 52) and the ventilation level (53); nullptr for any other offset.
int *functionField(UnitFunctions &unit, int offset);
const int *functionField(const UnitFunctions &unit, int offset);
// The whole-degree field of an energy-saving limit (23, 25, 27), or nullptr.
int *limitField(UnitFunctions &unit, int lowOffset);
const int *limitField(const UnitFunctions &unit, int lowOffset);

// Sets one of the temperatures (18, 23, 25, 27) from its raw value in tenths
// and derives the whole degrees, cutting the fraction; a set temperature of
// 10 °C reads as 8 (the away setting).
void setRawTemperature(KivoDevice &room, int lowOffset, int raw);

// Applies one (offset, value) group of a status report: a two-byte parameter
// replaces only the byte the report carries. Offsets the report does not
// carry meaningfully are ignored.
void updateDeviceInfo(KivoDevice &room, int offset, int value);

// Writes a whole block read from offset 0 into the room: the one-byte
// parameters as a report applies them, the temperatures from both their
// bytes at once, the group slots and the unit's number. Health (67) is not
// taken from a read: only reports carry it.
void applyBlock(KivoDevice &room, const Block &values);

} // namespace RoomParameters
