#pragma once

// Shared by the metrology calibration revisions: field-table helpers, the
// correction-grid and temperature-table checks, and the record of how a
// document was read.

#include "core/ErrorCodeString.h"
#include "core/FieldTable.h"
#include "instruments/types/MetChanType.h"
#include "instruments/types/Version.h"

#include <QString>
#include <QVector>

#include <cmath>
#include <limits>

namespace metcal_detail {

inline ErrorCodeString invalid(const QString& message)
{
    return ErrorCodeString(4, message);
}

// A member written and read with the plain converters but left out of ==.
template <typename Doc, typename M>
void addUncompared(FieldTable<Doc>& table, const QString& key, M Doc::*member)
{
    table.custom(
        key, [member](const Doc& d) { return toJsonValue(d.*member); },
        [member](const QJsonValue& v, Doc& d) { fromJsonValue(v, d.*member); });
}

// Element by element: QVector's own == takes shared data as equal, which
// would make a NaN equal to itself.
template <typename T>
bool sameValues(const T& a, const T& b)
{
    return a == b;
}

template <typename T>
bool sameValues(const QVector<T>& a, const QVector<T>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (!sameValues(a.at(i), b.at(i)))
            return false;
    }
    return true;
}

// A list member: plain converters, compared element by element.
template <typename Doc, typename T>
void addList(FieldTable<Doc>& table, const QString& key, QVector<T> Doc::*member)
{
    table.custom(
        key, [member](const Doc& d) { return toJsonValue(d.*member); },
        [member](const QJsonValue& v, Doc& d) { fromJsonValue(v, d.*member); },
        [member](const Doc& a, const Doc& b) { return sameValues(a.*member, b.*member); });
}

// "chanType" by name (3.0.0r and 4.0.0r).
template <typename Doc>
void addChanTypeByName(FieldTable<Doc>& table, qint32 Doc::*member)
{
    table.custom(
        QStringLiteral("chanType"), [member](const Doc& d) { return metChanTypeToJson(d.*member); },
        [member](const QJsonValue& v, Doc& d) { metChanTypeFromJson(v, d.*member); },
        [member](const Doc& a, const Doc& b) { return a.*member == b.*member; });
}

// "chanType" by number (2.0.1r): a whole number within int is taken, any
// other number gives 0, another JSON type leaves the value.
inline void readChanTypeNumber(const QJsonValue& value, qint32& target)
{
    if (!value.isDouble())
        return;
    const double d = value.toDouble();
    const bool whole = std::isfinite(d) && std::trunc(d) == d
                       && d >= static_cast<double>(std::numeric_limits<qint32>::min())
                       && d <= static_cast<double>(std::numeric_limits<qint32>::max());
    target = whole ? static_cast<qint32>(d) : 0;
}

// The correction grid: equal rows, one rmsX per row growing from row to
// row, rmsY growing along a row and repeated column by column. Plain double
// comparisons: "negative" and "<=" fail only on a true comparison, so a NaN
// passes them, while the equality tests fail on a NaN.
template <typename Point>
ErrorCodeString checkPwlGrid(const QVector<QVector<Point>>& grid, int chan)
{
    if (grid.isEmpty())
        return ErrorCodeString();
    const int width = grid.first().size();
    if (width == 0)
        return invalid(QStringLiteral("Cannot have an empty row in PWL for channel %1").arg(chan));

    double previousX = -1.0;
    for (int i = 0; i < grid.size(); ++i) {
        const QVector<Point>& row = grid.at(i);
        if (i > 0 && row.size() != width)
            return invalid(
                QStringLiteral("PWL must be a square for channel %1, index %2").arg(chan).arg(i));
        const double x = row.first().rmsX;
        if (x < 0)
            return invalid(QStringLiteral("rmsX cannot be negative for channel %1, index %2")
                               .arg(chan)
                               .arg(i));
        if (x <= previousX)
            return invalid(
                QStringLiteral("rmsX <= previous point for channel %1, index %2").arg(chan).arg(i));
        previousX = x;

        double previousY = -1.0;
        for (int j = 0; j < row.size(); ++j) {
            const Point& p = row.at(j);
            if (p.rmsY < 0)
                return invalid(QStringLiteral("rmsY cannot be negative for channel %1, index %2, %3")
                                   .arg(chan)
                                   .arg(i)
                                   .arg(j));
            if (p.rmsY <= previousY)
                return invalid(QStringLiteral("rmsY <= previous point for channel %1, index %2, %3")
                                   .arg(chan)
                                   .arg(i)
                                   .arg(j));
            if (p.rmsX != x)
                return invalid(QStringLiteral("rmsX does not match the previous index rmsX for "
                                              "channel %1, index %2, %3")
                                   .arg(chan)
                                   .arg(i)
                                   .arg(j));
            if (i > 0 && p.rmsY != grid.at(i - 1).at(j).rmsY)
                return invalid(QStringLiteral("rmsY does not match the previous row rmsY for "
                                              "channel %1, index %2, %3")
                                   .arg(chan)
                                   .arg(i)
                                   .arg(j));
            previousY = p.rmsY;
        }
    }
    return ErrorCodeString();
}

// A temperature table ordered by temp (equal allowed), from -273.15 up.
// `message` holds %1 for the failing position.
template <typename TempPoint>
ErrorCodeString checkTempTable(const QVector<TempPoint>& table, const QString& message)
{
    double previous = -273.15;
    for (int i = 0; i < table.size(); ++i) {
        if (table.at(i).temp < previous)
            return invalid(message.arg(i));
        previous = table.at(i).temp;
    }
    return ErrorCodeString();
}

// The grid and both temperature tables, in the order every revision checks them.
template <typename Point, typename TempPoint>
ErrorCodeString checkTables(const QVector<QVector<Point>>& grid, const QVector<TempPoint>& adc,
                            const QVector<TempPoint>& ct, int chan)
{
    ErrorCodeString result = checkPwlGrid(grid, chan);
    if (result.errorCode != 0)
        return result;
    result = checkTempTable(adc, QStringLiteral("adcTempPt[%1].temp is less than the previous point"));
    if (result.errorCode != 0)
        return result;
    return checkTempTable(ct, QStringLiteral("ctTempPts[%1].temp is less than the previous point"));
}

// The answer of checkReadIntact: a document whose source could not be taken
// over holds only defaults and must never be sent back to the instrument.
inline ErrorCodeString readIntact(bool failed, const Version& from, const QString& why,
                                  const Version& own)
{
    if (!failed)
        return ErrorCodeString();
    const QString source = from == Version()
                               ? QStringLiteral("of unknown revision")
                               : QStringLiteral("of revision %1").arg(from.toString());
    return invalid(QStringLiteral("Calibration %1 could not be read as %2 (%3); it must not be "
                                  "sent back")
                       .arg(source, own.toString(), why));
}

inline QString notAnObject()
{
    return QStringLiteral("not a JSON object");
}

inline ErrorCodeString checkRev(const Version& rev, const Version& own)
{
    return rev == own ? ErrorCodeString() : invalid(QStringLiteral("Structure rev does not match"));
}

} // namespace metcal_detail
