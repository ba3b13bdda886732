#pragma once

#include "records/SynthWaveform.h"

#include <QMap>
#include <QPair>
#include <QString>
#include <QVector>

#include <optional>

// What the harmonic builder decides: the record its table describes, the
// preview's harmonic map and the Save checks.
class HarmonicBuilderRules
{
public:
    // One table row: harmonic number row + 1; nullopt while the row is unset.
    using Row = std::optional<QPair<double, double>>;

    enum class SaveRefusal { None, EmptyName, RejectedName, TooFewRows };

    static constexpr int rowCount = 50;
    static constexpr int minimumSetRows = 2;

    HarmonicBuilderRules() = delete;

    // The name check runs for a typed name that is not empty and differs,
    // as typed, from the edited record's name.
    static bool needsNameCheck(const QString& typed, const QString& recordName);
    static SaveRefusal saveRefusal(const QString& typedName, bool nameRejected, int setRows);
    static int setRowCount(const QVector<Row>& rows);
    // Harmonic number -> (amplitude, phase) of the set rows.
    static QMap<int, QPair<double, double>> previewMap(const QVector<Row>& rows);
    // The working record with the form's name (trimmed), channel type and
    // harmonics 1 to 50; always a Harmonic record, so without samples.
    static SynthWaveform record(const SynthWaveform& working, const QString& typedName, bool voltage,
                                const QVector<Row>& rows);
    // The rows a record fills: entries 1 to 50 whose amplitude is not 0.
    static QVector<Row> rowsOf(const SynthWaveform& record);
};
