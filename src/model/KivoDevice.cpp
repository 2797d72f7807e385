#include "model/KivoDevice.h"

int KivoDevice::groupSlot(int index) const
{
    switch (index) {
    case 1: return groupNO1;
    case 2: return groupNO2;
    case 3: return groupNO3;
    case 4: return groupNO4;
    case 5: return groupNO5;
    default: return 0;
    }
}

void KivoDevice::setGroupSlot(int index, int groupNumber)
{
    switch (index) {
    case 1: groupNO1 = groupNumber; break;
    case 2: groupNO2 = groupNumber; break;
    case 3: groupNO3 = groupNumber; break;
    case 4: groupNO4 = groupNumber; break;
    case 5: groupNO5 = groupNumber; break;
    default: break;
    }
}

int KivoDevice::slotHolding(int groupNumber) const
{
    for (int index = 1; index <= kGroupSlots; ++index)
        if (groupSlot(index) == groupNumber)
            return index;
    return 0;
}
