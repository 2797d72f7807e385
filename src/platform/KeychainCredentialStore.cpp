/*
 * Turns asynchronous qtkeychain jobs into blocking calls. read(), write() and remove() move to the
 * main thread, where run() starts a job and spins a local event loop until the job finishes or the
 * timeout passes. Since all of this happens on that one thread, m_known and m_failing need no
 * lock. Finished jobs fill m_known, from which later reads are answered.
 */
#include "platform/KeychainCredentialStore.h"

#include "platform/LogCategories.h"
#include "platform/TimerService.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>

#include <qt6keychain/keychain.h>

#include <memory>
#include <utility>

namespace {

// Runs f on the main thread and hands back its result; the default value
// when there is no application to run it.
template <class F>
auto onMainThread(F f) -> decltype(f())
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        qCWarning(lcKeychain, "keychain: no application, the credential store is unavailable");
        return {};
    }
    // Must come before the blocking call below: queued to its own thread, that call would wait for
    // itself forever.
    if (QThread::currentThread() == app->thread())
        return f();
    decltype(f()) result{};
    QMetaObject::invokeMethod(app, f, Qt::BlockingQueuedConnection, &result);
    return result;
}

} // namespace

KeychainCredentialStore::KeychainCredentialStore(int timeoutMs) : m_timeoutMs(timeoutMs) {}

std::optional<QString> KeychainCredentialStore::read(const QString &service, const QString &key)
{
    return onMainThread([&]() -> std::optional<QString> {
        const auto known = m_known.find({service, key});
        // A stored nullopt is a hit too, so an item known to be absent does not start another job.
        if (known != m_known.end())
            return known->second;
        return run(Operation::Read, service, key).secret;
    });
}

bool KeychainCredentialStore::write(const QString &service, const QString &key, const QString &secret)
{
    return onMainThread([&] { return run(Operation::Write, service, key, secret).ok; });
}

bool KeychainCredentialStore::remove(const QString &service, const QString &key)
{
    return onMainThread([&] { return run(Operation::Remove, service, key).ok; });
}

KeychainCredentialStore::Outcome KeychainCredentialStore::run(Operation operation, const QString &service,
                                                              const QString &key, const QString &secret)
{
    QKeychain::Job *job = nullptr;
    switch (operation) {
    case Operation::Read:
        job = new QKeychain::ReadPasswordJob(service);
        break;
    case Operation::Write: {
        auto *write = new QKeychain::WritePasswordJob(service);
        write->setTextData(secret);
        job = write;
        break;
    }
    case Operation::Remove:
        job = new QKeychain::DeletePasswordJob(service);
        break;
    }
    job->setKey(key);
    job->setInsecureFallback(false); // a plain settings file is no keychain
    job->setAutoDelete(true);

    const std::pair<QString, QString> item{service, key};
    // A nested read that arrives while this job runs therefore starts its own job instead of
    // getting the old value.
    m_known.erase(item); // unknown until this job tells
    // Shared with the callback, because a job that outlasts the timeout finishes after run() has
    // returned and its locals are gone.
    auto outcome = std::make_shared<Outcome>();
    QEventLoop loop;
    // Turns null when the loop is destroyed, so a late job still updates m_known but has no loop
    // to quit.
    QPointer<QEventLoop> waiting(&loop);
    QObject::connect(job, &QKeychain::Job::finished, &m_context,
                     [this, operation, item, secret, outcome, waiting](QKeychain::Job *finished) {
                         const QKeychain::Error error = finished->error();
                         // For a read or a remove, a missing item is a valid answer: read()
                         // returns nullopt and remove() returns true. For a write the same error
                         // stays a failure.
                         const bool absent = error == QKeychain::EntryNotFound && operation != Operation::Write;
                         outcome->done = true;
                         outcome->ok = error == QKeychain::NoError || absent;
                         if (operation == Operation::Read && error == QKeychain::NoError)
                             outcome->secret = static_cast<QKeychain::ReadPasswordJob *>(finished)->textData();
                         if (outcome->ok) {
                             // After a remove, outcome->secret was never set, so the item is
                             // remembered as absent.
                             m_known[item] = operation == Operation::Write ? std::optional(secret) : outcome->secret;
                             m_failing = false;
                         } else if (!std::exchange(m_failing, true))
                             qCWarning(lcKeychain).noquote() << "keychain:" << item.first << "failed (" + finished->errorString()
                                                                    + "): passwords are not kept";
                         if (waiting)
                             waiting->quit();
                     });
    Timer guard;
    guard.singleShot(&loop, m_timeoutMs, [&loop] { loop.quit(); });
    job->start();
    // quit() has no effect on a loop that is not running yet, so a job that finished inside
    // start() must skip exec() or the call would sit out the whole timeout.
    if (!outcome->done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // A timed-out call returns ok as false and no secret, yet its job is not cancelled and may
    // still take effect.
    if (!outcome->done && !std::exchange(m_failing, true))
        qCWarning(lcKeychain).noquote() << "keychain:" << service << "did not answer: passwords are not kept";
    return *outcome;
}
