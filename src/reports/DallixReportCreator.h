#pragma once

#include "records/EvseCharger.h"
#include "records/EvseSequenceResult.h"
#include "reports/ReportFrame.h"
#include "reports/ReportOptions.h"

#include <QStringList>

class QTableWidget;
class ReportPageTarget;

// The EV charging-station test report of one Dallix sequence result: the
// device, charger and port information on page 1, then the result table of
// the tested port with its test errors, the legend and the signature boxes.
// The charger and the result are copied.
class DallixReportCreator
{
public:
    DallixReportCreator(const ReportOptions& options, const EvseCharger& charger, const EvseSequenceResult& result,
                        ReportPageTarget* target = nullptr);

    // Paints every page and completes the file.
    void printReport();

    bool ok() const { return frame.ok(); }
    QString errorString() const { return frame.errorString(); }

    void drawInfoPage();
    void drawDeviceInfo();
    void drawChargerInfo();
    void drawLegend();
    void drawSignatureBlock();
    void drawPortResults();
    void drawPortResult(const EvseSequenceResult& r);
    void fillResultTable(QTableWidget* table, const EvseSequenceResult& r) const;
    int resultTableHeight(const EvseSequenceResult& r) const;
    static int countTestsWithErrors(const EvseSequenceResult& r);
    void drawTestErrors(const EvseSequenceResult& r);

    static const QStringList& resultTableHeaders();
    // "GFCI", "DIODE", "PUB14", "MITM" or the test's simTestName.
    static QString testName(const EvseTestResult& test);
    // Whole seconds as "hh:mm:ss" from 00:00:00, wrapping after 24 hours;
    // "-" for a value that is not a finite number of seconds.
    static QString durationText(double seconds);

private:
    // startNewPage when `need` does not fit below y, unless the page holds
    // nothing yet but its header.
    void breakIfNeeded(double need);
    int rightColumn() const { return frame.width() / 2 + 60; }

    const EvseCharger charger;
    const EvseSequenceResult result;
    ReportFrame frame;
};
