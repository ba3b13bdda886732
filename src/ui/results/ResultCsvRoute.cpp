/*
 * Picks the row layout and device type from the exact kind text and two substrings of the model;
 * an unknown kind keeps the defaults None and -1.
 */
#include "ui/results/ResultCsvRoute.h"

namespace {

ResultCsvRoute make(ResultCsvRoute::Layout layout, int deviceType)
{
    ResultCsvRoute r;
    r.layout = layout;
    r.deviceType = deviceType;
    return r;
}

} // namespace

ResultCsvRoute ResultCsvRoute::route(const QString& kind, const QString& deviceModel)
{
    const bool trennic = deviceModel.contains(QLatin1String("7281"));
    const bool quibex = deviceModel.contains(QLatin1String("Quibex"));
    if (kind == QLatin1String("Meters")) {
        // Tested before Quibex, so a model containing both texts gives type 2 here, whereas "Meter
        // Sites" looks for Quibex alone and gives 4.
        if (trennic)
            return make(SiteLayout, 2);
        if (quibex)
            return make(SiteLayout, 4);
        return make(MeterLayout, 0);
    }
    if (kind == QLatin1String("Cts"))
        return trennic ? make(SiteLayout, 2) : make(CtLayout, 1);
    if (kind == QLatin1String("Vts"))
        return trennic ? make(SiteLayout, 2) : make(VtLayout, 1);
    if (kind == QLatin1String("Meter Sites"))
        return make(SiteLayout, quibex ? 4 : 2);
    if (kind == QLatin1String("EVSE Chargers"))
        return make(EvseLayout, 3);
    return ResultCsvRoute();
}
