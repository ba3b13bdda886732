#include "database/DatabaseHandle.h"

#include "database/DatabaseHandleInternal.h"
#include "database/search/LocalSearch.h"
#include "database/search/SearchTableNames.h"
#include "database/SqlTemplate.h"
#include "database/sqlite/SqliteConnection.h"

#include <QMutexLocker>

using namespace dbhandle_detail;

namespace {

// The column by which the revisions of an item (or the rows of a library)
// are found, and the other serials a meter is looked up by.
const QMap<QString, QStringList>& identityColumns()
{
    static const QMap<QString, QStringList> columns{
        {QStringLiteral("Meter"),
         {QStringLiteral("meterSerial"), QStringLiteral("meterUtilitySerial"), QStringLiteral("meterComSerial")}},
        {QStringLiteral("EvseCharger"), {QStringLiteral("chargerSerial")}},
        // Meter sites: their revisions, and the sites of one meter.
        {QStringLiteral("MeterStation"), {QStringLiteral("meterStationId"), QStringLiteral("meterSerial")}},
        {QStringLiteral("Ct"), {QStringLiteral("ctSerial")}},
        {QStringLiteral("Vt"), {QStringLiteral("vtSerial")}},
        {QStringLiteral("Site"), {QStringLiteral("siteName")}},
        {QStringLiteral("Sequence"), {QStringLiteral("sequenceName"), QStringLiteral("deviceType")}},
        {QStringLiteral("LocationCodeLibrary"), {QStringLiteral("locationCode")}},
        {QStringLiteral("MeterLibrary"), {QStringLiteral("meterModel")}},
        {QStringLiteral("CtLibrary"), {QStringLiteral("ctModel")}},
        {QStringLiteral("VtLibrary"), {QStringLiteral("vtModel")}},
        {QStringLiteral("EvseChargerLibrary"), {QStringLiteral("chargerModel")}},
        {QStringLiteral("CompanyVehicleLibrary"), {QStringLiteral("vehicleVin")}},
        {QStringLiteral("SynthWaveform"), {QStringLiteral("waveformName")}},
        {QStringLiteral("Tag"), {QStringLiteral("tagName")}},
        {QStringLiteral("ItemTag"), {QStringLiteral("itemId"), QStringLiteral("tagName")}},
        // Results: the revisions of one result, and the results of one item.
        {QStringLiteral("MeterSequenceResult"), {QStringLiteral("sequenceResultId"), QStringLiteral("meterSerial")}},
        {QStringLiteral("CtSequenceResult"), {QStringLiteral("sequenceResultId"), QStringLiteral("ctSerial")}},
        {QStringLiteral("VtSequenceResult"), {QStringLiteral("sequenceResultId"), QStringLiteral("vtSerial")}},
        {QStringLiteral("EvseSequenceResult"),
         {QStringLiteral("sequenceResultId"), QStringLiteral("evseChargerSerial")}},
        {QStringLiteral("MeterStationSequenceResult"),
         {QStringLiteral("sequenceResultId"), QStringLiteral("meterStationId")}},
    };
    return columns;
}

// Columns whose distinct values the editors list, walked in their index.
const QMap<QString, QStringList>& listedColumns()
{
    static const QMap<QString, QStringList> columns{{QStringLiteral("Meter"), {QStringLiteral("meterManufacturer")}}};
    return columns;
}

// The columns that together name the revisions of one item: the first
// identity column, or all of them where they only name it together.
QStringList revisionColumns(const QString& table)
{
    const QStringList identity = identityColumns().value(table);
    if (identity.isEmpty() || table == QLatin1String("Sequence") || table == QLatin1String("ItemTag"))
        return identity;
    return {identity.first()};
}

QMutex& clockMutex()
{
    static QMutex mutex;
    return mutex;
}

DatabaseHandle::StampClock& stampClock()
{
    static DatabaseHandle::StampClock clock;
    return clock;
}

QDateTime toMilliseconds(const QDateTime& stamp)
{
    return QDateTime::fromMSecsSinceEpoch(stamp.toMSecsSinceEpoch(), Qt::UTC);
}

} // namespace

void DatabaseHandle::setStampClock(StampClock clock)
{
    QMutexLocker lock(&clockMutex());
    stampClock() = std::move(clock);
}

QDateTime DatabaseHandle::stampNow()
{
    StampClock clock;
    {
        QMutexLocker lock(&clockMutex());
        clock = stampClock();
    }
    return toMilliseconds(clock ? clock() : QDateTime::currentDateTimeUtc());
}

QDateTime DatabaseHandle::stampAfter(const QDateTime& stamp, const QDateTime& newest)
{
    return laterOf(stamp, newest);
}

QDateTime DatabaseHandle::stampAfterStored(const QString& table, const QVariantMap& identity, const QDateTime& stamp)
{
    const QDateTime proposed = stamp.isValid() ? toMilliseconds(stamp) : stampNow();
    if (identity.isEmpty())
        return proposed;
    QStringList conditions;
    QVector<QVariant> values;
    for (auto it = identity.constBegin(); it != identity.constEnd(); ++it) {
        conditions.append(SqlTemplate::quoteIdentifier(it.key()) + QStringLiteral(" = ?"));
        values.append(it.value());
    }
    return stampAfterNewest(*this, proposed,
                            SqlStatement(QStringLiteral("SELECT MAX(\"insertedDateTime\") FROM %1 WHERE %2")
                                             .arg(SqlTemplate::quoteIdentifier(table),
                                                  conditions.join(QStringLiteral(" AND "))),
                                         values));
}

