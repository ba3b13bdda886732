/*
 * Converts single values to and from JSON, mostly by one pair of overloads per type. Integers up
 * to 32 bits and floating-point values become JSON numbers; 64-bit integers, dates and bytes
 * become strings. A reader that meets a JSON kind it does not take leaves its target alone, so
 * defaults set beforehand survive. Text of the right kind that does not parse is different: it
 * overwrites a 64-bit integer with 0 and a date with an invalid one. The list and map readers
 * build the whole result before they assign it.
 */
#include "core/JsonConverters.h"

#include "core/UtcDateTimeScope.h"

#include <cmath>
#include <limits>

namespace {

const QString kUtcFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");

template <typename I>
void readInteger(const QJsonValue& value, I& target)
{
    if (value.isDouble())
        target = narrowedInteger<I>(value.toDouble());
}

} // namespace

namespace {

// The value of `count` decimal digits at `pos`, or -1.
int digitsAt(const QString& text, int pos, int count)
{
    // The caller must have checked that the range lies within the text. Only the ASCII digits
    // count, so a sign or a space gives -1, a value that digits cannot produce.
    int value = 0;
    for (int i = pos; i < pos + count; ++i) {
        const ushort c = text.at(i).unicode();
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

void putDigits(char* out, int value, int count)
{
    // Filling from the right pads with zeros: 7 in 3 places gives "007". No terminator is written,
    // and digits that do not fit are dropped.
    for (int i = count - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

} // namespace

// Both directions by hand: they run for every time stamp of every row read
// or written, and the format parser of QDateTime re-reads the time zone.
QString dateTimeToUtcText(const QDateTime& v)
{
    // An invalid date becomes an empty text, which dateTimeFromUtcText() turns back into an
    // invalid date because its length is not 23.
    if (!v.isValid())
        return QString();
    const QDateTime utc = v.toUTC();
    const QDate date = utc.date();
    const QTime time = utc.time();
    // Other years do not fit the four places filled below, so they take the slower general
    // formatter.
    if (date.year() < 0 || date.year() > 9999)
        return utc.toString(kUtcFormat);
    // The template supplies the separators, and the calls below overwrite just the digits between
    // them. It holds 23 characters and the terminator, which is left out of the result.
    char text[24] = "0000-00-00 00:00:00.000";
    putDigits(text, date.year(), 4);
    putDigits(text + 5, date.month(), 2);
    putDigits(text + 8, date.day(), 2);
    putDigits(text + 11, time.hour(), 2);
    putDigits(text + 14, time.minute(), 2);
    putDigits(text + 17, time.second(), 2);
    putDigits(text + 20, time.msec(), 3);
    return QString::fromLatin1(text, 23);
}

QDateTime dateTimeFromUtcText(const QString& text)
{
    // "yyyy-MM-dd HH:mm:ss.zzz"; date and time are taken apart so that
    // local-time gaps cannot disturb a wall-clock time that is UTC.
    if (text.size() != 23 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-')
        || text.at(10) != QLatin1Char(' ') || text.at(13) != QLatin1Char(':') || text.at(16) != QLatin1Char(':')
        || text.at(19) != QLatin1Char('.'))
        return QDateTime();
    // The length of 23 checked above keeps all these positions inside the text.
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    const int hour = digitsAt(text, 11, 2);
    const int minute = digitsAt(text, 14, 2);
    const int second = digitsAt(text, 17, 2);
    const int msec = digitsAt(text, 20, 3);
    // The year needs this test in particular: QDate accepts negative years, so -1 would pass as a
    // year below.
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 || msec < 0)
        return QDateTime();
    // Digits alone do not make a date: "2023-02-30" gets this far and is refused here.
    if (!QDate::isValid(year, month, day) || !QTime::isValid(hour, minute, second, msec))
        return QDateTime();
    const QDateTime utc(QDate(year, month, day), QTime(hour, minute, second, msec), Qt::UTC);
    // Both results are the same instant; they differ in whether the value is expressed in UTC or
    // in local time.
    return UtcDateTimeScope::active() ? utc : utc.toLocalTime();
}

QJsonValue toJsonValue(bool v) { return QJsonValue(v); }
// Whether char is signed depends on the platform. Going through qint8 writes the byte 0xFF as -1
// on all of them.
QJsonValue toJsonValue(char v) { return QJsonValue(static_cast<int>(static_cast<qint8>(v))); }
QJsonValue toJsonValue(qint8 v) { return QJsonValue(static_cast<int>(v)); }
QJsonValue toJsonValue(quint8 v) { return QJsonValue(static_cast<int>(v)); }
QJsonValue toJsonValue(qint16 v) { return QJsonValue(static_cast<int>(v)); }
QJsonValue toJsonValue(quint16 v) { return QJsonValue(static_cast<int>(v)); }
QJsonValue toJsonValue(int v) { return QJsonValue(v); }
// Values above 2147483647 do not fit an int, while a double holds every 32-bit value exactly.
QJsonValue toJsonValue(quint32 v) { return QJsonValue(static_cast<double>(v)); }
// A JSON number read as a double is exact only up to 2^53: 9007199254740993 would come back as
// 9007199254740992. A string keeps all digits.
QJsonValue toJsonValue(qint64 v) { return QJsonValue(QString::number(v)); }
QJsonValue toJsonValue(quint64 v) { return QJsonValue(QString::number(v)); }
QJsonValue toJsonValue(float v) { return QJsonValue(static_cast<double>(v)); }
QJsonValue toJsonValue(double v) { return QJsonValue(v); }
QJsonValue toJsonValue(const QString& v) { return QJsonValue(v); }
QJsonValue toJsonValue(const QDateTime& v) { return QJsonValue(dateTimeToUtcText(v)); }
// Raw bytes need not be valid text; Base64 output is plain ASCII, so the Latin-1 step loses
// nothing.
QJsonValue toJsonValue(const QByteArray& v) { return QJsonValue(QString::fromLatin1(v.toBase64())); }

QJsonValue toJsonValue(const QStringList& v)
{
    return QJsonArray::fromStringList(v);
}

QJsonValue toJsonValue(const QMap<QString, QString>& v)
{
    QJsonObject object;
    for (auto it = v.constBegin(); it != v.constEnd(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

void fromJsonValue(const QJsonValue& value, bool& target)
{
    if (value.isBool())
        target = value.toBool();
}

void fromJsonValue(const QJsonValue& value, char& target)
{
    // Starting from the present value means that a JSON value that is no number writes the same
    // value back.
    qint8 v = static_cast<qint8>(target);
    readInteger(value, v);
    target = static_cast<char>(v);
}

void fromJsonValue(const QJsonValue& value, qint8& target) { readInteger(value, target); }
void fromJsonValue(const QJsonValue& value, quint8& target) { readInteger(value, target); }
void fromJsonValue(const QJsonValue& value, qint16& target) { readInteger(value, target); }
void fromJsonValue(const QJsonValue& value, quint16& target) { readInteger(value, target); }
void fromJsonValue(const QJsonValue& value, int& target) { readInteger(value, target); }
void fromJsonValue(const QJsonValue& value, quint32& target) { readInteger(value, target); }

void fromJsonValue(const QJsonValue& value, qint64& target)
{
    // A JSON number is not accepted here, matching the string that toJsonValue() writes for this
    // type.
    if (!value.isString())
        return;
    bool ok = false;
    const qint64 v = value.toString().toLongLong(&ok, 10);
    // Text such as "12x", or a number out of range, stores 0 rather than keeping the old value.
    target = ok ? v : 0;
}

void fromJsonValue(const QJsonValue& value, quint64& target)
{
    if (!value.isString())
        return;
    bool ok = false;
    const QString text = value.toString();
    // toULongLong accepts a leading minus sign; a negative text is no unsigned number.
    const quint64 v = text.trimmed().startsWith(QLatin1Char('-')) ? 0 : text.toULongLong(&ok, 10);
    // For a negative text the parser never ran and ok is still false, so the result is 0.
    target = ok ? v : 0;
}

void fromJsonValue(const QJsonValue& value, float& target)
{
    if (value.isDouble())
        target = static_cast<float>(value.toDouble());
}

void fromJsonValue(const QJsonValue& value, double& target)
{
    if (value.isDouble())
        target = value.toDouble();
}

void fromJsonValue(const QJsonValue& value, QString& target)
{
    if (value.isString())
        target = value.toString();
}

void fromJsonValue(const QJsonValue& value, QDateTime& target)
{
    if (value.isString())
        target = dateTimeFromUtcText(value.toString());
}

void fromJsonValue(const QJsonValue& value, QByteArray& target)
{
    if (value.isString())
        target = QByteArray::fromBase64(value.toString().toUtf8());
}

void fromJsonValue(const QJsonValue& value, QStringList& target)
{
    if (!value.isArray())
        return;
    QStringList result;
    // An entry that is not a string becomes an empty text instead of being skipped, so count and
    // positions hold: ["a", 5, "b"] gives "a", "", "b".
    for (const QJsonValue& entry : value.toArray()) {
        QString text;
        fromJsonValue(entry, text);
        result.append(text);
    }
    target = result;
}

void fromJsonValue(const QJsonValue& value, QMap<QString, QString>& target)
{
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    QMap<QString, QString> result;
    // A key whose value is not a string is kept with an empty text. The finished map replaces the
    // old one, so earlier keys do not linger.
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        QString text;
        fromJsonValue(it.value(), text);
        result.insert(it.key(), text);
    }
    target = result;
}

namespace kelm_json_detail {

QString compactArrayText(const QJsonArray& array)
{
    const QByteArray bytes = QJsonDocument(array).toJson(QJsonDocument::Compact);
    const int nul = bytes.indexOf('\0');
    // Should the bytes contain a NUL, the text ends just before it.
    return QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
}

QJsonArray arrayFromText(const QString& text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    // Malformed text and a document whose top level is an object both give an empty array, so the
    // caller cannot tell them from "[]".
    return document.isArray() ? document.array() : QJsonArray();
}

} // namespace kelm_json_detail
