#include "calibration/evse/EvseSarnCalibrationHandler.h"

#include "bench/LambdaPowerSupplySarn350.h"
#include "calibration/common/CalibrationReportInfo.h"
#include "calibration/evse/EvseCalibrationCorrections.h"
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

#include <atomic>
#include <cmath>
#include <functional>

namespace {

std::atomic<double>& warmUpCurrent()
{
    static std::atomic<double> current{0.0};
    return current;
}

std::atomic<double>& supplyScale()
{
    static std::atomic<double> scale{1.0};
    return scale;
}

// A result read, tried up to four times; the last error is returned.
ErrorCodeString fourTries(const std::function<ErrorCodeString()>& read)
{
    ErrorCodeString err;
    for (int attempt = 0; attempt < 4; ++attempt) {
        if ((err = read()).isOk())
            break;
    }
    return err;
}

const QString hotEvse = QStringLiteral("EVSE is HOT. Stopping Calibration.");
const QString hotStandard = QStringLiteral("Standard Reference is HOT. Stopping Calibration.");

} // namespace

EvseSarnCalibrationHandler::EvseSarnCalibrationHandler(const EvseSarnCalibrationParams& params, QObject* parent)
    : EvseJobWorker(QStringLiteral("EvseSarnCalibrationHandler"), params.dutAddress, params.standardAddress,
                    parent),
      params(params)
{
}

EvseSarnCalibrationHandler::~EvseSarnCalibrationHandler()
{
    suppliesOff();
}

double EvseSarnCalibrationHandler::rememberedWarmUpCurrent()
{
    return warmUpCurrent().load();
}

void EvseSarnCalibrationHandler::setRememberedWarmUpCurrent(double current)
{
    warmUpCurrent().store(current);
}

void EvseSarnCalibrationHandler::setSupplyPauseScale(double scale)
{
    supplyScale().store(scale);
}

void EvseSarnCalibrationHandler::scaleSupply(LambdaPowerSupplySarn350& supply) const
{
    supply.setPauseScale(supplyScale().load());
}

void EvseSarnCalibrationHandler::_initialize()
{
    QTimer::singleShot(0, this, &EvseSarnCalibrationHandler::process);
}

void EvseSarnCalibrationHandler::showMessage(const QString& msg)
{
    status.msg = msg;
    publish();
}

bool EvseSarnCalibrationHandler::ask(const QString& question, const QString& yesText, const QString& noText)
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

bool EvseSarnCalibrationHandler::askTimed(const QString& question, const QString& yesText, const QString& noText,
                                          int ms)
{
    status.msg = question;
    status.timedPrompt = true;
    status.timedPromptMs = ms;
    status.noText = noText;
    status.yesText = yesText;
    openQuestion();
    publish();
    // The dialog answers yes when the time has run out, no on Cancel.
    const bool yes = waitForAnswer();
    status.timedPrompt = false;
    publish();
    return yes;
}

void EvseSarnCalibrationHandler::suppliesOff()
{
    LambdaPowerSupplySarn350 off(params.lambdaPort);
    scaleSupply(off);
    off.outputsOff();
    off.close();
}

void EvseSarnCalibrationHandler::fail(const ErrorCodeString& err)
{
    qInfo().noquote() << Q_FUNC_INFO << err.toString();
    showMessage(err.toString());
    deleteLater();
}

void EvseSarnCalibrationHandler::stopEnding()
{
    qInfo().noquote() << Q_FUNC_INFO << "stopped";
    suppliesOff();
    deleteLater();
}

