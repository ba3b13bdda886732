#include "calibration/vorel/VorelToRdCalibrationHandler.h"

#include "calibration/common/CalibrationReportInfo.h"
#include "instruments/vorel/JsonVorel.h"
#include "records/TestSetup.h"

#include <QDateTime>
#include <QDebug>
#include <QHash>
#include <QJsonDocument>

#include <cmath>

// The test points' sequences, the result rows, the corrections of the
// unit's calibration and the files they go to.

namespace {

constexpr double kPi = 3.14159265358979323846;

QString number(double value)
{
    return QString::number(value, 'g', 16);
}

QChar elementOf(const VorelToRdCalibrationParams::TestPoint& point)
{
    return point.element.toUpper();
}

} // namespace

double VorelToRdCalibrationHandler::calculateKh(const VorelToRdCalibrationParams::TestPoint& point)
{
    const double k = elementOf(point) == QLatin1Char('S') ? 3.0 : 1.0;
    const double power = std::fabs(point.voltage * point.current * std::cos(point.phaseAngle * kPi / 180.0) * k);
    const double kh = std::round(power / 3600.0 * 100.0) / 100.0;
    return kh > 0.0 ? kh : 0.01;
}

int VorelToRdCalibrationHandler::warmupSeconds(double current)
{
    if (current <= 10.0)
        return 8;
    if (current <= 21.0)
        return static_cast<int>(std::round(current * 15.0 / 21.0));
    return static_cast<int>(std::round(current * 60.0 / 80.0));
}

Sequence VorelToRdCalibrationHandler::calibrationSequence(const VorelToRdCalibrationParams::TestPoint& point,
                                                          int index, int count, qint32 synthType)
{
    const QChar e = elementOf(point);
    const bool a = e == QLatin1Char('A') || e == QLatin1Char('S');
    const bool b = e == QLatin1Char('B') || e == QLatin1Char('S');
    const bool c = e == QLatin1Char('C') || e == QLatin1Char('S');
    const bool threePhase = synthType == ThreePhaseUnit;

    Sequence sequence;
    sequence.sequenceName = QStringLiteral("VR - RD Calibration");
    sequence.deviceType = threePhase ? Sequence::VorelThreePhase : Sequence::VorelSeriesParallel;
    sequence.service = threePhase ? QStringLiteral("4-Wire, Wye") : QStringLiteral("SP 4-Wire, Wye");
    sequence.tolerance = 0.05;
    sequence.iterations = 1;

    TestSetup test;
    test.testType = TestSetup::MeterAccuracy;
    test.testIterations = point.iterations;
    test.mtTag = QStringLiteral("Calibration Test %1 / %2").arg(index + 1).arg(count);
    test.mtTolerance = 0.05;
    test.mtMeasureType = TestSetup::Wh;
    test.mtTargetPulses = point.seconds;
    test.wfgSetupName = QStringLiteral("ADV");
    WfgSetup& w = test.wfgSetup;
    if (synthType == SeriesParallelUnit) {
        w.rmsVa = point.voltage;
    } else {
        w.rmsVa = a ? point.voltage : 0.0;
        w.rmsVb = threePhase && b ? point.voltage : 0.0;
        w.rmsVc = threePhase && c ? point.voltage : 0.0;
    }
    w.rmsIa = a ? point.current : 0.0;
    w.rmsIb = b ? point.current : 0.0;
    w.rmsIc = c ? point.current : 0.0;
    w.phaseVb = threePhase && b ? 120.0 : 0.0;
    w.phaseVc = threePhase && c ? 240.0 : 0.0;
    w.phaseIa = 0.0;
    w.phaseIb = b ? w.phaseVb : 0.0;
    w.phaseIc = c ? w.phaseVc : 0.0;

    TestSetup warm = test;
    warm.testType = TestSetup::MeterDrive;
    warm.testIterations = 1;
    warm.mtTargetSeconds = warmupSeconds(point.current);
    warm.mtTag = QStringLiteral("Calibration Test Warmup%1 / %2").arg(index + 1).arg(count);
    sequence.setups = {warm, test};
    return sequence;
}

Meter VorelToRdCalibrationHandler::calibrationMeter(double kh)
{
    Meter meter(9);
    meter.meterKh = kh;
    meter.meterKt = kh;
    meter.meterClass = 320;
    meter.meterTA = 50.0;
    return meter;
}

