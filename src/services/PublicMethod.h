#pragma once

#include <QString>

// Validators of user input; each answers true only when the whole text matches.
namespace PublicMethod {

// One or more ASCII letters, digits, underscores or CJK characters U+4E00 to U+9FA5 (scene names).
bool validateString(const QString &text);
// Four decimal numbers 0 to 255 joined by dots, leading zeros allowed up to three digits.
bool validateIPString(const QString &text);

} // namespace PublicMethod
