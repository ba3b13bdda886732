/*
 * Converts the shape of one waveform-generator channel to and from database rows and JSON, and
 * checks that its parts agree. Both reading constructors take the same path: the base record, then
 * the columns of fields() in their order, then completeAfterReading(), which fills in what the
 * data type implies. The waveformData column changes its form with waveformDataType: samples for
 * Wave, harmonic text for the harmonic types, nothing for Sinusoidal. Harmonic text passes through
 * metHarmToStr() and setStrToMetHarm(); bad text logs a warning and is not reported to the caller.
 */
#include "records/SynthWaveform.h"

#include "instruments/tables/StdWaveform.h"
#include "records/NamedColumn.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaEnum>

#include <cmath>
#include <limits>

namespace {

// Highest harmonic number read or written. It also serves as an index, so a MetHarmonics table
// needs at least 50 + 1 = 51 entries.
constexpr int maxHarmonic = 50;
// Inclusive: an amplitude of exactly 1.0 is accepted, while 0.99 or a negative one is refused.
constexpr double minAmplitude = 1.0;
// Inclusive and applied to the absolute value: -359.999 passes, 360 does not.
constexpr double maxAbsPhase = 359.999;

template <typename E>
QString enumName(E value)
{
    // valueToKey() gives a null pointer for a value that no enumerator has, such as the -1 from
    // enumValue(); that becomes an empty string.
    const char* key = QMetaEnum::fromType<E>().valueToKey(static_cast<int>(value));
    return key ? QString::fromLatin1(key) : QString();
}

// Exact enumerator names only (no scope prefix, no other case).
template <typename E>
E enumValue(const QString& text)
{
    const QMetaEnum meta = QMetaEnum::fromType<E>();
    for (int i = 0; i < meta.keyCount(); ++i) {
        if (text == QLatin1String(meta.key(i)))
            return static_cast<E>(meta.value(i));
    }
    // Both enumerations have int32_t as their fixed underlying type, so -1 can be held although no
    // enumerator has it.
    return static_cast<E>(-1);
}

// Both parts must be zero. An entry with amplitude 0 and some phase therefore counts as filled in
// validate(), although metHarmToStr() leaves it out.
bool isZero(const Complex& c)
{
    return c.real == 0.0 && c.imag == 0.0;
}

bool hasNonZeroEntry(const MetHarmonics& table)
{
    for (const Complex& c : table) {
        if (!isZero(c))
            return true;
    }
    return false;
}

// The types whose shape is the harmonic table.
const QVector<SynthWaveform::WaveformType>& tableTypes()
{
    // Ansi belongs here because its table is filled from the built-in waveform. validate() uses
    // the list to demand that no samples are present.
    static const QVector<SynthWaveform::WaveformType> types{
        SynthWaveform::Ansi, SynthWaveform::Harmonic, SynthWaveform::Fourier};
    return types;
}

// A whole JSON number as an int; anything else counts as 0.
int wholeNumber(double d)
{
    // The range is tested before the cast because converting an out-of-range double to int is
    // undefined. 0 is not a valid harmonic number, so 2.5 and 1e12 both end up refused by
    // setStrToMetHarm().
    if (std::trunc(d) != d || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(d);
}

bool isNumberTriple(const QJsonValue& element)
{
    if (!element.isArray())
        return false;
    const QJsonArray triple = element.toArray();
    if (triple.size() != 3)
        return false;
    for (const QJsonValue& v : triple) {
        if (!v.isDouble())
            return false;
    }
    return true;
}

// The waveformData column and key: its form follows the data type.
FieldTable<SynthWaveform>::Field dataField()
{
    // Four functions make the same choice by type, two for JSON and two for database text, and
    // must stay in step. The readers look at the type already stored in the record being filled.
    // Comparison is left to shapeEquality().
    FieldTable<SynthWaveform>::Field f{
        QStringLiteral("waveformData"),
        [](const SynthWaveform& w) -> QJsonValue {
            switch (w.waveformDataType) {
            case SynthWaveform::Sinusoidal:
                return QString();
            case SynthWaveform::Wave:
                return ::toJsonValue(w.waveformData);
            default:
                return SynthWaveform::metHarmToStr(w.waveformHarmonics);
            }
        },
        [](const QJsonValue& v, SynthWaveform& w) {
            // Sinusoidal has no data. For Ansi the stored text is ignored, since
            // completeAfterReading() rebuilds the table from the waveform name.
            switch (w.waveformDataType) {
            case SynthWaveform::Sinusoidal:
            case SynthWaveform::Ansi:
                return;
            case SynthWaveform::Wave:
                ::fromJsonValue(v, w.waveformData);
                return;
            default:
                // A value that is not a string is passed on as empty text, which fails to parse
                // and so leaves the table as it was.
                SynthWaveform::setStrToMetHarm(v.isString() ? v.toString() : QString(),
                                               w.waveformHarmonics);
            }
        },
        nullptr};
    f.toText = [](const SynthWaveform& w) {
        switch (w.waveformDataType) {
        case SynthWaveform::Sinusoidal:
            return QString();
        case SynthWaveform::Wave:
            return toJsonString(w.waveformData);
        default:
            return SynthWaveform::metHarmToStr(w.waveformHarmonics);
        }
    };
    f.fromText = [](const QString& text, SynthWaveform& w) {
        switch (w.waveformDataType) {
        case SynthWaveform::Sinusoidal:
        case SynthWaveform::Ansi:
            return;
        case SynthWaveform::Wave:
            fromJsonString(text, w.waveformData);
            return;
        default:
            SynthWaveform::setStrToMetHarm(text, w.waveformHarmonics);
        }
    };
    return f;
}

// Compared only: the table and the samples, element by element (a NaN
// sample never equals, not even in a copy sharing the same storage).
FieldTable<SynthWaveform>::Field shapeEquality()
{
    FieldTable<SynthWaveform>::Field f;
    f.key = QStringLiteral("waveformHarmonics");
    f.equal = [](const SynthWaveform& a, const SynthWaveform& b) {
        // Sizes are compared first so that the loop can index both vectors by the same i.
        if (a.waveformData.size() != b.waveformData.size())
            return false;
        for (int i = 0; i < a.waveformData.size(); ++i) {
            if (!(a.waveformData.at(i) == b.waveformData.at(i)))
                return false;
        }
        return a.waveformHarmonics == b.waveformHarmonics;
    };
    return f;
}

} // namespace

const RecordFields<SynthWaveform>& SynthWaveform::fields()
{
    // The data type is read before the data, whose form depends on it.
    static const RecordFields<SynthWaveform> table = RecordFields<SynthWaveform>()
        .column(QStringLiteral("waveformName"), &SynthWaveform::waveformName)
        .column(namedColumn(QStringLiteral("waveformDataType"), &SynthWaveform::waveformDataType,
                            &SynthWaveform::waveformTypeToString, &SynthWaveform::stringToWaveformType))
        .column(dataField())
        .column(namedColumn(QStringLiteral("waveformChannelType"), &SynthWaveform::waveformChannelType,
                            &SynthWaveform::channelTypeToString, &SynthWaveform::stringToChannelType))
        .column(shapeEquality());
    return table;
}

SynthWaveform::SynthWaveform(const KeyValues& row)
    : I_DbRecord(row)
{
    // completeAfterReading() has to come last, because it needs both the type and the name.
    fields().readRow(row, *this);
    completeAfterReading();
}

SynthWaveform::SynthWaveform(const QJsonValue& value)
    : I_DbRecord(value)
{
    fields().read(value, *this);
    completeAfterReading();
}

// The harmonics are taken over at once, so completeAfterReading() is not needed. The I_DbRecord
// part is default-constructed.
SynthWaveform::SynthWaveform(const StdWaveform& builtIn)
    : waveformName(builtIn.name)
    , waveformDataType(Ansi)
    , waveformChannelType(builtIn.isVoltage ? Voltage : Current)
    , waveformHarmonics(builtIn.toHarmonics())
{
}

// A sine is fully described by its type, so the whole object is replaced by a default one: the
// name, the channel type and the I_DbRecord part just read are dropped too. Ansi takes its table
// from the built-in waveform of that name. Other types stay as read.
void SynthWaveform::completeAfterReading()
{
    if (waveformDataType == Sinusoidal)
        *this = SynthWaveform();
    else if (waveformDataType == Ansi)
        waveformHarmonics = getStdWaveform(waveformName).toHarmonics();
}

QJsonObject SynthWaveform::toJson() const
{
    QJsonObject object = I_DbRecord::toJson();
    fields().write(*this, object);
    return object;
}

KeyValues SynthWaveform::toKeyValue() const
{
    KeyValues row = I_DbRecord::toKeyValue();
    fields().writeRow(*this, row);
    return row;
}

ErrorCodeString SynthWaveform::validate(bool checkKey) const
{
    // Sinusoidal and Ansi skip the base check, so checkKey has no effect on them.
    if (waveformDataType != Sinusoidal && waveformDataType != Ansi) {
        const ErrorCodeString base = I_DbRecord::validate(checkKey);
        if (base.errorCode != 0)
            return base;
    }
    if (waveformDataType != Sinusoidal && waveformName.isEmpty())
        return invalid(QStringLiteral("waveformName should not be empty"));

    const QString type = waveformTypeToString(waveformDataType);
    if (waveformDataType == Sinusoidal) {
        if (!waveformName.isEmpty())
            return invalid(QStringLiteral("waveformName should be empty for %1 type").arg(type));
        if (hasNonZeroEntry(waveformHarmonics) || !waveformData.isEmpty())
            return invalid(QStringLiteral("wave and harm buffer should be empty for %1 type").arg(type));
        return ErrorCodeString();
    }
    // The name must be known, and must also suit the channel when that is Current or Voltage.
    // ChannelTypeUnknown passes both channel checks.
    if (waveformDataType == Ansi) {
        if (!stdWaveformNames().contains(waveformName))
            return invalid(QStringLiteral("waveformName is not a valid ANSI waveform"));
        if (waveformChannelType == Current && !stdCurrentWaveformNames().contains(waveformName))
            return invalid(QStringLiteral(
                "waveformChannelType is Current but waveformName is not for ANSI current waveform"));
        if (waveformChannelType == Voltage && !stdVoltageWaveformNames().contains(waveformName))
            return invalid(QStringLiteral(
                "waveformChannelType is Voltage but waveformName is not for ANSI voltage waveform"));
    }
    // An Ansi record that passed its name checks ends here too, together with Harmonic and
    // Fourier.
    if (tableTypes().contains(waveformDataType)) {
        if (!waveformData.isEmpty())
            return invalid(QStringLiteral("wave should be empty for %1 type").arg(type));
        return ErrorCodeString();
    }
    if (waveformDataType == Wave) {
        if (waveformData.isEmpty())
            return invalid(QStringLiteral("wave should not be empty for %1 type").arg(type));
        // 1024 samples pass as 2 * 512; 1000 samples leave a remainder of 488 and are refused.
        if (waveformData.size() % wavePointsMultiple != 0)
            return invalid(QStringLiteral("Number of wave points should be a multiple of %1")
                               .arg(wavePointsMultiple));
        if (hasNonZeroEntry(waveformHarmonics))
            return invalid(QStringLiteral("harm should be empty for %1 type").arg(type));
        return ErrorCodeString();
    }
    // Reached by a value outside the enumeration, such as the -1 of an unknown name; the type text
    // is then empty.
    return invalid(QStringLiteral("Unsupported waveformDataType: ") + type);
}

bool SynthWaveform::operator==(const SynthWaveform& other) const
{
    return I_DbRecord::operator==(other) && fields().equal(*this, other);
}

QString SynthWaveform::waveformTypeToString(WaveformType type)
{
    return enumName(type);
}

QString SynthWaveform::channelTypeToString(ChannelType type)
{
    return enumName(type);
}

SynthWaveform::WaveformType SynthWaveform::stringToWaveformType(const QString& text)
{
    return enumValue<WaveformType>(text);
}

SynthWaveform::ChannelType SynthWaveform::stringToChannelType(const QString& text)
{
    return enumValue<ChannelType>(text);
}

QString SynthWaveform::metHarmToStr(const MetHarmonics& table)
{
    // Entry 0 is left out: the reader refuses harmonic number 0. Numbers that
    // JSON cannot carry are left out too, or the whole text would be lost.
    QStringList elements;
    // With amplitude 100 and phase 0 in entry 1, amplitude 5 and phase 180 in entry 3 and zeros
    // elsewhere, the result is [[1,100,0],[3,5,180]]. A table without usable entries gives [].
    for (int n = 1; n <= maxHarmonic; ++n) {
        const Complex& c = table[n];
        if (c.real == 0.0 || !std::isfinite(c.real) || !std::isfinite(c.imag))
            continue;
        elements << QLatin1Char('[') + QString::number(n) + QLatin1Char(',') + toDbText(c.real)
                        + QLatin1Char(',') + toDbText(c.imag) + QLatin1Char(']');
    }
    return QLatin1Char('[') + elements.join(QLatin1Char(',')) + QLatin1Char(']');
}

// Entries are stored one by one, and harmonics that the text does not name keep their old values.
// Text that is not JSON leaves the table alone. A malformed element ends the reading with the
// earlier elements already stored. A number, amplitude or phase out of range, or a repeated
// number, clears the whole table.
void SynthWaveform::setStrToMetHarm(const QString& text, MetHarmonics& table)
{
    static const char* const signature = Q_FUNC_INFO;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        qWarning().noquote() << signature << "Failed to parse Str to MetHarmonics:" << error.errorString();
        return;
    }
    // A document that holds an object gives an empty array here, so nothing is changed.
    const QJsonArray elements = document.array();
    // One flag for each harmonic number; slot 0 stays unused so that the number itself is the
    // index.
    bool given[maxHarmonic + 1] = {};
    for (int i = 0; i < elements.size(); ++i) {
        const QJsonValue element = elements.at(i);
        if (!isNumberTriple(element)) {
            qWarning().noquote() << signature << "Harm[" << i << "] malformed!";
            return;
        }
        const QJsonArray triple = element.toArray();
        const int number = wholeNumber(triple.at(0).toDouble());
        const double amplitude = triple.at(1).toDouble();
        const double phase = triple.at(2).toDouble();

        // Returns void so that the caller can log, clear the table and leave in one statement. An
        // invalid QVariant means there is no limit to print.
        const auto reject = [&](const char* reason, const QVariant& limit) {
            auto warning = qWarning().noquote();
            warning << signature << "Harm[" << i << reason;
            if (limit.isValid())
                warning << limit.toString();
            table = MetHarmonics();
        };
        // Has to precede given[number], which would otherwise be read outside the array.
        if (number < 1 || number > maxHarmonic)
            return reject("] index is not between 1 to", maxHarmonic);
        if (given[number])
            return reject("] index is a duplicate", QVariant());
        if (amplitude < minAmplitude)
            return reject("] has amplitude less than minimum:", minAmplitude);
        if (std::abs(phase) > maxAbsPhase)
            return reject("] has absolute phase greater than maximum:", maxAbsPhase);
        given[number] = true;
        table[number] = Complex(amplitude, phase);
    }
}

QJsonValue toJsonValue(SynthWaveform::WaveformType type)
{
    return SynthWaveform::waveformTypeToString(type);
}

QJsonValue toJsonValue(SynthWaveform::ChannelType type)
{
    return SynthWaveform::channelTypeToString(type);
}

void fromJsonValue(const QJsonValue& value, SynthWaveform::WaveformType& target)
{
    if (value.isString())
        target = SynthWaveform::stringToWaveformType(value.toString());
}

void fromJsonValue(const QJsonValue& value, SynthWaveform::ChannelType& target)
{
    if (value.isString())
        target = SynthWaveform::stringToChannelType(value.toString());
}

void readSynthWaveformJson(const QJsonValue& value, SynthWaveform& target)
{
    // Going through the constructor runs completeAfterReading() and starts from defaults, so none
    // of the target's old values survive.
    if (value.isObject())
        target = SynthWaveform(value);
}
