#pragma once

#include "import/MeterFormRule.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class Meter;

// The meter columns shared by the meter and meter-site imports, in template
// order from meterSerialNumber to meterDefaultSequence.
class MeterCsvColumns
{
public:
    struct Column
    {
        QString key;
        QString shownDefault; // empty for the required columns
        std::function<void(Meter&, const QString&)> store; // null for meterForm and meterBase
        // The shown value where the form's preset gives it (voltage, Kh,
        // Kt, class, test amperes); null for the other columns.
        std::function<QString(const Meter&)> formValue = nullptr;
    };

    static const QVector<Column>& columns();
    static QStringList keys();
    // The (key, shown default) pairs of the optional columns absent from
    // the header, meterBase first.
    static QVector<QPair<QString, QString>> missingDefaults(const QStringList& header);
    // The form rule on the row's meterForm field (with its meterBase field
    // when the file has that column).
    static MeterFormRule formOf(const QStringList& header, const QStringList& fields);
    // Every present column but meterForm and meterBase.
    static void store(Meter& meter, const QStringList& header, const QStringList& fields);
};
