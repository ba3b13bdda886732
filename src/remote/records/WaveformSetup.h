#pragma once

#include "remote/records/I_DbRecord.h"
#include "remote/records/RecordFields.h"
#include "remote/records/WaveformChannelRef.h"

namespace kelmremote {

// A named waveform definition as it is stored and sent: magnitude, phase and
// file of the six channels, the service, frequency and line lock.
class WaveformSetup : public I_DbRecord
{
public:
    WaveformSetup();
    explicit WaveformSetup(const QJsonObject& json);
    explicit WaveformSetup(const KeyValues& row);
    WaveformSetup(const WaveformSetup& other);
    WaveformSetup& operator=(const WaveformSetup& other);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    const QString& getTableName() const override;
    const QString& getPrimaryKeyName() const override;

    static const QString& staticTableName();
    static const QString& staticPrimaryKeyName();
    static const RecordFields<WaveformSetup>& fields();

    // The 21 fields; key and dirty flag are not compared.
    bool operator==(const WaveformSetup& other) const;
    bool operator!=(const WaveformSetup& other) const { return !(*this == other); }

    bool hasOutput() const;
    WaveformChannelRef getChannel(int index);

    QString waveformSetupName;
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
    double frequency = 60.0;
    bool lineLock = false;

private:
    double fallbackMagnitude = 0.0;
    double fallbackPhase = 0.0;
    QString fallbackFile;
};

} // namespace kelmremote
