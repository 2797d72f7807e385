#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// An answer on its way to whoever asked: it finishes once, answered, refused
// (the peer said no), or lost (the answer cannot come any more). The link's
// requests return one (LinkReply); a screen's wait follows one (ui::AnswerWait).
class Reply : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        Waiting,
        Answered,
        Refused,
        Aborted, // its connection closed or was replaced
        GivenUp, // no answer came in time
        NotSent, // nothing could go out
    };

    ~Reply() override;

    Outcome outcome() const { return m_outcome; }
    bool isFinished() const { return m_outcome != Outcome::Waiting; }
    bool isAnswered() const { return m_outcome == Outcome::Answered; }
    bool isRefused() const { return m_outcome == Outcome::Refused; }
    // Aborted, given up or not sent: no answer came and none will.
    bool isLost() const { return isFinished() && !isAnswered() && !isRefused(); }

    // Runs handler once, when the reply finishes, if context still exists
    // then; at once when it has finished already. Handlers run in the order
    // they were added.
    void onFinished(QObject *context, std::function<void(const Reply &)> handler);

protected:
    Reply() = default;
    void finish(Outcome outcome);

    // A reply made of parts (frames to several controllers, several writes).
    // It finishes once every part has ended, or at the first answer under
    // FirstAnswer: answered when some part (FirstAnswer) or every part
    // (EveryAnswer) was answered; else refused when a part was refused, else
    // lost as the latest part was lost; not sent when it had no part.
    enum class PartsRule { FirstAnswer, EveryAnswer };
    void setPartsRule(PartsRule rule) { m_partsRule = rule; }
    void partStarted() { ++m_openParts; }
    // No more parts will be added.
    void sealParts();
    // A part that ends after the reply has finished changes nothing.
    void partEnded(Outcome outcome);

private:
    void finishWhenPartsEnded();

    struct Handler
    {
        QPointer<QObject> context;
        std::function<void(const Reply &)> run;
    };

    Outcome m_outcome = Outcome::Waiting;
    std::vector<Handler> m_handlers;
    PartsRule m_partsRule = PartsRule::FirstAnswer;
    int m_openParts = 0;
    bool m_partsSealed = false;
    bool m_partAnswered = false;
    std::optional<Outcome> m_partFailure;
};

using ReplyPtr = std::shared_ptr<Reply>;
