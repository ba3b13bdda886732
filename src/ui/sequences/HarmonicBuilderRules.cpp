#include "ui/sequences/HarmonicBuilderRules.h"

bool HarmonicBuilderRules::needsNameCheck(const QString& typed, const QString& recordName)
{
    // Its own name with outer blanks is still its own name.
    return !typed.trimmed().isEmpty() && typed.trimmed() != recordName;
}

HarmonicBuilderRules::SaveRefusal HarmonicBuilderRules::saveRefusal(const QString& typedName, bool nameRejected,
                                                                    int setRows)
{
    if (typedName.trimmed().isEmpty())
        return SaveRefusal::EmptyName;
    if (nameRejected)
        return SaveRefusal::RejectedName;
    if (setRows < minimumSetRows)
        return SaveRefusal::TooFewRows;
    return SaveRefusal::None;
}

int HarmonicBuilderRules::setRowCount(const QVector<Row>& rows)
{
    int n = 0;
    for (const Row& r : rows)
        n += r.has_value() ? 1 : 0;
    return n;
}

QMap<int, QPair<double, double>> HarmonicBuilderRules::previewMap(const QVector<Row>& rows)
{
    QMap<int, QPair<double, double>> map;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i))
            map.insert(i + 1, *rows.at(i));
    }
    return map;
}

SynthWaveform HarmonicBuilderRules::record(const SynthWaveform& working, const QString& typedName, bool voltage,
                                           const QVector<Row>& rows)
{
    SynthWaveform r = working;
    r.waveformName = typedName.trimmed();
    r.waveformDataType = SynthWaveform::Harmonic;
    r.waveformChannelType = voltage ? SynthWaveform::Voltage : SynthWaveform::Current;
    // A Harmonic record holds no samples: a Wave record edited here would
    // otherwise be refused when it is stored.
    r.waveformData.clear();
    for (int i = 0; i < rowCount; ++i) {
        // Rows past the list are unset.
        const bool set = i < rows.size() && rows.at(i).has_value();
        r.waveformHarmonics[i + 1] = set ? Complex(rows.at(i)->first, rows.at(i)->second) : Complex();
    }
    return r;
}

QVector<HarmonicBuilderRules::Row> HarmonicBuilderRules::rowsOf(const SynthWaveform& record)
{
    QVector<Row> rows(rowCount);
    for (int i = 0; i < rowCount; ++i) {
        const Complex& c = record.waveformHarmonics[i + 1];
        // NaN counts as not 0.
        if (!(c.real == 0.0))
            rows[i] = qMakePair(c.real, c.imag);
    }
    return rows;
}
