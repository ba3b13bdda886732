/*
 * Builds the fixed meter lists on first call, so the returned references stay valid, and checks
 * pulse constants and form numbers.
 */
#include "records/MeterLists.h"

#include "instruments/tables/MeterFormPreset.h"

#include <cmath>

const QStringList& meterBaseList()
{
    static const QStringList list{QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("B"),
                                  QStringLiteral("K"), QStringLiteral("R"), QStringLiteral("T"),
                                  QStringLiteral("Z"), QStringLiteral("SE"), QStringLiteral("F")};
    return list;
}

const QVector<double>& meterAccuracyClassList()
{
    static const QVector<double> list{0.1, 0.2, 0.5, 1.0, 2.0};
    return list;
}

const QVector<double>& meterVoltageList()
{
    static const QVector<double> list{69.0, 120.0, 240.0, 277.0, 480.0, 600.0};
    return list;
}

QString khKtRatioProblem(double kh, double kt)
{
    const double ratio = kh / kt;
    // Rounding first keeps a ratio just under a whole number from being cut one too low; 2.7 / 1.8
    // = 1.5 becomes 1 and fails the match below.
    const double whole = std::trunc(std::round(ratio * 1000.0) / 1000.0);
    if (whole < 1.0)
        return QStringLiteral("Kh divided by Kt cannot be less than 1");
    if (std::fabs(ratio - whole) > 1e-12)
        return QStringLiteral("Kh divided by Kt value should be an integer");
    return QString();
}

bool isKnownMeterForm(int form)
{
    // The range test must come before the cast, which would turn 265 into 9.
    return form >= 0 && form <= 255 && meterForms().contains(static_cast<quint8>(form));
}
