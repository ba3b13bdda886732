#pragma once

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

// The defaults that the meters of a CSV file get for the columns the file
// lacks. The preset of a meter's form gives its voltage, Kh, Kt, class and
// test amperes; every other default is the same for all forms.
class MeterFormDefaults
{
public:
    struct FormRow
    {
        QVector<int> forms; // ascending; forms whose defaults are all equal
        QStringList values; // one per entry of formKeys
    };

    // `forms`: the form numbers the file's meters were built with (repeats
    // allowed). `baseDefaulted`: some meter got no base from its row.
    static MeterFormDefaults build(const QStringList& header, const QVector<int>& forms, bool baseDefaulted);

    bool isEmpty() const { return formKeys.isEmpty() && common.isEmpty(); }

    QStringList formKeys;                    // absent columns the form decides, template order
    QVector<FormRow> rows;                   // by lowest form
    QVector<QPair<QString, QString>> common; // absent columns, (key, shown default)
};
