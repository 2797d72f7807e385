/*
 * Scans rules whose conditions were all evaluated before the call, even after a failure.
 */
#include "services/FormCheck.h"

namespace FormCheck {

QString firstFailure(std::initializer_list<Rule> rules)
{
    for (const Rule &rule : rules)
        if (rule.fails)
            return QString::fromUtf8(rule.text);
    return {};
}

} // namespace FormCheck
