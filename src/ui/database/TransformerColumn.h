#pragma once

#include "records/Ct.h"
#include "records/Vt.h"

#include <QString>

// What one phase column of the meter-site editor's CT or VT page holds. A
// column edits the default tap of a copy of a stored transformer: the other
// taps, the burden range, the default index and the flags stay as stored.
class TransformerColumn
{
public:
    // A copy of base with the column's texts and its ratio in the default tap
    // (a tap is added and made the default when base has no valid one).
    // Numbers that the column shows unchanged keep the stored value.
    Ct applyToCt(const Ct& base) const;
    Vt applyToVt(const Vt& base) const;

    // What an int spin box of 0..maximum shows for a stored ratio value.
    static int shownRatio(double stored, int maximum);
    // The stored value while the spin box still shows it, else the spin box's.
    static double keptValue(double stored, double current, double minimum, double maximum, int decimals);

    QString serial;
    QString manufacturer;
    QString model;
    int primary = 0;
    int secondary = 0;
    int primaryMaximum = 5000;
    int secondaryMaximum = 5000;
    QString burdenClass;
    QString accClass;
    double ratingFactor = 2.0; // CT only
    double maxTestBurden = 1.0; // CT only
};
