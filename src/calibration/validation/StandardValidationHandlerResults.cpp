#include "calibration/validation/StandardValidationHandler.h"

#include "core/MovingStats.h"
#include "core/RunningStats.h"
#include "records/MeterSequenceResult.h"
#include "records/TestSetup.h"

#include <QtAlgorithms>

#include <algorithm>
#include <cmath>
#include <functional>

// The result file of a standards validation: one row per iteration, or a
// table of mean errors by current (rows) and voltage and phase (columns).

namespace {

QString g16(double value)
{
    return QString::number(value, 'g', 16);
}

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

void addDistinct(QVector<double>& list, double value)
{
    if (!list.contains(value))
        list.append(value);
}

} // namespace

void StandardValidationHandler::writeHeader()
{
    if (params.outputFormat == 0) {
        QStringList names;
        QStringList values;
        auto add = [&](const QString& name, const QString& value) {
            names << name;
            values << value;
        };
        add(QStringLiteral("Tech"), params.technician);
        add(QStringLiteral("Calibration Type"), QStringLiteral("Vorel - External Standards Validation"));
        add(QStringLiteral("App Manufacturer"), QStringLiteral("Orvane"));
        add(QStringLiteral("App Name"), params.appName);
        add(QStringLiteral("App Sw Rev"), params.appVersion.toString());
        add(QStringLiteral("DUT Manufacturer"), QStringLiteral("Orvane"));
        add(QStringLiteral("DUT Model"), fixedConfig.deviceModel);
        add(QStringLiteral("DUT Serial"), fixedConfig.deviceSerial);
        add(QStringLiteral("DUT Sw Rev"), softwareRev.toString());
        if (mode() == Mode::Rd) {
            add(QStringLiteral("Ref 1 Model"), params.refModel1);
            add(QStringLiteral("Ref 1 Serial"), params.refSerial1);
            add(QStringLiteral("Ref 1 Sw Rev"), rdSoftwareRev);
        } else {
            add(QStringLiteral("Ref 1 Model"), params.refModel1);
            add(QStringLiteral("Ref 1 Serial"), params.refSerial1);
            if (!params.refModel2.isEmpty() && !params.refSerial2.isEmpty()) {
                add(QStringLiteral("Ref 2 Model"), params.refModel2);
                add(QStringLiteral("Ref 2 Serial"), params.refSerial2);
                if (!params.refModel3.isEmpty() && !params.refSerial3.isEmpty()) {
                    add(QStringLiteral("Ref 3 Model"), params.refModel3);
                    add(QStringLiteral("Ref 3 Serial"), params.refSerial3);
                }
            }
        }
        add(QStringLiteral("Measure Type"),
            QStringLiteral("k") + measureTypeToDbText(static_cast<TestSetup::MeasureType>(params.measureType)));
        add(QStringLiteral("Date"), startTime.toString(QStringLiteral("yyyy-MM-dd")));
        add(QStringLiteral("Time"), startTime.toString(QStringLiteral("hh:mm:ss")));
        const QString comma = QStringLiteral(",");
        file.writeText(names.join(comma) + comma + QStringLiteral("\r\n") + values.join(comma) + comma +
                       QStringLiteral("\r\n\r\n"));
        file.writeText(QStringLiteral("Voltage,Current,Phase,Frequency,Element,Seconds,Iterations,,mIndex,"
                                      "Error (%), Error (Reg),Error (PPM)\r\n"));
        return;
    }

    currents.clear();
    voltages.clear();
    phases.clear();
    for (const StandardValidationTestPoint& p : params.testPoints) {
        addDistinct(currents, p.current);
        addDistinct(voltages, p.voltage);
        addDistinct(phases, p.phase);
    }
    std::sort(currents.begin(), currents.end());
    std::sort(voltages.begin(), voltages.end());
    std::sort(phases.begin(), phases.end());

    const QString date = startTime.toString(QStringLiteral("MM/dd/yyyy"));
    const QString modeText = params.measureType == 1 ? QStringLiteral("VARhours")
                             : params.measureType == 2 ? QStringLiteral("VAhours")
                                                       : QStringLiteral("Watthours");
    QString text = QStringLiteral("Test Board Serial No:, %1,,").arg(fixedConfig.deviceSerial) +
                   QStringLiteral("Test Date:, %1,,").arg(date) + QStringLiteral("Report Date:, %1,\n").arg(date) +
                   QStringLiteral("Filename:, %1,,").arg(file.fileName()) + QStringLiteral("Mode:, %1,,").arg(modeText) +
                   QStringLiteral("Standard No:, %1,\n").arg(QString()) +
                   QStringLiteral("External Master, %1,,").arg(QString()) +
                   QStringLiteral("Element:, %1,,").arg(QStringLiteral("element")) +
                   QStringLiteral("External Std No:, %1,\n\n\n").arg(params.refSerial1);
    for (double v : voltages)
        text += QStringLiteral(",%1 Volts,").arg(fixed(v, 2)) + QString(phases.size() - 1, QLatin1Char(','));
    text += QStringLiteral("\nAmps,");
    for (int v = 0; v < voltages.size(); ++v) {
        for (double phase : phases)
            text += fixed(phase, 1) + QStringLiteral("°,");
        text += QLatin1Char(',');
    }
    text += QLatin1Char('\n');
    file.writeText(text);
}

