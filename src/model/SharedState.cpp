#include "model/SharedState.h"

SharedState &SharedState::shared()
{
    static SharedState state;
    return state;
}

void SharedState::reset()
{
    *this = SharedState{};
}
