#include "import/tables/CsvFieldSplitter.h"

QStringList CsvFieldSplitter::split(const QString& line, int maxFields, bool* unterminated)
{
    QStringList fields;
    const int n = line.size();
    const QChar quote(QLatin1Char('"'));
    const QChar comma(QLatin1Char(','));
    int i = 0;
    while (true) {
        QString field;
        if (i < n && line.at(i) == quote) {
            int j = i + 1;
            bool closed = false;
            while (j < n) {
                if (line.at(j) == quote) {
                    if (j + 1 < n && line.at(j + 1) == quote) {
                        field += quote;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                field += line.at(j);
                ++j;
            }
            // An unterminated quote reads as an empty field.
            if (!closed) {
                if (unterminated)
                    *unterminated = true;
                field.clear();
                j = i + 1;
            }
            i = j;
        } else {
            int j = i;
            while (j < n && line.at(j) != comma && line.at(j) != quote)
                ++j;
            field = line.mid(i, j - i);
            i = j;
        }
        fields.append(field);
        if (fields.size() > maxFields)
            break;
        while (i < n && line.at(i) != comma)
            ++i;
        if (i >= n)
            break;
        ++i; // past the comma
    }
    return fields;
}
