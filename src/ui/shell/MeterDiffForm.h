#pragma once

#include "app/KelmPreferences_1_0_3.h"
#include "records/Meter.h"
#include "ui/shell/MeterFieldComparison.h"

#include <QString>
#include <QVector>

class QGridLayout;
class QWidget;

// The two side-by-side boxes of a meter difference dialog, reached by the
// object names of their widgets: fills them, marks differences and places
// the serial rows. The stored meter's box names end in "Db", the other's in
// "New" (the information dialog's multiplier row: "_DB" and "_NEW").
class MeterDiffForm
{
public:
    // The information dialog shows every field as a line edit and the
    // Boolean fields as labels with a check picture; the bulk-test dialog
    // has no notes and no multiplier, and check boxes for the Boolean fields.
    enum Kind { Information, BulkTest };

    MeterDiffForm(QWidget* form, Kind kind);

    // A field's label and value widget in the stored or the other box; null
    // where the form has none (the value of an information Boolean row, the
    // label of a bulk-test check box).
    QWidget* label(MeterFieldComparison::Field field, bool storedBox) const;
    QWidget* value(MeterFieldComparison::Field field, bool storedBox) const;

    void fill(const Meter& meter, bool storedBox) const;
    // Gives the label and value of each field, in both boxes, the keyword "diff".
    void markDifferences(const QVector<MeterFieldComparison::Field>& fields) const;
    // The serial labels from the user's nomenclature, followed by ":".
    void setSerialLabels(const KelmPreferences_1_0_3& prefs) const;
    // Puts the serial rows of both boxes at grid rows firstRow to firstRow + 2
    // in the order of meterWidgetsOrder.
    void orderSerialRows(const QStringList& order, int firstRow) const;

    // The rich text of an information Boolean label.
    static QString checkLabelText(bool ticked, const QString& text);

private:
    QWidget* find(const QString& name) const;
    QGridLayout* grid(bool storedBox) const;

    QWidget* form;
    Kind kind;
};
