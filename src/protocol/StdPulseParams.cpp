#include "protocol/StdPulseParams.h"

#include "core/FieldTable.h"
#include "protocol/PulseMetric.h"

namespace {

const FieldTable<StdPulseParams>& fields()
{
    static const FieldTable<StdPulseParams> table = FieldTable<StdPulseParams>()
        .add(QStringLiteral("pulseConstant"), &StdPulseParams::pulseConstant)
        .custom(QStringLiteral("metric"),
                [](const StdPulseParams& p) { return metricToJson(p.metric); },
                [](const QJsonValue& v, StdPulseParams& p) { metricFromJson(v, p.metric); },
                [](const StdPulseParams& a, const StdPulseParams& b) { return a.metric == b.metric; })
        .add(QStringLiteral("phase"), &StdPulseParams::phase);
    return table;
}

} // namespace

StdPulseParams::StdPulseParams(double pulseConstant_, int metric_, int phase_)
    : pulseConstant(pulseConstant_), metric(metric_), phase(phase_)
{
}

StdPulseParams::StdPulseParams(const QJsonValue& value)
{
    fields().read(value, *this);
}

QJsonObject StdPulseParams::toJson() const
{
    return fields().toJson(*this);
}

bool StdPulseParams::operator==(const StdPulseParams& other) const
{
    return fields().equal(*this, other);
}

ErrorCodeString StdPulseParams::validate() const
{
    if (!pulseMetricNames().contains(metric))
        return ErrorCodeString(4, QStringLiteral("Unknown metric"));
    if (phase < 0 || phase > 3)
        return ErrorCodeString(4, QStringLiteral("Unknown phase"));
    return ErrorCodeString();
}
