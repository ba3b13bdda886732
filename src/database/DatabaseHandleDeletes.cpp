/*
 * Removes stored rows for good by their recordKey, along with rows that depend on them. Each
 * delete method puts its statements in a batch, built with genDeleteQuery, genDeleteOrphansQuery
 * or hand-written SQL bound by withKey, and hands it to runHardDelete. The order inside a batch
 * matters: rows found through a link go before the row that holds the link, while an orphan sweep
 * comes after the parent row is gone.
 */
#include "database/DatabaseHandle.h"

#include "database/DatabaseHandleInternal.h"

#include <utility>

using namespace dbhandle_detail;

// --- Hard deletes ----------------------------------------------------------

SqlStatement DatabaseHandle::genDeleteQuery(const QString& table, const QString& column, const QVariant& value)
{
    // SQL cannot bind table and column names as parameters, so they are quoted into the text; the
    // value alone is bound to the "?".
    const QString t = SqlTemplate::quoteIdentifier(table);
    const QString c = SqlTemplate::quoteIdentifier(column);
    // A NULL value deletes nothing, since "= NULL" is never true in SQL. One arg() call fills in
    // both names, so a "%1" inside a name is not expanded again.
    return SqlStatement(QStringLiteral("DELETE FROM %1 WHERE %2 IN ( SELECT %2 FROM %1 WHERE %2 = ? );").arg(t, c),
                        {value});
}

