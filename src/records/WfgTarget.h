#pragma once

#include "records/I_DbRecord.h"
#include "records/RecordFields.h"
#include "records/SynthWaveform.h"
#include "records/WfgChannelRef.h"

#include <QMetaType>

class Service;
class WfgSetup;
template <typename Rec>
class WfgChannels;

// The generator setting a meter test ran with, kept with its result: the
// channels and frequency of a WfgSetup in a table of its own.
class WfgTarget : public I_DbRecord
{
public:
    WfgTarget() = default;
    explicit WfgTarget(const QJsonValue& value);
    explicit WfgTarget(const KeyValues& row);
    explicit WfgTarget(const DbRow& row);
    // The channels and frequency of a set-up; the base fields stay default.
    explicit WfgTarget(const WfgSetup& setup);
    // Every channel of the service, series-parallel or not.
    explicit WfgTarget(const Service& service);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    void writeValues(DbRowValues& row) const override;
    // The base check only; the waveforms are not checked.
    ErrorCodeString validate(bool checkKey) const override;
    QString getTableName() const override { return QStringLiteral("WfgTarget"); }

    bool operator==(const WfgTarget& other) const;
    bool operator!=(const WfgTarget& other) const { return !(*this == other); }

    WfgChannelRef getChannel(int index);
    WfgChannelConstRef getChannel(int index) const;

    void clearCurrents();
    void clearVoltages();
    WfgTarget withoutCurrents() const;
    WfgTarget withoutVoltages() const;
    bool isZero() const;

    // Every used channel must exist in the service.
    ErrorCodeString validateForService(bool checkKey, const Service& service) const;

    static const RecordFields<WfgTarget>& fields();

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
    friend class WfgChannels<WfgTarget>;

    // Back Va's phase and the channels outside 0 to 5 (see getChannel).
    double scratchRms = 0.0;
    double scratchPhase = 0.0;
    SynthWaveform scratchWaveform;
};

Q_DECLARE_METATYPE(WfgTarget)
