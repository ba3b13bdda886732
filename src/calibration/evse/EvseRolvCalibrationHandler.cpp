#include "calibration/evse/EvseRolvCalibrationHandler.h"

#include "calibration/common/CalibrationReportInfo.h"
#include "calibration/evse/EvseCalibrationCorrections.h"
#include "core/PositiveFmod.h"
#include "instruments/dallix/DallixStatus.h"
#include "instruments/dallix/JsonDallix.h"
#include "instruments/vorel/JsonVorel.h"
#include "instruments/vorel/VorelStatus.h"
#include "protocol/MetFdResults.h"
#include "protocol/MetTdResults.h"
#include "records/EvsePortType.h"
#include "records/WfgSetup.h"

#include <QDebug>
#include <QTimer>

#include <cmath>

EvseRolvCalibrationHandler::EvseRolvCalibrationHandler(const EvseRolvCalibrationParams& params, QObject* parent)
    : EvseJobWorker(QStringLiteral("EvseRolvCalibrationHandler"), params.dutAddress, params.standardAddress,
                    parent),
      params(params)
{
}

EvseRolvCalibrationHandler::~EvseRolvCalibrationHandler()
{
    dut->gotoIdleMode();
    standard->gotoIdleMode();
}

void EvseRolvCalibrationHandler::_initialize()
{
    QTimer::singleShot(0, this, &EvseRolvCalibrationHandler::process);
}

void EvseRolvCalibrationHandler::showMessage(const QString& msg)
{
    status.msg = msg;
    publish();
}

bool EvseRolvCalibrationHandler::ask(const QString& question, const QString& yesText, const QString& noText)
{
    status.msg = question;
    status.tryAgainPrompt = true;
    status.noText = noText;
    status.yesText = yesText;
    openQuestion();
    publish();
    const bool yes = waitForAnswer(); // a stop counts as No
    status.tryAgainPrompt = false;
    publish();
    return yes;
}

void EvseRolvCalibrationHandler::fail(const ErrorCodeString& err)
{
    qInfo().noquote() << Q_FUNC_INFO << err.toString();
    showMessage(err.toString());
    deleteLater();
}

void EvseRolvCalibrationHandler::stopEnding()
{
    qInfo().noquote() << Q_FUNC_INFO << "stopped";
    showMessage(QStringLiteral("Calibration Stop."));
    dut->gotoIdleMode();
    standard->gotoIdleMode();
    deleteLater();
}

void EvseRolvCalibrationHandler::process()
{
    showMessage(QString());
    if (stopRequested())
        return stopEnding();
    status.count = params.testPoints.size();
    publish();
    if (stopRequested())
        return stopEnding();

    ErrorCodeString err = connectDut(QStringLiteral("Not a Dallix device"), true);
    if (!err.isOk())
        return fail(err);
    if (stopRequested())
        return stopEnding();
    if (!(err = connectStandard(QStringLiteral("AC"), 3000, true)).isOk())
        return fail(err);
    if (stopRequested())
        return stopEnding();
    showMessage(QStringLiteral("Creating file"));
    CalibrationReportInfo::Fields fields;
    fields.tech = params.technician;
    fields.typeValue = QStringLiteral("Dallix - ROLV SARN Cal");
    fields.appName = params.appName;
    fields.appSwRev = params.appVersion.toString();
    fields.temperature = params.temperature;
    fields.humidity = params.humidity;
    if (!(err = createResultFile(params.outputDir, fields)).isOk())
        return fail(err);

    dutNominalChannels.clear();
    standardNominalChannels.clear();
    dutNominalPower.clear();
    standardNominalPower.clear();
    standard->gotoIdleMode();
    dut->gotoIdleMode();
    if (!(err = dut->gotoExternalCalMode(static_cast<EvsePortType>(params.portType))).isOk())
        return fail(err);
    showMessage(QStringLiteral("Running test"));

    for (int i = 0; i < params.testPoints.size(); ++i) {
        if (stopRequested())
            return stopEnding();
        if (!(err = runTestPoint(i)).isOk()) {
            standard->gotoIdleMode();
            dut->gotoIdleMode();
            fail(err);
            wait(500);
            showMessage(QString());
            return;
        }
    }
    if (stopRequested())
        return stopEnding();
    standard->gotoIdleMode();
    dut->gotoIdleMode();
    file.close();

    QString doneText = QStringLiteral("Done");
    if (params.applyCorrection) {
        if (stopRequested())
            return stopEnding();
        if (ask(QStringLiteral("Apply corrections to Dallix?"), QStringLiteral("Yes"), QStringLiteral("No"))) {
            QStringList notCorrected;
            if (!(err = correctAndSend(notCorrected)).isOk())
                return fail(err);
            markCalibrationApplied(filePath);
            if (stopRequested())
                return stopEnding();
            calibration.calDate = QDateTime::currentDateTime();
            calibration.technician = params.technician;
            calibration.standardModel = standardFixedConfig.deviceModel;
            calibration.standardSerialNo = standardFixedConfig.deviceSerial;
            if (!(err = dut->metrologySetCalibration(calibration)).isOk())
                return fail(err);
            copyDutCalibrationFile(copyCommand(params.portType));
            saveCalibrationFile(params.portType);
            showMessage(QStringLiteral("Saving Calibration Done"));
            if (!notCorrected.isEmpty())
                doneText += QStringLiteral("\nNot corrected: ") + notCorrected.join(QStringLiteral("; "));
        }
    }
    showMessage(doneText);
    file.setFileName(QString());
    deleteLater();
}

