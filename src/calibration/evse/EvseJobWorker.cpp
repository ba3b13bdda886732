#include "calibration/evse/EvseJobWorker.h"

#include "calibration/common/CalibrationReportInfo.h"
#include "calibration/evse/EvseMetaTypes.h"
#include "core/SanitizeFileName.h"
#include "instruments/dallix/DallixStatus.h"
#include "instruments/dallix/JsonDallix.h"
#include "instruments/vorel/JsonVorel.h"
#include "instruments/vorel/VorelTemperatures.h"
#include "protocol/MetFdResults.h"
#include "records/EvsePortType.h"
#include "records/Meter.h"
#include "records/WfgSetup.h"

#include <QDebug>
#include <QDir>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStringList>

#include <cmath>

namespace {

QString number16(double value)
{
    return QString::number(value, 'g', 16);
}

const MetPowerPair disabledPair(false, -99, -99, -99, -99, 0.0);

} // namespace

const Version EvseJobWorker::dutRevision(1, 4, 11, 'r');
const Version EvseJobWorker::standardRevision(3, 1, 9, 'r');

EvseJobWorker::EvseJobWorker(const QString& name, const NetworkInfo& dutAddress,
                             const NetworkInfo& standardAddress, QObject* parent)
    : BlockingJobWorker(name, true, parent), dut(new JsonDallix(ipToString(dutAddress), this)),
      standard(new JsonVorel(ipToString(standardAddress), this)), file(this)
{
    registerEvseMetaTypes();
    // An answer never stops the run by itself.
    setAnswerStops(false);
}

QString EvseJobWorker::columnLine()
{
    return QStringLiteral("Voltage,Current,Phase,Seconds,Iterations,,mIndex,,Standard Voltage,Standard Current,"
                          "Standard Energy,DUT Voltage,DUT Current,DUT Energy\n");
}

QString EvseJobWorker::resultRow(const EvseCalTestPoint& p, int iteration, const std::array<double, 6>& values)
{
    QString row = number16(p.voltage) + QLatin1Char(',') + number16(p.current) + QLatin1Char(',') +
                  number16(p.phase) + QLatin1Char(',') + QString::number(p.seconds) + QLatin1Char(',') +
                  QString::number(p.iterations) + QStringLiteral(",,") + QString::number(iteration) +
                  QStringLiteral(",,");
    for (double v : values)
        row += number16(v) + QLatin1Char(',');
    return row + QLatin1Char('\n');
}

namespace {

MetAcquire acquireFor(const EvseCalTestPoint& p)
{
    MetAcquire a;
    a.seconds = p.seconds;
    a.pulses = 0;
    a.fundamentalFrequency = 60.0;
    a.powerPair[0] = disabledPair;
    a.powerPair[1] = disabledPair;
    a.powerPair[2] = disabledPair;
    return a;
}

} // namespace

MetAcquire EvseJobWorker::rolvStandardAcquire(const EvseCalTestPoint& p)
{
    MetAcquire a = acquireFor(p);
    a.powerPair[0] = MetPowerPair(true, 0, -99, 3, -99, 1.0);
    return a;
}

MetAcquire EvseJobWorker::rolvDutAcquire(const EvseCalTestPoint& p, int portType)
{
    MetAcquire a = acquireFor(p);
    if (portType == 0 || portType == 4) {
        a.powerPair[0] = MetPowerPair(true, 0, -99, 3, -99, 1.0);
    } else if (portType == 2 || portType == 7) {
        for (int k = 0; k < 3; ++k)
            a.powerPair[k] = MetPowerPair(true, k, -99, k + 3, -99, 1.0);
    } else {
        a.powerPair[0] = MetPowerPair(true, -99, -99, -99, -99, 1.0);
    }
    return a;
}

MetAcquire EvseJobWorker::sarnStandardAcquire(const EvseCalTestPoint& p)
{
    MetAcquire a = acquireFor(p);
    a.powerPair[0] = MetPowerPair(true, 0, 2, 3, -99, 1.0);
    return a;
}

