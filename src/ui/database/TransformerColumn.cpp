/*
 * Writes a phase column's contents into a copy of a stored CT or VT. The apply methods find the
 * default tap through defaultTap() and pass its numbers through keptRatio() or keptValue(), which
 * undo the rounding and limiting of the spin boxes when the user changed nothing.
 */
#include "ui/database/TransformerColumn.h"

#include <QtGlobal>

#include <cmath>

namespace {
template <typename Ratio>
Ratio& defaultTap(QVector<Ratio>& ratios, int& defaultIndex)
{
    // With two taps and a default index of 5, a tap is appended and the index becomes 2. The
    // returned reference holds only until the list changes again.
    if (defaultIndex < 0 || defaultIndex >= ratios.size()) {
        ratios.append(Ratio());
        defaultIndex = ratios.size() - 1;
    }
    return ratios[defaultIndex];
}

double keptRatio(double stored, int shown, int maximum)
{
    // With a maximum of 5000, a stored 7200 shows as 5000 and stays 7200 while the box says 5000;
    // 4000 in the box replaces it.
    return TransformerColumn::shownRatio(stored, maximum) == shown ? stored : double(shown);
}
} // namespace

int TransformerColumn::shownRatio(double stored, int maximum)
{
    if (!std::isfinite(stored))
        return 0;
    return int(qBound(0.0, std::trunc(stored), double(maximum)));
}

double TransformerColumn::keptValue(double stored, double current, double minimum, double maximum, int decimals)
{
    if (!std::isfinite(stored))
        return current;
    const double scale = std::pow(10.0, decimals);
    const double shown = qBound(minimum, std::round(stored * scale) / scale, maximum);
    // Half a display step absorbs floating-point noise: at two decimals 1.3333 shows as 1.33 and
    // is kept for 1.33, while 1.34 differs by more than 0.005 and wins.
    return std::abs(shown - current) < 0.5 / scale ? stored : current;
}

Ct TransformerColumn::applyToCt(const Ct& base) const
{
    Ct ct = base;
    ct.ctSerial = serial;
    ct.ctManufacturer = manufacturer;
    ct.ctModel = model;
    CtRatio& tap = defaultTap(ct.ctRatios, ct.ctDefaultRatioIndex);
    tap.priNoml = keptRatio(tap.priNoml, primary, primaryMaximum);
    tap.secNoml = keptRatio(tap.secNoml, secondary, secondaryMaximum);
    tap.accClass = accClass;
    tap.burdenClass = burdenClass;
    // Range and decimals must match the field's own, or an untouched value would be taken for an
    // edit.
    tap.ratingFactor = keptValue(tap.ratingFactor, ratingFactor, 1.0, 4.0, 2);
    tap.maxTestBurden = maxTestBurden;
    return ct;
}

Vt TransformerColumn::applyToVt(const Vt& base) const
{
    Vt vt = base;
    vt.vtSerial = serial;
    vt.vtManufacturer = manufacturer;
    vt.vtModel = model;
    VtRatio& tap = defaultTap(vt.vtRatios, vt.vtDefaultRatioIndex);
    tap.priNoml = keptRatio(tap.priNoml, primary, primaryMaximum);
    tap.secNoml = keptRatio(tap.secNoml, secondary, secondaryMaximum);
    tap.accClass = accClass;
    tap.burdenClass = burdenClass;
    return vt;
}
