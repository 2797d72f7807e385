#include "services/AccountChanges.h"

#include "link/LinkEngine.h"
#include "services/AccountSecrets.h"
#include "services/SessionCredentials.h"
#include "services/Settings.h"
#include "services/SettingsKeys.h"
#include "services/UserDatabase.h"

#include <QCoreApplication>
#include <QPointer>

#include <functional>

namespace AccountChanges {

namespace {

// What the acceptances are applied on: it lives as long as the application,
// never as long as a page.
QObject *lifetime()
{
    static QPointer<QObject> context;
    if (!context)
        context = new QObject(QCoreApplication::instance());
    return context;
}

QString userEmail() { return Settings::getObjectForKey(SettingsKeys::UserEmail).toString(); }

void whenAccepted(const LinkReplyPtr &reply, std::function<void()> apply)
{
    reply->onFinished(lifetime(), [apply = std::move(apply)](const LinkReply &r) {
        if (r.isAnswered())
            apply();
    });
}

// The record is named by the caller when the password is sent: the
// session's is stored under its login name, another account's under its own.
LinkReplyPtr setPassword(LinkEngine &engine, const QString &user, const QString &password,
                         const QString &recordName, bool ofSession)
{
    const LinkReplyPtr reply = engine.send09CommandFrame(user, AccountSecrets::MD5(password));
    whenAccepted(reply, [password, recordName, ofSession] {
        UserDatabase::replaceUserPassword(recordName, password);
        if (ofSession)
            SessionCredentials::keep(password);
    });
    return reply;
}

LinkReplyPtr setBinding(const LinkReplyPtr &reply, const KivoWiFiHostPtr &controller, bool bound)
{
    whenAccepted(reply, [controller, bound] { controller->isBinding = bound; });
    return reply;
}

} // namespace

LinkReplyPtr changePassword(LinkEngine &engine, const QString &password)
{
    return setPassword(engine, userEmail(), password, SessionCredentials::accountRecordName(), true);
}

LinkReplyPtr resetPassword(LinkEngine &engine, const QString &user, const QString &password)
{
    const bool ofSession = !SessionCredentials::accountRecordName().isEmpty() && user == userEmail();
    return setPassword(engine, user, password, ofSession ? SessionCredentials::accountRecordName() : user, ofSession);
}

LinkReplyPtr changeUserName(LinkEngine &engine, const QString &newName)
{
    const LinkReplyPtr reply = engine.send0FCommandFrame(userEmail(), newName, SessionCredentials::passwordDigest());
    whenAccepted(reply, [newName] { Settings::saveObject(newName, SettingsKeys::UserEmail); });
    return reply;
}

LinkReplyPtr bind(LinkEngine &engine, const KivoWiFiHostPtr &controller)
{
    return setBinding(engine.send0BCommandFrame(userEmail(), SessionCredentials::passwordDigest(), controller->MAC),
                      controller, true);
}

LinkReplyPtr unbind(LinkEngine &engine, const KivoWiFiHostPtr &controller)
{
    return setBinding(engine.send0DCommandFrame(userEmail(), SessionCredentials::passwordDigest(), controller->MAC),
                      controller, false);
}

} // namespace AccountChanges
