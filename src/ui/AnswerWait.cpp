#include "ui/AnswerWait.h"

#include "ui/ViewController.h"

namespace ui {

AnswerWait::AnswerWait(const ViewController *screen)
    : m_owner(const_cast<ViewController *>(screen)), m_screen(screen)
{
}

AnswerWait::AnswerWait(QObject *owner) : m_owner(owner)
{
}

bool AnswerWait::isCovered() const
{
    return m_screen && !m_screen->isShown();
}

StatusOverlay *AnswerWait::overlay() const
{
    return isCovered() ? nullptr : &StatusOverlay::shared();
}

void AnswerWait::begin(const ReplyPtr &reply, const Options &options)
{
    begin(options);
    m_reply = reply;
    if (reply)
        reply->onFinished(m_owner, [this](const Reply &finished) { replyFinished(finished); });
}

void AnswerWait::replyFinished(const Reply &reply)
{
    if (!isWaitingFor(reply))
        return; // a wait that ended, or another that began since
    if (reply.isLost()) {
        expire();
        return;
    }
    if (m_options.onReply) {
        // The handler may end the wait, go on waiting or begin another.
        const auto onReply = m_options.onReply;
        onReply(reply);
        return;
    }
    if (reply.isAnswered())
        succeed();
    else
        cancel(); // the link has shown why it was refused
}

void AnswerWait::showBusy(StatusOverlay &overlay)
{
    overlay.showBusy(m_options.busyText, m_options.mask);
    m_shownState = overlay.stateId();
}

void AnswerWait::showText(StatusOverlay::Kind kind, const QString &text, int shownMs)
{
    StatusOverlay *o = overlay();
    // Another wait's busy state stays until that wait ends it.
    if (!o || (o->kind() == StatusOverlay::Kind::Busy && o->stateId() != m_shownState))
        return;
    if (kind == StatusOverlay::Kind::Success)
        o->showSuccess(text, shownMs);
    else
        o->showError(text, shownMs);
    m_shownState = o->stateId();
}

void AnswerWait::dismiss()
{
    // Also from a screen that is leaving or covered: what the wait showed is
    // its own to take away, and nothing shown since is.
    StatusOverlay &o = StatusOverlay::shared();
    if (o.isShown() && o.stateId() == m_shownState)
        o.dismiss();
}

void AnswerWait::begin(const Options &options)
{
    m_options = options;
    m_reply.reset();
    m_waiting = true;
    if (options.showsBusy)
        if (StatusOverlay *o = overlay())
            showBusy(*o);
    if (options.guardMs > 0)
        m_guard.singleShot(m_owner, options.guardMs, [this] { expire(); });
    else
        m_guard.stop();
}

void AnswerWait::showBusyAgain()
{
    if (!m_waiting || !m_options.showsBusy)
        return;
    if (StatusOverlay *o = overlay(); o && !(o->isShown() && o->stateId() == m_shownState))
        showBusy(*o);
}

void AnswerWait::expire()
{
    stop();
    switch (m_options.expiry) {
    case Expiry::TimeoutText: showText(StatusOverlay::Kind::Error, m_options.timeoutText, kTextShownMs); break;
    case Expiry::Dismiss: dismiss(); break;
    case Expiry::Keep: break;
    }
    // Taken out first: the handler may begin the next wait.
    if (const auto then = std::exchange(m_options.onExpiry, nullptr))
        then();
}

void AnswerWait::stop()
{
    m_guard.stop();
    m_waiting = false;
}

void AnswerWait::succeed(const QString &text, int shownMs)
{
    stop();
    showText(StatusOverlay::Kind::Success, text, shownMs);
}

void AnswerWait::fail(const QString &text)
{
    stop();
    showText(StatusOverlay::Kind::Error, text, kTextShownMs);
}

void AnswerWait::end()
{
    stop();
    dismiss();
}

void AnswerWait::cancel()
{
    stop();
}

} // namespace ui
