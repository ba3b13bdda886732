#pragma once

#include "records/I_DbRecord.h"
#include "records/MetHarmonics.h"
#include "records/RecordFields.h"

#include <QMetaType>
#include <QObject>
#include <QVector>

#include <cstdint>

class StdWaveform;

// The shape of one waveform-generator channel: a plain sine, a built-in ANSI
// waveform, or a library waveform given as harmonics or as samples.
class SynthWaveform : public I_DbRecord
{
    Q_GADGET

public:
    enum WaveformType : int32_t { Sinusoidal = 0, Harmonic = 1, Fourier = 2, Ansi = 3, Wave = 4 };
    Q_ENUM(WaveformType)
    enum ChannelType : int32_t { ChannelTypeUnknown = 0, Voltage = 1, Current = 2 };
    Q_ENUM(ChannelType)

    // A Wave record holds a multiple of this many samples.
    static constexpr int wavePointsMultiple = 512;

    SynthWaveform() = default;
    explicit SynthWaveform(const KeyValues& row);
    explicit SynthWaveform(const QJsonValue& value);
    explicit SynthWaveform(const StdWaveform& builtIn);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    ErrorCodeString validate(bool checkKey) const override;
    QString getTableName() const override { return QStringLiteral("SynthWaveform"); }

    bool operator==(const SynthWaveform& other) const;
    bool operator!=(const SynthWaveform& other) const { return !(*this == other); }

    void reset() { *this = SynthWaveform(); }
    const QString& getWaveformName() const { return waveformName; }
    void setWaveformName(const QString& name) { waveformName = name; }

    // Enumerator names; "" for a value outside the enumeration.
    static QString waveformTypeToString(WaveformType type);
    static QString channelTypeToString(ChannelType type);
    // Exact, case-sensitive enumerator names; -1 for any other text.
    static WaveformType stringToWaveformType(const QString& text);
    static ChannelType stringToChannelType(const QString& text);

    // Harmonic text: [[n,amplitude,phase],...] for entries 1 to 50 whose
    // amplitude is not 0, numbers in their shortest round-trip form.
    static QString metHarmToStr(const MetHarmonics& table);
    // Reads harmonic text into the table in place (see the rules in the
    // source); bad text is logged, never thrown.
    static void setStrToMetHarm(const QString& text, MetHarmonics& table);

    static const RecordFields<SynthWaveform>& fields();

    QString waveformName;
    WaveformType waveformDataType = Sinusoidal;
    ChannelType waveformChannelType = ChannelTypeUnknown;
    MetHarmonics waveformHarmonics;
    QVector<double> waveformData;

private:
    // What reading a row or JSON leaves to do once every column is in.
    void completeAfterReading();
};

QJsonValue toJsonValue(SynthWaveform::WaveformType type);
QJsonValue toJsonValue(SynthWaveform::ChannelType type);
// Only a JSON string is read; an unknown name gives -1.
void fromJsonValue(const QJsonValue& value, SynthWaveform::WaveformType& target);
void fromJsonValue(const QJsonValue& value, SynthWaveform::ChannelType& target);

// A JSON object replaces the whole waveform; any other value leaves it.
void readSynthWaveformJson(const QJsonValue& value, SynthWaveform& target);

Q_DECLARE_METATYPE(SynthWaveform)
