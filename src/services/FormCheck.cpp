/*
 * Reports only the earliest failing rule in list order; every condition was already evaluated when
 * the list was built.
 */
#include "services/FormCheck.h"

#include "frames/WireText.h"

namespace FormCheck {

QString firstFailure(std::initializer_list<Rule> rules)
{
    for (const Rule &rule : rules)
        if (rule.fails)
            return QString::fromUtf8(rule.text);
    return {};
}

bool notAscii(const QString &text)
{
    return !WireText::ascii(text);
}

} // namespace FormCheck
