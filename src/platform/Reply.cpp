/*
 * Keeps handlers until finish() records the first outcome, then runs them in order, skipping those
 * whose context is gone. A reply made of parts gets to finish() through partEnded() or
 * sealParts().
 */
#include "platform/Reply.h"

#include <utility>

Reply::~Reply() = default;

void Reply::onFinished(QObject *context, std::function<void(const Reply &)> handler)
{
    if (isFinished()) {
        if (context)
            handler(*this);
        return;
    }
    m_handlers.push_back({context, std::move(handler)});
}

void Reply::finish(Outcome outcome)
{
    if (isFinished())
        return;
    m_outcome = outcome;
    // A handler may drop another owner of this reply or add handlers: the
    // caller keeps the reply alive while it finishes.
    const auto handlers = std::exchange(m_handlers, {});
    for (const Handler &handler : handlers)
        if (handler.context)
            handler.run(*this);
}

void Reply::sealParts()
{
    // Until this is set, a count of zero open parts may just mean that the next part has not
    // started yet.
    m_partsSealed = true;
    finishWhenPartsEnded();
}

void Reply::partEnded(Outcome outcome)
{
    if (m_openParts > 0)
        --m_openParts;
    if (isFinished())
        return;
    if (outcome == Outcome::Answered) {
        m_partAnswered = true;
        if (m_partsRule == PartsRule::FirstAnswer) {
            finish(Outcome::Answered);
            return;
        }
    } else if (m_partFailure != Outcome::Refused) {
        m_partFailure = outcome; // a refusal outweighs a loss
    }
    finishWhenPartsEnded();
}

void Reply::finishWhenPartsEnded()
{
    if (!m_partsSealed || m_openParts > 0 || isFinished())
        return;
    // Under EveryAnswer, parts that end Answered, Refused and Aborted give Refused: the later loss
    // does not replace the refusal, and m_partAnswered is not consulted.
    if (m_partFailure)
        finish(*m_partFailure);
    else
        finish(m_partAnswered ? Outcome::Answered : Outcome::NotSent);
}