QString VorelToRdCalibrationHandler::columnLine()
{
    QStringList cells{QStringLiteral("Voltage"), QStringLiteral("Current"), QStringLiteral("Seconds"),
                      QStringLiteral("Iterations"), QString()};
    for (const char* q : {"VA", "VB", "VC", "IA", "IB", "IC"}) {
        const QString name = QString::fromLatin1(q);
        cells << QStringLiteral("REF ") + name << QStringLiteral("DUT ") + name
              << QStringLiteral("DUT %1_Err_Percent").arg(name) << QStringLiteral("DUT %1_Err_PPM").arg(name)
              << QString();
    }
    const QStringList phases{QStringLiteral("VA"), QStringLiteral("VB"), QStringLiteral("VC"),
                             QStringLiteral("IA"), QStringLiteral("IB"), QStringLiteral("IC")};
    for (int k = 0; k < phases.size(); ++k) {
        const QString& name = phases.at(k);
        cells << QStringLiteral("REF %1_Phase").arg(name) << QStringLiteral("DUT %1_Phase").arg(name)
              << QStringLiteral("DUT %1_Phase_Err").arg(name);
        if (k + 1 < phases.size())
            cells << QString();
    }
    return cells.join(QLatin1Char(',')) + QLatin1Char('\n');
}

QString VorelToRdCalibrationHandler::buildCsvRow(const VorelToRdCalibrationParams::TestPoint& point,
                                                 const MetrologyResult& ref, const MetrologyResult& dut)
{
    QString row;
    const auto cell = [&row](const QString& text) {
        row += text;
        row += QLatin1Char(',');
    };
    cell(number(point.voltage));
    cell(number(point.current));
    cell(QString::number(point.seconds));
    cell(QString::number(point.iterations));
    cell(QString());
    const double MetrologyResult::*magnitudes[6] = {&MetrologyResult::rmsVa, &MetrologyResult::rmsVb,
                                                     &MetrologyResult::rmsVc, &MetrologyResult::rmsIa,
                                                     &MetrologyResult::rmsIb, &MetrologyResult::rmsIc};
    for (const auto field : magnitudes) {
        const double r = ref.*field;
        const double d = dut.*field;
        cell(number(r));
        cell(number(d));
        cell(number((d - r) / r * 100.0));
        cell(number((d - r) / r * 1000000.0));
        cell(QString());
    }
    cell(QStringLiteral("0"));
    cell(QStringLiteral("0"));
    cell(QStringLiteral("0"));
    cell(QString());
    const double MetrologyResult::*phases[5] = {&MetrologyResult::phaseVb, &MetrologyResult::phaseVc,
                                                 &MetrologyResult::phaseIa, &MetrologyResult::phaseIb,
                                                 &MetrologyResult::phaseIc};
    for (int k = 0; k < 5; ++k) {
        const double r = ref.*phases[k];
        const double d = dut.*phases[k];
        cell(number(r));
        cell(number(d));
        cell(number(wrap180(r - d)));
        if (k < 4)
            cell(QString());
    }
    row += QLatin1Char('\n');
    return row;
}

QString VorelToRdCalibrationHandler::jsonFileName(const QString& csvPath)
{
    QString name = csvPath;
    return name.replace(QStringLiteral(".csv"), QStringLiteral("_CAL.json"));
}

QVector<int> VorelToRdCalibrationHandler::correctionChannels(const QString& model)
{
    static const QHash<QString, QVector<int>> table = []() {
        QHash<QString, QVector<int>> t;
        for (const char* m : {"RMP-5531", "VPA"})
            t.insert(QString::fromLatin1(m), {0, 3});
        for (const char* m : {"RZL-4410", "VPA1", "VNA1"})
            t.insert(QString::fromLatin1(m), {0, 3, 4, 5});
        for (const char* m : {"VPA3", "VNA3", "VKB", "VKB1", "VKB2", "KRBZ3", "ROLV100"})
            t.insert(QString::fromLatin1(m), {0, 1, 2, 3, 4, 5});
        for (const char* m : {"SARN200", "SARN350"})
            t.insert(QString::fromLatin1(m), {0, 2, 3, 5});
        return t;
    }();
    return table.value(model);
}

