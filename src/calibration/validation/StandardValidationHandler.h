#pragma once

#include "calibration/common/BlockingJobWorker.h"
#include "calibration/validation/StandardValidationParams.h"
#include "core/ErrorCodeString.h"
#include "core/QFileFlush.h"
#include "instruments/types/Version.h"
#include "instruments/vorel/VorelConfig.h"
#include "instruments/vorel/VorelFixedConfig.h"
#include "instruments/vorel/VorelPreferences.h"

#include <QDateTime>
#include <QMap>
#include <QStringList>
#include <QVector>

#include <memory>

class JsonVorel;
class MeterSequenceResult;
class PulseProcessorController;
class RDxxController;
class SerialBppController;
class WfgSetup;

// Validates the metrology of a Vorel test board against an outside
// reference standard: per test point the board sources the point and runs
// one meter test in which the standard (an RD standard, a pulse processor,
// or nothing for a timed run) takes the place of the meter; the error of
// every iteration goes to a CSV file, one row per iteration or grouped by
// voltage and phase. Every way out of the run reports 100 once; the core
// deletes the worker then.
class StandardValidationHandler : public BlockingJobWorker
{
    Q_OBJECT

public:
    enum class Mode { Rd, PulseProcessor, None };

    explicit StandardValidationHandler(const StandardValidationParams& params, QObject* parent = nullptr);
    ~StandardValidationHandler() override;

    Mode mode() const;

    // The pulse constant of a point: one pulse for the energy of a second.
    static double pulseConstant(const StandardValidationTestPoint& point, int measureType);
    // The waveform the board sources for a point.
    static WfgSetup waveformFor(const StandardValidationTestPoint& point, int synthType);
    // 1 to 99 for point `index` of `count`.
    static double pointPercent(int index, int count);
    // The result file of a run.
    static QString resultFilePath(const QString& outputDir, const QString& model, const QString& serial,
                                  const QDateTime& start);

signals:
    void statusChanged(QString msg, double processPercent, bool tryAgainPrompt, int index = 0);

protected:
    void _initialize() override;

private slots:
    void process();

private:
    enum class PointOutcome { Done, Retry, Failed };

    ErrorCodeString delay(int ms);
    bool askTryAgain(const QString& text, double percent);
    void restRdStandard();
    void reconnectBoardIfDown();
    ErrorCodeString connectTestBoard();
    ErrorCodeString setupRdStandard();
    ErrorCodeString setupPulseProcessor();
    ErrorCodeString rdPacket(quint8 type, const QByteArray& payload);
    ErrorCodeString runTestPoints();
    PointOutcome runTestPoint(int index, ErrorCodeString& err);

    // The result file (StandardValidationHandlerResults.cpp).
    void writeHeader();
    void writeResults(int index, const MeterSequenceResult& result);
    void writeGroupedStatistics();
    double storedMean(double current, double voltage, double phase, int count) const;

    StandardValidationParams params;
    JsonVorel* board;
    RDxxController* rd;
    SerialBppController* pulseLink;
    std::unique_ptr<PulseProcessorController> pulseProcessor;

    QFileFlush file;
    // current -> voltage -> phase -> iteration -> error in percent
    QMap<double, QMap<double, QMap<double, QMap<int, double>>>> errors;
    QVector<double> currents;
    QVector<double> voltages;
    QVector<double> phases;
    QStringList row;

    QString softwareName;
    Version softwareRev;
    VorelConfig config;
    VorelFixedConfig fixedConfig;
    VorelPreferences preferences;
    QString rdSoftwareRev;
    QDateTime startTime;
};
