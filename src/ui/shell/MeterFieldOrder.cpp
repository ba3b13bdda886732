#include "ui/shell/MeterFieldOrder.h"

#include "app/PreferenceTables.h"

MeterFieldOrder::MeterFieldOrder(const KelmPreferences& prefs)
{
    for (const QString& defaultLabel : prefs.meterWidgetsOrder)
        all.append(Field{prefs.nomenclatureFor(defaultLabel), defaultLabel});
}

QVector<MeterFieldOrder::Field> MeterFieldOrder::choicesWithout(const QStringList& taken) const
{
    QVector<Field> left;
    for (const Field& field : all) {
        if (!taken.contains(field.defaultLabel))
            left.append(field);
    }
    return left;
}

int MeterFieldOrder::searchBasisOf(const QString& defaultLabel)
{
    return searchBasisLabelToValue(defaultLabel);
}

int MeterFieldOrder::shownSearchBasis(const KelmPreferences& prefs)
{
    if (prefs.mtrSearchBasis == KelmPreferences::searchViaTopSN)
        return searchBasisOf(prefs.meterWidgetsOrder.value(0));
    if (searchBasisLabels().contains(prefs.mtrSearchBasis))
        return prefs.mtrSearchBasis;
    return 0;
}

int MeterFieldOrder::savedSearchBasis(bool useTop, int basis)
{
    return useTop ? int(KelmPreferences::searchViaTopSN) : basis;
}

bool MeterFieldOrder::rowShowsSearchIcon(const QString& rowLabel, const QString& basisText)
{
    return rowLabel.startsWith(basisText, Qt::CaseSensitive);
}
