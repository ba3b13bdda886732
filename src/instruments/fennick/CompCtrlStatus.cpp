/*
 * Converts the comparator board's status to and from JSON, compares it, and recognises one group
 * of error codes. A field table drives reading, writing and equality; the error queue has a reader
 * of its own because it is an array of fixed length.
 */
#include "instruments/fennick/CompCtrlStatus.h"

#include "core/FieldTable.h"
#include "instruments/fennick/FennickJson.h"

#include <QJsonArray>

namespace {

using Queue = JArray<qint32, CompCtrlStatus::errQueueSize>;

// The first twenty elements of an array, zeros after its end; anything
// else gives twenty zeros.
void readQueue(const QJsonValue& value, Queue& target)
{
    // Cleared before the type check, so a value that is not an array also wipes what target held.
    target = Queue();
    if (!value.isArray())
        return;
    const QJsonArray array = value.toArray();
    // Bounds the loop by both lengths: 3 elements fill indexes 0 to 2 and leave 17 zeros, while 25
    // elements fill all twenty and the last five are ignored.
    const int n = qMin(array.size(), Queue::size());
    // Each element keeps its index, so positions in the queue match those in the JSON array.
    for (int i = 0; i < n; ++i)
        fennick_json::readWrapped(array.at(i), target[i]);
}

// Members with a reader argument are read by that function; the table is built once, on first use,
// and shared by all objects.
const FieldTable<CompCtrlStatus>& table()
{
    using D = CompCtrlStatus;
    using fennick_json::readWrapped;
    static const FieldTable<D> t = FieldTable<D>()
                                       .add("mainAmpEnabled", &D::mainAmpEnabled)
                                       .add("secAmpEnabled", &D::secAmpEnabled)
                                       .add("senseRlyEnabled", &D::senseRlyEnabled)
                                       .add("compRlyEnabled", &D::compRlyEnabled)
                                       .add("clipPlusSenseOn", &D::clipPlusSenseOn)
                                       .add("clipMinusSenseOn", &D::clipMinusSenseOn)
                                       .add("mainAmpErrSenseOn", &D::mainAmpErrSenseOn)
                                       .add("secAmpErrSenseOn", &D::secAmpErrSenseOn)
                                       .add("senseVoltResults", &D::senseVoltResults)
                                       .add("compCurrResults", &D::compCurrResults)
                                       .add("compVoltResults", &D::compVoltResults)
                                       .add("temperature1", &D::temperature1)
                                       .add("temperature2", &D::temperature2)
                                       .add<qint32>("operatingMode", &D::operatingMode, readWrapped<qint32>)
                                       .add<qint32>("subState", &D::subState, readWrapped<qint32>)
                                       .add("tickCnt", &D::tickCnt)
                                       .add<quint8>("boardRevLevel", &D::boardRevLevel, readWrapped<quint8>)
                                       .add<qint32>("lastErrCode", &D::lastErrCode, readWrapped<qint32>)
                                       .add<qint32>("intErrCode", &D::intErrCode, readWrapped<qint32>)
                                       .add<qint32>("intErrRetry", &D::intErrRetry, readWrapped<qint32>)
                                       .add<Queue>("errQueue", &D::errQueue, readQueue)
                                       .add("isOverheating", &D::isOverheating);
    return t;
}

} // namespace

// Runs after the in-class defaults are set, so both temperatures stand at -300 until the table
// reads over them.
CompCtrlStatus::CompCtrlStatus(const QJsonValue& value)
{
    table().read(value, *this);
}

QJsonObject CompCtrlStatus::toJson() const
{
    return table().toJson(*this);
}

bool CompCtrlStatus::operator==(const CompCtrlStatus& other) const
{
    return table().equal(*this, other);
}

bool CompCtrlStatus::isLastErrCodeInSet() const
{
    // The range includes both ends: 12100 and 12104 match, 12105 to 12109 do not, and 12110
    // matches by itself.
    return (lastErrCode >= 12100 && lastErrCode <= 12104) || lastErrCode == 12110;
}