double StandardValidationHandler::storedMean(double current, double voltage, double phase, int count) const
{
    const QMap<int, double> byIteration = errors.value(current).value(voltage).value(phase);
    RunningStats mean;
    for (int n = 0; n < count; ++n)
        mean.add(byIteration.value(n, 0.0));
    return mean.mean();
}

void StandardValidationHandler::writeResults(int index, const MeterSequenceResult& result)
{
    const StandardValidationTestPoint& p = params.testPoints[index];
    for (const MeterTestResult& r : result.results) {
        const MetrologyResult& m = r.metrologyResult;
        const double total = params.measureType == 1 ? m.totalVarh : (params.measureType == 2 ? m.totalVah : m.totalWh);
        const double measured = r.meterMeasured;
        errors[p.current][p.voltage][p.phase][r.testIteration] =
            (std::fabs(total) - measured) * 100.0 / std::fabs(measured);
    }

    if (params.outputFormat == 0) {
        for (int j = 0; j < result.results.size(); ++j) {
            const double e = errors[p.current][p.voltage][p.phase][result.results[j].testIteration];
            const QStringList cells{g16(p.voltage), g16(p.current), g16(p.phase), g16(p.frequency),
                                    QString(p.element), QString::number(p.seconds), QString::number(p.iterations),
                                    QString(), QString::number(j), fixed(e, 4), fixed(100.0 + e, 4),
                                    fixed(e * 10000.0, 1)};
            file.writeText(cells.join(QLatin1Char(',')) + QStringLiteral("\r\n"));
        }
        return;
    }

    // One cell per point; a row per current.
    if (index == 0 || p.current != params.testPoints[index - 1].current) {
        if (!row.isEmpty())
            file.writeText(row.join(QLatin1Char(',')));
        row = QStringList{fixed(p.current, 2)};
    }
    row << fixed(storedMean(p.current, p.voltage, p.phase, result.results.size()), 4);
    if (index + 1 < params.testPoints.size()) {
        const StandardValidationTestPoint& next = params.testPoints[index + 1];
        if (next.current != p.current)
            row << QStringLiteral("\n");
        else if (next.voltage != p.voltage)
            row << QString();
    } else {
        writeGroupedStatistics();
    }
}

void StandardValidationHandler::writeGroupedStatistics()
{
    // One column per voltage and phase, one value per current.
    QVector<MovingStats> columns(voltages.size() * phases.size(), MovingStats(currents.size()));
    for (double current : currents) {
        for (int v = 0; v < voltages.size(); ++v) {
            for (int ph = 0; ph < phases.size(); ++ph) {
                const QMap<int, double> stored = errors.value(current).value(voltages[v]).value(phases[ph]);
                columns[v * phases.size() + ph].add(storedMean(current, voltages[v], phases[ph], stored.size()));
            }
        }
    }
    auto addRow = [&](const QString& label, const std::function<double(const MovingStats&)>& value) {
        row << label;
        for (int v = 0; v < voltages.size(); ++v) {
            for (int ph = 0; ph < phases.size(); ++ph)
                row << fixed(value(columns[v * phases.size() + ph]), 4);
            row << QString();
        }
    };
    auto window = [](const MovingStats& s) { return s.samples.mid(0, s.count); };
    addRow(QStringLiteral("\n\nAverage:"), [](const MovingStats& s) { return s.count ? s.sum / s.count : 0.0; });
    addRow(QStringLiteral("\nMax:"), [&window](const MovingStats& s) {
        const QVector<double> w = window(s);
        return w.isEmpty() ? 0.0 : *std::max_element(w.begin(), w.end());
    });
    addRow(QStringLiteral("\nMin:"), [&window](const MovingStats& s) {
        const QVector<double> w = window(s);
        return w.isEmpty() ? 0.0 : *std::min_element(w.begin(), w.end());
    });
    addRow(QStringLiteral("\nStd Dev:"), [](const MovingStats& s) {
        const double n = s.count;
        if (n < 2)
            return 0.0;
        return std::sqrt(std::fabs(n * s.sumOfSquares - s.sum * s.sum) / (n * (n - 1)));
    });
    file.writeText(row.join(QLatin1Char(',')));
    row.clear();
}
