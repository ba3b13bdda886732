#include "remote/records/MeterTestSequenceResult.h"

#include "remote/records/I_MeterTestResult.h"

#include <cmath>

namespace kelmremote {

const QString& MeterTestSequenceResult::staticTableName()
{
    static const QString name = QStringLiteral("MeterTestSequenceResults");
    return name;
}

const QString& MeterTestSequenceResult::staticPrimaryKeyName()
{
    static const QString name = QStringLiteral("meterTestSequenceResultKey");
    return name;
}

const RecordFields<MeterTestSequenceResult>& MeterTestSequenceResult::fields()
{
    using F = RecordFields<MeterTestSequenceResult>;
    static const F table = F()
        .key(QStringLiteral("siteTestSequenceResultKey"),
             &MeterTestSequenceResult::siteTestSequenceResultKey)
        .key(QStringLiteral("meterKey"), &MeterTestSequenceResult::meterKey)
        .text(QStringLiteral("service"), &MeterTestSequenceResult::service)
        .text(QStringLiteral("sequenceName"), &MeterTestSequenceResult::sequenceName)
        .text(QStringLiteral("socketSerialNum"), &MeterTestSequenceResult::socketSerialNum)
        .text(QStringLiteral("userName"), &MeterTestSequenceResult::userName)
        .dateTime(QStringLiteral("startTime"), &MeterTestSequenceResult::startTime)
        .dateTime(QStringLiteral("endTime"), &MeterTestSequenceResult::endTime)
        .real(QStringLiteral("tolerance"), &MeterTestSequenceResult::tolerance)
        .real(QStringLiteral("averageError"), &MeterTestSequenceResult::averageError)
        .real(QStringLiteral("averageRegistration"), &MeterTestSequenceResult::averageRegistration)
        .flag(QStringLiteral("passed"), &MeterTestSequenceResult::passed)
        .list(QStringLiteral("results"), &MeterTestSequenceResult::results);
    return table;
}

MeterTestSequenceResult::MeterTestSequenceResult()
    : I_DbRecord(staticTableName(), staticPrimaryKeyName())
{
}

MeterTestSequenceResult::MeterTestSequenceResult(const QJsonObject& json)
    : I_DbRecord(staticTableName(), staticPrimaryKeyName(), json)
{
    fields().readJson(json, *this);
}

MeterTestSequenceResult::MeterTestSequenceResult(const KeyValues& row)
    : I_DbRecord(staticTableName(), staticPrimaryKeyName(), row)
{
    fields().readRow(row, *this);
}

QJsonObject MeterTestSequenceResult::toJson() const
{
    QJsonObject json = baseToJson();
    fields().writeJson(*this, json);
    return json;
}

KeyValues MeterTestSequenceResult::toKeyValue() const
{
    KeyValues row = baseToKeyValue();
    fields().writeRow(*this, row);
    return row;
}

const QString& MeterTestSequenceResult::getTableName() const
{
    return staticTableName();
}

const QString& MeterTestSequenceResult::getPrimaryKeyName() const
{
    return staticPrimaryKeyName();
}

// The counted tests are the measuring meter tests (accuracy, demand, energy
// delivery, timed register, time run); drives and CT tests are passed over.
// A run is the iterations of one test: a counted result and the results
// right after it with the same kind and the same resultIndex. Each run adds
// the weight of its first result to the weight sum and the mean error of the
// run times the weight of its last result to the weighted sum; the average
// error is the weighted sum over the weight sum (0.0 when that is 0.0).
void MeterTestSequenceResult::calculateAverages()
{
    if (results.isEmpty())
        return;
    const auto meterResult = [this](int index) -> const I_MeterTestResult* {
        return dynamic_cast<const I_MeterTestResult*>(&results.at(index).result());
    };
    double weightSum = 0.0;
    double weightedSum = 0.0;
    int index = 0;
    while (index < results.size()) {
        const GenTestResult& first = results.at(index);
        const I_MeterTestResult* firstResult = meterResult(index);
        if (!first.isMeasuringMeterTest() || !firstResult) {
            ++index;
            continue;
        }
        double errorSum = firstResult->error;
        const I_MeterTestResult* lastResult = firstResult;
        int end = index + 1;
        while (end < results.size() && results.at(end).getTestType() == first.getTestType()) {
            const I_MeterTestResult* next = meterResult(end);
            if (!next || next->resultIndex != firstResult->resultIndex)
                break;
            errorSum += next->error;
            lastResult = next;
            ++end;
        }
        weightSum += firstResult->weight;
        weightedSum += errorSum / double(end - index) * lastResult->weight;
        index = end;
    }
    if (weightSum == 0.0) {
        averageError = 0.0;
        averageRegistration = 100.0;
    } else {
        averageError = weightedSum / weightSum;
        averageRegistration = averageError + 100.0;
    }
    passed = tolerance >= std::fabs(averageError);
}

} // namespace kelmremote
