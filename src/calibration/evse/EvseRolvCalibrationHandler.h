#pragma once

#include "calibration/common/CalibrationResultSeries.h"
#include "calibration/evse/EvseJobWorker.h"
#include "calibration/evse/EvseRolvCalibrationParams.h"
#include "calibration/evse/EvseRolvCalibrationStatus.h"
#include "protocol/MetFdChanSummary.h"
#include "protocol/MetFdPowerSummary.h"

#include <QStringList>

// Calibrates the AC channels of a Dallix tester against a Vorel Rolv unit
// that is both source and reference: per test point the standard generates
// the point, both acquire the point's iterations (one result row each) and
// the readings go into one result series per instrument. After the last
// point, on a Yes, the DUT's calibration is corrected against the
// standard's readings, sent back, copied to its port's file and saved. The
// worker deletes itself (deferred) when its run ends; its destruction
// leaves both instruments idle.
class EvseRolvCalibrationHandler : public EvseJobWorker
{
    Q_OBJECT

public:
    explicit EvseRolvCalibrationHandler(const EvseRolvCalibrationParams& params, QObject* parent = nullptr);
    ~EvseRolvCalibrationHandler() override;

    // The dialog's checks before a start (code 4).
    static ErrorCodeString validateParams(const EvseRolvCalibrationParams& params,
                                          const MetCalibration_4_0_0& calibration);
    static ErrorCodeString validateTestPoint(const EvseCalTestPoint& point);

    // The values a test point should give on the DUT (8 channels), on the
    // standard (6 channels) and as power summaries.
    static QVector<MetFdChanSummary> nominalDutChannels(const EvseCalTestPoint& point);
    static QVector<MetFdChanSummary> nominalStandardChannels(const EvseCalTestPoint& point);
    static QVector<MetFdPowerSummary> nominalPower(const EvseCalTestPoint& point, bool allPairs);
    // The shell command that copies the live calibration to the port's file.
    static QString copyCommand(int portType);

signals:
    void statusChanged(EvseRolvCalibrationStatus nStatus);

protected:
    void _initialize() override;
    void showMessage(const QString& msg) override;
    bool ask(const QString& question, const QString& yesText, const QString& noText) override;

private slots:
    void process();

private:
    void publish() { emit statusChanged(status); }
    void fail(const ErrorCodeString& err);
    void stopEnding();
    ErrorCodeString runTestPoint(int index);
    ErrorCodeString stopResult();
    ErrorCodeString correctAndSend(QStringList& notCorrected);

    EvseRolvCalibrationParams params;
    EvseRolvCalibrationStatus status;
    QVector<QVector<MetFdChanSummary>> dutNominalChannels;
    QVector<QVector<MetFdChanSummary>> standardNominalChannels;
    QVector<QVector<MetFdPowerSummary>> dutNominalPower;
    QVector<QVector<MetFdPowerSummary>> standardNominalPower;
    QVector<CalibrationResultSeries> dutSeries;
    QVector<CalibrationResultSeries> standardSeries;
};
