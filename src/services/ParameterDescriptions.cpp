/*
 * Looks up parameter descriptions in a table parsed from a JSON resource. The first call to find
 * loads the table, and later calls only read it.
 */
#include "services/ParameterDescriptions.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace ParameterDescriptions {

namespace {

constexpr int kIdBase = 5000;

QHash<int, ParameterDescription> load()
{
    QHash<int, ParameterDescription> table;
    QFile file(QStringLiteral(":/ControlParamsCommon.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("ControlParamsCommon: resource missing");
        return table;
    }
    const QJsonArray entries = QJsonDocument::fromJson(file.readAll()).array();
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        bool ok = false;
        // Ids are expected as JSON strings; an entry whose id is a JSON number or not numeric text
        // is skipped.
        const int id = entry.value("id").toString().toInt(&ok);
        if (!ok)
            continue;
        // If an id occurs twice, the later entry replaces the earlier one.
        table.insert(id, {entry.value("name_zh-cn").toString(), entry.value("value_type").toString(),
                          entry.value("range").toString(), entry.value("unit_zh-cn").toString()});
    }
    return table;
}

} // namespace

std::optional<ParameterDescription> find(int offset)
{
    // Initialised once per run, so after a failed load the table stays empty and every lookup
    // returns nullopt.
    static const QHash<int, ParameterDescription> table = load();
    const auto it = table.constFind(kIdBase + offset);
    if (it == table.cend())
        return std::nullopt;
    return *it;
}

} // namespace ParameterDescriptions
