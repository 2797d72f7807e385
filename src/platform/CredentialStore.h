#pragma once

#include <QMutex>
#include <QString>

#include <map>
#include <optional>
#include <utility>

// Secrets (account passwords) live only here, never in the settings file or
// the database. Items are addressed by a service name and a key.
class CredentialStore
{
public:
    virtual ~CredentialStore() = default;

    virtual std::optional<QString> read(const QString &service, const QString &key) = 0;
    virtual bool write(const QString &service, const QString &key, const QString &secret) = 0;
    virtual bool remove(const QString &service, const QString &key) = 0;

    // The store in use: the one installed with setInstance() (the application
    // installs the system keychain at start-up), else an in-memory store.
    static CredentialStore &instance();
    static void setInstance(CredentialStore *store);
};

// Secrets in memory only (the tests, and the default until a store is
// installed); safe to use from any thread.
class MemoryCredentialStore : public CredentialStore
{
public:
    std::optional<QString> read(const QString &service, const QString &key) override;
    bool write(const QString &service, const QString &key, const QString &secret) override;
    bool remove(const QString &service, const QString &key) override;

private:
    QMutex m_lock;
    std::map<std::pair<QString, QString>, QString> m_items;
};
