#pragma once

#include "calibration/common/BlockingJobWorker.h"
#include "calibration/vorel/VorelToRdCalibrationParams.h"
#include "calibration/vorel/VorelToRdCalibrationStatus.h"
#include "core/Callbacks.h"
#include "core/ErrorCodeString.h"
#include "core/QFileFlush.h"
#include "instruments/types/MetCalibration_4_0_0.h"
#include "instruments/vorel/VorelConfig.h"
#include "instruments/vorel/VorelFixedConfig.h"
#include "instruments/vorel/VorelPreferences.h"
#include "instruments/vorel/VorelStatus.h"
#include "records/Meter.h"
#include "records/MeterSequenceResult.h"
#include "records/MetrologyResult.h"
#include "records/Sequence.h"

#include <QMap>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include <array>

class JsonVorel;
class RDxxController;

// Calibrates the metrology of a Vorel unit against an RD reference standard
// on a serial port. A state machine ticked every 200 ms in the worker's
// thread: per test point the unit runs a warm-up and a calibration test
// counting the REF's pulses while the REF is sampled; each point becomes a
// row of the result file, and at the end the unit's calibration is
// corrected, saved as JSON and, when asked, sent to the unit.
//
// Everything a point measures is kept by its test index, so a point run
// again (Retry) replaces its own results and never shifts later points.
// The core reaches the worker only by queued signals.
class VorelToRdCalibrationHandler : public BlockingJobWorker
{
    Q_OBJECT

public:
    using Mode = VorelToRdCalibrationStatus::VR_TO_RD_OPERATING_MODE;
    // asin(VARh / VAh) of phases A, B and C, degrees.
    using PhaseAngles = std::array<double, 3>;

    static constexpr int tickMs = 200;
    static constexpr int instantMetricsMs = 900;
    static constexpr int unitTimeoutMs = 3000;

    explicit VorelToRdCalibrationHandler(const VorelToRdCalibrationParams& params, QObject* parent = nullptr);
    ~VorelToRdCalibrationHandler() override;

    static void registerMetaTypes();

    // Test point arithmetic.
    static double calculateKh(const VorelToRdCalibrationParams::TestPoint& point);
    static int warmupSeconds(double current);
    // The unit's sequence for a point: warm-up, then the calibration test.
    static Sequence calibrationSequence(const VorelToRdCalibrationParams::TestPoint& point, int index,
                                        int count, qint32 synthType);
    static Meter calibrationMeter(double kh);

    // REF measurements.
    static double positiveRemainder(double degrees);
    static double wrap180(double degrees);
    static MetrologyResult averageMetrologyResults(const QVector<MetrologyResult>& results);
    // Drops the first sample, then the last, while more than one remain.
    static QVector<MetrologyResult> trimSamples(QVector<MetrologyResult> samples);
    // Phase k's fields of an instant-metrics reply (16 RD numbers).
    static void readPhaseSample(int phase, const quint8* reply64, MetrologyResult& sample);
    static PhaseAngles phaseAngles(const quint8* varh20, const quint8* vah20);
    static MetrologyResult refAverage(const QVector<MetrologyResult>& samples, const PhaseAngles& angles);
    static MetrologyResult dutAverage(const MeterSequenceResult& sequence);

    // Result files.
    static QString columnLine();
    static QString buildCsvRow(const VorelToRdCalibrationParams::TestPoint& point, const MetrologyResult& ref,
                               const MetrologyResult& dut);
    static QString jsonFileName(const QString& csvPath);

    // The calibration channels corrected for a unit model (none for a model
    // outside the table).
    static QVector<int> correctionChannels(const QString& model);
    // Corrects the calibration points the test points hit (found by the
    // 3-significant-digit rule of the request's check). Points without both
    // averages, channels the calibration lacks, points not in the grid and
    // zero or non-finite values are left unchanged and named in `skipped`.
    static void applyCorrections(MetCalibration_4_0_0& cal, const QString& model,
                                 const QVector<VorelToRdCalibrationParams::TestPoint>& points,
                                 const QMap<int, MetrologyResult>& refAverages,
                                 const QMap<int, MetrologyResult>& dutAverages, QStringList& skipped);

    QString resultFilePath() const { return filePath; }

signals:
    void statusChanged(VorelToRdCalibrationStatus nStatus);

public slots:
    void stopCal(eLambda retLambda);
    void userInput(bool retry, eLambda retLambda);
    // The unit's status of every snapshot (the core picks the DUT's entry).
    void newVorelStatus(VorelStatus unitStatus);

protected:
    void _initialize() override;

private slots:
    void processStateMachine();
    void fetchInstantMetrics();

private:
    void processConnectDut();
    void processConnectRef();
    void processCreateCalFile();
    void processRunTest();
    void processApplyCorrections();
    void processCleanUp();
    void goToNextTest();
    void startCalibrationSequence(double kh, const eLambda& callback);
    void finishTestPoint(int index);
    void calculateCorrections();
    // Sends the corrected calibration and marks the file; the sending's error.
    ErrorCodeString applyToUnit();

    void setMode(Mode mode);
    void advance(int nextStep);
    void fail(const QString& text);
    // A reply of an older attempt (before a stop or a retry) is ignored.
    bool stale(quint64 attempt) const { return attempt != attemptCount; }
    void emitStatus();

    VorelToRdCalibrationParams params;
    JsonVorel* dut;
    RDxxController* rd;
    QTimer tickTimer;
    QTimer metricsTimer;
    int step = 0;
    int inFlight = 0;
    bool khSet = false;
    quint64 attemptCount = 0;

    QFileFlush file;
    QString filePath;

    VorelConfig vrConfig;
    VorelFixedConfig vrFixedConfig;
    VorelPreferences vrPrefs;
    MetCalibration_4_0_0 calibration;
    VorelStatus lastStatus;
    QString refModel;
    QString refSerial;
    QString refSwRev;
    const bool warmup = true;
    bool correctionsDone = false;
    bool notesToRestore = false;

    VorelToRdCalibrationStatus status;

    // Per test point, by its index.
    QMap<int, QVector<MetrologyResult>> refSamples;
    QMap<int, PhaseAngles> angles;
    QMap<int, MeterSequenceResult> sequenceResults;
    QMap<int, MetrologyResult> refAverages;
    QMap<int, MetrologyResult> dutAverages;
};