QDateTime DatabaseHandle::stampAfterStored(const I_DbRecord& record, const QDateTime& stamp)
{
    const QString table = record.getTableName();
    const KeyValues row = record.toKeyValue();
    QVariantMap identity;
    for (const QString& column : revisionColumns(table))
        identity.insert(column, row.value(column));
    return stampAfterStored(table, identity, stamp);
}

QHash<QString, QDateTime> DatabaseHandle::newestStamps(const QString& table, const QString& column,
                                                       const QStringList& values)
{
    QHash<QString, QDateTime> newest;
    const QString id = SqlTemplate::quoteIdentifier(column);
    const QString sql = QStringLiteral("SELECT ") + id
                        + QStringLiteral(" AS id, MAX(\"insertedDateTime\") AS newest FROM ")
                        + SqlTemplate::quoteIdentifier(table) + QStringLiteral(" WHERE ") + id
                        + QStringLiteral(" IN (%1) GROUP BY ") + id;
    for (int from = 0; from < values.size(); from += kKeysPerStatement) {
        KeyValueArray rows;
        if (querySqlite3(withKeyList(sql, values, from), &rows).errorCode != 0)
            continue;
        for (const KeyValues& row : qAsConst(rows)) {
            QDateTime stored;
            fromDbText(row.value(QStringLiteral("newest")), stored);
            if (stored.isValid())
                newest.insert(row.value(QStringLiteral("id")), stored);
        }
    }
    return newest;
}

QString DatabaseHandle::localIndexPrefix()
{
    return SearchTableNames::localIndexPrefix();
}

ErrorCodeString DatabaseHandle::createLocalIndexes()
{
    SqlBatch batch;
    for (const QString& table : getTableNames()) {
        if (table.startsWith(QLatin1String("sqlite_")))
            continue;
        const QStringList indexed = identityColumns().value(table) + listedColumns().value(table);
        for (const QString& column : getColumnNames(table)) {
            const bool link = column.endsWith(QLatin1String("Key")) && column != QLatin1String("recordKey");
            if (!link && !indexed.contains(column))
                continue;
            const QString name = localIndexPrefix() + table + QLatin1Char('_') + column;
            batch.append(SqlStatement(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2(%3)")
                                          .arg(SqlTemplate::quoteIdentifier(name), SqlTemplate::quoteIdentifier(table),
                                               SqlTemplate::quoteIdentifier(column))));
        }
    }
    if (batch.isEmpty())
        return ErrorCodeString();
    // A new index takes pages from the file's free list, which on a damaged
    // file may be pages that rows stand on, and is made from its table's
    // rows as they read: new ones are checked whole before they commit.
    const SqlStatement indexes(QStringLiteral("SELECT count(*) AS n FROM main.sqlite_master WHERE type = 'index'"));
    const auto countIndexes = [&](int* n) {
        KeyValueArray rows;
        const ErrorCodeString read = querySqlite3(indexes, &rows);
        *n = rows.isEmpty() ? -1 : rows.first().value(QStringLiteral("n")).toInt();
        return read;
    };
    const ErrorCodeString result = runInTransaction([&]() -> ErrorCodeString {
        int before = 0;
        int after = 0;
        ErrorCodeString r = countIndexes(&before);
        if (r.errorCode == 0)
            r = querySqlite3(batch, nullptr);
        if (r.errorCode == 0)
            r = countIndexes(&after);
        if (r.errorCode != 0)
            return r;
        return after == before ? ErrorCodeString() : integrityCheck();
    });
    if (result.errorCode != 0)
        dbhandle_detail::warn("ErrorCodeString DatabaseHandle::createLocalIndexes()", result);
    return result;
}

ErrorCodeString DatabaseHandle::createLocalSearch(int itemsPerStep)
{
    if (!connection_) {
        const ErrorCodeString opened = openDatabase();
        if (opened.errorCode != 0)
            return opened;
    }
    QMutexLocker lock(&dbMutex());
    // The file is the user's: its search file is attached to it.
    LocalSearch::useSearchFile(QString::fromUtf8(connection_->fileName()));
    // Made on a connection of its own, as the builder makes it: a connection
    // keeps the statements the search runs on it up to a bound, and the
    // making's would take the room of this handle's saves, which would then
    // prepare theirs anew at every save.
    SqliteConnection maker;
    ErrorCodeString result = maker.open(dbPath_, readOnly_, defensive_);
    const StepBuild build = LocalSearch::build();
    StepBuild::Progress progress;
    for (bool resume = true; result.errorCode == 0 && !progress.whole; resume = false)
        result = maker.runBuildStep(build, itemsPerStep, resume, &progress);
    if (result.errorCode != 0)
        dbhandle_detail::warn("ErrorCodeString DatabaseHandle::createLocalSearch()", result);
    return result;
}

bool DatabaseHandle::hasLocalSearch()
{
    if (!connection_ && openDatabase().errorCode != 0)
        return false;
    QMutexLocker lock(&dbMutex());
    return connection_->companionConfirmed();
}

ErrorCodeString DatabaseHandle::stripLocalSearch(const QString& path)
{
    QMutexLocker lock(&dbMutex());
    return LocalSearch::stripCopy(path);
}
