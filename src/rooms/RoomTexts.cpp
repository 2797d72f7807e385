/*
 * Translates the fault bits and function fields of a room record into display texts. Both
 * functions walk a fixed table from top to bottom, so the order of the rows is the order on
 * screen, and neither keeps any state between calls.
 */
#include "rooms/RoomTexts.h"

#include <utility>

namespace RoomTexts {

QStringList getAllRoomFaultInfo(const KivoDevice &room)
{
    struct Fault
    {
        int field;
        int bit;
        const char *text;
    };
    // Each row tests one bit of one byte. With bug 0 and fault68 0x06, the bits 0x02 and 0x04
    // match, and the result is the first text, the second, then the first again. A bit without a
    // row adds no text.
    const Fault faults[] = {
        {room.fault68, 0x02, "网关与内机通讯故障"}, {room.fault68, 0x04, "室内机保护"},
        {room.fault68, 0x08, "室内机控制部件故障"}, {room.fault68, 0x10, "内风机保护"},
        {room.fault68, 0x20, "辅热保护"},           {room.fault68, 0x40, "水满保护"},
        {room.fault68, 0x80, "供电电源过流保护"},   {room.fault69, 0x01, "防冻结保护"},
        {room.fault69, 0x02, "模式冲突"},           {room.fault69, 0x04, "室内电路板不良"},
        {room.fault69, 0x08, "内机温度传感器故障"}, {room.fault69, 0x10, "环境温度传感器故障"},
        {room.fault69, 0x20, "入管温度传感器故障"}, {room.fault69, 0x80, "出管温度传感器故障"},
        {room.fault70, 0x01, "湿度传感器故障"},     {room.fault70, 0x02, "水温传感器故障"},
        {room.fault70, 0x04, "内机地址冲突"},       {room.fault70, 0x08, "通讯故障"},
        {room.fault70, 0x10, "内机工程编号冲突"},   {room.fault70, 0x20, "无主内机"},
        {room.fault70, 0x40, "一控多机内机台数不一致(HBS网络)"},
    };
    QStringList texts;
    if (room.bug != 0)
        texts << QStringLiteral("内机总故障");
    for (const Fault &fault : faults)
        if (fault.field & fault.bit)
            texts << QString::fromUtf8(fault.text);
    if (!texts.isEmpty())
        texts << texts.first(); // the ticker ends on the first text again
    return texts;
}

QStringList functionNames(const UnitFunctions &f, int auxHeatMode)
{
    const bool auxHeat = (auxHeatMode == 2 && f.fureForCS == 0) || (auxHeatMode == 4 && f.fureForZR == 0);
    // Auxiliary heat comes in already decided because its field is on at 0, while the other fields
    // count as on at any value but 0.
    const std::pair<bool, const char *> rows[] = {
        {f.sleep != 0, "睡眠"},   {f.outing != 0, "外出"},  {f.windTB != 0, "上下扫风"}, {f.windLR != 0, "左右扫风"},
        {f.jingyin != 0, "静音"}, {auxHeat, "辅热"},        {f.jiankang != 0, "健康"},   {f.ganzao != 0, "干燥"},
        {f.dwcs != 0, "低温除湿"}, {f.jieneng != 0, "节能"}, {f.huanqi != 0, "换气"},
    };
    QStringList names;
    for (const auto &[on, name] : rows)
        if (on)
            names << QString::fromUtf8(name);
    return names;
}

} // namespace RoomTexts