MetAcquire EvseJobWorker::sarnDutAcquire(const EvseCalTestPoint& p, int portType)
{
    MetAcquire a = acquireFor(p);
    switch (portType) {
    case 1: case 3: case 5: case 6: case 8: case 9:
        a.powerPair[0] = MetPowerPair(true, 6, -99, 7, -99, 1.0);
        break;
    default:
        a.powerPair[0] = MetPowerPair(true, -99, -99, -99, -99, 1.0);
    }
    return a;
}

ErrorCodeString EvseJobWorker::wait(int ms)
{
    if (ms <= 0)
        return ErrorCodeString();
    return waitFor(ms) ? ErrorCodeString() : ErrorCodeString(3, QStringLiteral("Canceled"));
}

ErrorCodeString EvseJobWorker::acquirePair(const MetAcquire& standardAcquire, const MetAcquire& dutAcquire,
                                           PairedReading& reading, const std::function<void()>& started,
                                           const std::function<ErrorCodeString()>& stopAnswer)
{
    ErrorCodeString err;
    if (!(err = standard->metrologySetAndStartAcquire(standardAcquire, true)).isOk() ||
        !(err = dut->metrologySetAndStartAcquire(dutAcquire, true)).isOk())
        return err;
    if (started)
        started();
    int state = 0;
    do {
        if (stopRequested())
            return stopAnswer();
        if (!(err = wait(100)).isOk() || !(err = dut->metrologyGetStatus(state)).isOk())
            return err;
    } while (state != 0);

    if (stopRequested())
        return stopAnswer();
    if (!(err = dut->metrologyGetTdResults(reading.dutTd)).isOk() ||
        !(err = standard->metrologyGetTdResults(reading.standardTd)).isOk())
        return err;
    if (stopRequested())
        return stopAnswer();
    if (!(err = dut->metrologyGetFdResults(reading.dutFd)).isOk() ||
        !(err = standard->metrologyGetFdResults(reading.standardFd)).isOk())
        return err;
    if (stopRequested())
        return stopAnswer();
    if (!(err = dut->getSystemStatus(reading.dutStatus)).isOk())
        return err;
    if (!(err = standard->getSystemStatus(reading.standardStatus)).isOk()) {
        showMessage(QStringLiteral("rolvStandard.getSystemStatus err: ") + err.toString());
        return err;
    }
    if (stopRequested())
        return stopAnswer();
    return ErrorCodeString();
}

ErrorCodeString EvseJobWorker::connectDut(const QString& notDallixText, bool calibrating)
{
    showMessage(QStringLiteral("Connecting to DUT"));
    if (!dut->connectToUnit(300))
        return ErrorCodeString(501, QStringLiteral("Failed to connect to DUT"));
    ErrorCodeString err = dut->handshake(false);
    if (!err.isOk() || !(err = dut->getSoftwareName(dutSoftwareName)).isOk())
        return err;
    if (dutSoftwareName != QLatin1String("Dallix"))
        return ErrorCodeString(4, notDallixText);
    if (calibrating) {
        if (!(err = dut->getSoftwareRev(dutSoftwareRev)).isOk())
            return err;
        if (!(dutSoftwareRev == dutRevision))
            return ErrorCodeString(4, QStringLiteral("DUT has old software. Update then try again"));
    }
    DallixStatus dutStatus;
    if (!(err = dut->getConfiguration(dutConfig)).isOk() || !(err = dut->getFixedConfig(dutFixedConfig)).isOk() ||
        !(err = dut->gotoIdleMode()).isOk() || !(err = dut->requestElevatedAccess()).isOk() ||
        !(err = dut->metrologyGetCalibration(calibration)).isOk())
        return err;
    // A calibration that did not read back whole must never be sent back.
    if (calibrating && !(err = calibration.checkReadIntact()).isOk())
        return err;
    if (!(err = dut->getSystemStatus(dutStatus)).isOk())
        return err;
    if (dutStatus.battery.percentCharge < 10.0)
        return ErrorCodeString(
            3019, QStringLiteral("Unit battery is less than 10%. Please charge the device and try again later"));
    return ErrorCodeString();
}

