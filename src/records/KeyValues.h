#pragma once

#include <QMap>
#include <QString>
#include <QVector>

// One database row: column name to raw text (the database binds each value
// as a parameter, so texts are never quoted). A NULL column reads as "".
using KeyValues = QMap<QString, QString>;
using KeyValueArray = QVector<KeyValues>;
