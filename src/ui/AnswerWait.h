#pragma once

#include "platform/TimerService.h"
#include "ui/StatusOverlay.h"

#include <QString>

#include <functional>

class QObject;

namespace ui {

// One screen's wait for an answer: the busy overlay while the answer is
// awaited, a one-shot guard on the timer service, and the text that ends the
// wait ("OK", "连接超时." or another answer's text). A screen owns one and
// awaits one answer at a time: beginning again replaces the wait under way.
// A late answer still ends with its text (the screen decides whether to show
// it). While its screen is covered the wait never touches the overlay: the
// screen on top owns it. A wait ends only its own overlay: it dismisses what
// it showed and nothing shown since, and its texts never replace the busy
// state of another wait.
//
//     m_wait.begin({.onExpiry = [this] { showTheRecordAgain(); }});   // busy, 8.0 s guard
//     ... on the answer:  if (m_wait.isWaiting()) m_wait.succeed();    // "OK" for 1.0 s
class AnswerWait
{
public:
    static constexpr int kGuardMs = 8000;
    static constexpr int kTextShownMs = 1000;
    inline static const QString kSuccessText = QStringLiteral("OK");
    inline static const QString kTimeoutText = QStringLiteral("连接超时.");

    // What the overlay does when the guard fires.
    enum class Expiry {
        TimeoutText, // the timeout text ("连接超时.") for 1.0 s
        Dismiss,     // goes without a text
        Keep,        // stays as it is (the screen tries again)
    };

    struct Options
    {
        bool showsBusy = true; // false: the overlay stays as it is while waiting
        QString busyText;
        StatusOverlay::Mask mask = StatusOverlay::Mask::Clear;
        int guardMs = kGuardMs; // 0: no guard, the answer alone ends the wait
        Expiry expiry = Expiry::TimeoutText;
        QString timeoutText = kTimeoutText;
        std::function<void()> onExpiry; // after the overlay has changed
    };

    // The owner's death stops the guard.
    explicit AnswerWait(QObject *owner) : m_owner(owner) {}

    void begin(const Options &options);
    void begin() { begin(Options()); }
    bool isWaiting() const { return m_waiting; }

    // The wait ends with an answer's text (for 1.0 s unless told), or the overlay goes.
    void succeed(const QString &text = kSuccessText, int shownMs = kTextShownMs);
    void fail(const QString &text);
    void end();
    // The wait ends and leaves the overlay to whoever shows it now.
    void cancel();
    // The busy overlay of the wait under way again, where something else took the overlay meanwhile.
    void showBusyAgain();

    void setCovered(bool covered) { m_covered = covered; }
    bool isCovered() const { return m_covered; }

private:
    void stop();
    void expire();
    StatusOverlay *overlay() const;
    void showBusy(StatusOverlay &overlay);
    // The wait's ending text or dismissal, where the overlay is the wait's to end.
    void showText(StatusOverlay::Kind kind, const QString &text, int shownMs);
    void dismiss();

    QObject *m_owner;
    Timer m_guard;
    Options m_options;
    bool m_waiting = false;
    bool m_covered = false;
    quint64 m_shownState = 0; // the overlay's state this wait showed last
};

} // namespace ui
