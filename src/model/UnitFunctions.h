#pragma once

// The settings a room and a group both carry under the same names: the
// temperature limits of energy saving (whole °C) and the function flags of
// the room parameter block (0 off, 1 on, unless a field says otherwise).
struct UnitFunctions
{
    int minTempForZL = 0; // energy saving: lowest set temperature when cooling (23/24)
    int maxTempForZR = 0; // highest when heating (25/26)
    int minTempForCS = 0; // lowest when dehumidifying (27/28)
    int sleep = 0;        // 43
    int outing = 0;       // away, 47
    int windTB = 0;       // vertical swing, 21
    int windLR = 0;       // horizontal swing, 22
    int jingyin = 0;      // quiet, 44
    int fure = 0;         // auxiliary heat as one flag; no frame fills it
    int fureForCS = 0;    // auxiliary heat in dehumidify mode, 49: 0 on, 1 off
    int fureForZR = 0;    // auxiliary heat in heat mode, 52: 0 on, 1 off
    int jiankang = 0;     // health, 67 (the bit of weight 4)
    int ganzao = 0;       // drying, 42
    int dwcs = 0;         // low-temperature dehumidifying, 46
    int jieneng = 0;      // energy saving, 41
    int huanqi = 0;       // ventilation, 45
    int hqLevel = 0;      // ventilation level 1 to 10, 53
};
