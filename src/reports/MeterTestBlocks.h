#pragma once

#include "instruments/tables/Service.h"

#include <QPair>
#include <QString>
#include <QVector>

class MeterTestResult;
class ReportFrame;

// The meter test blocks of the meter reports: an underlined title, then a
// label/value table beside the phasor diagram of the test; a test that
// ended with an error shows its title and the error text only. The Trennic
// site report shows the percent error unrounded.
class MeterTestBlocks
{
public:
    MeterTestBlocks(ReportFrame& frame, const Service& service, bool trennic);

    void drawAccuracyTests(const MeterTestResult& result);
    void drawDemandTests(const MeterTestResult& result);
    void drawEnergyDeliveryTests(const MeterTestResult& result);
    void drawTimeRunTests(const MeterTestResult& result);
    void drawTimedRegisterTests(const MeterTestResult& result);

    // The percent error as shown: rounded to 2 decimals, half away from
    // zero, unless trennic.
    static double shownPercentError(double percentError, bool trennic);
    // "3-1" for testIndex 2, testIteration 0.
    static QString indexText(const MeterTestResult& result);

private:
    using Rows = QVector<QPair<QString, QString>>;
    enum class Kind { Accuracy, Demand, EnergyDelivery, TimeRun, TimedRegister };

    void drawBlock(const MeterTestResult& result, Kind kind);
    Rows rowsOf(const MeterTestResult& result, Kind kind) const;

    ReportFrame& frame;
    Service service;
    bool trennic;
};
