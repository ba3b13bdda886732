#pragma once

#include "core/ErrorCodeString.h"
#include "instruments/tables/Service.h"
#include "records/CtRatio.h"
#include "records/CtTestResult.h"
#include "records/KeyValues.h"
#include "records/MeterStation.h"
#include "records/MeterStationSequenceResult.h"
#include "records/VtTestResult.h"
#include "reports/ReportFrame.h"
#include "reports/ReportOptions.h"

#include <QMap>
#include <QVector>

#include <array>

class ReportPageTarget;

// The meter-site report of one site visit made with a Trennic instrument.
// The caller constructs it, runs its page operations in the report order
// (TrennicReportSequence) and calls finishReport. It reads no database.
// Every page operation draws from the current y and leaves y below what it
// drew; a failed one draws nothing and leaves y as it was.
class TrennicReportCreator
{
public:
    // Paints on `target` when given (not owned), else into the PDF file at
    // the options' output path. Draws nothing yet.
    TrennicReportCreator(const ReportOptions& options, const MeterStationSequenceResult& result,
                         const MeterStation& station, ReportPageTarget* target = nullptr);

    TrennicReportCreator(const TrennicReportCreator&) = delete;
    TrennicReportCreator& operator=(const TrennicReportCreator&) = delete;

    ErrorCodeString drawInfoPage();
    ErrorCodeString drawSiteMeasurements();
    ErrorCodeString drawAsFoundAsLeft();
    ErrorCodeString drawAccuracyTests(const MeterTestResult& test);
    ErrorCodeString drawDemandTests(const MeterTestResult& test);
    ErrorCodeString drawEnergyDeliveryTests(const MeterTestResult& test);
    ErrorCodeString drawTimeRunTests(const MeterTestResult& test);
    ErrorCodeString drawTimedRegisterTests(const MeterTestResult& test);
    ErrorCodeString drawCtVerification(const QVector<CtTestResult>& results);
    ErrorCodeString drawCtRatioAndBurden(const QVector<CtTestResult>& results);
    ErrorCodeString drawAdmittanceTests(const KeyValueArray& rows);
    ErrorCodeString drawVtVerification(const QVector<VtTestResult>& results);
    ErrorCodeString drawHarmonicsLinear();
    ErrorCodeString drawHarmonicsLog();

    // Footer of the last page, then the file is completed.
    void finishReport();

    // False when the file could not be opened, a page not started or the
    // file not completed.
    bool ok() const { return frame.ok(); }
    QString errorString() const { return frame.errorString(); }

    // Operations of single pages, open for their callers' tests.
    void drawBurdenMeasurementsTable(const QString& title, const QVector<CtTestResult>& results, double burdenA,
                                     double burdenB, double burdenC);
    QMap<quint8, CtBurdenAndRatioMeasurement> measurementsAtBurdens(const QVector<CtTestResult>& results,
                                                                     double burdenA, double burdenB,
                                                                     double burdenC) const;
    void drawAccuracyChart(const QVector<CtTestResult>& results, int x, int yOffset);
    void drawTcfAtBurdenPoints(const QVector<CtTestResult>& results);
    void drawRatioChangeChart(const QVector<CtTestResult>& results);
    void drawDeltaCurrentChart(const QVector<CtTestResult>& results);
    void drawAdmittancePlotter(KeyValueArray rows);

    double currentY() const { return frame.y; }
    int pageNumber() const { return frame.pageNumber; }

    // The first scale step of the linear harmonics chart whose fivefold
    // exceeds the largest percentage; 5 when none does.
    static double linearHarmonicsStep(double largestPercent);
    // Height of a bar of `percent` on the logarithmic harmonics chart:
    // 64 units per decade, 10^-4 % at the axis; 0 for a value at or below
    // the axis or not finite, at most the plot height of 386.
    static double logHarmonicsBarHeight(double percent);

private:
    struct PhaseSelection
    {
        std::array<CtTestResult, 3> result;
        std::array<CtRatio, 3> ratio;
        bool has(int p) const { return result[p].recordKey != 0; }
    };

    enum class BurdenChart { RatioChange, DeltaCurrent };

    PhaseSelection selectPhases(const QVector<CtTestResult>& results) const;
    // Drawable phases: a result whose test error is neither "Skipped" nor "Invalid".
    QVector<int> drawablePhases(const PhaseSelection& selection) const;
    // The ratio of the station's CT p for the nominals of the visit's CT
    // sequence result p.
    CtRatio stationRatio(int p) const;
    // Phase of a result by its CT sequence result key; -1 when none.
    int phaseOf(const CtTestResult& result) const;

    void drawRatioTableBlock(const PhaseSelection& selection, const QVector<CtTestResult>& results, int testType);
    void drawHeading(const QString& text, double metricsHeight);
    void drawBurdenChart(const QVector<CtTestResult>& results, BurdenChart kind);
    void drawParallelogram(int cx, int cy, double h);
    void drawPoint(int x, int y);

    template <typename Result>
    ErrorCodeString drawVerification(const QVector<Result>& results, const QString& prefix,
                                     const std::array<qint64, 3>& sequenceKeys);

    void drawTransformerRow(int phase, const QString& serial, const QString& model, const QString& manufacturer,
                            double priNoml, double secNoml, const QString& accClass, const QString& burdenClass);

    // A finite value cut to a whole coordinate, kept within the range a
    // page coordinate can take; 0 for a value that is not a number.
    static int coord(double value);
    // The number as text; "-" when it is not finite.
    static QString cell(double value, char format, int precision);

    const MeterStationSequenceResult result;
    const MeterStation station;
    const Service service;
    ReportFrame frame;
};
