#pragma once

#include "platform/Reply.h"
#include "platform/TimerService.h"
#include "ui/StatusOverlay.h"

#include <QString>

#include <functional>

class QObject;

namespace ui {

class ViewController;

// One screen's wait for an answer: the busy overlay while the answer is
// awaited, a one-shot guard on the timer service, and the text that ends the
// wait ("OK", "连接超时." or another answer's text). A screen owns one and
// awaits one answer at a time: beginning again replaces the wait under way.
// A wait ends only its own overlay: it dismisses what it showed and nothing
// shown since, and its texts never replace the busy state of another wait.
//
// Most waits are for the reply of a request (begin(reply, options)): the
// wait then ends by itself when that reply finishes while it waits, "OK" for
// an answer (or what onReply does), as the guard's expiry when the answer is
// lost (its connection went, or it was never sent). A refusal leaves the
// overlay to the text the link showed for it. The guard ends the wait, never
// the reply: what a late answer changes, the screen handles on the reply.
//
// The wait follows its screen: while the screen is not shown (another screen
// covers it, or it is leaving) it never touches the overlay, which belongs to
// the screen on top. A wait owned by something that is not a screen is never
// covered.
//
//     m_wait.begin(m_engine.send51CommandFrame(room, offset, bytes),
//                  {.onExpiry = [this] { showTheRecordAgain(); }});   // busy, 8.0 s guard, "OK"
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
        // The reply waited for was answered or refused while the wait was for
        // it; unset: "OK" for an answer, nothing for a refusal.
        std::function<void(const Reply &)> onReply;
    };

    // The screen's death stops the guard and every reply handler.
    explicit AnswerWait(const ViewController *screen);
    // A wait of a piece that is not a screen: never covered.
    explicit AnswerWait(QObject *owner);

    // A wait that the owner ends itself (a web call's completion, a report).
    void begin(const Options &options);
    void begin() { begin(Options()); }
    // A wait for reply.
    void begin(const ReplyPtr &reply, const Options &options);
    void begin(const ReplyPtr &reply) { begin(reply, Options()); }
    bool isWaiting() const { return m_waiting; }
    // The reply of the wait under way or the last one; null when it waits for none.
    const ReplyPtr &reply() const { return m_reply; }
    bool isWaitingFor(const Reply &reply) const { return m_waiting && m_reply.get() == &reply; }

    // The wait ends with an answer's text (for 1.0 s unless told), or the overlay goes.
    void succeed(const QString &text = kSuccessText, int shownMs = kTextShownMs);
    void fail(const QString &text);
    void end();
    // The wait ends and leaves the overlay to whoever shows it now.
    void cancel();
    // The busy overlay of the wait under way again, where something else took the overlay meanwhile.
    void showBusyAgain();

    // The screen is not shown: the wait leaves the overlay alone.
    bool isCovered() const;

private:
    void stop();
    void expire();
    void replyFinished(const Reply &reply);
    StatusOverlay *overlay() const;
    void showBusy(StatusOverlay &overlay);
    // The wait's ending text, where the overlay is the wait's to end.
    void showText(StatusOverlay::Kind kind, const QString &text, int shownMs);
    // Takes away what the wait showed, if it is still shown.
    void dismiss();

    QObject *m_owner;
    const ViewController *m_screen = nullptr;
    Timer m_guard;
    Options m_options;
    ReplyPtr m_reply;
    bool m_waiting = false;
    quint64 m_shownState = 0; // the overlay's state this wait showed last
};

} // namespace ui
