#pragma once

// Converters between field values and the texts of a database row.

#include "core/DbCell.h"
#include "instruments/types/Version.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

// Shortest text that reads back to the same double (120 -> "120", 0.1 -> "0.1").
QString toDbText(double value);
// Raw text: the database binds it, nothing is escaped.
QString toDbText(const QString& value);
// UTC "yyyy-MM-dd HH:mm:ss.zzz"; a null date-time gives "".
QString toDbText(const QDateTime& value);
QString toDbText(const Version& value);
// Standard Base64 with padding.
QString toDbText(const QByteArray& value);
QString toDbText(int value);
QString toDbText(qint64 value);
// "1" or "0".
QString toDbText(bool value);

void fromDbText(const QString& text, qint64& target);
void fromDbText(const QString& text, double& target);
void fromDbText(const QString& text, QString& target);
void fromDbText(const QString& text, QDateTime& target);
void fromDbText(const QString& text, Version& target);
void fromDbText(const QString& text, QByteArray& target);
// Base-10 integer, 0 when the text is not one.
void fromDbText(const QString& text, int& target);
// True for a non-zero integer; any other text is false.
void fromDbText(const QString& text, bool& target);

void fromDbVariant(const QVariant& value, QString& target);
void fromDbVariant(const QVariant& value, double& target);
void fromDbVariant(const QVariant& value, QDateTime& target);
void fromDbVariant(const QVariant& value, bool& target);

// Typed forms for binding and reading a column. toDbValue gives a number or
// a text; a number is bound as the text toDbText gives it, so both forms
// store the same. fromDbCell stores what fromDbText of the cell's text would.
QVariant toDbValue(double value);
QVariant toDbValue(int value);
QVariant toDbValue(qint64 value);
QVariant toDbValue(bool value);
QVariant toDbValue(const QString& value);
template <typename M>
QVariant toDbValue(const M& value)
{
    return QVariant(toDbText(value));
}

void fromDbCell(const DbCell& cell, double& target);
void fromDbCell(const DbCell& cell, int& target);
void fromDbCell(const DbCell& cell, qint64& target);
void fromDbCell(const DbCell& cell, bool& target);
void fromDbCell(const DbCell& cell, QString& target);
template <typename M>
void fromDbCell(const DbCell& cell, M& target)
{
    fromDbText(cell.text(), target);
}
