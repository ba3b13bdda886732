#pragma once

#include "app/KelmPreferences_1_0_3.h"
#include "import/MeterFormDefaults.h"
#include "records/Ct.h"
#include "records/EvseCharger.h"
#include "records/Meter.h"
#include "records/MeterStation.h"
#include "records/Vt.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

// What the CSV import page offers and shows: its kinds, the preview's
// captions and cells, and the report of defaulted columns.
class ImportPreview
{
public:
    // "---" then the kinds the supported families give, in a fixed order.
    static QStringList kinds(const KelmPreferences& prefs);
    // The captions of a kind; empty for any other text.
    static QStringList captions(const QString& kind, const KelmPreferences& prefs);

    static QStringList cells(const Meter& meter);
    static QStringList cells(const Ct& ct);
    static QStringList cells(const Vt& vt);
    static QStringList cells(const MeterStation& station);
    static QStringList cells(const EvseCharger& charger);

    // Rich text: "Some fields are not supplied, ..." and the key / default
    // pairs, two to a row.
    static QString defaultsReport(const QVector<QPair<QString, QString>>& defaulted);
    // The same for a meter file: one row per group of forms with the values
    // their preset gives, then the defaults every form gets.
    static QString defaultsReport(const MeterFormDefaults& defaults);
};