void EvseSarnCalibrationHandler::process()
{
    supplies = new LambdaPowerSupplySarn350(params.lambdaPort, this);
    scaleSupply(*supplies);
    showMessage(QString());
    if (stopRequested())
        return stopEnding();
    status.count = params.testPoints.size();
    publish();
    if (stopRequested())
        return stopEnding();

    ErrorCodeString err = supplies->connectSupplies();
    if (!err.isOk()) {
        qInfo().noquote() << Q_FUNC_INFO << err.toString();
        showMessage(QStringLiteral("Could not connect to Lambda Power Supply:  ") + err.toString());
        supplies->close();
        deleteLater();
        return;
    }
    supplies->close();

    if (!(err = connectDut(QStringLiteral("Not an Dallix device"), true)).isOk())
        return fail(err);
    if (stopRequested())
        return stopEnding();
    if (!(err = connectStandard(QStringLiteral("DC"), 300, true)).isOk())
        return fail(err);
    if (stopRequested())
        return stopEnding();
    CalibrationReportInfo::Fields fields;
    fields.tech = params.technician;
    fields.typeValue = QStringLiteral("Dallix - ROLV SARN Cal");
    fields.appName = params.appName;
    fields.appSwRev = params.appVersion.toString();
    fields.temperature = params.temperature;
    fields.humidity = params.humidity;
    if (!(err = createResultFile(params.outputDir, fields)).isOk())
        return fail(err);

    standard->gotoIdleMode();
    dut->gotoIdleMode();
    if (!(err = dut->gotoExternalCalMode(static_cast<EvsePortType>(params.portType))).isOk())
        return fail(err);

    for (int i = 0; i < params.testPoints.size(); ++i) {
        if (stopRequested())
            return stopEnding();
        if (!(err = runTestPoint(i)).isOk()) {
            standard->gotoIdleMode();
            dut->gotoIdleMode();
            supplies->outputsOff();
            supplies->close();
            return fail(err);
        }
    }
    if (stopRequested())
        return stopEnding();
    suppliesOff();
    standard->gotoIdleMode();
    dut->gotoIdleMode();
    file.close();

    if (!params.applyCorrection) {
        file.setFileName(QString());
        deleteLater();
        return;
    }
    if (stopRequested())
        return stopEnding();
    if (!ask(QStringLiteral("Apply corrections to Dallix?"), QStringLiteral("Yes"), QStringLiteral("No"))) {
        showMessage(QStringLiteral("Done."));
        file.setFileName(QString());
        deleteLater();
        return;
    }
    showMessage(QStringLiteral("Applying corrections to DUT"));
    QStringList notCorrected;
    EvseCalibrationCorrections::applyCorrections(EvseCalibrationCorrections::Dc, calibration, dutNominalChannels,
                                                 dutSeries, notCorrected);
    for (const QString& line : notCorrected)
        qWarning().noquote() << Q_FUNC_INFO << "not corrected:" << line;
    if (!(err = dut->metrologySetCalibration(calibration)).isOk())
        return fail(err);
    markCalibrationApplied(filePath);
    if (stopRequested())
        return stopEnding();
    calibration.calDate = QDateTime::currentDateTime();
    calibration.technician = params.technician;
    if (!(err = dut->metrologySetCalibration(calibration)).isOk())
        return fail(err);
    copyDutCalibrationFile(copyCommand(params.portType));
    saveCalibrationFile(params.portType);
    QString doneText = QStringLiteral("Saving Calibration Done");
    if (!notCorrected.isEmpty())
        doneText += QStringLiteral("\nNot corrected: ") + notCorrected.join(QStringLiteral("; "));
    showMessage(doneText);
    file.setFileName(QString());
    deleteLater();
}

