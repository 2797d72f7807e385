#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Texts as the peers carry them.
namespace WireText {

// UTF-16 big-endian, no byte-order mark.
QByteArray utf16BigEndian(const QString &text);

// UTF-16 whose leading byte-order mark (FE FF or FF FE) decides the byte
// order, big-endian without one; a last odd byte is dropped.
QString fromUtf16(const QByteArray &bytes);

// A relay text field: one byte giving the byte count, then UTF-16 big-endian.
// Refused when the text does not fit the count byte.
std::optional<QByteArray> lengthPrefixedUtf16(const QString &text);

// Plain ASCII; refused when any character is outside it.
std::optional<QByteArray> ascii(const QString &text);

} // namespace WireText
