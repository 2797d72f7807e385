#pragma once

#include "link/LinkReply.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class LinkSocket;

// The answers the link is owed, per connection and function code, oldest
// first. Each frame sent for a reply owes one answer; an answer that arrives
// is given to the oldest entry of its connection and code that it can belong
// to: the same kind (the schedule frames' add or delete) and, where both name
// one, the same subject (the answering room or controller). Answers that
// name no subject (the relay's account answers) go strictly in the order of
// the requests.
//
// Requests whose answers name neither subject nor request (see serialises())
// go out one at a time per connection and code: a later one is held and
// written when the one before it has ended, so two answers can never be
// taken for each other's request.
//
// Nothing here writes, times or finishes anything: the engine sends what it
// is told to release, asks for the entries to give up, and ends the parts of
// the replies it takes out (an entry held or owed is one part of its reply).
class ReplyBook
{
public:
    // At most this many entries per connection and code: past it the oldest is given up.
    static constexpr std::size_t kMaxOwed = 8192;

    struct Held
    {
        LinkReplyPtr reply;
        QByteArray frame;
        int tag = 0;
        QString subject;
        int kind = 0;
    };

    // Answers of this function code name neither the request nor its subject.
    static bool serialises(std::uint8_t code);

    // The frame may go out now: nothing of its kind is owed on the connection
    // (or its code does not serialise). Otherwise it is held.
    bool mayWriteNow(const LinkSocket *connection, std::uint8_t code) const;
    // Both return the entry given up to make room, if any.
    LinkReplyPtr hold(const LinkSocket *connection, std::uint8_t code, Held held);
    // One frame of reply went out on connection: its answer is owed.
    LinkReplyPtr owe(const LinkReplyPtr &reply, const LinkSocket *connection, std::uint8_t code,
                     const QString &subject, int kind, qint64 sentAt);

    // The reply that the answer belongs to, taken out of the book; null when
    // nothing owed on that connection matches.
    LinkReplyPtr take(const LinkSocket *connection, std::uint8_t code, const QString &subject, int kind);

    // The next held frame of that connection and code, when it may go out now.
    std::optional<Held> release(const LinkSocket *connection, std::uint8_t code);

    // Everything owed or held on the connection, taken out (it closed or was replaced).
    std::vector<LinkReplyPtr> takeAll(const LinkSocket *connection);
    // Everything owed since before now - maxAgeMs, taken out, with the
    // connections and codes that may release a held frame now.
    struct Expired
    {
        std::vector<LinkReplyPtr> replies;
        std::vector<std::pair<const LinkSocket *, std::uint8_t>> freed;
    };
    Expired takeExpired(qint64 now, qint64 maxAgeMs);
    // When the oldest owed entry was sent; -1 when none is.
    qint64 oldest() const;

    bool owes(const LinkSocket *connection, std::uint8_t code) const;
    // The connection of the oldest entry of that code owed by subject (or
    // owed by any, for an empty subject); null when none.
    const LinkSocket *connectionOwing(std::uint8_t code, const QString &subject) const;
    std::size_t size() const;

private:
    struct Entry
    {
        LinkReplyPtr reply;
        QString subject;
        int kind = 0;
        qint64 sentAt = 0;
    };
    struct Line
    {
        std::deque<Entry> owed;
        std::deque<Held> held;
    };
    using Key = std::pair<const LinkSocket *, std::uint8_t>;

    std::map<Key, Line> m_lines;
};
