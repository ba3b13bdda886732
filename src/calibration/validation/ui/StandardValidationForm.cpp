#include "calibration/validation/ui/StandardValidationForm.h"

#include "app/KelmStatus.h"
#include "instruments/types/Version.h"

#include <QCoreApplication>

#include <cmath>

namespace {
QString tr(const char* text)
{
    return QCoreApplication::translate("StandardValidationForm", text);
}
} // namespace

StandardValidationForm::ModeLayout StandardValidationForm::layout(ReferenceMode mode)
{
    ModeLayout l;
    switch (mode) {
    case ReferenceMode::None:
        l.reference1Enabled = true;
        l.reference1Required = true;
        l.resetMeasureType = true;
        break;
    case ReferenceMode::Rd:
        l.comPortVisible = true;
        l.measureTypeEnabled = true;
        l.outputFormatVisible = true;
        break;
    case ReferenceMode::PulseProcessor:
        l.comPortVisible = true;
        l.reference1Enabled = true;
        l.reference1Required = true;
        l.references23Enabled = true;
        l.resetMeasureType = true;
        break;
    }
    return l;
}

ErrorCodeString StandardValidationForm::readTestPoints(const QVector<QStringList>& rows,
                                                       QVector<StandardValidationTestPoint>& points)
{
    points.clear();
    for (int row = 0; row < rows.size(); ++row) {
        const QStringList& cells = rows.at(row);
        bool empty = cells.size() < 7;
        for (const QString& cell : cells)
            empty = empty || cell.isEmpty();
        if (empty) {
            points.clear();
            return ErrorCodeString(4, tr("Invalid data at row ") + QString::number(row + 1));
        }
        StandardValidationTestPoint p;
        bool ok[6] = {};
        p.voltage = cells.at(0).toDouble(&ok[0]);
        p.current = cells.at(1).toDouble(&ok[1]);
        p.phase = cells.at(2).toDouble(&ok[2]);
        p.frequency = cells.at(3).toDouble(&ok[3]);
        p.seconds = cells.at(5).toInt(&ok[4], 10);
        p.iterations = cells.at(6).toInt(&ok[5], 10);
        const bool good = ok[0] && ok[1] && ok[2] && ok[3] && ok[4] && ok[5] && cells.at(4).size() <= 1;
        if (!good) {
            points.clear();
            return ErrorCodeString(4, tr("Invalid element at row ") + QString::number(row + 1));
        }
        p.element = cells.at(4).at(0);
        points.append(p);
    }
    return ErrorCodeString();
}

StandardValidationParams StandardValidationForm::request(const Fields& f)
{
    StandardValidationParams p;
    p.technician = f.technician;
    p.outputDir = f.outputDir;
    p.appName = QStringLiteral("Kelmworks");
    p.appVersion = programVersion();
    p.dutIp = f.dutIp;
    p.outputFormat = f.outputFormat;
    switch (f.mode) {
    case ReferenceMode::None:
        p.refModel1 = f.refModels.value(0);
        p.refSerial1 = f.refSerials.value(0);
        break;
    case ReferenceMode::Rd:
        p.rdComPort = f.comPort;
        p.measureType = f.measureType;
        break;
    case ReferenceMode::PulseProcessor:
        p.refModel1 = f.refModels.value(0);
        p.refModel2 = f.refModels.value(1);
        p.refModel3 = f.refModels.value(2);
        p.refSerial1 = f.refSerials.value(0);
        p.refSerial2 = f.refSerials.value(1);
        p.refSerial3 = f.refSerials.value(2);
        p.pulseProcessorComPort = f.comPort;
        break;
    }
    return p;
}

QStringList StandardValidationForm::newRow()
{
    return {QStringLiteral("120.00"), QStringLiteral("5.00"), QStringLiteral("0"), QStringLiteral("60.00"),
            QStringLiteral("S"),      QStringLiteral("5"),    QStringLiteral("3")};
}

bool StandardValidationForm::isRunning(const KelmStatus& status)
{
    // A progress that is not a number counts as running too.
    return !(status.standardValidationPercent == 0.0);
}

StandardValidationForm::StatusStep StandardValidationForm::statusStep(const KelmStatus& last, const KelmStatus& now,
                                                                      bool questionVisible)
{
    StatusStep step;
    step.running = isRunning(now);
    const double a = now.standardValidationPercent;
    const double b = last.standardValidationPercent;
    // Two progresses that are not numbers are the same progress.
    const bool sameProgress = a == b || (std::isnan(a) && std::isnan(b));
    const bool changed = now.standardValidationMsg != last.standardValidationMsg || !sameProgress;
    if (!now.standardValidationTryAgainPrompt && changed) {
        step.logLine = step.running ? now.standardValidationMsg + QStringLiteral(" : ")
                                          + QString::number(now.standardValidationPercent, 'f', 2)
                                          + QLatin1Char('%')
                                    : now.standardValidationMsg;
    }
    step.ask = now.standardValidationTryAgainPrompt && !questionVisible;
    return step;
}