// Builds a delete of the rows whose column matches no key in the referencing tables. It sweeps the
// whole table, not just the children of one deleted row. Callers must pass at least one column and
// table: SQLite accepts an empty list, and NOT IN then holds for every row. A NULL among the
// referencing keys does the reverse: NOT IN is then never true and no row goes.
SqlStatement DatabaseHandle::genDeleteOrphansQuery(const QString& table, const QString& column,
                                                   const QStringList& referencingColumns,
                                                   const QStringList& referencingTables)
{
    QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 NOT IN (")
                      .arg(SqlTemplate::quoteIdentifier(table), SqlTemplate::quoteIdentifier(column));
    // Columns and tables pair up by position; extra entries in the longer list are ignored.
    const int n = qMin(referencingColumns.size(), referencingTables.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            sql += QStringLiteral("\r\n\tUNION");
        // For deleteCt the one pair is recordKey and Ct, which gives: delete from CtRatio where
        // ctKey is not in (select recordKey from Ct).
        sql += QStringLiteral("\r\n\tSELECT %1 FROM %2")
                   .arg(SqlTemplate::quoteIdentifier(referencingColumns.at(i)),
                        SqlTemplate::quoteIdentifier(referencingTables.at(i)));
    }
    sql += QStringLiteral("\r\n);\r\n");
    return SqlStatement(sql);
}

// The signature only labels the log entry; the error itself also goes back to the caller. A key
// that matches no row is no error in SQLite.
ErrorCodeString DatabaseHandle::runHardDelete(const char* signature, const SqlBatch& batch)
{
    const ErrorCodeString result = querySqlite3(batch, nullptr);
    if (result.errorCode != 0)
        warn(signature, result);
    return result;
}

ErrorCodeString DatabaseHandle::deleteSequence(int64_t recordKey)
{
    // TestSetup rows must go before the WfgSetup sweep, or this sequence's own setups would still
    // count as referenced and stay. A WfgSetup row that another sequence's TestSetup row uses is
    // kept.
    return runHardDelete("void DatabaseHandle::deleteSequence(int64_t)",
                         {genDeleteQuery(QStringLiteral("Sequence"), QStringLiteral("recordKey"), qint64(recordKey)),
                          genDeleteQuery(QStringLiteral("TestSetup"), QStringLiteral("sequenceKey"), qint64(recordKey)),
                          genDeleteOrphansQuery(QStringLiteral("WfgSetup"), QStringLiteral("recordKey"),
                                                {QStringLiteral("wfgSetupKey")}, {QStringLiteral("TestSetup")})});
}

namespace {

// A statement whose every "?" stands for the same key.
SqlStatement withKey(const QString& sql, qint64 key)
{
    // The marks are counted in the text, so the SQL must hold no "?" inside a literal or a name.
    // The site delete below has two marks and gets the key twice.
    return SqlStatement(sql, QVector<QVariant>(sql.count(QLatin1Char('?')), key));
}

// Keys of the station's own parts of one kind, and of the same kind of parts
// that other rows use (column prefix "ctKey" or "vtKey", phases A to C).
QString stationParts(const QString& prefix, bool own)
{
    // The prefix "ctKey" gives the columns ctKeyA, ctKeyB and ctKeyC, one SELECT and one "?" for
    // each.
    QStringList parts;
    for (const char* phase : {"A", "B", "C"}) {
        const QString column = QLatin1Char('"') + prefix + QLatin1String(phase) + QLatin1Char('"');
        // Other rows' NULL links must be left out because this list feeds a NOT IN, which a single
        // NULL would keep from ever being true. The station's own list feeds an IN, where a NULL
        // matches nothing and does no harm.
        parts.append(own ? QStringLiteral("SELECT %1 FROM \"MeterStation\" WHERE \"recordKey\" = ?").arg(column)
                         : QStringLiteral("SELECT %1 FROM \"MeterStation\" WHERE \"recordKey\" != ? AND %1 IS NOT NULL")
                               .arg(column));
    }
    return parts.join(QStringLiteral(" UNION "));
}

} // namespace

// Only the station's own site, meter, CTs and VTs go, and each only when no
// other meter station (or charger, for the site) uses it; inventory that
// nothing links to a station, such as meters tested on their own, stays.
ErrorCodeString DatabaseHandle::deleteMeterStation(int64_t recordKey)
{
    // Where int64_t is a long, QVariant has no exact constructor for it and the conversion is
    // ambiguous; qint64 avoids that.
    const qint64 key = recordKey;
    SqlBatch batch;
    batch.append(withKey(QStringLiteral(
        "DELETE FROM \"Site\" WHERE \"recordKey\" IN (SELECT \"siteKey\" FROM \"MeterStation\" WHERE \"recordKey\" = ?)\r\n"
        "\tAND \"recordKey\" NOT IN (SELECT \"siteKey\" FROM \"MeterStation\" WHERE \"recordKey\" != ? AND \"siteKey\" IS NOT NULL)\r\n"
        "\tAND \"recordKey\" NOT IN (SELECT \"siteKey\" FROM \"EvseCharger\" WHERE \"siteKey\" IS NOT NULL);"), key));
    batch.append(withKey(QStringLiteral(
        "DELETE FROM \"Meter\" WHERE \"recordKey\" IN (SELECT \"meterKey\" FROM \"MeterStation\" WHERE \"recordKey\" = ?)\r\n"
        "\tAND \"recordKey\" NOT IN (SELECT \"meterKey\" FROM \"MeterStation\" WHERE \"recordKey\" != ? AND \"meterKey\" IS NOT NULL);"),
        key));
    for (const auto& kind : {std::make_pair(QStringLiteral("Ct"), QStringLiteral("ctKey")),
                             std::make_pair(QStringLiteral("Vt"), QStringLiteral("vtKey"))}) {
        // If station 7 links CTs 3 and 4 and station 8 also links CT 4, deleting station 7 selects
        // only CT 3. The text has six marks, three from each list, all bound to the station's key.
        const QString ownUnused = QStringLiteral("SELECT \"recordKey\" FROM \"%1\" WHERE \"recordKey\" IN (%2)\r\n"
                                                 "\tAND \"recordKey\" NOT IN (%3)")
                                      .arg(kind.first, stationParts(kind.second, true), stationParts(kind.second, false));
        // The ratios first, while their CT or VT rows still tell which go.
        batch.append(withKey(QStringLiteral("DELETE FROM \"%1Ratio\" WHERE \"%2\" IN (%3);")
                                 .arg(kind.first, kind.second, ownUnused),
                             key));
        batch.append(withKey(QStringLiteral("DELETE FROM \"%1\" WHERE \"recordKey\" IN (%2);").arg(kind.first, ownUnused),
                             key));
    }
    // The station row goes last, because the statements above read its siteKey, meterKey, CT and
    // VT links through sub-queries.
    batch.append(genDeleteQuery(QStringLiteral("MeterStation"), QStringLiteral("recordKey"), key));
    return runHardDelete("void DatabaseHandle::deleteMeterStation(int64_t)", batch);
}

// The charger's own site goes only when no other charger or meter station uses it.
ErrorCodeString DatabaseHandle::deleteEvseCharger(int64_t recordKey)
{
    const qint64 key = recordKey;
    // The site is looked up through the charger row, so it goes first. The ports are found by
    // their missing charger, so they go last.
    return runHardDelete(
        "void DatabaseHandle::deleteEvseCharger(int64_t)",
        {withKey(QStringLiteral(
             "DELETE FROM \"Site\" WHERE \"recordKey\" IN (SELECT \"siteKey\" FROM \"EvseCharger\" WHERE \"recordKey\" = ?)\r\n"
             "\tAND \"recordKey\" NOT IN (SELECT \"siteKey\" FROM \"EvseCharger\" WHERE \"recordKey\" != ? AND \"siteKey\" IS NOT NULL)\r\n"
             "\tAND \"recordKey\" NOT IN (SELECT \"siteKey\" FROM \"MeterStation\" WHERE \"siteKey\" IS NOT NULL);"),
             key),
         genDeleteQuery(QStringLiteral("EvseCharger"), QStringLiteral("recordKey"), key),
         genDeleteOrphansQuery(QStringLiteral("EvsePort"), QStringLiteral("evseChargerKey"),
                               {QStringLiteral("recordKey")}, {QStringLiteral("EvseCharger")})});
}

// Deletes by recordKey, not by serial: other revisions with the same meterSerial stay, and the
// newest of them becomes the latest. Unlike deleteMeterStation, it does not ask whether a station
// still links the meter.
ErrorCodeString DatabaseHandle::deleteMeter(int64_t recordKey)
{
    return runHardDelete("void DatabaseHandle::deleteMeter(int64_t)",
                         {genDeleteQuery(QStringLiteral("Meter"), QStringLiteral("recordKey"), qint64(recordKey))});
}

ErrorCodeString DatabaseHandle::deleteCt(int64_t recordKey)
{
    // The CT goes before its ratios, the reverse of deleteMeterStation: here a ratio is found by
    // its ctKey no longer matching a Ct row.
    return runHardDelete("void DatabaseHandle::deleteCt(int64_t)",
                         {genDeleteQuery(QStringLiteral("Ct"), QStringLiteral("recordKey"), qint64(recordKey)),
                          genDeleteOrphansQuery(QStringLiteral("CtRatio"), QStringLiteral("ctKey"),
                                                {QStringLiteral("recordKey")}, {QStringLiteral("Ct")})});
}

ErrorCodeString DatabaseHandle::deleteVt(int64_t recordKey)
{
    return runHardDelete("void DatabaseHandle::deleteVt(int64_t)",
                         {genDeleteQuery(QStringLiteral("Vt"), QStringLiteral("recordKey"), qint64(recordKey)),
                          genDeleteOrphansQuery(QStringLiteral("VtRatio"), QStringLiteral("vtKey"),
                                                {QStringLiteral("recordKey")}, {QStringLiteral("Vt")})});
}

ErrorCodeString DatabaseHandle::deleteLocationCodeLibrary(int64_t recordKey)
{
    return runHardDelete(
        "void DatabaseHandle::deleteLocationCodeLibrary(int64_t)",
        {genDeleteQuery(QStringLiteral("LocationCodeLibrary"), QStringLiteral("recordKey"), qint64(recordKey))});
}

ErrorCodeString DatabaseHandle::deleteMeterLibrary(int64_t recordKey)
{
    return runHardDelete(
        "void DatabaseHandle::deleteMeterLibrary(int64_t)",
        {genDeleteQuery(QStringLiteral("MeterLibrary"), QStringLiteral("recordKey"), qint64(recordKey))});
}

ErrorCodeString DatabaseHandle::deleteCtLibrary(int64_t recordKey)
{
    // The sweep compares with the CtLibrary rows still left, so the library row has to go first.
    return runHardDelete(
        "void DatabaseHandle::deleteCtLibrary(int64_t)",
        {genDeleteQuery(QStringLiteral("CtLibrary"), QStringLiteral("recordKey"), qint64(recordKey)),
         genDeleteOrphansQuery(QStringLiteral("CtLibraryRatio"), QStringLiteral("ctLibraryKey"),
                               {QStringLiteral("recordKey")}, {QStringLiteral("CtLibrary")})});
}

ErrorCodeString DatabaseHandle::deleteVtLibrary(int64_t recordKey)
{
    return runHardDelete(
        "void DatabaseHandle::deleteVtLibrary(int64_t)",
        {genDeleteQuery(QStringLiteral("VtLibrary"), QStringLiteral("recordKey"), qint64(recordKey)),
         genDeleteOrphansQuery(QStringLiteral("VtLibraryRatio"), QStringLiteral("vtLibraryKey"),
                               {QStringLiteral("recordKey")}, {QStringLiteral("VtLibrary")})});
}

ErrorCodeString DatabaseHandle::deleteEvseLibrary(int64_t recordKey)
{
    return runHardDelete(
        "void DatabaseHandle::deleteEvseLibrary(int64_t)",
        {genDeleteQuery(QStringLiteral("EvseChargerLibrary"), QStringLiteral("recordKey"), qint64(recordKey)),
         genDeleteOrphansQuery(QStringLiteral("EvseChargerLibraryPort"), QStringLiteral("evseChargerLibraryKey"),
                               {QStringLiteral("recordKey")}, {QStringLiteral("EvseChargerLibrary")})});
}

ErrorCodeString DatabaseHandle::deleteCompanyVehicleLibrary(int64_t recordKey)
{
    return runHardDelete(
        "void DatabaseHandle::deleteCompanyVehicleLibrary(int64_t)",
        {genDeleteQuery(QStringLiteral("CompanyVehicleLibrary"), QStringLiteral("recordKey"), qint64(recordKey))});
}

ErrorCodeString DatabaseHandle::deleteSynthWaveform(int64_t recordKey)
{
    return runHardDelete(
        "void DatabaseHandle::deleteSynthWaveform(int64_t)",
        {genDeleteQuery(QStringLiteral("SynthWaveform"), QStringLiteral("recordKey"), qint64(recordKey))});
}

// The batch names only the Tag table; ItemTag rows carry their own tagName and are deleted one at
// a time through deleteItemTag.
ErrorCodeString DatabaseHandle::deleteTag(int64_t recordKey)
{
    return runHardDelete("void DatabaseHandle::deleteTag(int64_t)",
                         {genDeleteQuery(QStringLiteral("Tag"), QStringLiteral("recordKey"), qint64(recordKey))});
}

ErrorCodeString DatabaseHandle::deleteItemTag(int64_t recordKey)
{
    return runHardDelete("void DatabaseHandle::deleteItemTag(int64_t)",
                         {genDeleteQuery(QStringLiteral("ItemTag"), QStringLiteral("recordKey"), qint64(recordKey))});
}