void VorelToRdCalibrationHandler::applyCorrections(MetCalibration_4_0_0& cal, const QString& model,
                                                   const QVector<VorelToRdCalibrationParams::TestPoint>& points,
                                                   const QMap<int, MetrologyResult>& refs,
                                                   const QMap<int, MetrologyResult>& duts, QStringList& skipped)
{
    const QVector<int> channels = correctionChannels(model);
    if (channels.isEmpty()) {
        skipped << QStringLiteral("model %1: no channels to correct").arg(model);
        return;
    }
    for (const int c : channels) {
        if (c >= cal.chan.size() || cal.chan.at(c).chanCalRange.isEmpty())
            skipped << QStringLiteral("channel %1: not in the calibration").arg(c);
    }
    const double MetrologyResult::*volts[3] = {&MetrologyResult::rmsVa, &MetrologyResult::rmsVb,
                                                &MetrologyResult::rmsVc};
    const double MetrologyResult::*amps[3] = {&MetrologyResult::rmsIa, &MetrologyResult::rmsIb,
                                               &MetrologyResult::rmsIc};
    const double MetrologyResult::*voltAngles[3] = {nullptr, &MetrologyResult::phaseVb, &MetrologyResult::phaseVc};
    const double MetrologyResult::*ampAngles[3] = {&MetrologyResult::phaseIa, &MetrologyResult::phaseIb,
                                                    &MetrologyResult::phaseIc};
    for (int i = 0; i < points.size(); ++i) {
        const auto& point = points.at(i);
        const QString pointName = QStringLiteral("point %1 (%2 V, %3 A)").arg(i + 1).arg(point.voltage).arg(point.current);
        if (!refs.contains(i) || !duts.contains(i)) {
            skipped << pointName + QStringLiteral(": not measured");
            continue;
        }
        const MetrologyResult& ref = refs[i];
        const MetrologyResult& dut = duts[i];
        for (const int c : channels) {
            if (c >= cal.chan.size() || cal.chan.at(c).chanCalRange.isEmpty())
                continue;
            auto& chan = cal.chan[c];
            const bool voltage = chan.chanType == MetChanVoltage;
            const double x = voltage ? point.voltage : point.current;
            const double y = voltage ? point.current : point.voltage;
            auto& rows = chan.chanCalRange[0].pwlPts;
            MetCalibration_4_0_0::MetCalPoint* target = nullptr;
            for (auto& row : rows) {
                if (row.isEmpty() || !VorelToRdCalibrationParams::sameAt3Digits(row.first().rmsX, x))
                    continue;
                for (auto& p : row) {
                    if (VorelToRdCalibrationParams::sameAt3Digits(p.rmsY, y)) {
                        target = &p;
                        break;
                    }
                }
                break;
            }
            const QString where = pointName + QStringLiteral(" channel %1").arg(c);
            if (!target) {
                skipped << where + QStringLiteral(": not in the calibration grid");
                continue;
            }
            const int phase = c % 3;
            const double r = voltage ? ref.*volts[phase] : ref.*amps[phase];
            const double d = voltage ? dut.*volts[phase] : dut.*amps[phase];
            const auto angleField = voltage ? voltAngles[phase] : ampAngles[phase];
            const double ra = angleField ? ref.*angleField : 0.0;
            const double da = angleField ? dut.*angleField : 0.0;
            const double ratio = r / d;
            const double shift = wrap180(ra - da);
            if (r == 0.0 || d == 0.0 || !std::isfinite(ratio) || !std::isfinite(shift)) {
                skipped << where + QStringLiteral(": no valid REF or DUT value");
                continue;
            }
            target->amplCorr *= ratio;
            target->phaseCorr = wrap180(target->phaseCorr + shift);
        }
    }
}

void VorelToRdCalibrationHandler::calculateCorrections()
{
    status.statusMsg = QStringLiteral("Calculating Corrections...");
    QStringList skipped;
    applyCorrections(calibration, params.dutId.deviceModel, params.testPoints, refAverages, dutAverages, skipped);
    calibration.calDate = QDateTime::currentDateTime();
    calibration.technician = params.technician;
    calibration.standardModel = params.stdModel;
    calibration.standardSerialNo = params.stdSerial;
    if (!skipped.isEmpty()) {
        for (const QString& line : skipped)
            qWarning().noquote() << Q_FUNC_INFO << "not corrected:" << line;
        status.statusMsg = QStringLiteral("Not corrected: ") + skipped.join(QStringLiteral("; "));
        emitStatus();
    }

    QFileFlush json(jsonFileName(filePath));
    if (!json.open(QIODevice::WriteOnly)) {
        qWarning().noquote() << Q_FUNC_INFO << "Failed to save a copy of the cal file";
        return;
    }
    const QString text = QString::fromUtf8(
        QJsonDocument(calibration.toJsonValue().toObject()).toJson(QJsonDocument::Indented));
    const ErrorCodeString err = json.writeText(text);
    if (!err.isOk())
        qWarning().noquote() << Q_FUNC_INFO << "Failed to save a copy of the cal file: " << err.errorString;
    json.close();
}

ErrorCodeString VorelToRdCalibrationHandler::applyToUnit()
{
    status.statusMsg = QStringLiteral("Applying Corrections...");
    const ErrorCodeString err = dut->metrologySetCalibration(calibration);
    if (!err.isOk())
        return err;
    if (file.isOpen())
        file.close();
    if (!markCalibrationApplied(filePath))
        qWarning().noquote() << "VorelToRdCalibrationHandler::processApplyCorrections()::<lambda()>"
                             << "Failed to update csv file Applied CAL: Yes";
    return ErrorCodeString();
}
