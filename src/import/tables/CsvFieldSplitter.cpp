/*
 * Cuts one CSV line into fields in a single pass from left to right. split() looks past leading
 * blanks to decide whether a field is quoted, and leaves it to closingQuote() to find where a
 * quoted one ends.
 */
#include "import/tables/CsvFieldSplitter.h"

namespace {

const QChar quote(QLatin1Char('"'));
const QChar comma(QLatin1Char(','));

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

} // namespace

int CsvFieldSplitter::closingQuote(const QString& text, int from)
{
    const int n = text.size();
    for (int j = from; j < n; ++j) {
        if (text.at(j) != quote)
            continue;
        // In a""b", from index 0, the pair at 1 and 2 is skipped and 4 is returned.
        if (j + 1 < n && text.at(j + 1) == quote) {
            ++j;
            continue;
        }
        return j;
    }
    return -1;
}

QStringList CsvFieldSplitter::split(const QString& line, int maxFields, Fault* fault)
{
    QStringList fields;
    const int n = line.size();
    int i = 0;
    while (true) {
        QString field;
        // Blanks before an opening quote belong to the separator, as the
        // blanks after the closing quote do.
        int start = i;
        while (start < n && isBlank(line.at(start)))
            ++start;
        if (start < n && line.at(start) == quote) {
            i = start;
            const int close = closingQuote(line, i + 1);
            if (close < 0) {
                if (fault)
                    *fault = Fault::Unclosed;
                break;
            }
            field = line.mid(i + 1, close - i - 1);
            field.replace(QStringLiteral("\"\""), QStringLiteral("\""));
            i = close + 1;
            while (i < n && isBlank(line.at(i)))
                ++i;
            if (i < n && line.at(i) != comma) {
                if (fault)
                    *fault = Fault::TextAfterQuote;
                break;
            }
        } else {
            // Searches from `i`, not `start`, so an unquoted field keeps its leading blanks.
            int j = line.indexOf(comma, i);
            if (j < 0)
                j = n;
            field = line.mid(i, j - i);
            i = j;
        }
        fields.append(field);
        if (fields.size() > maxFields || i >= n)
            break;
        // After a trailing comma `i` equals `n`; the next pass then appends the empty last field
        // and stops.
        ++i; // past the comma
    }
    return fields;
}
