#include "frames/WireText.h"

namespace WireText {

QByteArray utf16BigEndian(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (QChar ch : text) {
        const char16_t unit = ch.unicode();
        out.append(char(unit >> 8)).append(char(unit & 0xFF));
    }
    return out;
}

QString fromUtf16(const QByteArray &bytes)
{
    bool littleEndian = false;
    qsizetype start = 0;
    if (bytes.size() >= 2) {
        const auto first = quint8(bytes.at(0));
        const auto second = quint8(bytes.at(1));
        if (first == 0xFF && second == 0xFE) {
            littleEndian = true;
            start = 2;
        } else if (first == 0xFE && second == 0xFF) {
            start = 2;
        }
    }
    QString text;
    text.reserve((bytes.size() - start) / 2);
    for (qsizetype i = start; i + 1 < bytes.size(); i += 2) {
        const auto a = quint8(bytes.at(i));
        const auto b = quint8(bytes.at(i + 1));
        text.append(QChar(char16_t(littleEndian ? (b << 8) | a : (a << 8) | b)));
    }
    return text;
}

std::optional<QByteArray> lengthPrefixedUtf16(const QString &text)
{
    const QByteArray encoded = utf16BigEndian(text);
    if (encoded.size() > 255)
        return std::nullopt;
    return QByteArray(1, char(encoded.size())) + encoded;
}

std::optional<QByteArray> ascii(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text) {
        if (ch.unicode() > 0x7F)
            return std::nullopt;
        out.append(char(ch.unicode()));
    }
    return out;
}

} // namespace WireText
