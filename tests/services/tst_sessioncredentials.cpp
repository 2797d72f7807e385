// The password of the session: its digest serves every frame of the run,
// whatever the credential store can keep; the user hears once when the store
// keeps nothing.
#include "services/AccountSecrets.h"
#include "services/SessionCredentials.h"
#include "services/Settings.h"
#include "services/SettingsKeys.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTest>

class SessionCredentialsTest : public QObject
{
    Q_OBJECT

private slots:
    void storeThatRefusesEverything()
    {
        TestEnvironment env;
        RefusingCredentialStore refusing;
        CredentialStore::setInstance(&refusing);
        QVERIFY(SessionCredentials::passwordDigest().isEmpty());

        SessionCredentials::keep("secret1");
        QCOMPARE(SessionCredentials::passwordDigest(), AccountSecrets::MD5("secret1"));
        QVERIFY(!SessionCredentials::storedPassword());
        QCOMPARE(env.alerts.shown.size(), size_t(1));
        QCOMPARE(env.alerts.shown.front().title, QString("温馨提示"));
        QCOMPARE(env.alerts.shown.front().message, SessionCredentials::notKeptNotice());

        // A later login and a changed password: the new digest, no second notice.
        SessionCredentials::keep("secret2");
        QCOMPARE(SessionCredentials::passwordDigest(), AccountSecrets::MD5("secret2"));
        QCOMPARE(env.alerts.shown.size(), size_t(1));

        // Nothing went to a file in its place.
        QFile settings(env.settingsFile());
        QVERIFY(!settings.open(QIODevice::ReadOnly) || !settings.readAll().contains("secret"));
        CredentialStore::setInstance(&env.credentials);
    }

    void storeThatKeepsThePassword()
    {
        TestEnvironment env;
        env.credentials.write(SettingsKeys::CurrentAccountService, SettingsKeys::UserPassword, "earlier1");
        QVERIFY(!SessionCredentials::storedPassword()); // not the session's: no login yet

        SessionCredentials::keep("secret1");
        QCOMPARE(SessionCredentials::storedPassword(), std::optional<QString>("secret1"));
        QCOMPARE(Settings::getObjectForKey(SettingsKeys::UserPassword).toString(), QString("secret1"));
        QVERIFY(env.alerts.shown.empty());

        // Another process changed the item meanwhile: it is not this session's password.
        env.credentials.write(SettingsKeys::CurrentAccountService, SettingsKeys::UserPassword, "other11");
        QVERIFY(!SessionCredentials::storedPassword());
        QCOMPARE(SessionCredentials::passwordDigest(), AccountSecrets::MD5("secret1"));
    }
};

QTEST_GUILESS_MAIN(SessionCredentialsTest)
#include "tst_sessioncredentials.moc"
