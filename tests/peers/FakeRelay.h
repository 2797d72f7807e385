#pragma once

#include "peers/FramePeer.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

class FakeController;

// The relay server on 127.0.0.1 (tests point the relay server and port
// there). refuse() makes it refuse connections, listen() takes them again.
// It answers the account frames from the accounts a test sets up, and passes
// every other frame to the carried controller it is addressed to (the
// controller or one of its rooms), whose answers come back on the same
// relay connection.
class FakeRelay : public FramePeer
{
    Q_OBJECT

public:
    struct Account
    {
        QString user;
        QString digest; // MD5 of the password, as the application sends it
        QStringList controllers;
    };

    explicit FakeRelay(QObject *parent = nullptr);

    bool start() { return listen(); }

    void addAccount(const QString &user, const QString &digest, const QStringList &controllers = {});
    const QList<Account> &accounts() const { return m_accounts; }
    const Account *account(const QString &user) const;

    // Frames for this controller and its rooms reach it through the relay.
    void carry(FakeController &controller);
    // Answers every request of that code with this result instead.
    void setResult(std::uint8_t code, int result) { m_forced[code] = result; }

private:
    void onAccountFrame(QTcpSocket &from, const QByteArray &frame);
    void pass(QTcpSocket &from, const QByteArray &frame);
    Account *find(const QString &user, const QString &digest);
    Account *boundTo(const QString &mac);

    QList<Account> m_accounts;
    QList<QPointer<FakeController>> m_carried;
    std::map<std::uint8_t, int> m_forced;
};
