#pragma once

#include "records/KeyValues.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The rows of a saved query's run as a CSV file: a header line of the column
// names, then one line per row in column order, each ended by a line feed,
// in UTF-8. A value holding a comma, a quote or a line break is quoted, its
// quotes doubled; other values are written as they are.
class QueryResultCsv
{
public:
    QueryResultCsv() = delete;

    static QString field(const QString& value);
    static QByteArray toCsv(const QStringList& columns, const KeyValueArray& rows);

    // Replaces the file at filePath atomically: on any failure the file keeps
    // its old contents and `error` receives the reason. No rows, or columns
    // that differ in number from the first row's keys, write nothing.
    static bool write(const QString& filePath, const QStringList& columns, const KeyValueArray& rows,
                      QString* error = nullptr);
};
