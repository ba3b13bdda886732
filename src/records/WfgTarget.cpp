#include "records/WfgTarget.h"

#include "instruments/tables/Service.h"
#include "records/WfgChannels.h"
#include "records/WfgSetup.h"

namespace {

using Channels = WfgChannels<WfgTarget>;

} // namespace

const RecordFields<WfgTarget>& WfgTarget::fields()
{
    static const RecordFields<WfgTarget> table = [] {
        RecordFields<WfgTarget> t;
        Channels::addFields(t);
        return t;
    }();
    return table;
}

WfgTarget::WfgTarget(const QJsonValue& value)
    : I_DbRecord(value)
{
    fields().read(value, *this);
}

WfgTarget::WfgTarget(const KeyValues& row)
    : WfgTarget(KeyValuesRow(row))
{
}

WfgTarget::WfgTarget(const DbRow& row)
    : I_DbRecord(row)
{
    fields().readRow(row, *this);
}

WfgTarget::WfgTarget(const WfgSetup& setup)
    : rmsVa(setup.rmsVa)
    , waveformVa(setup.waveformVa)
    , rmsVb(setup.rmsVb)
    , phaseVb(setup.phaseVb)
    , waveformVb(setup.waveformVb)
    , rmsVc(setup.rmsVc)
    , phaseVc(setup.phaseVc)
    , waveformVc(setup.waveformVc)
    , rmsIa(setup.rmsIa)
    , phaseIa(setup.phaseIa)
    , waveformIa(setup.waveformIa)
    , rmsIb(setup.rmsIb)
    , phaseIb(setup.phaseIb)
    , waveformIb(setup.waveformIb)
    , rmsIc(setup.rmsIc)
    , phaseIc(setup.phaseIc)
    , waveformIc(setup.waveformIc)
    , frequency(setup.frequency)
{
}

WfgTarget::WfgTarget(const Service& service)
{
    rmsVa = service.channel(0).magnitude;
    for (int i = 1; i < 6; ++i) {
        const WfgChannelRef c = getChannel(i);
        c.rms = service.channel(static_cast<unsigned>(i)).magnitude;
        c.phase = service.channel(static_cast<unsigned>(i)).angle;
    }
}

QJsonObject WfgTarget::toJson() const
{
    QJsonObject object = I_DbRecord::toJson();
    fields().write(*this, object);
    return object;
}

KeyValues WfgTarget::toKeyValue() const
{
    KeyValues row = I_DbRecord::toKeyValue();
    fields().writeRow(*this, row);
    return row;
}

void WfgTarget::writeValues(DbRowValues& row) const
{
    writeBaseValues(row);
    fields().writeValues(*this, row);
}

ErrorCodeString WfgTarget::validate(bool checkKey) const
{
    return I_DbRecord::validate(checkKey);
}

bool WfgTarget::operator==(const WfgTarget& other) const
{
    return I_DbRecord::operator==(other) && fields().equal(*this, other);
}

WfgChannelRef WfgTarget::getChannel(int index)
{
    return Channels::channel(*this, index);
}

WfgChannelConstRef WfgTarget::getChannel(int index) const
{
    return Channels::channel(*this, index);
}

void WfgTarget::clearCurrents()
{
    Channels::clearCurrents(*this);
}

void WfgTarget::clearVoltages()
{
    Channels::clearVoltages(*this);
}

WfgTarget WfgTarget::withoutCurrents() const
{
    WfgTarget copy = *this;
    copy.clearCurrents();
    return copy;
}

WfgTarget WfgTarget::withoutVoltages() const
{
    WfgTarget copy = *this;
    copy.clearVoltages();
    return copy;
}

bool WfgTarget::isZero() const
{
    return Channels::isZero(*this);
}

ErrorCodeString WfgTarget::validateForService(bool checkKey, const Service& service) const
{
    const ErrorCodeString own = validate(checkKey);
    if (own.errorCode != 0)
        return own;
    for (int i = 0; i < 6; ++i) {
        const double rms = getChannel(i).rms;
        if (!(rms == 0.0) && service.channel(static_cast<unsigned>(i)).magnitude == 0.0)
            return ErrorCodeString(4, QStringLiteral("Channel %1 is not available in this service").arg(i));
    }
    return own;
}
