#include "support/ui/CalibrationCoreDouble.h"

#include "app/KelmCoreWiring.h"
#include "ui/shell/u_MainWindow.h"

#include <QTimer>

CalibrationCoreDouble::CalibrationCoreDouble(QObject* parent)
    : QObject(parent)
{
}

void CalibrationCoreDouble::attach(u_MainWindow* window)
{
    connectCalibrationRequests(this, window);
    connect(window, &u_MainWindow::genGetMetCalibration, this, &CalibrationCoreDouble::genGetMetrologyCalibration);
}

void CalibrationCoreDouble::answerCalibration(const QString& serial, const ErrorCodeString& result,
                                              const MetCalibration_4_0_0& cal)
{
    calibrations.insert(serial, Reply{result, cal});
}

void CalibrationCoreDouble::answer(const eLambda& callback, const ErrorCodeString& result)
{
    if (callback)
        QTimer::singleShot(0, this, [callback, result]() { callback(result); });
}

void CalibrationCoreDouble::stop(const char* slot, const eLambda& callback)
{
    calls << QString::fromLatin1(slot);
    answer(callback, ErrorCodeString());
}

void CalibrationCoreDouble::input(const char* slot, bool retry)
{
    calls << QString::fromLatin1(slot);
    userInputs << retry;
}

void CalibrationCoreDouble::genGetMetrologyCalibration(DeviceId devId, ErrorMetCalibrationLambda retLambda)
{
    calls << QStringLiteral("genGetMetrologyCalibration");
    calibrationReads << devId;
    const Reply reply = calibrations.value(devId.deviceSerial,
                                           Reply{ErrorCodeString(4, QStringLiteral("Unknown devId")), {}});
    if (retLambda)
        QTimer::singleShot(0, this, [retLambda, reply]() { retLambda(reply.result, reply.cal); });
}

void CalibrationCoreDouble::standardValidationStart(StandardValidationParams params, eLambda retLambda)
{
    start("standardValidationStart", lastStandardValidation, params, retLambda);
}

void CalibrationCoreDouble::standardValidationStop(eLambda retLambda)
{
    stop("standardValidationStop", retLambda);
}

void CalibrationCoreDouble::standardValidationUserInput(bool retry, eLambda)
{
    input("standardValidationUserInput", retry);
}

void CalibrationCoreDouble::trFlukeCalibrationStart(TrFlukeCalibrationParams params, eLambda retLambda)
{
    start("trFlukeCalibrationStart", lastTrFluke, params, retLambda);
}

void CalibrationCoreDouble::trFlukeCalibrationStop(eLambda retLambda)
{
    stop("trFlukeCalibrationStop", retLambda);
}

void CalibrationCoreDouble::trFlukeCalibrationUserInput(bool retry, eLambda)
{
    input("trFlukeCalibrationUserInput", retry);
}

void CalibrationCoreDouble::vrToRdCalibrationStart(VorelToRdCalibrationParams params, eLambda retLambda)
{
    start("vrToRdCalibrationStart", lastVrToRd, params, retLambda);
}

void CalibrationCoreDouble::vrToRdCalibrationStop(eLambda retLambda)
{
    stop("vrToRdCalibrationStop", retLambda);
}

void CalibrationCoreDouble::vrToRdCalibrationUserInput(bool retry, eLambda)
{
    input("vrToRdCalibrationUserInput", retry);
}

void CalibrationCoreDouble::evseRolvCalibrationStart(EvseRolvCalibrationParams params, eLambda retLambda)
{
    start("evseRolvCalibrationStart", lastEvseRolvCal, params, retLambda);
}

void CalibrationCoreDouble::evseRolvCalibrationStop(eLambda retLambda)
{
    stop("evseRolvCalibrationStop", retLambda);
}

void CalibrationCoreDouble::evseRolvCalibrationUserInput(bool retry, eLambda)
{
    input("evseRolvCalibrationUserInput", retry);
}

void CalibrationCoreDouble::evseRolvValidationStart(EvseRolvValidationParams params, eLambda retLambda)
{
    start("evseRolvValidationStart", lastEvseRolvVal, params, retLambda);
}

void CalibrationCoreDouble::evseRolvValidationStop(eLambda retLambda)
{
    stop("evseRolvValidationStop", retLambda);
}

void CalibrationCoreDouble::evseRolvValidationUserInput(bool retry, eLambda)
{
    input("evseRolvValidationUserInput", retry);
}

void CalibrationCoreDouble::evseSarnCalibrationStart(EvseSarnCalibrationParams params, eLambda retLambda)
{
    start("evseSarnCalibrationStart", lastEvseSarnCal, params, retLambda);
}

void CalibrationCoreDouble::evseSarnCalibrationStop(eLambda retLambda)
{
    stop("evseSarnCalibrationStop", retLambda);
}

void CalibrationCoreDouble::evseSarnCalibrationUserInput(bool retry, eLambda)
{
    input("evseSarnCalibrationUserInput", retry);
}
