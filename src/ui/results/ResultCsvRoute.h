#pragma once

#include <QString>

// Which row layout a selected result of the results page is written in.
// Meter, CT and VT results that a site instrument made during a visit go
// out as the rows of the whole visit.
class ResultCsvRoute
{
public:
    enum Layout { None, MeterLayout, EvseLayout, VtLayout, CtLayout, SiteLayout };

    // kind: the page's kind text; deviceModel: the loaded result's model
    // (tested case-sensitively for "7281", then "Quibex").
    static ResultCsvRoute route(const QString& kind, const QString& deviceModel);

    Layout layout = None;
    // Device family of the rows: 0 Vorel, 1 Fennick, 2 Trennic, 3 Dallix, 4 Quibex.
    int deviceType = -1;
};
