#pragma once

#include <QString>

#include <optional>

// The parameter descriptions of the resource "ControlParamsCommon": display
// name, value type ("bool", "int" or "float"), the labels of an "int" and the
// unit of a "float", by parameter offset.
struct ParameterDescription
{
    QString name;
    QString valueType;
    QString range; // "value:label,value:label"
    QString unit;
};

namespace ParameterDescriptions {

// The entry under the id 5000 + offset, read once from the resource.
std::optional<ParameterDescription> find(int offset);

} // namespace ParameterDescriptions
