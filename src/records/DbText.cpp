#include "records/DbText.h"

#include "core/JsonConverters.h"
#include "core/RealText.h"

#include <limits>

QString toDbText(double value)
{
    char buffer[kRealTextChars];
    return QString::fromLatin1(buffer, writeRealText(value, buffer));
}

QString toDbText(const QString& value)
{
    return value;
}

QString toDbText(const QDateTime& value)
{
    return dateTimeToUtcText(value);
}

QString toDbText(const Version& value)
{
    return value.toString();
}

QString toDbText(const QByteArray& value)
{
    return QString::fromLatin1(value.toBase64());
}

QString toDbText(int value)
{
    return QString::number(value);
}

QString toDbText(qint64 value)
{
    return QString::number(value);
}

QString toDbText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

void fromDbText(const QString& text, qint64& target)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok, 10);
    target = ok ? v : 0;
}

void fromDbText(const QString& text, double& target)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    target = ok ? v : 0.0;
}

void fromDbText(const QString& text, QString& target)
{
    target = text;
}

void fromDbText(const QString& text, QDateTime& target)
{
    target = dateTimeFromUtcText(text);
}

void fromDbText(const QString& text, Version& target)
{
    target = Version::fromString(text);
}

void fromDbText(const QString& text, QByteArray& target)
{
    target = QByteArray::fromBase64(text.toUtf8());
}

void fromDbText(const QString& text, int& target)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    target = ok ? v : 0;
}

void fromDbText(const QString& text, bool& target)
{
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok, 10);
    target = ok && v != 0;
}

void fromDbVariant(const QVariant& value, QString& target)
{
    target = value.toString();
}

void fromDbVariant(const QVariant& value, double& target)
{
    target = value.toDouble();
}

void fromDbVariant(const QVariant& value, QDateTime& target)
{
    target = value.toDateTime();
}

void fromDbVariant(const QVariant& value, bool& target)
{
    target = value.toBool();
}

QVariant toDbValue(double value)
{
    return QVariant(value);
}

QVariant toDbValue(int value)
{
    return QVariant(qint64(value));
}

QVariant toDbValue(qint64 value)
{
    return QVariant(value);
}

QVariant toDbValue(bool value)
{
    return QVariant(qint64(value ? 1 : 0));
}

QVariant toDbValue(const QString& value)
{
    return QVariant(value);
}

void fromDbCell(const DbCell& cell, double& target)
{
    if (cell.type == DbCell::Real)
        target = cell.real;
    else if (cell.type == DbCell::Integer)
        target = static_cast<double>(cell.integer);
    else if (cell.type == DbCell::Null)
        target = 0.0;
    else
        fromDbText(cell.text(), target);
}

namespace {

// An integer column: its value through `fromInteger`, the reader's empty
// value for NULL, and the text reader for reals and texts.
template <typename M, typename FromInteger>
void readInteger(const DbCell& cell, M& target, FromInteger fromInteger)
{
    if (cell.type == DbCell::Integer)
        target = fromInteger(cell.integer);
    else if (cell.type == DbCell::Null)
        target = M();
    else
        fromDbText(cell.text(), target);
}

} // namespace

void fromDbCell(const DbCell& cell, int& target)
{
    readInteger(cell, target, [](qint64 v) {
        return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max() ? static_cast<int>(v) : 0;
    });
}

void fromDbCell(const DbCell& cell, qint64& target)
{
    readInteger(cell, target, [](qint64 v) { return v; });
}

void fromDbCell(const DbCell& cell, bool& target)
{
    readInteger(cell, target, [](qint64 v) { return v != 0; });
}

void fromDbCell(const DbCell& cell, QString& target)
{
    if (cell.type == DbCell::Text && cell.string)
        target = *cell.string;
    else
        target = cell.text();
}
