#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>

// The parameter description table ("ControlParamsCommon"): one entry per room
// parameter, each a map of texts ("id" = 5000 + offset, "addr", "value_type",
// "name_zh-cn", "range", "unit_zh-cn"). The earlier engine walks it as a list;
// the command-string codec looks entries up by their id text.
class ParameterTable
{
public:
    static constexpr const char *kResource = ":/ControlParamsCommon.json";

    // The compiled-in table, read once: resources do not change at run time.
    static const ParameterTable &common();
    // An empty table when the file is missing or is not a JSON array of objects.
    static ParameterTable fromFile(const QString &path);

    bool isEmpty() const { return m_list.isEmpty(); }
    const QList<QVariantMap> &list() const { return m_list; }
    // Keyed by the "id" text; where two entries share an id the first one counts,
    // as it does for a walk of the list.
    const QMap<QString, QVariantMap> &map() const { return m_map; }
    // The entry of a parameter id (5000 + offset), or nullptr.
    const QVariantMap *entry(int id) const;

private:
    QList<QVariantMap> m_list;
    QMap<QString, QVariantMap> m_map;
};

// The label of a value in a range text of items "value:label" separated by ","
// (white space around an item ignored), or the empty text.
QString getStringWithinRange(int value, const QString &range);

// The integer at the start of a text the way the peers' tools read numbers:
// leading white space, an optional sign, then decimal digits up to the first
// other character; no digits give 0, and values beyond int clamp to its limits.
int leadingInteger(const QString &text);
