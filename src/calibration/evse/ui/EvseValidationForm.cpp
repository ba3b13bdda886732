#include "calibration/evse/ui/EvseValidationForm.h"

#include "app/KelmStatus.h"
#include "records/EvsePortType.h"

#include <QCoreApplication>

#include <cmath>

namespace {
QString tr(const char* text)
{
    return QCoreApplication::translate("EvseValidationForm", text);
}

const QString kStandardModel = QStringLiteral("ROLV100");
} // namespace

QStringList EvseValidationForm::dutSerials(const KelmStatus& status)
{
    QStringList serials;
    for (const DallixDeviceInfo& info : status.dallixDevices)
        serials.append(info.id.deviceSerial);
    return serials;
}

std::optional<DallixDeviceInfo> EvseValidationForm::findDut(const KelmStatus& status, const QString& serial)
{
    for (const DallixDeviceInfo& info : status.dallixDevices) {
        if (info.id.deviceSerial == serial)
            return info;
    }
    return std::nullopt;
}

QStringList EvseValidationForm::acPortTypes(const DallixDeviceInfo& dut)
{
    QStringList names;
    for (const EvsePortType type : dut.config.availableChargerTypes) {
        const QString name = evsePortTypeToString(type);
        if (name.contains(QStringLiteral("AC")))
            names.append(name);
    }
    return names;
}

QStringList EvseValidationForm::standardSerials(const KelmStatus& status)
{
    QStringList serials;
    for (const VorelDeviceInfo& info : status.vorelDevices) {
        if (info.fixedConfig.deviceModel == kStandardModel)
            serials.append(info.id.deviceSerial);
    }
    return serials;
}

std::optional<VorelDeviceInfo> EvseValidationForm::findStandard(const KelmStatus& status, const QString& serial)
{
    for (const VorelDeviceInfo& info : status.vorelDevices) {
        if (info.id.deviceSerial == serial && info.fixedConfig.deviceModel == kStandardModel)
            return info;
    }
    return std::nullopt;
}

bool EvseValidationForm::calibrationReplyUsable(const ErrorCodeString& reply)
{
    return reply.errorCode == 0
           || reply.errorString.contains(
               QStringLiteral("Device needs a software update before it can be controlled remotely"));
}

ErrorCodeString EvseValidationForm::readTestPoints(const QVector<QStringList>& rows, QVector<EvseCalTestPoint>& points)
{
    points.clear();
    for (int row = 0; row < rows.size(); ++row) {
        const QStringList& cells = rows.at(row);
        EvseCalTestPoint p;
        bool ok = false;
        p.seconds = cells.value(2).toInt(&ok, 10);
        if (!ok) {
            points.clear();
            return ErrorCodeString(4, tr("Invalid seconds at row ") + QString::number(row + 1));
        }
        p.iterations = cells.value(3).toInt(&ok, 10);
        if (!ok) {
            points.clear();
            return ErrorCodeString(4, tr("Invalid iterations at row ") + QString::number(row + 1));
        }
        p.voltage = cells.value(0).toDouble();
        p.current = cells.value(1).toDouble();
        p.phase = 0.0;
        points.append(p);
    }
    return ErrorCodeString();
}

QStringList EvseValidationForm::newRow()
{
    return {QStringLiteral("120.00"), QStringLiteral("5.00"), QStringLiteral("5"), QStringLiteral("3")};
}

bool EvseValidationForm::isRunning(const KelmStatus& status)
{
    return !(status.evseRolvValPercent == 0.0);
}

EvseValidationForm::ResultRow EvseValidationForm::resultRow(const KelmStatus& status, double errPpmTolerance)
{
    // The core keeps standard energy, DUT energy, ERR PPM, voltage and current.
    const auto& r = status.evseRolvValResults;
    ResultRow row;
    row.cells = QStringList{QString::number(r[3], 'f', 2), QString::number(r[4], 'f', 2),
                 QString::number(status.evseRolvValResultIndex), QString::number(r[0], 'f', 8),
                 QString::number(r[1], 'f', 8),  QString::number(r[2], 'f', 8)};
    // A value that is not a number is never out of tolerance.
    row.outOfTolerance = std::fabs(r[2]) > errPpmTolerance;
    return row;
}
