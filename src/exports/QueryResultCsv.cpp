#include "exports/QueryResultCsv.h"

#include "core/AtomicFileWrite.h"

QString QueryResultCsv::field(const QString& value)
{
    const bool quote = value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('"'))
                       || value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'));
    if (!quote)
        return value;
    QString quoted = value;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray QueryResultCsv::toCsv(const QStringList& columns, const KeyValueArray& rows)
{
    QStringList line;
    line.reserve(columns.size());
    for (const QString& column : columns)
        line.append(field(column));
    QString text = line.join(QLatin1Char(',')) + QLatin1Char('\n');
    for (const KeyValues& row : rows) {
        line.clear();
        for (const QString& column : columns)
            line.append(field(row.value(column)));
        text += line.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return text.toUtf8();
}

bool QueryResultCsv::write(const QString& filePath, const QStringList& columns, const KeyValueArray& rows,
                           QString* error)
{
    if (rows.isEmpty()) {
        if (error)
            *error = QStringLiteral("Result buffer is empty");
        return false;
    }
    if (columns.size() != rows.first().size()) {
        if (error)
            *error = QStringLiteral("Field list not consistent with result fields");
        return false;
    }
    QString reason;
    if (!writeFileAtomically(filePath, toCsv(columns, rows), &reason)) {
        if (error)
            *error = QStringLiteral("Failed to write data to file! ") + reason;
        return false;
    }
    return true;
}
