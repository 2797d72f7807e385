// Discovery answers and the connections they lead to: many answers, naming
// addresses, ports and controllers, with connects, refusals, drops,
// reconnect passes, shut-downs and time passing on a manual clock in between.
//
// Nothing leaves this machine: the only address an accepted answer can name
// is 127.0.0.1 (the answer's sender is always 127.0.0.1, and an answer
// counts only for the address it came from), its port is one this process
// holds (a peer that keeps connections, one that drops them at once, one
// that refuses them) or 0, and the relay server is a port of this process
// too. Answers are handed to the engine as its discovery socket hands them;
// discovery is not configured, so that socket is never opened and no
// datagram from the network reaches the engine.
//
// Input: a run of steps, each a step byte (bits 0-2: what happens, see
// step(); bits 3-7: its argument) and the bytes that step takes (see answer()).

#include "FuzzSupport.h"

#include "frames/Discovery.h"
#include "link/ProtocolCommonV2.h"
#include "model/SharedState.h"
#include "platform/Config.h"
#include "platform/LinkSocket.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/TimerService.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <set>
#include <vector>

namespace {

constexpr int kConnectTimeoutMs = 3000; // start-up's bound on a controller connect
constexpr int kWaitStepMs = 250;
constexpr int kNetworkTurns = 3;

// A TCP port of this process that nobody listens on: connects are refused.
class RefusingPort
{
public:
    RefusingPort()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        Fuzz::require(m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), length) == 0
                      && ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) == 0);
        m_port = ntohs(address.sin_port);
    }
    ~RefusingPort() { ::close(m_fd); }
    quint16 port() const { return m_port; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
};

// A controller (or the relay server) on loopback that takes every connection
// and keeps it, or drops it at once.
class Peer : public QTcpServer
{
public:
    explicit Peer(bool drops) : m_drops(drops)
    {
        Fuzz::require(listen(QHostAddress::LocalHost, 0));
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                ++accepted;
                connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                if (m_drops)
                    drop(socket);
            }
        });
    }

    int accepted = 0; // connections taken in this input

    void dropAll()
    {
        for (QTcpSocket *socket : findChildren<QTcpSocket *>())
            drop(socket);
    }

private:
    static void drop(QTcpSocket *socket)
    {
        socket->abort();
        socket->deleteLater();
    }

    bool m_drops;
};

struct Network
{
    ManualClock clock;
    Peer keeps{false};
    Peer drops{true};
    Peer relay{false};
    RefusingPort refuses;
    std::vector<quint16> controllerPorts;
    qint64 elapsed = 0; // time passed in this input

    Network()
    {
        TimerService::setInstance(&clock);
        Config::setValue(QStringLiteral("DiscoveryAddress"), QString()); // not configured: never broadcast
        Fuzz::require(Config::discoveryAddress().isEmpty());
        Config::setValue(QStringLiteral("RelayServer"), QStringLiteral("127.0.0.1"));
        Config::setValue(QStringLiteral("RelayPort"), QString::number(relay.serverPort()));
        controllerPorts = {keeps.serverPort(), drops.serverPort(), refuses.port(), relay.serverPort(), 0};
    }

    void turn()
    {
        for (int i = 0; i < kNetworkTurns; ++i) {
            QCoreApplication::processEvents();
            Fuzz::runQueuedEvents();
        }
    }
};

// The addresses an answer may name: only the first is its sender's.
const quint32 kAnswerAddresses[] = {0x7F000001, 0x7F000001, 0x7F000001, 0x00000000, 0xFFFFFFFF, 0xE0000001,
                                    0x0A010203, 0x7F000002};
const char *const kControllers[] = {"B53715C01E0000", "C1C1C1C1C1C1C1", "C2C2C2C2C2C2C2"};

Network *g_network = nullptr;

// Start-up's link supervision: a closed connection is reopened at once.
void reconnectAll(ProtocolCommonV2 &engine)
{
    SharedState &state = engine.state();
    if (!(state.serverSocket && state.serverSocket->isConnected()))
        engine.reconnectToKivoServer();
    const auto hosts = state.hostList;
    for (const KivoWiFiHostPtr &host : hosts)
        if (host->socket)
            engine.connectHost(*host, kConnectTimeoutMs);
}

