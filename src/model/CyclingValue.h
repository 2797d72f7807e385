#pragma once

// The value of a button that cycles through 0, 1, ... up to a maximum and
// back (the function toggles 0 to 2, the mode 0 to 5).
namespace CyclingValue {

int getState(int current, int with); // the next value: 0 after the maximum

} // namespace CyclingValue
