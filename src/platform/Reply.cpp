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
    emit finished();
}
