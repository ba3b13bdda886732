#pragma once

#include "remote/records/I_DbRecord.h"
#include "remote/records/RecordFields.h"
#include "remote/records/WaveformChannelRef.h"
#include "remote/records/WaveformSetup.h"

namespace kelmremote {

// The waveform definition a result or status reports as its target.
class WaveformTarget : public I_DbRecord
{
public:
    WaveformTarget();
    explicit WaveformTarget(const QJsonObject& json);
    explicit WaveformTarget(const KeyValues& row);
    // The setup's fields; key and dirty flag are not taken over.
    explicit WaveformTarget(const WaveformSetup& setup);
    WaveformTarget(const WaveformTarget& other);
    WaveformTarget& operator=(const WaveformTarget& other);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    const QString& getTableName() const override;
    const QString& getPrimaryKeyName() const override;

    static const QString& staticTableName();
    static const QString& staticPrimaryKeyName();
    static const RecordFields<WaveformTarget>& fields();

    // The 21 fields; key and dirty flag are not compared.
    bool operator==(const WaveformTarget& other) const;
    bool operator!=(const WaveformTarget& other) const { return !(*this == other); }

    bool hasOutput() const;
    WaveformChannelRef getChannel(int index);

    QString waveformTargetName;
    QString service;
    double VA = 0.0;
    QString VA_file;
    double VB = 0.0;
    double VB_phase = 0.0;
    QString VB_file;
    double VC = 0.0;
    double VC_phase = 0.0;
    QString VC_file;
    double IA = 0.0;
    double IA_phase = 0.0;
    QString IA_file;
    double IB = 0.0;
    double IB_phase = 0.0;
    QString IB_file;
    double IC = 0.0;
    double IC_phase = 0.0;
    QString IC_file;
    double frequency = 0.0;
    bool lineLock = false;

private:
    double fallbackMagnitude = 0.0;
    double fallbackPhase = 0.0;
    QString fallbackFile;
};

} // namespace kelmremote
