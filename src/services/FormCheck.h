#pragma once

#include <QString>

#include <initializer_list>

// The check of a form: its rules in the order the form checks them, each a
// condition that fails and the text shown when it does; the first failure
// is the one reported.
//     const QString failure = FormCheck::firstFailure({
//         {name.isEmpty(), "请输入用户名"},
//         {FormCheck::outside(name, 2, 10), "用户名请输入2~10个字符"}});
namespace FormCheck {

struct Rule
{
    bool fails;
    const char *text; // UTF-8
};

// The text of the first rule that fails; empty when every rule passes.
QString firstFailure(std::initializer_list<Rule> rules);

// A length outside min..max, counting the characters as typed.
inline bool outside(const QString &text, int min, int max)
{
    return text.size() < min || text.size() > max;
}

// Any character outside ASCII, in a text that goes to a controller as ASCII
// (the set-up's network name and password): the link's own rule.
bool notAscii(const QString &text);

} // namespace FormCheck
