#pragma once

#include "ui/results/ResultCsvVariant.h"

#include <QString>
#include <QStringList>

// The constant column-title lists of the result CSV layouts. A list selects
// and orders the columns when rows become lines. Built on first use.
class ResultTitles
{
public:
    static const QStringList& meterResultTitles();
    static const QStringList& ctResultTitles(ResultCsvVariant variant);
    static const QStringList& vtResultTitles();
    // Trennic meter-site visits.
    static const QStringList& siteResultTitles();
    // Quibex meter-site visits.
    static const QStringList& siteMeterResultTitles(ResultCsvVariant variant);
    static const QStringList& evseResultTitles();
    // "A", "B", "C" by phase number.
    static const QStringList& phaseLetters();

    // The results page's list for its kind text ("Meters", "Cts", "Vts",
    // "Meter Sites", "EVSE Chargers") and a device family (0 Vorel,
    // 1 Fennick, 2 Trennic, 3 Dallix, 4 Quibex, 5 Ombrel3); false for any
    // other kind.
    static bool pageTitlesFor(const QString& kind, int deviceType, QStringList& titles);
};
