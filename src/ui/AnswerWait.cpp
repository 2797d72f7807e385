/*
 * Couples a waiting flag, a guard timer and the shared status overlay for one pending answer.
 * begin() arms them, and either the screen ends the wait with an answer or expire() does when the
 * guard fires. Each way out goes through stop() first, so isWaiting() is already false when the
 * overlay changes.
 */
#include "ui/AnswerWait.h"

namespace ui {

StatusOverlay *AnswerWait::overlay() const
{
    // Asked anew at each use: what counts is whether the screen is covered when the wait ends, not
    // when it began.
    return m_covered ? nullptr : &StatusOverlay::shared();
}

void AnswerWait::begin(const Options &options)
{
    m_options = options;
    m_waiting = true;
    if (options.showsBusy)
        if (StatusOverlay *o = overlay())
            o->showBusy(options.busyText, options.mask);
    // Without a guard time, a guard left from the wait before must be stopped, or it would end
    // this one.
    if (options.guardMs > 0)
        m_guard.singleShot(m_owner, options.guardMs, [this] { expire(); });
    else
        m_guard.stop();
}

void AnswerWait::expire()
{
    stop();
    if (StatusOverlay *o = overlay()) {
        switch (m_options.expiry) {
        case Expiry::TimeoutText: o->showError(m_options.timeoutText, kTextShownMs); break;
        case Expiry::Dismiss: o->dismiss(); break;
        case Expiry::Keep: break;
        }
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
    if (StatusOverlay *o = overlay())
        o->showSuccess(text, shownMs);
}

void AnswerWait::fail(const QString &text)
{
    stop();
    if (StatusOverlay *o = overlay())
        o->showError(text, kTextShownMs);
}

void AnswerWait::end()
{
    stop();
    if (StatusOverlay *o = overlay())
        o->dismiss();
}

void AnswerWait::cancel()
{
    stop();
}

} // namespace ui
