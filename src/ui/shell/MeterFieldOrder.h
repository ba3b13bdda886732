#pragma once

#include "app/KelmPreferences_1_0_3.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The choices of the three meter serial number fields of the preferences
// dialog: each list offers the fields the lists above it did not take, in
// the stored order, showing the user's labels and keeping the default
// labels as the values stored.
class MeterFieldOrder
{
public:
    struct Field
    {
        QString label;        // the user's name of the field
        QString defaultLabel; // the value stored in meterWidgetsOrder
    };

    explicit MeterFieldOrder(const KelmPreferences& prefs);

    // Every field in the stored order.
    QVector<Field> fields() const { return all; }
    // The fields whose default label is not in `taken`, in the stored order.
    QVector<Field> choicesWithout(const QStringList& taken) const;

    // The search basis of a field (its default label); 0 for none.
    static int searchBasisOf(const QString& defaultLabel);
    // The basis the dialog shows for stored preferences: the first field's
    // for "top", the stored one when it is 0 to 2, else 0.
    static int shownSearchBasis(const KelmPreferences& prefs);
    // What is stored: 3 ("top") when the box is ticked, else the basis.
    static int savedSearchBasis(bool useTop, int basis);
    // A preview row shows the search icon when its label begins with the
    // basis's text (letter case counts).
    static bool rowShowsSearchIcon(const QString& rowLabel, const QString& basisText);

private:
    QVector<Field> all;
};
