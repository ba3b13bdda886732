#include "EvseTestResult.h"

#include "JsonReaders.h"

#include <cmath>

namespace tarnwick {

namespace {

// Fields by key, in declaration order; one table serves rows, JSON in and out.
enum class Kind { Text, Bool, Int, Int64, Number, Measured };

struct Field
{
    const char* key;
    Kind kind;
    void* (*at)(EvseTestResult&);
};

#define TW_FIELD(name, kind) {#name, kind, [](EvseTestResult& r) -> void* { return &r.name; }}

const Field kFields[] = {
    TW_FIELD(passed, Kind::Bool),
    TW_FIELD(evseSequenceResultKey, Kind::Int64),
    TW_FIELD(simTestName, Kind::Text),
    TW_FIELD(simTargetCurrent, Kind::Number),
    TW_FIELD(simTargetVoltage, Kind::Number),
    TW_FIELD(simTargetSeconds, Kind::Number),
    TW_FIELD(simTargetEnergy, Kind::Number),
    TW_FIELD(simIs800Vdc, Kind::Bool),
    TW_FIELD(seconds, Kind::Measured),
    TW_FIELD(measuredEnergy, Kind::Measured),
    TW_FIELD(evseEnergyReading, Kind::Measured),
    TW_FIELD(pricePerKWh, Kind::Number),
    TW_FIELD(measuredTestEnergy, Kind::Number),
    TW_FIELD(measuredPreTestEnergy, Kind::Number),
    TW_FIELD(computedSalesAmount, Kind::Measured),
    TW_FIELD(evseSalesAmount, Kind::Measured),
    TW_FIELD(avgVoltage, Kind::Number),
    TW_FIELD(avgCurrent, Kind::Number),
    TW_FIELD(avgPower, Kind::Number),
    TW_FIELD(maxRatedVoltage, Kind::Number),
    TW_FIELD(maxRatedCurrent, Kind::Number),
    TW_FIELD(voltageMeasurements, Kind::Text),
    TW_FIELD(currentMeasurements, Kind::Text),
    TW_FIELD(powerMeasurements, Kind::Text),
    TW_FIELD(timeStamps, Kind::Text),
    TW_FIELD(vehicleVin, Kind::Text),
    TW_FIELD(vehicleYear, Kind::Int),
    TW_FIELD(vehicleMake, Kind::Text),
    TW_FIELD(vehicleModel, Kind::Text),
    TW_FIELD(vehicleModelTrim, Kind::Text),
    TW_FIELD(tolerance, Kind::Number),
    TW_FIELD(energyErr, Kind::Measured),
    TW_FIELD(salesAmountErr, Kind::Number),
    TW_FIELD(evseMaxCurrent, Kind::Number),
    TW_FIELD(evseMaxVoltage, Kind::Number),
    TW_FIELD(liveMaxCurrent, Kind::Number),
    TW_FIELD(liveMaxVoltage, Kind::Number),
    TW_FIELD(powerFactor, Kind::Number),
    TW_FIELD(protocolUsed, Kind::Text),
    TW_FIELD(testStatus, Kind::Text),
};

#undef TW_FIELD

bool textToBool(const QString& text)
{
    return !(text.isEmpty() || text == QLatin1String("0") || text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
}

} // namespace

EvseTestResult::EvseTestResult(const QMap<QString, QString>& row)
{
    for (const Field& f : kFields) {
        const QString text = row.value(QLatin1String(f.key));
        void* p = f.at(*this);
        switch (f.kind) {
        case Kind::Text: *static_cast<QString*>(p) = text; break;
        case Kind::Bool: *static_cast<bool*>(p) = textToBool(text); break;
        case Kind::Int: *static_cast<int32_t*>(p) = text.toInt(); break;
        case Kind::Int64: *static_cast<int64_t*>(p) = text.toLongLong(); break;
        case Kind::Number: *static_cast<double*>(p) = text.toDouble(); break;
        case Kind::Measured: {
            // A NULL or unreadable measurement is missing, not 0.
            bool ok = false;
            const double value = text.trimmed().toDouble(&ok);
            *static_cast<double*>(p) = ok && std::isfinite(value) ? value : missing;
            break;
        }
        }
    }
}

EvseTestResult::EvseTestResult(const QJsonObject& o)
{
    for (const Field& f : kFields) {
        const QString key = QLatin1String(f.key);
        void* p = f.at(*this);
        switch (f.kind) {
        case Kind::Text: *static_cast<QString*>(p) = readJsonString(o, key); break;
        case Kind::Bool: *static_cast<bool*>(p) = readJsonBool(o, key); break;
        case Kind::Int: *static_cast<int32_t*>(p) = readJsonInt(o, key); break;
        case Kind::Int64: *static_cast<int64_t*>(p) = readJsonInt64(o, key); break;
        case Kind::Number:
        case Kind::Measured: *static_cast<double*>(p) = readJsonDouble(o, key); break;
        }
    }
}

QJsonObject EvseTestResult::toJson() const
{
    QJsonObject o;
    EvseTestResult& self = const_cast<EvseTestResult&>(*this);
    for (const Field& f : kFields) {
        const QString key = QLatin1String(f.key);
        void* p = f.at(self);
        switch (f.kind) {
        case Kind::Text: o.insert(key, *static_cast<QString*>(p)); break;
        case Kind::Bool: o.insert(key, *static_cast<bool*>(p)); break;
        case Kind::Int: o.insert(key, *static_cast<int32_t*>(p)); break;
        case Kind::Int64: o.insert(key, static_cast<qint64>(*static_cast<int64_t*>(p))); break;
        case Kind::Number:
        case Kind::Measured: o.insert(key, *static_cast<double*>(p)); break;
        }
    }
    return o;
}

} // namespace tarnwick
