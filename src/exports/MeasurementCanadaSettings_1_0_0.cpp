#include "exports/MeasurementCanadaSettings_1_0_0.h"

#include <QJsonObject>

MeasurementCanadaSettings_1_0_0::MeasurementCanadaSettings_1_0_0(const QJsonValue& value)
{
    if (!value.isObject())
        return;
    const QJsonObject o = value.toObject();
    if (o.contains(QStringLiteral("rev")))
        rev = Version::fromJson(o.value(QStringLiteral("rev")));
    const QJsonValue path = o.value(QStringLiteral("evseRepReportExportPath"));
    if (path.isString())
        evseRepReportExportPath = path.toString();
    const QJsonValue errors = o.value(QStringLiteral("evseRepReportExclErrTests"));
    if (errors.isBool())
        evseRepReportExclErrTests = errors.toBool();
    const QJsonValue empty = o.value(QStringLiteral("evseRepReportExclEmptyRes"));
    if (empty.isBool())
        evseRepReportExclEmptyRes = empty.toBool();
}

QJsonValue MeasurementCanadaSettings_1_0_0::toJsonValue() const
{
    return QJsonObject{
        {QStringLiteral("rev"), rev.toString()},
        {QStringLiteral("evseRepReportExportPath"), evseRepReportExportPath},
        {QStringLiteral("evseRepReportExclErrTests"), evseRepReportExclErrTests},
        {QStringLiteral("evseRepReportExclEmptyRes"), evseRepReportExclEmptyRes},
    };
}

bool MeasurementCanadaSettings_1_0_0::operator==(const MeasurementCanadaSettings_1_0_0& o) const
{
    return rev == o.rev && evseRepReportExportPath == o.evseRepReportExportPath
           && evseRepReportExclErrTests == o.evseRepReportExclErrTests
           && evseRepReportExclEmptyRes == o.evseRepReportExclEmptyRes;
}