ErrorCodeString EvseJobWorker::connectStandard(const QString& kind, int timeoutMs, bool calibrating)
{
    showMessage(QStringLiteral("Connecting to %1 Standard").arg(kind));
    if (!standard->connectToUnit(timeoutMs))
        return ErrorCodeString(501, QStringLiteral("Failed to connect to %1 Standard").arg(kind));
    ErrorCodeString err = standard->handshake(false);
    if (!err.isOk() || !(err = standard->getSoftwareName(standardSoftwareName)).isOk())
        return err;
    if (standardSoftwareName != QLatin1String("Vorel"))
        return ErrorCodeString(4, QStringLiteral("Not a %1 device").arg(kind));
    if (calibrating) {
        if (!(err = standard->getSoftwareRev(standardSoftwareRev)).isOk())
            return err;
        if (!(standardSoftwareRev == standardRevision))
            return ErrorCodeString(4, QStringLiteral("%1 Standard has old software. Update then try again").arg(kind));
    }
    Meter meter;
    meter.meterForm = 16;
    meter.meterBase = QStringLiteral("S");
    meter.meterVoltage = 240.0;
    meter.meterClass = 480;
    if (!(err = standard->getFixedConfig(standardFixedConfig)).isOk() || !(err = standard->gotoIdleMode()).isOk() ||
        !(err = standard->setMeterInfo({meter}, QStringLiteral("Universal"))).isOk() ||
        !(err = standard->requestElevatedAccess()).isOk() || !(err = standard->gotoExternalCalMode()).isOk())
        return err;
    return ErrorCodeString();
}

ErrorCodeString EvseJobWorker::createResultFile(const QString& outputDir, CalibrationReportInfo::Fields fields)
{
    created = QDateTime::currentDateTime();
    const QString stamp = created.toString(QStringLiteral("yyMMdd-hhmmss"));
    fields.dutModel = calibration.model;
    fields.dutSerial = calibration.serialNo;
    fields.dutSwRev = dutFixedConfig.softwareRev.toString();
    fields.refManufacturer = QStringLiteral("Lambda");
    fields.refModel = standardFixedConfig.deviceModel;
    fields.refSerial = standardFixedConfig.deviceSerial;
    fields.refSwRev = standardFixedConfig.mainBoardSoftwareRev.toString();
    fields.created = created;
    // Model and serial come from the instrument: both names are made safe.
    jobFolder = CalibrationReportInfo::resultFolder(outputDir, calibration.model, calibration.serialNo, stamp);
    filePath = QDir(jobFolder).filePath(
        CalibrationReportInfo::resultFileName(calibration.model, calibration.serialNo, stamp));
    return CalibrationReportInfo(fields).createFile(file, filePath, columnLine());
}

ErrorCodeString EvseJobWorker::writeRow(const QString& row)
{
    if (file.fileName().isEmpty())
        return ErrorCodeString(103, QStringLiteral("Empty file name: ") + file.fileName());
    const ErrorCodeString err = file.writeText(row);
    if (!err.isOk())
        file.close();
    return err;
}

