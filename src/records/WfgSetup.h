#pragma once

#include "records/I_DbRecord.h"
#include "records/RecordFields.h"
#include "records/SynthWaveform.h"
#include "records/WfgChannelRef.h"

#include <QMetaType>

#include <cstdint>

class Service;
class WfgTarget;
template <typename Rec>
class WfgChannels;

// The setting of a waveform generator for one test: rms, phase relative to
// Va and shape of Va, Vb, Vc, Ia, Ib, Ic (channels 0 to 5), and the
// frequency. The same JSON form goes to and comes from the instruments.
class WfgSetup : public I_DbRecord
{
public:
    WfgSetup() = default;
    explicit WfgSetup(const QJsonValue& value);
    explicit WfgSetup(const KeyValues& row);
    // The channels and frequency of a target; the base fields stay default.
    explicit WfgSetup(const WfgTarget& target);
    // A service's own phasors (Vb and Vc left at 0 for an SP service).
    explicit WfgSetup(const Service& service);
    // The set-up of one load point of a meter form at a test voltage and
    // current; a service the form cannot run gives the default set-up.
    WfgSetup(int32_t meterForm, double voltage, double current, const QString& wfgSetupName,
             const Service& service);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    ErrorCodeString validate(bool checkKey) const override;
    QString getTableName() const override { return QStringLiteral("WfgSetup"); }

    bool operator==(const WfgSetup& other) const;
    bool operator!=(const WfgSetup& other) const { return !(*this == other); }

    WfgChannelRef getChannel(int index);
    WfgChannelConstRef getChannel(int index) const;

    void clearCurrents();
    void clearVoltages();
    WfgSetup withoutCurrents() const;
    WfgSetup withoutVoltages() const;
    bool isZero() const;

    // The service's set-up turned for a power-factor load.
    static WfgSetup powerFactorSetup(const Service& service);
    // Whether the set-up can run on the service (series-parallel rules
    // included); code 4 and the first broken rule when not.
    ErrorCodeString validateForService(bool checkKey, const Service& service) const;

    static const RecordFields<WfgSetup>& fields();

    double rmsVa = 0.0;
    SynthWaveform waveformVa;
    double rmsVb = 0.0;
    double phaseVb = 0.0;
    SynthWaveform waveformVb;
    double rmsVc = 0.0;
    double phaseVc = 0.0;
    SynthWaveform waveformVc;
    double rmsIa = 0.0;
    double phaseIa = 0.0;
    SynthWaveform waveformIa;
    double rmsIb = 0.0;
    double phaseIb = 0.0;
    SynthWaveform waveformIb;
    double rmsIc = 0.0;
    double phaseIc = 0.0;
    SynthWaveform waveformIc;
    double frequency = 60.0;

private:
    friend class WfgChannels<WfgSetup>;

    void takeServicePhasors(const Service& service);

    // Back Va's phase and the channels outside 0 to 5 (see getChannel).
    double scratchRms = 0.0;
    double scratchPhase = 0.0;
    SynthWaveform scratchWaveform;
};

Q_DECLARE_METATYPE(WfgSetup)
