#pragma once

#include <QString>
#include <QStringList>

#include <limits>

// Splits one CSV data line into fields, as spreadsheets write them. A field
// that begins with a double quote, after blanks or not, runs to the closing
// quote, commas included, and "" inside it is one quote; blanks before the
// opening and after the closing quote are dropped, other text after it is a
// fault. An unquoted field runs to the
// next comma, a double quote in it being a character like any other.
// Nothing else is trimmed. A leading comma gives an empty first field and a
// trailing comma an empty last field.
class CsvFieldSplitter
{
public:
    enum class Fault
    {
        None,
        // A quoted field not closed on the line; it may close on a later one.
        Unclosed,
        // Text other than blanks between a closing quote and the next comma.
        TextAfterQuote,
    };

    // Stops after maxFields + 1 fields: a line with more than maxFields
    // gives that many, and the rest of it is never split. At a fault the
    // split stops and `fault` is set when given.
    static QStringList split(const QString& line, int maxFields = std::numeric_limits<int>::max() - 1,
                             Fault* fault = nullptr);
    // Where the quoted field whose text starts at `from` closes: the index
    // of its closing quote, or -1 when it does not close in `text`.
    static int closingQuote(const QString& text, int from);
};
