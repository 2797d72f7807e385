#include "services/StoreChanges.h"

#include <atomic>

namespace StoreChanges {
namespace {

std::atomic<quint64> g_storeChanges{1};

} // namespace

quint64 count()
{
    return g_storeChanges;
}

void note()
{
    ++g_storeChanges;
}

} // namespace StoreChanges
