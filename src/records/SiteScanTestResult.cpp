#include "records/SiteScanTestResult.h"

#include "records/RecordFields.h"

#include <algorithm>

namespace {

using R = SiteScanTestResult;

FieldTable<R>::Field metrologyResultKey()
{
    FieldTable<R>::Field f{QStringLiteral("metrologyResultKey"), nullptr, nullptr, nullptr};
    f.toText = [](const R& r) { return toDbText(r.metrologyResult.recordKey); };
    f.fromText = [](const QString& t, R& r) { fromDbText(t, r.metrologyResult.recordKey); };
    return f;
}

const RecordFields<R>& fields()
{
    static const RecordFields<R> table = RecordFields<R>()
        .column(QStringLiteral("meterStationSequenceResultKey"), &R::meterStationSequenceResultKey)
        .jsonOnly(QStringLiteral("metrologyResult"), &R::metrologyResult)
        .column(metrologyResultKey())
        .jsonOnly(QStringLiteral("chanResults"), &R::chanResults);
    return table;
}

} // namespace

SiteScanTestResult::SiteScanTestResult(const QJsonValue& value)
    : I_TestResult(value)
{
    if (!value.isObject())
        return;
    fields().read(value, *this);
    std::sort(chanResults.begin(), chanResults.end(),
              [](const SiteScanChanResult& a, const SiteScanChanResult& b) {
                  return a.channelNumber < b.channelNumber;
              });
}

SiteScanTestResult::SiteScanTestResult(const KeyValues& row)
    : I_TestResult(row)
{
    fields().readRow(row, *this);
}

SiteScanTestResult::SiteScanTestResult(const TestSetup& setup)
    : I_TestResult(setup)
{
}

QJsonObject SiteScanTestResult::toJson() const
{
    QJsonObject object = I_TestResult::toJson();
    fields().write(*this, object);
    return object;
}

KeyValues SiteScanTestResult::toKeyValue() const
{
    KeyValues row = I_TestResult::toKeyValue();
    fields().writeRow(*this, row);
    return row;
}

ErrorCodeString SiteScanTestResult::validate(bool checkKey) const
{
    const ErrorCodeString base = I_TestResult::validate(checkKey);
    if (base.errorCode != 0)
        return base;
    if (testType != TestSetup::SiteScanSimple && testType != TestSetup::SiteScanPlus)
        return invalid(QStringLiteral("testType should either be 'SiteScanPlus' or 'SiteScanSimple'!"));
    const ErrorCodeString metrology = metrologyResult.validate(checkKey);
    if (metrology.errorCode != 0)
        return metrology;
    for (const SiteScanChanResult& c : chanResults) {
        const ErrorCodeString e = c.validate(checkKey);
        if (e.errorCode != 0)
            return e;
    }
    if (!checkKey)
        return ErrorCodeString();
    if (meterStationSequenceResultKey == 0)
        return invalid(QStringLiteral("meterStationSequenceResultKey should not be empty!"));
    for (const SiteScanChanResult& c : chanResults) {
        if (c.siteScanTestResultKey != recordKey)
            return invalid(QStringLiteral("res.siteScanTestResultKey and recordKey must match"));
    }
    return ErrorCodeString();
}

bool SiteScanTestResult::operator==(const SiteScanTestResult& other) const
{
    return I_TestResult::operator==(other) && fields().equal(*this, other);
}

SiteScanChanResult SiteScanTestResult::getChanResult(int channelNumber) const
{
    for (const SiteScanChanResult& c : chanResults) {
        if (c.channelNumber == channelNumber)
            return c;
    }
    return SiteScanChanResult();
}

QStringList SiteScanTestResult::columns()
{
    return fields().columns();
}
