#include "remote/documents/PwlPoint.h"

namespace kelmremote {

namespace {

void readSingle(const QJsonObject& json, const QString& key, float& target)
{
    const QJsonValue v = json.value(key);
    if (v.isDouble())
        target = float(v.toDouble());
}

} // namespace

PwlPoint::PwlPoint(const QJsonObject& json)
{
    readSingle(json, QStringLiteral("amplitude"), amplitude);
    readSingle(json, QStringLiteral("amplCorr"), amplCorr);
    readSingle(json, QStringLiteral("phaseCorr"), phaseCorr);
}

QJsonObject PwlPoint::toJson() const
{
    return QJsonObject{{QStringLiteral("amplitude"), double(amplitude)},
                       {QStringLiteral("amplCorr"), double(amplCorr)},
                       {QStringLiteral("phaseCorr"), double(phaseCorr)}};
}

} // namespace kelmremote