ErrorCodeString EvseRolvCalibrationHandler::correctAndSend(QStringList& notCorrected)
{
    showMessage(QStringLiteral("Applying corrections to DUT"));
    EvseCalibrationCorrections::applyCorrections(EvseCalibrationCorrections::Ac, calibration, dutNominalChannels,
                                                 dutSeries, notCorrected);
    for (const QString& line : notCorrected)
        qWarning().noquote() << Q_FUNC_INFO << "not corrected:" << line;
    return dut->metrologySetCalibration(calibration);
}

ErrorCodeString EvseRolvCalibrationHandler::stopResult()
{
    const QString text = QStringLiteral("Stop Cal was pressed.");
    showMessage(text);
    return ErrorCodeString(2, text);
}

ErrorCodeString EvseRolvCalibrationHandler::runTestPoint(int i)
{
    const EvseCalTestPoint& p = params.testPoints[i];
    if (stopRequested())
        return stopResult();
    dutNominalChannels.append(nominalDutChannels(p));
    standardNominalChannels.append(nominalStandardChannels(p));
    dutNominalPower.append(nominalPower(p, false));
    standardNominalPower.append(nominalPower(p, true));
    status.msg = QStringLiteral("Running test %1 / %2").arg(i + 1).arg(params.testPoints.size());
    status.index = i;
    publish();

    WfgSetup setup;
    setup.rmsVa = p.voltage;
    setup.rmsIa = p.current;
    setup.phaseIa = p.phase;
    ErrorCodeString err = driveRolvStandard(setup, 15000);
    if (!err.isOk())
        return err;

    dutSeries.append(CalibrationResultSeries(8, 25));
    dutSeries.last().setReferences(dutNominalChannels.last(), dutNominalPower.last());
    standardSeries.append(CalibrationResultSeries(6, 10));
    standardSeries.last().setReferences(standardNominalChannels.last(), standardNominalPower.last());

    const MetAcquire standardAcquire = rolvStandardAcquire(p);
    const MetAcquire dutAcquire = rolvDutAcquire(p, params.portType);
    for (int n = 0; n < p.iterations; ++n) {
        PairedReading reading;
        if (!(err = acquirePair(standardAcquire, dutAcquire, reading, {}, [this] { return stopResult(); })).isOk())
            return err;
        const MetTdResults& dutTd = reading.dutTd;
        const MetTdResults& standardTd = reading.standardTd;
        const MetFdResults& dutFd = reading.dutFd;
        const MetFdResults& standardFd = reading.standardFd;
        const DallixStatus& dutStatus = reading.dutStatus;
        const VorelStatus& standardStatus = reading.standardStatus;
        dutSeries.last().addMeasurement(dutTd, dutFd, dutTemperatures(dutStatus.temperatures));
        standardSeries.last().addMeasurement(standardTd, standardFd,
                                             standardTemperatures(standardStatus.temperatures, false));

        if (stopRequested())
            return stopResult();
        const std::array<double, 6> values{standardFd.chanSum.value(0).acRms, standardFd.chanSum.value(3).acRms,
                                           standardFd.powerSum[0].realEnergy, dutFd.chanSum.value(0).acRms,
                                           dutFd.chanSum.value(3).acRms, dutFd.powerSum[0].realEnergy};
        if (!(err = writeRow(resultRow(p, n, values))).isOk())
            return err;
    }
    EvseCalibrationCorrections::linkStandardReferences(EvseCalibrationCorrections::Ac, dutSeries.last(),
                                                       standardSeries.last());
    return ErrorCodeString();
}

