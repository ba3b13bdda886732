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
    calls << QStringLiteral("standardValidationStart");
    lastStandardValidation = params;
    answer(retLambda, startAnswer);
}

void CalibrationCoreDouble::standardValidationStop(eLambda retLambda)
{
    calls << QStringLiteral("standardValidationStop");
    answer(retLambda, ErrorCodeString());
}

void CalibrationCoreDouble::standardValidationUserInput(bool retry, eLambda)
{
    input("standardValidationUserInput", retry);
}

void CalibrationCoreDouble::trFlukeCalibrationStart(TrFlukeCalibrationParams params, eLambda retLambda)
{
    calls << QStringLiteral("trFlukeCalibrationStart");
    lastTrFluke = params;
    answer(retLambda, startAnswer);
}

void CalibrationCoreDouble::trFlukeCalibrationStop(eLambda retLambda)
{
    calls << QStringLiteral("trFlukeCalibrationStop");
    answer(retLambda, ErrorCodeString());
}

void CalibrationCoreDouble::trFlukeCalibrationUserInput(bool retry, eLambda)
{
    input("trFlukeCalibrationUserInput", retry);
}

void CalibrationCoreDouble::vrToRdCalibrationStart(VorelToRdCalibrationParams params, eLambda retLambda)
{
    calls << QStringLiteral("vrToRdCalibrationStart");
    lastVrToRd = params;
    answer(retLambda, startAnswer);
}

void CalibrationCoreDouble::vrToRdCalibrationStop(eLambda retLambda)
{
    calls << QStringLiteral("vrToRdCalibrationStop");
    answer(retLambda, ErrorCodeString());
}

void CalibrationCoreDouble::vrToRdCalibrationUserInput(bool retry, eLambda)
{
    input("vrToRdCalibrationUserInput", retry);
}

void CalibrationCoreDouble::evseRolvCalibrationStart(EvseRolvCalibrationParams params, eLambda retLambda)
{
    calls << QStringLiteral("evseRolvCalibrationStart");
    lastEvseRolvCal = params;
    answer(retLambda, startAnswer);
}

void CalibrationCoreDouble::evseRolvCalibrationStop(eLambda retLambda)
{
    calls << QStringLiteral("evseRolvCalibrationStop");
    answer(retLambda, ErrorCodeString());
}

void CalibrationCoreDouble::evseRolvCalibrationUserInput(bool retry, eLambda)
{
    input("evseRolvCalibrationUserInput", retry);
}

void CalibrationCoreDouble::evseRolvValidationStart(EvseRolvValidationParams params, eLambda retLambda)
{
    calls << QStringLiteral("evseRolvValidationStart");
    lastEvseRolvVal = params;
    answer(retLambda, startAnswer);
}

void CalibrationCoreDouble::evseRolvValidationStop(eLambda retLambda)
{
    calls << QStringLiteral("evseRolvValidationStop");
    answer(retLambda, ErrorCodeString());
}

void CalibrationCoreDouble::evseRolvValidationUserInput(bool retry, eLambda)
{
    input("evseRolvValidationUserInput", retry);
}

void CalibrationCoreDouble::evseSarnCalibrationStart(EvseSarnCalibrationParams params, eLambda retLambda)
{
    calls << QStringLiteral("evseSarnCalibrationStart");
    lastEvseSarnCal = params;
    answer(retLambda, startAnswer);
}

void CalibrationCoreDouble::evseSarnCalibrationStop(eLambda retLambda)
{
    calls << QStringLiteral("evseSarnCalibrationStop");
    answer(retLambda, ErrorCodeString());
}

void CalibrationCoreDouble::evseSarnCalibrationUserInput(bool retry, eLambda)
{
    input("evseSarnCalibrationUserInput", retry);
}
