#pragma once

#include "platform/CredentialStore.h"

#include <QObject>

#include <map>
#include <optional>
#include <utility>

// The system keychain (Secret Service, KWallet) through qtkeychain, behind the
// synchronous CredentialStore interface. Each call waits for its job in a local
// event loop that takes no user input; socket and timer handlers still run in
// it and may call the store again: a nested call queues behind the running job
// and every call keeps its own result. Calls from other threads are carried
// out on the main thread (so the main thread must never wait for such a
// thread while it calls the store). Without a reachable keychain every call reports
// failure; nothing ever falls back to a plain file.
class KeychainCredentialStore : public CredentialStore
{
public:
    explicit KeychainCredentialStore(int timeoutMs = 60000);

    std::optional<QString> read(const QString &service, const QString &key) override;
    bool write(const QString &service, const QString &key, const QString &secret) override;
    bool remove(const QString &service, const QString &key) override;

private:
    enum class Operation { Read, Write, Remove };
    struct Outcome
    {
        bool done = false;
        bool ok = false;
        std::optional<QString> secret;
    };

    Outcome run(Operation operation, const QString &service, const QString &key, const QString &secret = {});

    int m_timeoutMs;
    // What the keychain holds as far as finished jobs tell (an absent item as
    // nullopt), so that repeated and nested reads need no job.
    std::map<std::pair<QString, QString>, std::optional<QString>> m_known;
    bool m_failing = false; // a failure is logged once, until a job succeeds
    QObject m_context; // ends the job callbacks when the store goes away
};
