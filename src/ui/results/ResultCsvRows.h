#pragma once

#include "records/KeyValues.h"
#include "ui/results/ResultCsvVariant.h"

#include <functional>

class Ct;
class CtSequenceResult;
class EvseCharger;
class EvseSequenceResult;
class Meter;
class MeterSequenceResult;
class MeterStation;
class MeterStationSequenceResult;
class Vt;
class VtSequenceResult;

// The rows of the result CSV layouts: one map per row from column title to
// the final cell text, in file order. A row carrying "Result Index" is a test
// row. The builders read only the records given; the results page reads
// them from its database, the sequence result popup passes its own copies.
class ResultCsvRows
{
public:
    // Meter results of a Vorel board: meter row, sequence row, test rows.
    static KeyValueArray buildMeterCsvRows(const MeterSequenceResult& result, const Meter& meter);
    // EVSE results: charger row and test rows; none for a result without key.
    static KeyValueArray buildEvseCsvRows(const EvseSequenceResult& result, const EvseCharger& charger);
    // VT results: VT row, session row, one row per measurement of the first
    // test. The popup writes RCF with 3 decimals, the page with 10.
    static KeyValueArray buildVtCsvRows(const VtSequenceResult& result, const Vt& vt, ResultCsvVariant variant);
    // CT results: CT row, session row, one row per measurement. The popup
    // sorts the tests, skips unsaved ones and adds type, verdict and error.
    static KeyValueArray buildCtCsvRows(const CtSequenceResult& result, const Ct& ct, ResultCsvVariant variant);

    // What differs between the two meter-site builders.
    struct SiteOptions
    {
        ResultCsvVariant variant = ResultCsvVariant::Page;
        // A Quibex visit: the popup's rows end after the meter tests and its
        // demand tests use the key "Sub-interval Seconds".
        bool quibex = false;
        // The CT whose ratio scales a CT test's ratio, by serial (the page
        // reads the latest revision); unset: the station's CT of the phase.
        std::function<Ct(const QString& serial)> ctBySerial;
    };
    // Meter-site visits: site row, site meter row, meter test rows, site CT
    // rows, CT test rows by round, site VT rows, VT test rows by round and
    // site scan rows.
    static KeyValueArray buildMeterSiteCsvRows(const MeterStationSequenceResult& result, const MeterStation& station,
                                               const SiteOptions& options);
};
