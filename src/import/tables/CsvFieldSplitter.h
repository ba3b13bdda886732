#pragma once

#include <QString>
#include <QStringList>

#include <limits>

// Splits one CSV data line into fields. A field that begins with a double
// quote runs to the closing quote, commas included, and "" inside it is one
// quote; text after the closing quote up to the next comma is dropped. An
// unquoted field runs to the next comma; from a double quote in it up to
// the next comma is dropped. Nothing is trimmed. A leading comma gives an
// empty first field and a trailing comma an empty last field.
class CsvFieldSplitter
{
public:
    // Stops after maxFields + 1 fields: a line with more than maxFields
    // gives that many, and the rest of it is never split. A quote never
    // closed reads as an empty field and sets `unterminated` when given.
    static QStringList split(const QString& line, int maxFields = std::numeric_limits<int>::max() - 1,
                             bool* unterminated = nullptr);
};
