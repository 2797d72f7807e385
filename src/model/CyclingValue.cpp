#include "model/CyclingValue.h"

namespace CyclingValue {

int getState(int current, int with)
{
    return current == with ? 0 : current + 1;
}

} // namespace CyclingValue
