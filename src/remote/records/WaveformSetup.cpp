#include "remote/records/WaveformSetup.h"

namespace kelmremote {

const QString& WaveformSetup::staticTableName()
{
    static const QString name = QStringLiteral("WaveformSetups");
    return name;
}

const QString& WaveformSetup::staticPrimaryKeyName()
{
    static const QString name = QStringLiteral("waveformSetupKey");
    return name;
}

const RecordFields<WaveformSetup>& WaveformSetup::fields()
{
    static const RecordFields<WaveformSetup> table = [] {
        RecordFields<WaveformSetup> fields;
        fields.text(QStringLiteral("waveformSetupName"), &WaveformSetup::waveformSetupName)
            .text(QStringLiteral("service"), &WaveformSetup::service);
        WaveformChannels::addFields(fields);
        return fields;
    }();
    return table;
}

WaveformSetup::WaveformSetup()
    : I_DbRecord(staticTableName(), staticPrimaryKeyName())
{
}

WaveformSetup::WaveformSetup(const QJsonObject& json)
    : I_DbRecord(staticTableName(), staticPrimaryKeyName(), json)
{
    fields().readJson(json, *this);
}

WaveformSetup::WaveformSetup(const KeyValues& row)
    : I_DbRecord(staticTableName(), staticPrimaryKeyName(), row)
{
    fields().readRow(row, *this);
}

// The fallbacks stay with each record: a copy starts with fresh ones.
WaveformSetup::WaveformSetup(const WaveformSetup& other)
    : I_DbRecord(other)
{
    *this = other;
}

WaveformSetup& WaveformSetup::operator=(const WaveformSetup& other)
{
    if (this == &other)
        return *this;
    I_DbRecord::operator=(other);
    waveformSetupName = other.waveformSetupName;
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

QJsonObject WaveformSetup::toJson() const
{
    QJsonObject json = baseToJson();
    fields().writeJson(*this, json);
    return json;
}

KeyValues WaveformSetup::toKeyValue() const
{
    KeyValues row = baseToKeyValue();
    fields().writeRow(*this, row);
    return row;
}

const QString& WaveformSetup::getTableName() const
{
    return staticTableName();
}

const QString& WaveformSetup::getPrimaryKeyName() const
{
    return staticPrimaryKeyName();
}

bool WaveformSetup::operator==(const WaveformSetup& other) const
{
    return fields().equal(*this, other);
}

bool WaveformSetup::hasOutput() const
{
    return WaveformChannels::hasOutput(*this);
}

WaveformChannelRef WaveformSetup::getChannel(int index)
{
    return WaveformChannels::channel(*this, index, fallbackMagnitude, fallbackPhase, fallbackFile);
}

} // namespace kelmremote
