#pragma once

#include <functional>

// Ends the process the way the platform does when the user logs out. Tests
// install a handler that records the status instead.
namespace AppExit {
void exit(int status);
void setHandler(std::function<void(int status)> handler); // empty: QCoreApplication::exit
} // namespace AppExit