// An answer: the address it names (from the step's argument), a byte for
// its port (see Network::controllerPorts), a byte for its controller (one of
// kControllers, or at 0x80 and above, the next 7 bytes), 24 bytes before the
// address fields, and a length byte with that many bytes after them.
QByteArray answer(std::uint8_t argument, Fuzz::Input &in, const Network &network)
{
    const quint32 ip = kAnswerAddresses[argument % std::size(kAnswerAddresses)];
    const quint16 port = network.controllerPorts[in.byte() % network.controllerPorts.size()];
    const std::uint8_t controller = in.byte();
    const QByteArray address = controller < 0x80 ? QByteArray::fromHex(kControllers[controller % std::size(kControllers)])
                                                 : in.bytes(7).leftJustified(7, '\0');
    QByteArray datagram = in.bytes(24).leftJustified(24, '\0');
    for (int shift : {24, 16, 8, 0})
        datagram.append(char(ip >> shift));
    datagram.append(char(port & 0xFF)).append(char(port >> 8));
    return datagram + address + in.counted();
}

void step(ProtocolCommonV2 &engine, Network &network, Fuzz::Input &in)
{
    const std::uint8_t control = in.byte();
    const std::uint8_t argument = control >> 3;
    switch (control & 0x07) {
    case 0: {
        const QByteArray datagram = answer(argument, in, network);
        const QHostAddress sender(QHostAddress::LocalHost);
        const auto accepted = Discovery::readAnswer(datagram, sender);
        Fuzz::require(!accepted || accepted->IP == u"127.0.0.1");
        engine.parse41CommandFrame(datagram, sender);
        break;
    }
    case 1: // start-up's heartbeat pass
        engine.sendF3CommandFrame();
        reconnectAll(engine);
        break;
    case 2: // quit, and the link starts again with the next answer
        engine.shutDown();
        break;
    case 3:
        network.clock.advance(qint64(argument) * kWaitStepMs);
        network.elapsed += qint64(argument) * kWaitStepMs;
        break;
    case 4:
        network.turn();
        break;
    case 5:
        reconnectAll(engine);
        break;
    case 6:
        engine.connectToKivoServer();
        break;
    case 7:
        network.keeps.dropAll();
        network.relay.dropAll();
        break;
    }
    for (const KivoWiFiHostPtr &host : std::as_const(engine.state().hostList))
        Fuzz::require(host->IP == u"127.0.0.1");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::initialize("fuzz_discovery");
    g_network = new Network;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Network &network = *g_network;
    SharedState &state = SharedState::shared();
    NotificationCenter &center = NotificationCenter::defaultCenter();
    {
        ProtocolCommonV2 engine(state, center);
        QObject supervision;
        center.observe(&supervision, Notification::kConnectTimeout, [&](const QVariantMap &) { reconnectAll(engine); });

        Fuzz::Input in(data, size);
        while (!in.atEnd())
            step(engine, network, in);
        // One entry per controller and per destination, however many answers
        // named them.
        std::set<QString> controllers;
        std::set<std::pair<QString, QString>> destinations;
        for (const KivoWiFiHostPtr &host : std::as_const(state.hostList)) {
            controllers.insert(host->MAC.toUpper());
            destinations.insert({host->IP, host->port});
        }
        const auto entries = std::size_t(state.hostList.size());
        Fuzz::require(controllers.size() == entries && destinations.size() == entries);
        engine.shutDown();
    }
    network.keeps.dropAll();
    network.relay.dropAll();
    network.turn();
    // However often connections were refused, dropped or asked for again, and
    // by however many entries, each destination was tried at most once per
    // interval of the reconnect limit in the time that passed.
    const qint64 attempts = network.elapsed / ConnectionPacer::kMinimumInterval + 1;
    for (Peer *peer : {&network.keeps, &network.drops, &network.relay}) {
        Fuzz::require(peer->accepted <= attempts);
        peer->accepted = 0;
    }
    network.elapsed = 0;
    return 0;
}
