#include "protocol/PulseMetric.h"

const QMap<int, QString>& pulseMetricNames()
{
    static const QMap<int, QString> names = [] {
        const char* const list[] = {"Wh", "Wh+", "Wh-", "VARh", "VARh+", "VARh-", "VAh",
                                    "time", "voltsRms", "currentRms", "phase", "voltsDc",
                                    "voltsDc+", "voltsDc-", "currentDc", "currentDc+",
                                    "currentDc-", "trueWh", "trueWh+", "trueWh-", "trueVAh"};
        QMap<int, QString> m;
        int number = 0;
        for (const char* name : list)
            m.insert(number++, QString::fromLatin1(name));
        return m;
    }();
    return names;
}

QJsonValue metricToJson(int metric)
{
    const QMap<int, QString>& names = pulseMetricNames();
    return QJsonValue(names.value(metric, names.value(0)));
}

void metricFromJson(const QJsonValue& value, int& metric)
{
    if (!value.isString())
        return;
    const QString text = value.toString();
    const QMap<int, QString>& names = pulseMetricNames();
    for (auto it = names.constBegin(); it != names.constEnd(); ++it) {
        if (it.value() == text) {
            metric = it.key();
            return;
        }
    }
    metric = 0;
}
