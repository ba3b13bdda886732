#pragma once

// Round trips of records through their JSON text and through a real SQLite
// row, for the record tests (link kelm_testsupport_sqlite).

#include "records/I_DbRecord.h"
#include "support/SqliteRoundTrip.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <limits>
#include <type_traits>

namespace RecordRoundTrip {

// A text that both forms must carry unchanged.
inline QString trickyText()
{
    return QStringLiteral("50% 'O''Brien' \"quoted\"\nsecond line\t\\ Ünïcödé ✓ ß");
}

// An instant in summer time of the test zone, with milliseconds.
inline QDateTime sampleTime()
{
    return QDateTime(QDate(2023, 7, 14), QTime(23, 59, 58, 7), Qt::UTC).toLocalTime();
}

// Base fields that exercise every text form.
inline void fillBase(I_DbRecord& record)
{
    record.recordKey = std::numeric_limits<qint64>::max();
    record.insertedBy = trickyText();
    record.insertedDateTime = sampleTime();
    record.dirty = true;
}

// Through compact JSON text and back.
template <typename Rec>
Rec throughJson(const Rec& record)
{
    const QByteArray text = QJsonDocument(record.toJson()).toJson(QJsonDocument::Compact);
    return Rec(QJsonValue(QJsonDocument::fromJson(text).object()));
}

// The columns of a record's row in declaration order, base columns first.
template <typename Rec>
QStringList rowColumns()
{
    if constexpr (std::is_base_of<I_DbRecord, Rec>::value)
        return I_DbRecord::baseColumns() + Rec::fields().columns();
    else
        return Rec::fields().columns();
}

// Through an in-memory SQLite table with bound parameters and back.
template <typename Rec>
Rec throughRow(const Rec& record)
{
    return Rec(sqliteRoundTrip(record.toKeyValue(), rowColumns<Rec>()));
}

} // namespace RecordRoundTrip
