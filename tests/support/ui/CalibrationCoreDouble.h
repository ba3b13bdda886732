#pragma once

#include "app/DeviceId.h"
#include "calibration/evse/EvseRolvCalibrationParams.h"
#include "calibration/evse/EvseRolvValidationParams.h"
#include "calibration/evse/EvseSarnCalibrationParams.h"
#include "calibration/fluke/TrFlukeCalibrationParams.h"
#include "calibration/validation/StandardValidationParams.h"
#include "calibration/vorel/VorelToRdCalibrationParams.h"
#include "core/Callbacks.h"
#include "instruments/types/MetCalibration_4_0_0.h"
#include "instruments/types/MetCalibrationCallbacks.h"

#include <QHash>
#include <QObject>
#include <QStringList>

class u_MainWindow;

// The core as the calibration dialogs see it: the job slots and the
// calibration read, in the GUI thread. Each records its call; those with a
// callback answer like the core, posted to the event loop: the calibration
// read from a table by device serial (else 4 "Unknown devId"), the starts
// with startAnswer, the stops with code 0; answers are not given (empty
// callbacks). Statuses are the test's to send.
class CalibrationCoreDouble : public QObject
{
    Q_OBJECT

public:
    explicit CalibrationCoreDouble(QObject* parent = nullptr);

    // Wires the main window's calibration requests and its calibration read.
    void attach(u_MainWindow* window);

    void answerCalibration(const QString& serial, const ErrorCodeString& result, const MetCalibration_4_0_0& cal);

    QStringList calls; // slot names in order
    QVector<DeviceId> calibrationReads;
    QVector<bool> userInputs;
    ErrorCodeString startAnswer;
    TrFlukeCalibrationParams lastTrFluke;
    VorelToRdCalibrationParams lastVrToRd;
    StandardValidationParams lastStandardValidation;
    EvseRolvCalibrationParams lastEvseRolvCal;
    EvseRolvValidationParams lastEvseRolvVal;
    EvseSarnCalibrationParams lastEvseSarnCal;

public slots:
    void genGetMetrologyCalibration(DeviceId devId, ErrorMetCalibrationLambda retLambda);
    void standardValidationStart(StandardValidationParams params, eLambda retLambda);
    void standardValidationStop(eLambda retLambda);
    void standardValidationUserInput(bool retry, eLambda retLambda);
    void trFlukeCalibrationStart(TrFlukeCalibrationParams params, eLambda retLambda);
    void trFlukeCalibrationStop(eLambda retLambda);
    void trFlukeCalibrationUserInput(bool retry, eLambda retLambda);
    void vrToRdCalibrationStart(VorelToRdCalibrationParams params, eLambda retLambda);
    void vrToRdCalibrationStop(eLambda retLambda);
    void vrToRdCalibrationUserInput(bool retry, eLambda retLambda);
    void evseRolvCalibrationStart(EvseRolvCalibrationParams params, eLambda retLambda);
    void evseRolvCalibrationStop(eLambda retLambda);
    void evseRolvCalibrationUserInput(bool retry, eLambda retLambda);
    void evseRolvValidationStart(EvseRolvValidationParams params, eLambda retLambda);
    void evseRolvValidationStop(eLambda retLambda);
    void evseRolvValidationUserInput(bool retry, eLambda retLambda);
    void evseSarnCalibrationStart(EvseSarnCalibrationParams params, eLambda retLambda);
    void evseSarnCalibrationStop(eLambda retLambda);
    void evseSarnCalibrationUserInput(bool retry, eLambda retLambda);

private:
    void answer(const eLambda& callback, const ErrorCodeString& result);
    void input(const char* slot, bool retry);
    void stop(const char* slot, const eLambda& callback);
    // A job's start: recorded, its request kept, answered with startAnswer.
    template <class Params>
    void start(const char* slot, Params& kept, const Params& params, const eLambda& callback)
    {
        calls << QString::fromLatin1(slot);
        kept = params;
        answer(callback, startAnswer);
    }

    struct Reply
    {
        ErrorCodeString result;
        MetCalibration_4_0_0 cal;
    };
    QHash<QString, Reply> calibrations;
};