ErrorCodeString EvseSarnCalibrationHandler::runTestPoint(int i)
{
    const EvseCalTestPoint& p = params.testPoints[i];
    const QString stopText = QStringLiteral("Stop Cal was pressed.");
    const MetAcquire standardAcquire = sarnStandardAcquire(p);
    const MetAcquire dutAcquire = sarnDutAcquire(p, params.portType);
    int iteration = 0;
    MetTdResults dutTd;
    MetTdResults standardTd;
    MetFdResults dutFd;
    MetFdResults standardFd;
    QVector<double> dutTemps;
    QVector<double> standardTemps;
    ErrorCodeString err;
    state = 0;
    for (;;) {
        if (stopRequested())
            return ErrorCodeString(2, stopText);
        switch (state) {
        case 0: {
            dutNominalChannels.append(nominalDutChannels(p));
            standardNominalChannels.append(nominalStandardChannels(p));
            dutNominalPower.append(nominalPower(p, false));
            standardNominalPower.append(nominalPower(p, true));
            WfgSetup setup;
            setup.rmsVa = setup.rmsVc = p.voltage * 0.5;
            setup.rmsIa = setup.rmsIc = p.current;
            setup.phaseIa = p.phase;
            dutSeries.append(CalibrationResultSeries(8, 25));
            dutSeries.last().setReferences(dutNominalChannels.last(), dutNominalPower.last());
            standardSeries.append(CalibrationResultSeries(6, 15));
            standardSeries.last().setReferences(standardNominalChannels.last(), standardNominalPower.last());
            if (!(err = driveSupplies(setup, 5000)).isOk())
                return err;
            state = p.current != rememberedWarmUpCurrent() ? 1 : 2;
            break;
        }
        case 1:
            // Only a warm-up that ran its time counts: a cancelled one must
            // not let the next run measure a cold standard.
            if (!askTimed(QStringLiteral("Warming up standard."), QString(), QStringLiteral("Cancel"),
                          warmUpMs(p.current))) {
                stopProcess();
                return ErrorCodeString(2, QStringLiteral("Cancel was pressed."));
            }
            setRememberedWarmUpCurrent(p.current);
            state = 2;
            break;
        case 2:
            if (!(err = standard->metrologySetAndStartAcquire(standardAcquire, true)).isOk() ||
                !(err = dut->metrologySetAndStartAcquire(dutAcquire, true)).isOk())
                return err;
            status.msg = QStringLiteral("Running test %1 / %2").arg(i + 1).arg(params.testPoints.size());
            status.index = i;
            publish();
            state = 3;
            break;
        case 3: {
            int acquiring = 0;
            if (!(err = wait(100)).isOk() || !(err = dut->metrologyGetStatus(acquiring)).isOk())
                return err;
            if (acquiring == 0)
                state = 4;
            break;
        }
        case 4:
            if (!(err = fourTries([&]() { return dut->metrologyGetTdResults(dutTd); })).isOk() ||
                !(err = fourTries([&]() { return standard->metrologyGetTdResults(standardTd); })).isOk())
                return err;
            state = 5;
            break;
        case 5:
            if (!(err = fourTries([&]() { return dut->metrologyGetFdResults(dutFd); })).isOk() ||
                !(err = fourTries([&]() { return standard->metrologyGetFdResults(standardFd); })).isOk())
                return err;
            state = 6;
            break;
        case 6:
            if (!(err = readDutStatus(dutTemps)).isOk() || !(err = readStandardStatus(standardTemps)).isOk())
                return err;
            state = 7;
            break;
        case 7:
            dutSeries.last().addMeasurement(dutTd, dutFd, dutTemps);
            standardSeries.last().addMeasurement(standardTd, standardFd, standardTemps);
            state = 8;
            break;
        case 8: {
            const std::array<double, 6> values{
                standardFd.powerSum[0].vDc,       standardFd.powerSum[0].iDc, standardFd.powerSum[0].trueRealEnergy,
                dutFd.chanSum.value(6).dc,        dutFd.chanSum.value(7).dc,  dutFd.powerSum[0].trueRealEnergy};
            if (!(err = writeRow(resultRow(p, iteration, values))).isOk())
                return err;
            if (++iteration < p.iterations) {
                state = 2;
            } else {
                EvseCalibrationCorrections::linkStandardReferences(EvseCalibrationCorrections::Dc,
                                                                   dutSeries.last(), standardSeries.last());
                state = 9;
            }
            break;
        }
        default:
            return ErrorCodeString();
        }
    }
}

ErrorCodeString EvseSarnCalibrationHandler::readDutStatus(QVector<double>& temperatures)
{
    DallixStatus dutStatus;
    const ErrorCodeString err = dut->getSystemStatus(dutStatus);
    if (!err.isOk())
        return err;
    temperatures = dutTemperatures(dutStatus.temperatures);
    for (double t : temperatures) {
        if (t > 80.0)
            return ErrorCodeString(2, hotEvse);
    }
    return ErrorCodeString();
}

ErrorCodeString EvseSarnCalibrationHandler::readStandardStatus(QVector<double>& temperatures)
{
    VorelStatus standardStatus;
    const ErrorCodeString err = standard->getSystemStatus(standardStatus);
    if (!err.isOk()) {
        showMessage(QStringLiteral("sarnStandard.getSystemStatus err: ") + err.toString());
        return err;
    }
    temperatures = standardTemperatures(standardStatus.temperatures, true);
    if (standardStatus.temperatures.anyAbove(80.0))
        return ErrorCodeString(2, hotStandard);
    return ErrorCodeString();
}

