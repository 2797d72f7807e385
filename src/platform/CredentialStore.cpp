/*
 * Holds the pointer to the store in use and implements the in-memory one, a map under a mutex.
 * Until a store is installed instance() returns the memory store, and secrets written to that one
 * are not carried over later.
 */
#include "platform/CredentialStore.h"

namespace {
CredentialStore *g_installed = nullptr;
}

CredentialStore &CredentialStore::instance()
{
    static MemoryCredentialStore fallback;
    return g_installed ? *g_installed : fallback;
}

// Takes no ownership: the store must outlive its use, and null brings the in-memory store back.
void CredentialStore::setInstance(CredentialStore *store)
{
    g_installed = store;
}

std::optional<QString> MemoryCredentialStore::read(const QString &service, const QString &key)
{
    QMutexLocker lock(&m_lock);
    auto it = m_items.find({service, key});
    if (it == m_items.end())
        return std::nullopt;
    return it->second;
}

bool MemoryCredentialStore::write(const QString &service, const QString &key, const QString &secret)
{
    QMutexLocker lock(&m_lock);
    m_items[{service, key}] = secret;
    return true;
}

bool MemoryCredentialStore::remove(const QString &service, const QString &key)
{
    QMutexLocker lock(&m_lock);
    // Removing an item that does not exist also counts as success.
    m_items.erase({service, key});
    return true;
}
