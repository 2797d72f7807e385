#include "link/LinkReply.h"

LinkReply::LinkReply(std::uint8_t functionCode) : m_functionCode(functionCode)
{
}

LinkReply::~LinkReply() = default;

void LinkReply::onFinished(QObject *context, std::function<void(const LinkReply &)> handler)
{
    Reply::onFinished(context, [handler = std::move(handler)](const Reply &reply) {
        handler(static_cast<const LinkReply &>(reply));
    });
}

void LinkReply::seal()
{
    m_sealed = true;
    concludeWhenDone();
}

void LinkReply::partEnded(Outcome outcome, const QVariant &answer, int resultCode)
{
    if (m_outstanding > 0)
        --m_outstanding;
    if (isFinished())
        return; // another controller's answer, after the first: taken, nothing more to tell
    if (outcome == Outcome::Answered) {
        conclude(outcome, answer, resultCode);
        return;
    }
    if (outcome == Outcome::Refused) {
        m_refused = true;
        m_refusal = answer;
        m_refusalCode = resultCode;
    } else {
        m_lostAs = outcome;
    }
    concludeWhenDone();
}

void LinkReply::concludeWhenDone()
{
    if (!m_sealed || m_outstanding > 0 || isFinished())
        return;
    if (m_refused)
        conclude(Outcome::Refused, m_refusal, m_refusalCode);
    else
        conclude(m_lostAs, {}, -1);
}

void LinkReply::conclude(Outcome outcome, const QVariant &answer, int resultCode)
{
    m_answer = answer;
    m_resultCode = resultCode;
    finish(outcome);
}
