#pragma once

#include <QMap>
#include <QString>

namespace kelmremote {

// One database row: column name to the column's text.
using KeyValues = QMap<QString, QString>;

} // namespace kelmremote
