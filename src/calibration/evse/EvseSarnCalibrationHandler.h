#pragma once

#include "calibration/common/CalibrationResultSeries.h"
#include "calibration/evse/EvseJobWorker.h"
#include "calibration/evse/EvseSarnCalibrationParams.h"
#include "calibration/evse/EvseSarnCalibrationStatus.h"
#include "protocol/MetFdChanSummary.h"
#include "protocol/MetFdPowerSummary.h"

#include <QStringList>

class LambdaPowerSupplySarn350;

// Calibrates the DC channels of a Dallix tester against a Vorel Sarn unit
// that measures while Lambda supplies are the source. Each test point runs
// as a small state machine: drive, warm-up when the current changed, then
// per iteration acquire, read (four tries per read), check temperatures,
// record and write a row. After the last point, on a Yes, the DUT's
// calibration is corrected against the standard, sent back, copied to its
// port's file and saved. The worker deletes itself (deferred) when its run
// ends; its destruction switches the supplies off.
class EvseSarnCalibrationHandler : public EvseJobWorker
{
    Q_OBJECT

public:
    explicit EvseSarnCalibrationHandler(const EvseSarnCalibrationParams& params, QObject* parent = nullptr);
    ~EvseSarnCalibrationHandler() override;

    static ErrorCodeString validateParams(const EvseSarnCalibrationParams& params,
                                          const MetCalibration_4_0_0& calibration);
    static ErrorCodeString validateTestPoint(const EvseCalTestPoint& point);

    static QVector<MetFdChanSummary> nominalDutChannels(const EvseCalTestPoint& point);
    static QVector<MetFdChanSummary> nominalStandardChannels(const EvseCalTestPoint& point);
    static QVector<MetFdPowerSummary> nominalPower(const EvseCalTestPoint& point, bool allPairs);
    static QString copyCommand(int portType);
    // The warm-up of a point at `current` (ms).
    static int warmUpMs(double current);

    // The current of the last completed warm-up, shared by every run of the
    // process (0 at start).
    static double rememberedWarmUpCurrent();
    static void setRememberedWarmUpCurrent(double current);
    // Scales the supplies' pauses of new runs (1: as built); their replies
    // keep the full time-out.
    static void setSupplyPauseScale(double scale);

signals:
    void statusChanged(EvseSarnCalibrationStatus nStatus);

protected:
    void _initialize() override;
    void showMessage(const QString& msg) override;
    bool ask(const QString& question, const QString& yesText, const QString& noText) override;

private slots:
    void process();

private:
    void publish() { emit statusChanged(status); }
    bool askTimed(const QString& question, const QString& yesText, const QString& noText, int ms);
    void suppliesOff();
    void scaleSupply(LambdaPowerSupplySarn350& supply) const;
    void fail(const ErrorCodeString& err);
    void stopEnding();
    ErrorCodeString runTestPoint(int index);
    ErrorCodeString driveSupplies(const WfgSetup& setup, int settleMs);
    ErrorCodeString readDutStatus(QVector<double>& temperatures);
    ErrorCodeString readStandardStatus(QVector<double>& temperatures);

    EvseSarnCalibrationParams params;
    EvseSarnCalibrationStatus status;
    LambdaPowerSupplySarn350* supplies = nullptr;
    int state = 0;
    QVector<QVector<MetFdChanSummary>> dutNominalChannels;
    QVector<QVector<MetFdChanSummary>> standardNominalChannels;
    QVector<QVector<MetFdPowerSummary>> dutNominalPower;
    QVector<QVector<MetFdPowerSummary>> standardNominalPower;
    QVector<CalibrationResultSeries> dutSeries;
    QVector<CalibrationResultSeries> standardSeries;
};
