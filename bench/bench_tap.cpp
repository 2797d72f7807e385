// A tap's path: with the room tab of 1,024 rooms loaded (see LoadedTab), the
// first room's control page open, and a controller connection to a peer on
// 127.0.0.1, each press of the temperature keys is timed from the expiry of
// the 0.5 s debounce timer to the moment the set frame (0x51) has been handed
// to the system, event loop turns included: a frame that waits behind a
// repaint counts the repaint. The timers run on the manual clock, so that the
// expiry is a call; the window is shown on the offscreen platform.

#include "LoadedTab.h"

#include "model/SharedState.h"
#include "platform/TimerService.h"
#include "rooms/RoomDetailViewController.h"
#include "rooms/RoomScrollViewController.h"
#include "ui/AnswerWait.h"
#include "ui/ImageButton.h"
#include "ui/NavigationController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kRooms = 1024;
constexpr int kTaps = 200;
constexpr double kGoalMs = 1.0;
constexpr int kDebounceMs = 500;

template <class Done>
bool turnUntil(Done done)
{
    QElapsedTimer limit;
    limit.start();
    while (!done()) {
        if (limit.elapsed() > 5000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values.at(std::size_t(p * double(values.size() - 1)));
}

} // namespace

int main(int argc, char **argv)
{
    bench::startHeadless();
    QApplication app(argc, argv);
    ManualClock clock;
    TimerService::setInstance(&clock);
    int status = 1;
    {
        bench::LoadedTab tab;
        RoomScrollViewController::registerScreens(ui::Storyboard::main());
        if (!tab.load(kRooms, 64)) {
            std::printf("tap: the installation did not load\n");
            return 1;
        }
        // The first controller's connection, to a peer that takes the frames.
        QTcpServer peerServer;
        peerServer.listen(QHostAddress::LocalHost, 0);
        const std::shared_ptr<LinkSocket> &socket = tab.socketOf(0);
        socket->connectToHost(QStringLiteral("127.0.0.1"), peerServer.serverPort());
        if (!turnUntil([&] { return socket->isConnected() && peerServer.hasPendingConnections(); })) {
            std::printf("tap: no connection to the peer\n");
            return 1;
        }
        std::unique_ptr<QTcpSocket> peer(peerServer.nextPendingConnection());

        // The first room's control page, as a tap on its tile opens it.
        tab.tab().launcherViewItemSelected(tab.tab().launcherView()->pages().first().first());
        bench::endTurn();
        auto *pager = qobject_cast<RoomScrollViewController *>(tab.tab().navigationController()->topViewController());
        RoomDetailViewController *page = pager ? pager->currentRoomDetailVC() : nullptr;
        auto *up = page ? page->view()->findChild<ui::ImageButton *>(QStringLiteral("btn_addTemp")) : nullptr;
        auto *down = page ? page->view()->findChild<ui::ImageButton *>(QStringLiteral("btn_subTemp")) : nullptr;
        if (!up || !down) {
            std::printf("tap: the room's control page did not open\n");
            return 1;
        }
        bench::endTurn();

        std::vector<double> ms;
        qint64 received = 0;
        for (int i = 0; i < kTaps; ++i) {
            (i % 2 ? down : up)->click();
            bench::endTurn(); // the press shows its new temperature
            QElapsedTimer timer;
            timer.start();
            clock.advance(kDebounceMs);
            const bool sent = turnUntil([&] { return socket->bytesToWrite() == 0; });
            ms.push_back(double(timer.nsecsElapsed()) / 1e6);
            // The turns above may have read the peer's side already.
            if (!sent || (peer->bytesAvailable() == 0 && !peer->waitForReadyRead(5000)))
                break;
            received += peer->readAll().size();
            // No answer comes: the guard ends the wait, and its text goes.
            clock.advance(ui::AnswerWait::kGuardMs + ui::AnswerWait::kTextShownMs);
            bench::endTurn();
        }
        if (int(ms.size()) == kTaps && received > 0) {
            const double median = percentile(ms, 0.5);
            const double p90 = percentile(ms, 0.9);
            const double worst = percentile(ms, 1.0);
            std::printf("tap: %d taps, %d rooms loaded, debounce expiry to the frame on the socket: median %.3f ms,"
                        " 90th percentile %.3f ms, worst %.3f ms (%lld bytes sent)\n",
                        kTaps, kRooms, median, p90, worst, static_cast<long long>(received));
            std::printf("goal: a tap's frame on the socket within %.1f ms (90th percentile): %s\n", kGoalMs,
                        bench::verdict(p90 <= kGoalMs));
            status = 0;
        } else {
            std::printf("tap: a frame did not reach the peer\n");
        }
    }
    TimerService::setInstance(nullptr);
    return status;
}
