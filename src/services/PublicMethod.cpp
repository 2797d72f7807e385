/*
 * Checks whole texts against fixed patterns for names and IPv4 addresses.
 */
#include "services/PublicMethod.h"

#include <QRegularExpression>

namespace PublicMethod {
namespace {

bool matchesWhole(const QString &pattern, const QString &text)
{
    // Anchoring makes the entire text match, not just a part of it.
    const QRegularExpression expression(QRegularExpression::anchoredPattern(pattern));
    return expression.match(text).hasMatch();
}

} // namespace

bool validateString(const QString &text)
{
    return matchesWhole(QStringLiteral(R"([a-zA-Z0-9_\x{4E00}-\x{9FA5}]+)"), text);
}

bool validateIPString(const QString &text)
{
    // Each number runs from 0 to 255: "256" fails, "007" passes.
    return matchesWhole(QStringLiteral(R"(((2[0-4]\d|25[0-5]|[01]?\d\d?)\.){3}(2[0-4]\d|25[0-5]|[01]?\d\d?))"), text);
}

} // namespace PublicMethod
