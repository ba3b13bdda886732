#pragma once

#include "calibration/common/BlockingJobWorker.h"
#include "calibration/common/CalibrationResultSeries.h"
#include "calibration/fluke/TrFlukeCalibrationParams.h"
#include "calibration/fluke/TrFlukeCalibrationStatus.h"
#include "core/ErrorCodeString.h"
#include "core/QFileFlush.h"
#include "instruments/trennic/TrennicConfig_2_0_0.h"
#include "instruments/trennic/TrennicFixedConfig.h"
#include "instruments/types/MetCalibration_4_0_0.h"
#include "protocol/MetFdChanSummary.h"
#include "protocol/MetFdPowerSummary.h"

#include <QStringList>
#include <QVector>

class Fluke_6105AE80A;
class JsonTrennic;
class WfgSetup;

// Calibrates the metrology of a Trennic instrument against a Fluke 6105A:
// per test point the standard sources one voltage and one current onto the
// DUT's three voltage and three current inputs, the DUT acquires the
// point's iterations, and every iteration becomes a row of the result file.
// On a Yes after the last point the amplitude and phase corrections of the
// matching calibration points are applied and sent to the DUT. The worker
// deletes itself (deferred) when its run ends.
class TrFlukeCalibrationHandler : public BlockingJobWorker
{
    Q_OBJECT

public:
    static constexpr int calibratedChannels = 6;
    static constexpr int expectedChannelCount = 10;

    explicit TrFlukeCalibrationHandler(const TrFlukeCalibrationParams& params, QObject* parent = nullptr);
    ~TrFlukeCalibrationHandler() override;

    // The dialog's check of a request against the DUT's calibration.
    static ErrorCodeString validateParams(const TrFlukeCalibrationParams& params,
                                          const MetCalibration_4_0_0& calibration);

    // The values a test point should give.
    static QVector<MetFdChanSummary> expectedChannels(const TrFlukeTestPoint& point);
    static QVector<MetFdPowerSummary> expectedPower(const TrFlukeTestPoint& point);
    // The question before a point (empty: none): which current terminal.
    static QString terminalQuestion(int index, double previousCurrent, double current);
    // One result row of an iteration.
    static QString resultRow(const TrFlukeTestPoint& point, int iteration, const MetFdResults& fd);
    static QString columnLine();

    // Scales the corrections of the calibration points that the test points
    // hit; names every channel and point left unchanged in `skipped`.
    static void applyCorrections(MetCalibration_4_0_0& calibration,
                                 const QVector<QVector<MetFdChanSummary>>& expected,
                                 const QVector<CalibrationResultSeries>& series, QStringList& skipped);

    QString resultFilePath() const { return filePath; }

signals:
    void statusChanged(TrFlukeCalibrationStatus nStatus);

protected:
    void _initialize() override;

private slots:
    void process();

private:
    void publish();
    bool ask(const QString& question, const QString& yesText, const QString& noText);
    ErrorCodeString wait(int ms);
    ErrorCodeString connectDut();
    ErrorCodeString connectStandard();
    ErrorCodeString createResultFile();
    ErrorCodeString runTestPoint(int index);
    ErrorCodeString startSource(const WfgSetup& setup, int settleMs, int index);
    void sourceOffAndIdle();
    void fail(const ErrorCodeString& err);

    TrFlukeCalibrationParams params;
    JsonTrennic* dut;
    Fluke_6105AE80A* fluke;
    QFileFlush file;
    QString filePath;

    QString softwareName;
    Version softwareRev;
    TrennicConfig_2_0_0 config;
    TrennicFixedConfig fixedConfig;
    MetCalibration_4_0_0 calibration;

    QStringList flukeModels;
    QStringList flukeSerials;
    QStringList flukeRevisions;

    TrFlukeCalibrationStatus status;
    QVector<QVector<MetFdChanSummary>> expectedChans;
    QVector<QVector<MetFdPowerSummary>> expectedPowers;
    QVector<CalibrationResultSeries> series;
};
