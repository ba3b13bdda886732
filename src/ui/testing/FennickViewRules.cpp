/*
 * Formats readings for display and picks which figures and label texts go with a mode. Nothing is
 * kept between calls except a constant table of phase factors, so each result depends on the
 * arguments and, for translated texts, the installed translation.
 */
#include "ui/testing/FennickViewRules.h"

#include <QCoreApplication>
#include <QHash>

namespace {

// The table is built on the first call and shared afterwards; callers get a reference to it, not a
// copy.
const QHash<QString, double>& phaseFactors()
{
    static const QHash<QString, double> factors{
        {QStringLiteral("\u00B0"), 1.0},
        {QStringLiteral("mrad"), 17.453292519943293},
        {QStringLiteral("'"), 60.0},
    };
    return factors;
}

} // namespace

double FennickViewRules::phaseFactor(const QString& unit)
{
    return phaseFactors().value(unit, 1.0);
}

// 0.5 degrees with 2 decimals in "'" becomes 0.5 * 60, shown as "30.00'". An unknown unit leaves
// the number in degrees but is still appended.
QString FennickViewRules::formatPhase(double degrees, int decimals, const QString& unit)
{
    return QString::number(degrees * phaseFactor(unit), 'f', decimals) + unit;
}

// An RCF of 1.0025 gives "1.0025000" when shown as such, otherwise (1.0025 - 1) * 100, which is
// "0.2500000".
QString FennickViewRules::formatRcf(double rcf, bool showRcf)
{
    return QString::number(showRcf ? rcf : (rcf - 1.0) * 100.0, 'f', 7);
}

// The nominal must not be zero, as it is the divisor. A value of 2.5 on a nominal of 5 gives 50.
double FennickViewRules::percentOfFullScale(double value, double nominalSecondary)
{
    return value / nominalSecondary * 100.0;
}

// The five figures are switched together, so the view does not mix measured and computed values.
FennickViewRules::LiveFigures FennickViewRules::liveFigures(const FennickOmbrel& m, FNK_OPERATING_MODE mode)
{
    LiveFigures f;
    if (mode == FNK_OPERATING_MODE::demag || mode == FNK_OPERATING_MODE::ratioMisMatch) {
        f.tutRms = m.rmsTutMeasured;
        f.rcf = m.rcfMeasured;
        f.phase = m.phaseTutMeasured;
        f.accClass = m.accClassMeasured;
        f.tcf = m.tcfMeasured;
    } else {
        f.tutRms = m.rmsTutComputed;
        f.rcf = m.rcfComputed;
        f.phase = m.phaseTutComputed;
        f.accClass = m.accClassComputed;
        f.tcf = m.tcfComputed;
    }
    return f;
}

QString FennickViewRules::accuracyText(double value)
{
    return QString::number(value, 'g', 6);
}

// Any mode other than these three gives an empty text.
QString FennickViewRules::holdAndMeasureText(FNK_HAM_MODE mode)
{
    switch (mode) {
    case FNK_HAM_MODE::hamSettling:
        return QCoreApplication::translate("u_FennickTesting", "SETTLING..");
    case FNK_HAM_MODE::hamMeasuring:
        return QCoreApplication::translate("u_FennickTesting", "AVERAGING..");
    case FNK_HAM_MODE::hamHolding:
        return QCoreApplication::translate("u_FennickTesting", "HOLDING DATA");
    default:
        return QString();
    }
}

QString FennickViewRules::operatingModeText(FNK_OPERATING_MODE mode)
{
    return FennickStatus::opModeToJson(mode).toString().toUpper();
}

QString FennickViewRules::transformerTypeText(int ombType)
{
    return ombType != 0 ? QStringLiteral("Voltage Comparator") : QStringLiteral("Current Comparator");
}

// The sheet text itself holds the blink state, so the caller must pass the last result back in to
// keep blinking. The amber is matched in lower case only, and a sheet with neither colour comes
// back unchanged.
QString FennickViewRules::toggledBlinkSheet(const QString& sheet)
{
    QString next = sheet;
    if (next.contains(QLatin1String("#febf09")))
        next.replace(QLatin1String("#febf09"), QLatin1String("white"));
    else
        next.replace(QLatin1String("white"), QLatin1String("#febf09"));
    return next;
}
