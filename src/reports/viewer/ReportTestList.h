#pragma once

#include "records/CtSequenceResult.h"
#include "records/EvseCharger.h"
#include "records/EvseSequenceResult.h"
#include "records/MeterSequenceResult.h"
#include "records/MeterStationSequenceResult.h"
#include "records/VtSequenceResult.h"

#include <QDateTime>
#include <QJsonArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

class I_TestResult;

// The report dialog's list of a result's tests and the selection of the
// checked ones. A row is tied to its test by its key alone: the test and
// iteration numbers padded to five digits ("00012-00003"), or for EVSE
// tests the recordKey in decimal. Rows are the picker's JSON form: one
// object per row, its only member named by the key and holding the texts
// by column.
class ReportTestList
{
public:
    struct Rows
    {
        QJsonArray items;
        QStringList columns;
        // A listed meter test is an accuracy or time-run test: the As Found
        // As Left table can be offered.
        bool hasAsFoundAsLeft = false;
    };

    // "00003-00012" (padded, never cut) or "3-12".
    static QString testIndexText(int testNumber, int iterationNumber, bool zeroPadded);
    static QString keyOf(const I_TestResult& test);

    // The family of a result by its instrument's model.
    static bool isQuibexModel(const QString& deviceModel);  // "Quibex", case-sensitive
    static bool isOmbrel3Model(const QString& deviceModel); // "ombrel3", any case

    // "2021-03-05 10:30-2021-03-05 11:45" (meter, CT, VT) or
    // "Mar 05, 2021 10:30-11:45" (site and EVSE), in local time.
    static QString dateText(const QDateTime& start, const QDateTime& end, bool siteStyle);
    // identity-yyyy-MM-dd-<msecs>.pdf, the date of insertedDateTime in local time.
    static QString defaultFileName(const QString& identity, const QDateTime& inserted, qint64 msecsSinceEpoch);

    static Rows meterRows(const MeterSequenceResult& result);
    static Rows ctRows(const CtSequenceResult& result, bool ombrel3);
    static Rows vtRows(const VtSequenceResult& result, bool ombrel3);
    static Rows quibexRows(const MeterStationSequenceResult& result);
    static Rows trennicRows(const MeterStationSequenceResult& result);
    static Rows dallixRows(const EvseSequenceResult& result, const EvseCharger& charger);

    // "Admittance", "Ratio", ... for CT test types; other types by their
    // column text (empty in the Trennic list, with a logged warning).
    static QString ctTypeName(int testType, bool ombrel3, bool trennic);

    // Copies holding only the tests whose key is checked.
    static MeterSequenceResult checkedMeterResult(const MeterSequenceResult& result, const QStringList& keys);
    static CtSequenceResult checkedCtResult(const CtSequenceResult& result, const QStringList& keys);
    static VtSequenceResult checkedVtResult(const VtSequenceResult& result, const QStringList& keys);
    // Meter, CT and VT tests of every phase and site scans; `siteScanChosen`
    // tells whether a site scan was kept.
    static MeterStationSequenceResult checkedStationResult(const MeterStationSequenceResult& result,
                                                           const QStringList& keys, bool* siteScanChosen);
    // Only the meter tests are chosen; the rest is returned unchanged.
    static MeterStationSequenceResult checkedQuibexResult(const MeterStationSequenceResult& result,
                                                          const QStringList& keys);
    static QVector<EvseTestResult> checkedEvseTests(const EvseSequenceResult& result, const QStringList& keys);
};
