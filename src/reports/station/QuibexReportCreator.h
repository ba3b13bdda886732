#pragma once

#include "core/ErrorCodeString.h"
#include "instruments/tables/Service.h"
#include "records/MeterStation.h"
#include "records/MeterStationSequenceResult.h"
#include "reports/ReportFrame.h"
#include "reports/ReportOptions.h"

#include <QStringList>
#include <QVector>

class ReportPageTarget;

// The "Meter Station Test Report" of one site visit made with a Quibex
// instrument: the information page, the As Found As Left table, one block
// per meter test, the site measurements and the harmonic charts. The
// caller constructs it, runs the drawing operations in report order and
// calls finishReport. It reads no database.
class QuibexReportCreator
{
public:
    // Paints on `target` when given (not owned), else into the PDF file
    // outputFileOf(options.outputPath). Draws nothing yet.
    QuibexReportCreator(const ReportOptions& options, const MeterStationSequenceResult& result,
                        const MeterStation& station, ReportPageTarget* target = nullptr);

    QuibexReportCreator(const QuibexReportCreator&) = delete;
    QuibexReportCreator& operator=(const QuibexReportCreator&) = delete;

    // Page 1, closed with a page break.
    ErrorCodeString drawInfoPage();
    ErrorCodeString drawAsFoundAsLeft();
    ErrorCodeString drawAccuracyTest(const MeterTestResult& test);
    ErrorCodeString drawDemandTest(const MeterTestResult& test);
    ErrorCodeString drawEnergyDeliveryTest(const MeterTestResult& test);
    ErrorCodeString drawTimeRunTest(const MeterTestResult& test);
    ErrorCodeString drawTimedRegisterTest(const MeterTestResult& test);
    // Code 4 without an error-free site scan holding channel results.
    ErrorCodeString drawSiteMeasurements();
    // Code 4 "No harmonics data available" without an error-free site scan.
    ErrorCodeString drawHarmonicsLinear();
    ErrorCodeString drawHarmonicsLog();

    // Footer of the last page, then the file is completed.
    void finishReport();

    // False when the file could not be opened, a page not started or the
    // file not completed.
    bool ok() const { return frame.ok(); }
    QString errorString() const { return frame.errorString(); }

    double currentY() const { return frame.y; }
    int pageNumber() const { return frame.pageNumber; }

    // The file written for an output path: its folder and its file name
    // made safe with sanitizeFileName.
    static QString outputFileOf(const QString& outputPath);

    // The site-measurement and power columns and the phase names.
    static const QStringList& siteMeasurementColumns();
    static const QStringList& powerColumns();
    static const QStringList& phaseNames();

private:
    enum class Block { Accuracy, Demand, EnergyDelivery, TimeRun, TimedRegister };

    ErrorCodeString drawBlock(const MeterTestResult& test, Block block);

    const MeterStationSequenceResult result;
    const MeterStation station;
    const Service service;
    ReportFrame frame;
};
