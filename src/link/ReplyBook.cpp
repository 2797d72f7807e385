#include "link/ReplyBook.h"

#include <algorithm>

namespace {

bool sameSubject(const QString &owed, const QString &answered)
{
    return owed.isEmpty() || answered.isEmpty() || owed.compare(answered, Qt::CaseInsensitive) == 0;
}

} // namespace

bool ReplyBook::serialises(std::uint8_t code)
{
    // Registration, password, binding, unbinding, the user of a controller
    // and the user name: each answer tells of one request's own content; a
    // room's deletion names its controller but not the room. The login
    // (0x01) and the account's controllers (0x0E) answer alike for every
    // request of theirs, so they may overlap.
    switch (code) {
    case 0x02:
    case 0x09:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x0F:
    case 0x7E:
        return true;
    default:
        return false;
    }
}

bool ReplyBook::mayWriteNow(const LinkSocket *connection, std::uint8_t code) const
{
    if (!serialises(code))
        return true;
    const auto it = m_lines.find({connection, code});
    return it == m_lines.end() || (it->second.owed.empty() && it->second.held.empty());
}

LinkReplyPtr ReplyBook::hold(const LinkSocket *connection, std::uint8_t code, Held held)
{
    std::deque<Held> &line = m_lines[{connection, code}].held;
    LinkReplyPtr evicted;
    if (line.size() >= kMaxOwed) {
        evicted = line.front().reply;
        line.pop_front();
    }
    line.push_back(std::move(held));
    return evicted;
}

LinkReplyPtr ReplyBook::owe(const LinkReplyPtr &reply, const LinkSocket *connection, std::uint8_t code,
                            const QString &subject, int kind, qint64 sentAt)
{
    std::deque<Entry> &line = m_lines[{connection, code}].owed;
    LinkReplyPtr evicted;
    if (line.size() >= kMaxOwed) {
        evicted = line.front().reply;
        line.pop_front();
    }
    line.push_back({reply, subject, kind, sentAt});
    return evicted;
}

LinkReplyPtr ReplyBook::take(const LinkSocket *connection, std::uint8_t code, const QString &subject, int kind)
{
    const auto it = m_lines.find({connection, code});
    if (it == m_lines.end())
        return nullptr;
    std::deque<Entry> &line = it->second.owed;
    const auto match = std::find_if(line.begin(), line.end(), [&](const Entry &entry) {
        return entry.kind == kind && sameSubject(entry.subject, subject);
    });
    if (match == line.end())
        return nullptr;
    LinkReplyPtr reply = match->reply;
    line.erase(match);
    if (line.empty() && it->second.held.empty())
        m_lines.erase(it);
    return reply;
}

std::optional<ReplyBook::Held> ReplyBook::release(const LinkSocket *connection, std::uint8_t code)
{
    const auto it = m_lines.find({connection, code});
    if (it == m_lines.end() || !it->second.owed.empty() || it->second.held.empty())
        return std::nullopt;
    Held next = std::move(it->second.held.front());
    it->second.held.pop_front();
    if (it->second.held.empty())
        m_lines.erase(it);
    return next;
}

std::vector<LinkReplyPtr> ReplyBook::takeAll(const LinkSocket *connection)
{
    std::vector<LinkReplyPtr> taken;
    for (auto it = m_lines.begin(); it != m_lines.end();) {
        if (it->first.first != connection) {
            ++it;
            continue;
        }
        for (const Entry &entry : it->second.owed)
            taken.push_back(entry.reply);
        for (const Held &held : it->second.held)
            taken.push_back(held.reply);
        it = m_lines.erase(it);
    }
    return taken;
}

ReplyBook::Expired ReplyBook::takeExpired(qint64 now, qint64 maxAgeMs)
{
    Expired expired;
    const qint64 limit = now - maxAgeMs;
    for (auto it = m_lines.begin(); it != m_lines.end();) {
        Line &line = it->second;
        const std::size_t owedBefore = line.owed.size();
        // Entries are kept in the order they were sent: the old ones lead.
        // Held frames wait for the entry before them, not for the clock.
        while (!line.owed.empty() && line.owed.front().sentAt <= limit) {
            expired.replies.push_back(line.owed.front().reply);
            line.owed.pop_front();
        }
        if (line.owed.size() < owedBefore && line.owed.empty() && !line.held.empty())
            expired.freed.push_back(it->first);
        if (line.owed.empty() && line.held.empty())
            it = m_lines.erase(it);
        else
            ++it;
    }
    return expired;
}

qint64 ReplyBook::oldest() const
{
    qint64 oldest = -1;
    const auto consider = [&](qint64 at) {
        if (oldest < 0 || at < oldest)
            oldest = at;
    };
    for (const auto &[key, line] : m_lines) {
        if (!line.owed.empty())
            consider(line.owed.front().sentAt);
    }
    return oldest;
}

bool ReplyBook::owes(const LinkSocket *connection, std::uint8_t code) const
{
    const auto it = m_lines.find({connection, code});
    return it != m_lines.end() && !it->second.owed.empty();
}

const LinkSocket *ReplyBook::connectionOwing(std::uint8_t code, const QString &subject) const
{
    const LinkSocket *found = nullptr;
    qint64 foundAt = 0;
    for (const auto &[key, line] : m_lines) {
        if (key.second != code)
            continue;
        for (const Entry &entry : line.owed) {
            if (!sameSubject(entry.subject, subject))
                continue;
            if (!found || entry.sentAt < foundAt) {
                found = key.first;
                foundAt = entry.sentAt;
            }
            break;
        }
    }
    return found;
}

std::size_t ReplyBook::size() const
{
    std::size_t n = 0;
    for (const auto &[key, line] : m_lines)
        n += line.owed.size() + line.held.size();
    return n;
}
