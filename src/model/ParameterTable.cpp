/*
 * Loads the parameter descriptions from JSON into a list and an id-keyed map that hold the same
 * entries, and parses the small texts inside them. getStringWithinRange relies on leadingInteger
 * to read the value before each colon.
 */
#include "model/ParameterTable.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <limits>

const ParameterTable &ParameterTable::common()
{
    static const ParameterTable table = fromFile(kResource);
    return table;
}

ParameterTable ParameterTable::fromFile(const QString &path)
{
    ParameterTable table;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return table;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isArray())
        return table;
    for (const QJsonValue &value : document.array()) {
        if (!value.isObject())
            continue;
        const QVariantMap entry = value.toObject().toVariantMap();
        table.m_list.append(entry);
        const QString id = entry.value("id").toString();
        // QMap::insert would replace the earlier entry, so the check lets the first one win; the
        // list keeps both.
        if (!table.m_map.contains(id))
            table.m_map.insert(id, entry);
    }
    return table;
}

const QVariantMap *ParameterTable::entry(int id) const
{
    const auto it = m_map.constFind(QString::number(id));
    // The pointer refers into m_map, so it is valid only while this table exists unchanged.
    return it == m_map.cend() ? nullptr : &it.value();
}

QString getStringWithinRange(int value, const QString &range)
{
    const QStringList items = range.split(',');
    for (const QString &raw : items) {
        const QString item = raw.trimmed();
        const qsizetype colon = item.indexOf(':');
        if (colon < 0)
            continue;
        // For value 2, "1:a, 2:b" gives "b". A key without digits reads as 0, and further colons
        // stay in the label.
        if (leadingInteger(item.left(colon)) == value)
            return item.mid(colon + 1);
    }
    return {};
}

int leadingInteger(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == '-' || text.at(i) == '+')) {
        negative = text.at(i) == '-';
        ++i;
    }
    qint64 magnitude = 0;
    // One above the int maximum, so that the int minimum can still be reached after negation.
    // Capping at each digit also keeps the product within qint64 however long the text is.
    constexpr qint64 limit = qint64(std::numeric_limits<int>::max()) + 1;
    for (; i < text.size() && text.at(i) >= '0' && text.at(i) <= '9'; ++i)
        magnitude = std::min(limit, magnitude * 10 + (text.at(i).unicode() - '0'));
    const qint64 value = negative ? -magnitude : magnitude;
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
