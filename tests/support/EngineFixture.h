#pragma once

#include "link/ProtocolCommonV2.h"
#include "support/TestEngine.h"
#include "support/TestSupport.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <QVariantMap>

#include <initializer_list>
#include <memory>

class FakeController;
class FakeRelay;
class LinkSocket;

// One engine on a state and notification center of its own, for the tests of
// the link and of start-up: it records every answer notification the engine
// posts and every status text it shows, and reaches the test peers on
// 127.0.0.1, or takes frames as if they had arrived on a connection.
struct EngineFixture
{
    struct RecordedStatus : StatusPresenter
    {
        QStringList shown; // "error: text", "success: text", "dismiss", in order
        void showError(const QString &text, int) override { shown << QStringLiteral("error: ") + text; }
        void showSuccess(const QString &text, int) override { shown << QStringLiteral("success: ") + text; }
        void dismiss() override { shown << QStringLiteral("dismiss"); }
        QStringList errors() const { return texts(QStringLiteral("error: ")); }
        QStringList successes() const { return texts(QStringLiteral("success: ")); }

    private:
        QStringList texts(const QString &kind) const;
    };

    EngineFixture();
    ~EngineFixture();
    EngineFixture(const EngineFixture &) = delete;
    EngineFixture &operator=(const EngineFixture &) = delete;

    TestEnvironment env;
    SharedState state;
    NotificationCenter center;
    TestEngine engine{state, center};
    QObject observer;
    RecordedStatus status;
    // The answers posted, in order ("ConnectTimeout" is only counted).
    QList<QPair<QString, QVariantMap>> posted;
    int connectTimeouts = 0;
    // A controller connection that never connects, for frames taken without a network.
    std::shared_ptr<LinkSocket> controllerSocket;

    QStringList names() const;
    QList<QVariantMap> postedAs(const QString &name) const;
    // Lets loopback traffic run until the engine has posted name count times.
    bool waitFor(const QString &name, int count = 1);

    // ---- Against the test peers ----
    void discoverVia(const FakeController &controller);
    void useRelay(const FakeRelay &relay);
    // Discovers the controllers one after the other, then reads their device lists.
    bool connect(std::initializer_list<FakeController *> controllers);
    bool allConnected() const;
    // What start-up does on "ConnectTimeout": reconnect everything.
    void reconnectOnConnectTimeout();

    // ---- Without a network ----
    KivoWiFiHostPtr addController(const QString &mac);
    KivoDevicePtr addRoom(const QString &mac, const KivoWiFiHostPtr &host = nullptr);
    KivoDevicePtr room(const QString &mac) const;
    // A frame from a controller on the connection it arrives on at run time
    // (controllerSocket for a source the lists do not know), or from the
    // relay on its connection.
    void fromController(std::uint8_t code, const QString &source, const QByteArray &data);
    void fromRelay(std::uint8_t code, const QByteArray &data);
    // A request that owes the answer of that code, to a controller or room
    // (on the connection its answer arrives on, as fromController) or to the
    // relay.
    LinkReplyPtr askController(std::uint8_t code, const QString &mac, int kind = 0);
    LinkReplyPtr askRelay(std::uint8_t code);
};

// Lets loopback traffic run for a moment, for checks that nothing arrives.
void settle();
