#include "database/DatabaseHandle.h"

#include "database/DatabaseHandleInternal.h"
#include "database/SqlTemplate.h"
#include "database/SqliteConnection.h"

#include <QMutexLocker>

namespace {

// The column by which the revisions of an item (or the rows of a library)
// are found, and the other serials a meter is looked up by.
const QMap<QString, QStringList>& identityColumns()
{
    static const QMap<QString, QStringList> columns{
        {QStringLiteral("Meter"),
         {QStringLiteral("meterSerial"), QStringLiteral("meterUtilitySerial"), QStringLiteral("meterComSerial")}},
        {QStringLiteral("EvseCharger"), {QStringLiteral("chargerSerial")}},
        {QStringLiteral("MeterStation"), {QStringLiteral("meterStationId")}},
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

} // namespace

QString DatabaseHandle::localIndexPrefix()
{
    return QStringLiteral("kelm_idx_");
}

ErrorCodeString DatabaseHandle::createLocalIndexes()
{
    SqlBatch batch;
    for (const QString& table : getTableNames()) {
        if (table.startsWith(QLatin1String("sqlite_")))
            continue;
        const QStringList identity = identityColumns().value(table);
        for (const QString& column : getColumnNames(table)) {
            const bool link = column.endsWith(QLatin1String("Key")) && column != QLatin1String("recordKey");
            if (!link && !identity.contains(column))
                continue;
            const QString name = localIndexPrefix() + table + QLatin1Char('_') + column;
            batch.append(SqlStatement(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2(%3)")
                                          .arg(SqlTemplate::quoteIdentifier(name), SqlTemplate::quoteIdentifier(table),
                                               SqlTemplate::quoteIdentifier(column))));
        }
    }
    if (batch.isEmpty())
        return ErrorCodeString();
    const ErrorCodeString result = querySqlite3(batch, nullptr);
    if (result.errorCode != 0)
        dbhandle_detail::warn("ErrorCodeString DatabaseHandle::createLocalIndexes()", result);
    return result;
}

ErrorCodeString DatabaseHandle::createLocalSearch()
{
    if (!connection_) {
        const ErrorCodeString opened = openDatabase();
        if (opened.errorCode != 0)
            return opened;
    }
    QMutexLocker lock(&dbMutex());
    const ErrorCodeString result = connection_->createLocalSearch();
    if (result.errorCode != 0)
        dbhandle_detail::warn("ErrorCodeString DatabaseHandle::createLocalSearch()", result);
    return result;
}

bool DatabaseHandle::hasLocalSearch()
{
    if (!connection_ && openDatabase().errorCode != 0)
        return false;
    QMutexLocker lock(&dbMutex());
    return connection_->hasLocalSearch();
}

ErrorCodeString DatabaseHandle::stripLocalSearch(const QString& path)
{
    QMutexLocker lock(&dbMutex());
    return SqliteConnection::stripLocalSearch(path);
}
