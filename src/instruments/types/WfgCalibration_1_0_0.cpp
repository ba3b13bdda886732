#include "instruments/types/WfgCalibration_1_0_0.h"

#include "core/FieldTable.h"

#include <cmath>
#include <limits>

namespace {

using Chan = WfgCalibration_1_0_0::WfgChanCalibration;
using Doc = WfgCalibration_1_0_0;

// Only a whole number that fits is a channel type.
void readWholeNumber(const QJsonValue& value, qint32& target)
{
    if (!value.isDouble())
        return;
    const double d = value.toDouble();
    if (std::trunc(d) == d && d >= std::numeric_limits<qint32>::min()
        && d <= std::numeric_limits<qint32>::max())
        target = static_cast<qint32>(d);
}

// A bool, or a number meaning true when it is not 0.
void readFlag(const QJsonValue& value, bool& target)
{
    if (value.isBool())
        target = value.toBool();
    else if (value.isDouble())
        target = value.toDouble() != 0.0;
}

const FieldTable<Chan>& chanTable()
{
    static const FieldTable<Chan> t = FieldTable<Chan>()
                                          .add<qint32>("type", &Chan::type, readWholeNumber)
                                          .add("engUnits", &Chan::engUnits)
                                          .add("phaseCorrection", &Chan::phaseCorrection)
                                          .add("priCurrentChan", &Chan::priCurrentChan);
    return t;
}

const FieldTable<Doc>& docTable()
{
    static const FieldTable<Doc> t =
        FieldTable<Doc>()
            .add<Version>("rev", &Doc::rev,
                          [](const QJsonValue& v, Version& r) { r = Version::fromJson(v); })
            .add("board", &Doc::board)
            .add("model", &Doc::model)
            .add("serial", &Doc::serial)
            .add("chan", &Doc::chan)
            .add("calDateTime", &Doc::calDateTime)
            .add<bool>("calibrated", &Doc::calibrated, readFlag);
    return t;
}

ErrorCodeString invalid(const char* message)
{
    return ErrorCodeString(4, QString::fromLatin1(message));
}

} // namespace

Chan::WfgChanCalibration(const QJsonValue& value)
{
    chanTable().read(value, *this);
}

QJsonObject Chan::toJson() const
{
    return chanTable().toJson(*this);
}

ErrorCodeString Chan::validate() const
{
    if (type < 0 || type > CurrentReferringChanType)
        return invalid("Unknown chan type");
    if (!(engUnits > 0.0))
        return invalid("engUnits must be > 0");
    return ErrorCodeString();
}

bool Chan::operator==(const WfgChanCalibration& other) const
{
    return chanTable().equal(*this, other);
}

WfgCalibration_1_0_0::WfgCalibration_1_0_0(const QJsonValue& value)
{
    docTable().read(value, *this);
}

QJsonObject WfgCalibration_1_0_0::toJson() const
{
    return docTable().toJson(*this);
}

ErrorCodeString WfgCalibration_1_0_0::validate() const
{
    for (const Chan& c : chan) {
        const ErrorCodeString own = c.validate();
        if (own.errorCode != 0)
            return own;
        if (c.type != Chan::CurrentReferringChanType)
            continue;
        if (c.priCurrentChan < 0 || c.priCurrentChan >= chan.size())
            return invalid("Wfg priCurrentChan is out of bounds");
        if (chan.at(c.priCurrentChan).type != Chan::CurrentChanType)
            return invalid("Wfg priCurrentChan is not a current channel");
    }
    return ErrorCodeString();
}

bool WfgCalibration_1_0_0::operator==(const WfgCalibration_1_0_0& other) const
{
    return docTable().equal(*this, other);
}
