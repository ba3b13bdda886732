#include "database/search/SearchPlanner.h"

#include <QJsonArray>
#include <QJsonDocument>

// The facts of a listing as its search statements give them: the names of
// their result columns and the sample's JSON are read here alone.

namespace {

// A count's columns (SearchStatements' counts).
constexpr char kListedRows[] = "listedRows";
constexpr char kOrderTies[] = "orderTies";
constexpr char kEveryRow[] = "everyRow";
// A count of "%" and the listing's facts (SearchStatements::listingFacts).
constexpr char kFirstMisses[] = "firstMisses";
// The listing's facts alone.
constexpr char kValuedColumns[] = "valuedColumns";
constexpr char kSample[] = "sample";

QString factColumn(const KeyValues& row, const char* column)
{
    return row.value(QLatin1String(column));
}

// The sample's rows: a JSON array of one array a row, of the searched
// columns' texts (null for none); false where the column is no array.
bool readSampleRows(const QString& json, QVector<QStringList>* sample)
{
    const QJsonDocument rows = QJsonDocument::fromJson(json.toUtf8());
    if (!rows.isArray())
        return false;
    sample->clear();
    for (const QJsonValue& row : rows.array()) {
        QStringList texts;
        for (const QJsonValue& text : row.toArray())
            texts << (text.isString() ? text.toString() : QString());
        *sample << texts;
    }
    return true;
}

} // namespace

SearchPlanner::Facts SearchPlanner::Facts::counted(const KeyValueArray& rows) const
{
    Facts f = *this;
    const KeyValues row = rows.size() == 1 ? rows.first() : KeyValues();
    bool ok = false;
    const qint64 listedRows = factColumn(row, kListedRows).toLongLong(&ok);
    f.listed = ok ? listedRows : -1;
    const double ties = factColumn(row, kOrderTies).toDouble(&ok);
    f.orderTies = ok ? ties : -1;
    const int every = factColumn(row, kEveryRow).toInt(&ok);
    if (ok)
        f.everyRow = every == 1 ? 1 : 0;
    const qint64 misses = factColumn(row, kFirstMisses).toLongLong(&ok);
    if (ok) {
        f.firstMisses = misses;
        // The whole list shown again: the columns' values and the sample
        // are read again.
        f.valuedColumns = -1;
        f.sampled = false;
        f.sample.clear();
    }
    return f;
}

SearchPlanner::Facts SearchPlanner::Facts::withListing(const KeyValueArray& rows) const
{
    Facts f = *this;
    if (rows.size() != 1)
        return f;
    const KeyValues& row = rows.first();
    bool ok = false;
    const qint64 misses = factColumn(row, kFirstMisses).toLongLong(&ok);
    if (ok && f.firstMisses < 0)
        f.firstMisses = misses;
    const qint64 valued = factColumn(row, kValuedColumns).toLongLong(&ok);
    if (ok && f.valuedColumns < 0)
        f.valuedColumns = valued;
    if (!f.sampled)
        f.sampled = readSampleRows(factColumn(row, kSample), &f.sample);
    return f;
}
