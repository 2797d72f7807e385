/*
 * Keeps the latest answered part and the latest refused part of a request apart, because the
 * outcome of the whole reply is settled in the base class. partEnded() stores the payload before
 * it passes the outcome on, so the values are in place when the reply finishes.
 */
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

void LinkReply::partEnded(Outcome outcome, const QVariant &answer, int resultCode)
{
    // Another controller's answer, after the reply finished: taken, nothing more to tell.
    if (!isFinished()) {
        if (outcome == Outcome::Answered) {
            m_answer = answer;
            m_answerCode = resultCode;
        } else if (outcome == Outcome::Refused) {
            m_refusal = answer;
            m_refusalCode = resultCode;
        }
    }
    Reply::partEnded(outcome);
}

int LinkReply::resultCode() const
{
    if (isAnswered())
        return m_answerCode;
    // -1 also stands for a reply that is unfinished, aborted or given up.
    return isRefused() ? m_refusalCode : -1;
}

const QVariant &LinkReply::finalPayload() const
{
    static const QVariant none;
    if (isAnswered())
        return m_answer;
    return isRefused() ? m_refusal : none;
}
