#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

// The columns of one row to be written and their values, in the order the
// record gives them. A value is a number or a text (see toDbValue).
class DbRowValues
{
public:
    void add(const QString& column, const QVariant& value)
    {
        columns.append(column);
        values.append(value);
    }
    int indexOf(const QString& column) const { return columns.indexOf(column); }

    QVector<QString> columns;
    QVector<QVariant> values;
};