ErrorCodeString EvseJobWorker::driveRolvStandard(const WfgSetup& setup, int settleMs)
{
    int failures = 0;
    for (;;) {
        ErrorCodeString err = standard->runDriveMode(QStringLiteral("ADV"), setup, QStringLiteral("4-Wire, Wye"));
        if (!err.isOk()) {
            standard->gotoIdleMode();
            return err;
        }
        wait(settleMs);
        MetFdResults fd;
        if (!(err = standard->metrologyGetFdResults(fd)).isOk()) {
            standard->gotoIdleMode();
            return err;
        }
        const std::array<double, 6> set{setup.rmsVa, setup.rmsVb, setup.rmsVc,
                                        setup.rmsIa, setup.rmsIb, setup.rmsIc};
        bool within = true;
        for (int c = 0; c < 6; ++c) {
            if (set[c] == 0.0)
                continue;
            const double measured = c < fd.chanInst.size() ? fd.chanInst[c].acRms : 0.0;
            // A NaN deviation fails too.
            if (!(std::fabs((measured - set[c]) * 100.0 / set[c]) <= 10.0))
                within = false;
        }
        if (within) {
            wait(5000);
            return ErrorCodeString();
        }
        standard->gotoIdleMode();
        if (++failures < 5)
            continue;
        qInfo().noquote() << Q_FUNC_INFO << "standard out of tolerance five times";
        if (!ask(QStringLiteral("Vorel Error after retries! Try Again?"), QStringLiteral("Yes"), QStringLiteral("No")))
            return ErrorCodeString(2, QStringLiteral("Canceled"));
        failures = 0;
    }
}

QVector<double> EvseJobWorker::dutTemperatures(const DallixTemperatures& t)
{
    QVector<double> values{t.som, t.battery, t.adc0, t.adc1, t.gps};
    for (double v : t.ct)
        values << v;
    for (double v : t.gfci)
        values << v;
    for (double v : t.mitm)
        values << v;
    for (double v : t.zq7k)
        values << v;
    return values;
}

QVector<double> EvseJobWorker::standardTemperatures(const VorelTemperatures& t, bool withTerminals)
{
    QVector<double> values;
    for (double v : t.adc)
        values << v;
    for (double v : t.adcCt)
        values << v;
    values << t.mbSom;
    if (withTerminals) {
        for (double v : t.terminal)
            values << v;
    }
    return values;
}

ErrorCodeString EvseJobWorker::validateCalibrationPoints(
    const QVector<EvseCalTestPoint>& points, const MetCalibration_4_0_0& cal, int channel,
    const std::function<ErrorCodeString(const EvseCalTestPoint&)>& validateTestPoint)
{
    if (points.isEmpty())
        return ErrorCodeString(4, QStringLiteral("Test points must be provided"));
    for (const EvseCalTestPoint& p : points) {
        const ErrorCodeString err = validateTestPoint(p);
        if (!err.isOk())
            return err;
    }
    if (cal.chan.isEmpty())
        return ErrorCodeString(4, QStringLiteral("Dallix cal struct is not valid"));
    for (const EvseCalTestPoint& p : points) {
        bool found = false;
        if (channel < cal.chan.size() && !cal.chan[channel].chanCalRange.isEmpty()) {
            for (const auto& row : cal.chan[channel].chanCalRange[0].pwlPts) {
                for (const auto& point : row)
                    found = found || (point.rmsX == p.voltage && point.rmsY == p.current);
            }
        }
        if (!found)
            return ErrorCodeString(4, QStringLiteral("Test point is not in CAL struct"));
    }
    return ErrorCodeString();
}

void EvseJobWorker::copyDutCalibrationFile(const QString& command)
{
    QString response;
    const ErrorCodeString err = dut->linuxCommand(command, response, 3000);
    if (!err.isOk()) {
        qWarning().noquote() << Q_FUNC_INFO << err.toString();
        showMessage(QStringLiteral("dut.sendLinuxCommand err: ") + err.toString());
    }
}

void EvseJobWorker::saveCalibrationFile(int portType)
{
    const QString name = sanitizeFileName(
        QStringLiteral("Calibration_") + calibration.model + QLatin1Char('-') + calibration.serialNo +
        QLatin1Char('-') + created.toString(QStringLiteral("yyMMdd-hhmmss")) + QLatin1Char('-') +
        evsePortTypeToString(static_cast<EvsePortType>(portType)) + QStringLiteral(".json"));
    QSaveFile out(QDir(jobFolder).filePath(name));
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(QJsonDocument(calibration.toJson()).toJson(QJsonDocument::Indented)) < 0 || !out.commit())
        qWarning().noquote() << Q_FUNC_INFO << "not saved:" << out.fileName() << out.errorString();
}