ErrorCodeString EvseSarnCalibrationHandler::driveSupplies(const WfgSetup& setup, int settleMs)
{
    LambdaPowerSupplySarn350 source(params.lambdaPort);
    scaleSupply(source);
    for (;;) {
        ErrorCodeString err = standard->gotoExternalCalMode();
        if (!err.isOk())
            return err;
        if (!(err = source.setOutput(setup.rmsVa, setup.rmsVc, setup.rmsIa, setup.rmsIc)).isOk() ||
            !(err = wait(settleMs)).isOk()) {
            standard->gotoIdleMode();
            return err;
        }
        MetFdResults fd;
        if (!(err = standard->metrologyGetFdResults(fd)).isOk()) {
            standard->gotoIdleMode();
            source.outputsOff();
            return err;
        }
        const std::array<double, 6> set{setup.rmsVa, setup.rmsVb, setup.rmsVc,
                                        setup.rmsIa, setup.rmsIb, setup.rmsIc};
        bool within = true;
        for (int c = 0; c < 6; ++c) {
            if (set[c] == 0.0)
                continue;
            // The magnitudes: a reversed reading of the right size passes.
            const double measured = std::fabs(c < fd.chanInst.size() ? fd.chanInst[c].dc : 0.0);
            const double target = std::fabs(set[c]);
            if (!(std::fabs((measured - target) * 100.0 / target) <= 10.0))
                within = false;
        }
        if (within)
            return ErrorCodeString();
        standard->gotoIdleMode();
        source.outputsOff();
        if (!ask(QStringLiteral("Vorel Error! Try Again?"), QStringLiteral("Yes"), QStringLiteral("No")))
            return ErrorCodeString(2, QStringLiteral("Canceled"));
    }
}

int EvseSarnCalibrationHandler::warmUpMs(double current)
{
    if (current <= 10.0)
        return 600000;
    if (current >= 350.0)
        return 30000;
    return 300000;
}

QVector<MetFdChanSummary> EvseSarnCalibrationHandler::nominalDutChannels(const EvseCalTestPoint& p)
{
    QVector<MetFdChanSummary> channels(8);
    channels[6].dc = channels[6].trueRms = p.voltage;
    channels[7].dc = channels[7].trueRms = p.current;
    channels[7].phase = p.phase;
    for (MetFdChanSummary& c : channels) {
        c.seconds = 1.0 / 15.0;
        c.numFds = 15.0 * p.seconds;
    }
    return channels;
}

QVector<MetFdChanSummary> EvseSarnCalibrationHandler::nominalStandardChannels(const EvseCalTestPoint& p)
{
    QVector<MetFdChanSummary> channels(6);
    for (int j = 0; j < 6; ++j) {
        MetFdChanSummary& c = channels[j];
        if (j < 3) {
            c.dc = p.voltage;
        } else {
            c.dc = p.current;
            c.phase = p.phase;
        }
        c.seconds = 1.0 / 15.0;
        c.numFds = 15.0 * p.seconds;
    }
    return channels;
}

QVector<MetFdPowerSummary> EvseSarnCalibrationHandler::nominalPower(const EvseCalTestPoint& p, bool allPairs)
{
    MetFdPowerSummary e;
    e.vDc = e.trueVRms = p.voltage;
    e.iDc = e.trueIRms = p.current;
    e.trueRealPower = e.trueApparentPower = p.voltage * p.current;
    e.trueRealEnergy = e.trueApparentEnergy = p.voltage * p.current * p.seconds / 3600.0;
    e.seconds = p.seconds;
    e.numFds = 15.0 * p.seconds;
    QVector<MetFdPowerSummary> power(3);
    for (int k = 0; k < 3; ++k) {
        if (k == 0 || allPairs)
            power[k] = e;
    }
    return power;
}

QString EvseSarnCalibrationHandler::copyCommand(int portType)
{
    QString target = QStringLiteral("CCS1_DC");
    if (portType == 3)
        target = QStringLiteral("CCS2_DC");
    else if (portType == 5)
        target = QStringLiteral("Tesla_DC");
    else if (portType == 8)
        target = QStringLiteral("GBT_DC");
    return QStringLiteral("cp /home/root/Dallix/MET_Calibration.json /home/root/Dallix/MET_Calibration_%1.json; sync;")
        .arg(target);
}

ErrorCodeString EvseSarnCalibrationHandler::validateTestPoint(const EvseCalTestPoint& p)
{
    if (p.seconds <= 0)
        return ErrorCodeString(4, QStringLiteral("Seconds must be 1 or more"));
    if (p.iterations <= 0)
        return ErrorCodeString(4, QStringLiteral("Iterations must be 1 or more"));
    if (p.voltage > 1000.0)
        return ErrorCodeString(4, QStringLiteral("Voltage cannot be greater than 1000V"));
    if (p.current > 600.0)
        return ErrorCodeString(4, QStringLiteral("Current cannot be greater than 600A"));
    return ErrorCodeString();
}

ErrorCodeString EvseSarnCalibrationHandler::validateParams(const EvseSarnCalibrationParams& params,
                                                           const MetCalibration_4_0_0& calibration)
{
    return validateCalibrationPoints(params.testPoints, calibration, 6, &validateTestPoint);
}
