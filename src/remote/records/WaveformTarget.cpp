#include "remote/records/WaveformTarget.h"

namespace kelmremote {

const QString& WaveformTarget::staticTableName()
{
    static const QString name = QStringLiteral("WaveformTargets");
    return name;
}

const QString& WaveformTarget::staticPrimaryKeyName()
{
    static const QString name = QStringLiteral("waveformTargetKey");
    return name;
}

const RecordFields<WaveformTarget>& WaveformTarget::fields()
{
    static const RecordFields<WaveformTarget> table = [] {
        RecordFields<WaveformTarget> fields;
        fields.text(QStringLiteral("waveformTargetName"), &WaveformTarget::waveformTargetName)
            .text(QStringLiteral("service"), &WaveformTarget::service);
        WaveformChannels::addFields(fields);
        return fields;
    }();
    return table;
}

WaveformTarget::WaveformTarget()
    : I_DbRecord(staticTableName(), staticPrimaryKeyName())
{
}

WaveformTarget::WaveformTarget(const QJsonObject& json)
    : I_DbRecord(staticTableName(), staticPrimaryKeyName(), json)
{
    fields().readJson(json, *this);
}

WaveformTarget::WaveformTarget(const KeyValues& row)
    : I_DbRecord(staticTableName(), staticPrimaryKeyName(), row)
{
    fields().readRow(row, *this);
}

WaveformTarget::WaveformTarget(const WaveformSetup& setup)
    : I_DbRecord(staticTableName(), staticPrimaryKeyName())
    , waveformTargetName(setup.waveformSetupName)
    , service(setup.service)
    , VA(setup.VA)
    , VA_file(setup.VA_file)
    , VB(setup.VB)
    , VB_phase(setup.VB_phase)
    , VB_file(setup.VB_file)
    , VC(setup.VC)
    , VC_phase(setup.VC_phase)
    , VC_file(setup.VC_file)
    , IA(setup.IA)
    , IA_phase(setup.IA_phase)
    , IA_file(setup.IA_file)
    , IB(setup.IB)
    , IB_phase(setup.IB_phase)
    , IB_file(setup.IB_file)
    , IC(setup.IC)
    , IC_phase(setup.IC_phase)
    , IC_file(setup.IC_file)
    , frequency(setup.frequency)
    , lineLock(setup.lineLock)
{
}

// The fallbacks stay with each record: a copy starts with fresh ones.
WaveformTarget::WaveformTarget(const WaveformTarget& other)
    : I_DbRecord(other)
{
    *this = other;
}

WaveformTarget& WaveformTarget::operator=(const WaveformTarget& other)
{
    if (this == &other)
        return *this;
    I_DbRecord::operator=(other);
    waveformTargetName = other.waveformTargetName;
    service = other.service;
    VA = other.VA;
    VA_file = other.VA_file;
    VB = other.VB;
    VB_phase = other.VB_phase;
    VB_file = other.VB_file;
    VC = other.VC;
    VC_phase = other.VC_phase;
    VC_file = other.VC_file;
    IA = other.IA;
    IA_phase = other.IA_phase;
    IA_file = other.IA_file;
    IB = other.IB;
    IB_phase = other.IB_phase;
    IB_file = other.IB_file;
    IC = other.IC;
    IC_phase = other.IC_phase;
    IC_file = other.IC_file;
    frequency = other.frequency;
    lineLock = other.lineLock;
    return *this;
}

QJsonObject WaveformTarget::toJson() const
{
    QJsonObject json = baseToJson();
    fields().writeJson(*this, json);
    return json;
}

KeyValues WaveformTarget::toKeyValue() const
{
    KeyValues row = baseToKeyValue();
    fields().writeRow(*this, row);
    return row;
}

const QString& WaveformTarget::getTableName() const
{
    return staticTableName();
}

const QString& WaveformTarget::getPrimaryKeyName() const
{
    return staticPrimaryKeyName();
}

bool WaveformTarget::operator==(const WaveformTarget& other) const
{
    return fields().equal(*this, other);
}

bool WaveformTarget::hasOutput() const
{
    return WaveformChannels::hasOutput(*this);
}

WaveformChannelRef WaveformTarget::getChannel(int index)
{
    return WaveformChannels::channel(*this, index, fallbackMagnitude, fallbackPhase, fallbackFile);
}

} // namespace kelmremote
