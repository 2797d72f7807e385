#pragma once

#include "platform/Reply.h"

#include <QMetaType>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// The reply to one request of the link: what a send returns when someone
// may wait for the answer. The engine gives each answer that arrives to the
// oldest reply it can belong to on the connection it came from (see
// ReplyBook), so an answer is never taken for a later request, whoever waits.
//
// A reply finishes once: with its answer, with a refusal (the peer answered
// with a result code other than success), aborted when its connection closed
// or was replaced, given up kGiveUpMs after it was sent, or at once as not
// sent when no frame could go out. A request to several controllers (a group
// command, a device-list request) is one reply: it is answered by the first
// controller that accepts, and refused or lost only when every controller has
// refused or gone; the answers of the others are still taken by it, never by
// a later request. A deletion of a schedule's records is answered only when
// every record's deletion was.
//
//     const LinkReplyPtr reply = engine.send0BCommandFrame(user, digest, mac);
//     reply->onFinished(this, [this, mac](const LinkReply &r) {
//         if (r.isAnswered()) markBound(mac);
//     });
//
// A screen's guard ends the screen's wait, never the reply: an answer that
// comes after it still finishes the reply it belongs to.
class LinkReply : public Reply
{
    Q_OBJECT
public:
    static constexpr int kGiveUpMs = 60000;

    explicit LinkReply(std::uint8_t functionCode);
    ~LinkReply() override;

    std::uint8_t functionCode() const { return m_functionCode; }
    // The result byte of the answer (0 when it accepts), -1 when it carries none.
    int resultCode() const;

    // The typed payload of the answer or refusal (see LinkAnswers), when it carries one.
    template <class Answer>
    std::optional<Answer> answer() const
    {
        const QVariant &payload = finalPayload();
        if (payload.metaType() != QMetaType::fromType<Answer>())
            return std::nullopt;
        return payload.value<Answer>();
    }

    using Reply::onFinished;
    void onFinished(QObject *context, std::function<void(const LinkReply &)> handler);

private:
    friend class ProtocolCommonV2;

    // One more frame of the request went out (or is held to go out); its answer is owed.
    void partSent() { partStarted(); }
    // No more frames will be added: a reply with none finishes as not sent.
    void seal() { sealParts(); }
    // Answered only once every frame's answer has accepted.
    void answerWhenEveryPartIs() { setPartsRule(PartsRule::EveryAnswer); }
    // One part ended, with the payload and result byte of its answer or refusal.
    void partEnded(Outcome outcome, const QVariant &answer = {}, int resultCode = -1);
    // The answer's payload when answered, the refusal's when refused, else none.
    const QVariant &finalPayload() const;

    const std::uint8_t m_functionCode;
    // Of the latest part answered, and of the latest part refused.
    QVariant m_answer;
    int m_answerCode = -1;
    QVariant m_refusal;
    int m_refusalCode = -1;
};

using LinkReplyPtr = std::shared_ptr<LinkReply>;