QVector<MetFdChanSummary> EvseRolvCalibrationHandler::nominalDutChannels(const EvseCalTestPoint& p)
{
    QVector<MetFdChanSummary> channels(8);
    channels[0].acRms = p.voltage;
    channels[3].acRms = p.current;
    channels[3].phase = p.phase;
    for (MetFdChanSummary& c : channels) {
        c.rmsFund = c.acRms;
        c.seconds = 1.0 / 15.0;
        c.numFds = 15.0 * p.seconds;
    }
    return channels;
}

QVector<MetFdChanSummary> EvseRolvCalibrationHandler::nominalStandardChannels(const EvseCalTestPoint& p)
{
    QVector<MetFdChanSummary> channels(6);
    for (int j = 0; j < 6; ++j) {
        MetFdChanSummary& c = channels[j];
        if (j < 3) {
            c.acRms = p.voltage;
        } else {
            c.acRms = p.current;
            c.phase = p.phase;
        }
        c.seconds = 1.0 / 15.0;
        c.numFds = 15.0 * p.seconds;
    }
    return channels;
}

QVector<MetFdPowerSummary> EvseRolvCalibrationHandler::nominalPower(const EvseCalTestPoint& p, bool allPairs)
{
    const double phi = positiveFmod(p.phase + 180.0, 360.0) - 180.0;
    const double rad = phi * 3.141592653589793 / 180.0;
    const double s = p.voltage * p.current;
    const double w = s * std::cos(rad);
    const double q = s * std::sin(rad);
    const double t = p.seconds;
    MetFdPowerSummary e;
    e.vAcRms = e.vRmsFund = p.voltage;
    e.iAcRms = e.iRmsFund = p.current;
    e.vPhase = 0.0;
    e.iPhase = p.phase;
    e.phaseDiff = phi;
    e.apparentPower = e.apparentPowerFund = s;
    e.realPower = e.realPowerFund = w;
    e.reactivePower = e.reactivePowerFund = q;
    e.apparentEnergy = e.apparentEnergyFund = s * t / 3600.0;
    e.realEnergy = e.realEnergyFund = w * t / 3600.0;
    e.reactiveEnergy = e.reactiveEnergyFund = q * t / 3600.0;
    e.pf = e.pfFund = std::cos(rad);
    e.seconds = t;
    e.numFds = 15.0 * t;
    QVector<MetFdPowerSummary> power(3);
    for (int k = 0; k < 3; ++k) {
        if (k == 0 || allPairs)
            power[k] = e;
    }
    return power;
}

QString EvseRolvCalibrationHandler::copyCommand(int portType)
{
    QString target = QStringLiteral("CCS1_AC");
    if (portType == 2)
        target = QStringLiteral("CCS2_AC");
    else if (portType == 4)
        target = QStringLiteral("Tesla_AC");
    else if (portType == 7)
        target = QStringLiteral("GBT_AC");
    return QStringLiteral("cp /home/root/Dallix/MET_Calibration.json /home/root/Dallix/MET_Calibration_%1.json; sync;")
        .arg(target);
}

ErrorCodeString EvseRolvCalibrationHandler::validateTestPoint(const EvseCalTestPoint& p)
{
    if (p.seconds <= 0)
        return ErrorCodeString(4, QStringLiteral("Seconds must be 1 or more"));
    if (p.iterations <= 0)
        return ErrorCodeString(4, QStringLiteral("Iterations must be 1 or more"));
    if (p.voltage > 650.0)
        return ErrorCodeString(4, QStringLiteral("Voltage cannot be greater than 650V"));
    return ErrorCodeString();
}

ErrorCodeString EvseRolvCalibrationHandler::validateParams(const EvseRolvCalibrationParams& params,
                                                           const MetCalibration_4_0_0& calibration)
{
    return validateCalibrationPoints(params.testPoints, calibration, 0, &validateTestPoint);
}
