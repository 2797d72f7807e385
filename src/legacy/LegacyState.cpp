/*
 * Keeps one state object for the whole process and can restore its defaults.
 */
#include "legacy/LegacyState.h"

LegacyState &LegacyState::shared()
{
    static LegacyState state;
    return state;
}

void LegacyState::reset()
{
    *this = LegacyState();
}
