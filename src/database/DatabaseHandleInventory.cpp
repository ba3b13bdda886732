/*
 * Reads and writes the inventory of metering equipment, in which an item can have several rows,
 * one for each revision, and the newest counts as current. Reads ask either for one exact record
 * key or for the current revision of an identity and fill an object from the row. Composite items
 * then run further queries that replace the keys in the row by whole sites, meters, transformers,
 * ratios or ports. A record key of 0 stands for "nothing found", and a composite with an
 * unreadable part comes back empty, not half filled. Saves collect the statements for an object
 * and its parts in one batch, which is run only once it is complete.
 */
#include "database/DatabaseHandle.h"

#include "database/DatabaseHandleInternal.h"
#include "instruments/tables/MeterFormPreset.h"

#include <QDebug>
#include <QSet>

#include <algorithm>
#include <cmath>

using namespace dbhandle_detail;

// --- Meters, sites and meter stations --------------------------------------

namespace {

// The newest row with the identity and modificationNum of the keyed row.
SqlStatement latestUnderSameModNum(const QString& tableName, const QString& idColumn, qint64 key)
{
    // The given key only selects the starting row; the row returned may have another recordKey, so
    // callers must go on with the key of the result and not with the one they passed in.
    return SqlTemplate(SqlScripts::read(DatabaseHandle::helperScriptPath()
                                                     + QStringLiteral("getLatestItemUnderSameModNum.sql")))
        .identifier(QStringLiteral("${TABLE_NAME}"), tableName)
        .identifier(QStringLiteral("${COL_ID}"), idColumn)
        .value(QStringLiteral("${RECORD_KEY}"), key)
        .fragment(QStringLiteral("${CONDITIONS}"), noConditions())
        .identifiers(QStringLiteral("${COLUMNS_LIST}"), {kAll})
        .identifier(QStringLiteral("${ORDER_BY_COLUMN}"), kInserted)
        .direction(QStringLiteral("${ASC_DESC}"), QStringLiteral("DESC"))
        .value(QStringLiteral("${LIMIT_NUM}"), -1)
        .value(QStringLiteral("${OFFSET_NUM}"), 0)
        .build();
}

// Serves both meanings of a key: with latest false it reads exactly the row of that key and
// idColumn plays no part, with latest true the key merely points to an item whose newest matching
// row is wanted.
SqlStatement keyedRead(const QString& tableName, const QString& idColumn, qint64 key, bool latest)
{
    return latest ? latestUnderSameModNum(tableName, idColumn, key) : byKey(tableName, key);
}

// Every revision of one item, newest first, dirty ones included.
SqlStatement allRevisions(const QString& tableName, const QString& idColumn, const QString& id)
{
    // Table and column names cannot be bound as parameters, so they are quoted into the text,
    // while the id is bound. The second sort column settles the order of rows with an equal
    // insertedDateTime, so repeated reads list them alike.
    return SqlStatement(QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY \"insertedDateTime\" DESC, "
                                       "\"recordKey\" DESC")
                            .arg(SqlTemplate::quoteIdentifier(tableName), SqlTemplate::quoteIdentifier(idColumn)),
                        {id});
}

// "<column> IN (?, ...)" over `count` texts of `ids` from `from`.
SqlStatement amongTexts(const QString& column, const QStringList& ids, int from, int count)
{
    // The range from..from+count-1 must lie within ids, as at() does not accept an index past the
    // end. With from = 400 and count = 3 the text ends in "IN (?,?,?)" and the parameters are ids
    // 400, 401 and 402, in the order of the marks.
    QVector<QVariant> params;
    params.reserve(count);
    QString marks;
    for (int i = from; i < from + count; ++i) {
        params.append(ids.at(i));
        marks += i == from ? QStringLiteral("?") : QStringLiteral(",?");
    }
    return SqlStatement(QStringLiteral("%1 IN (%2)").arg(SqlTemplate::quoteIdentifier(column), marks), params);
}

// Of the items of `table` (named by `idColumn`) whose current revision holds
// one of `values` in `column`, that column: the rows of those values only,
// looked up in the column's index a few hundred values a statement. Empty
// on a failure.
QSet<QString> currentAmong(DatabaseHandle& db, const char* signature, const QString& table, const QString& idColumn,
                           const QString& column, const QStringList& values, bool* ok)
{
    // Cleared first so that an early return leaves it false. The flag is what separates a failed
    // query from a search without matches, since both give an empty set. An empty list of values
    // runs no statement and succeeds.
    if (ok)
        *ok = false;
    QSet<QString> out;
    for (int from = 0; from < values.size(); from += kKeysPerStatement) {
        // The last round takes what is left over: if kKeysPerStatement were 500, 1200 values would
        // go out as 500, 500 and 200. The loop condition keeps count above zero, so the IN list
        // has at least one mark.
        const int count = qMin(kKeysPerStatement, values.size() - from);
        KeyValueArray rows;
        // A failed round also throws away what earlier rounds found, because a partial set would
        // make the remaining values look as if they were not stored.
        if (!query(db, signature,
                   latestSearch(table, idColumn, amongTexts(column, values, from, count), {column}, column,
                                QStringLiteral("ASC")),
                   rows))
            return QSet<QString>();
        for (const KeyValues& row : qAsConst(rows))
            out.insert(row.value(column));
    }
    if (ok)
        *ok = true;
    return out;
}

// Runs one of the counting scripts for a serial and turns its "total" column into a yes or no. A
// failed query or an empty result also gives false, so false alone does not tell "not in use" from
// "could not be read".
bool readUsedCount(DatabaseHandle& db, const char* signature, const QString& script, const QString& serial)
{
    KeyValueArray rows;
    const SqlStatement statement =
        SqlTemplate(SqlScripts::read(DatabaseHandle::helperScriptPath() + script))
            .value(QStringLiteral("${SEARCH_STR}"), serial)
            .build();
    if (!query(db, signature, statement, rows) || rows.isEmpty())
        return false;
    return rows.first().value(QStringLiteral("total")).toLongLong() != 0;
}

// Reads the parent row first because its recordKey is what the CtRatio rows refer to in ctKey. If
// the ratios cannot be read, the parent is dropped too, and the caller sees recordKey 0 just as
// for an unknown CT.
Ct readCt(DatabaseHandle& db, const char* signature, const SqlStatement& parent)
{
    Ct ct = readFirst<Ct>(db, signature, parent);
    if (ct.recordKey == 0)
        return Ct();
    if (!readChildren(db, signature, QStringLiteral("CtRatio"), QStringLiteral("ctKey"), ct.recordKey, ct.ctRatios))
        return Ct();
    // Puts the ratios in the order of their own index, whatever order the rows arrived in; ratios
    // with the same index keep their order of arrival.
    std::stable_sort(ct.ctRatios.begin(), ct.ctRatios.end(),
                     [](const CtRatio& a, const CtRatio& b) { return a.ctRatioIndex < b.ctRatioIndex; });
    return ct;
}

// Works as readCt does, with the VtRatio rows tied to the parent by vtKey. Callers need to test
// only recordKey: when it is not 0, the ratios were read as well.
Vt readVt(DatabaseHandle& db, const char* signature, const SqlStatement& parent)
{
    Vt vt = readFirst<Vt>(db, signature, parent);
    if (vt.recordKey == 0)
        return Vt();
    if (!readChildren(db, signature, QStringLiteral("VtRatio"), QStringLiteral("vtKey"), vt.recordKey, vt.vtRatios))
        return Vt();
    std::stable_sort(vt.vtRatios.begin(), vt.vtRatios.end(),
                     [](const VtRatio& a, const VtRatio& b) { return a.vtRatioIndex < b.vtRatioIndex; });
    return vt;
}

// Site and ports of a charger built from its row; false when either is missing.
bool completeCharger(DatabaseHandle& db, const char* signature, EvseCharger& charger, bool siteLatest)
{
    // A charger may have no site: key 0 is left as it is and is no error. A key other than 0 must
    // lead to a stored site, otherwise the charger counts as incomplete. siteLatest chooses
    // between the very site row referred to and its newest one.
    if (charger.site.recordKey != 0) {
        charger.site = db.getSite(charger.site.recordKey, siteLatest);
        if (charger.site.recordKey == 0)
            return false;
    }
    return readChildren(db, signature, QStringLiteral("EvsePort"), QStringLiteral("evseChargerKey"),
                        charger.recordKey, charger.ports);
}

// The parent statement decides which charger row is read, and siteLatest separately decides which
// revision of its site goes with it. The key is tested before the parts are fetched, so no further
// query runs for a charger that was not found.
EvseCharger readCharger(DatabaseHandle& db, const char* signature, const SqlStatement& parent, bool siteLatest)
{
    EvseCharger charger = readFirst<EvseCharger>(db, signature, parent);
    if (charger.recordKey == 0 || !completeCharger(db, signature, charger, siteLatest))
        return EvseCharger();
    return charger;
}

// The range test must come before the cast. Narrowed to quint8, a meterForm of 256 would become 0
// and -1 would become 255, and the preset of an unrelated form would be looked up. A form outside
// 0 to 255 counts as not self-contained.
bool isSelfContained(const Meter& meter)
{
    return meter.meterForm >= 0 && meter.meterForm <= 255
           && getMeterFormPreset(static_cast<quint8>(meter.meterForm)).selfContained;
}

// Guards the methods that take a column name from their caller. The accepted names are the keys a
// default Meter writes in toKeyValue(), so a field added there is accepted here without a second
// list to maintain. The set is built on the first call and then reused.
bool isMeterColumn(const QString& name)
{
    static const KeyValues columns = Meter().toKeyValue();
    return columns.contains(name);
}

} // namespace

// With latest false this returns the row of exactly this key, which is what the save methods need
// to learn whether a key is already taken.
Meter DatabaseHandle::getMeter(int64_t recordKey, bool latest)
{
    return readFirst<Meter>(*this, "Meter DatabaseHandle::getMeter(int64_t, bool)",
                            keyedRead(QStringLiteral("Meter"), QStringLiteral("meterSerial"), recordKey, latest));
}

// Looks up the current revision by serial. A result with recordKey 0 means there is none.
Meter DatabaseHandle::getMeter(const QString& serial)
{
    return readFirst<Meter>(*this, "Meter DatabaseHandle::getMeter(const QString&)",
                            latestSearch(QStringLiteral("Meter"), QStringLiteral("meterSerial"),
                                         equals(QStringLiteral("meterSerial"), serial), {kAll}, kInserted,
                                         QStringLiteral("DESC")));
}

// Finds the newest meter by the content of one column. The name is checked before it gets into the
// SQL, and an unknown one ends in a warning and an empty Meter without a query.
Meter DatabaseHandle::findMeter(const QString& columnName, const QString& value)
{
    static const char* signature = "Meter DatabaseHandle::findMeter(const QString&, const QString&)";
    if (!isMeterColumn(columnName)) {
        qWarning().noquote() << signature << columnName << "is not part of Meter table";
        return Meter();
    }
    // The column serves both as the identity by which the search picks current rows and as the
    // filter. The descending order by insertion puts the newest match first, and that is the row
    // readFirst takes.
    return readFirst<Meter>(*this, signature,
                            latestSearch(QStringLiteral("Meter"), columnName, equals(columnName, value), {kAll},
                                         kInserted, QStringLiteral("DESC")));
}

// The list is newest first. It is empty both for an unknown serial and for a failed query.
QVector<Meter> DatabaseHandle::getAllRevisionsOfMeter(const QString& serial)
{
    KeyValueArray rows;
    QVector<Meter> meters;
    if (!query(*this, "QVector<Meter> DatabaseHandle::getAllRevisionsOfMeter(const QString&)",
               allRevisions(QStringLiteral("Meter"), QStringLiteral("meterSerial"), serial), rows))
        return meters;
    meters.reserve(rows.size());
    for (const KeyValues& row : qAsConst(rows))
        meters.append(Meter(row));
    return meters;
}

// Fetches the current revisions of many meters with one statement per group of serials instead of
// one per serial. The result is keyed by the serial of the stored row, so serials without a row
// are simply absent and one listed twice gives a single entry. Check ok before reading absence as
// "not stored", since a failure returns an empty hash too.
QHash<QString, Meter> DatabaseHandle::getMeters(const QStringList& serials, bool* ok)
{
    static const char* signature = "QHash<QString, Meter> DatabaseHandle::getMeters(const QStringList&, bool*)";
    if (ok)
        *ok = false;
    const QString id = QStringLiteral("meterSerial");
    QHash<QString, Meter> out;
    for (int from = 0; from < serials.size(); from += kKeysPerStatement) {
        const int count = qMin(kKeysPerStatement, serials.size() - from);
        // The grouping of getMeter(serial), over the rows of many serials.
        if (!readEach<Meter>(*this, signature,
                             latestSearch(QStringLiteral("Meter"), id, amongTexts(id, serials, from, count), {kAll},
                                          kInserted, QStringLiteral("DESC")),
                             [&out](Meter&& meter, const DbRow&) { out[meter.meterSerial] = std::move(meter); }))
            return QHash<QString, Meter>();
    }
    if (ok)
        *ok = true;
    return out;
}

// Collects all revisions of many meters, dirty ones included, with each list newest first. The
// groups are cut by serial, so the revisions of one meter arrive together in a single sorted
// result and appending keeps their order. The serials should be distinct: one that appears in two
// groups would get its revisions twice.
QHash<QString, QVector<Meter>> DatabaseHandle::getAllRevisionsOfMeters(const QStringList& serials)
{
    static const char* signature =
        "QHash<QString, QVector<Meter>> DatabaseHandle::getAllRevisionsOfMeters(const QStringList&)";
    const QString id = QStringLiteral("meterSerial");
    QHash<QString, QVector<Meter>> out;
    for (int from = 0; from < serials.size(); from += kKeysPerStatement) {
        const int count = qMin(kKeysPerStatement, serials.size() - from);
        // Only the condition text goes into the statement; its values stay bound parameters and
        // have to be passed on together with it.
        const SqlStatement among = amongTexts(id, serials, from, count);
        if (!readEach<Meter>(
                *this, signature,
                SqlStatement(QStringLiteral("SELECT * FROM \"Meter\" WHERE %1 ORDER BY \"insertedDateTime\" DESC, "
                                            "\"recordKey\" DESC")
                                 .arg(among.sql),
                             among.params),
                [&out](Meter&& meter, const DbRow&) { out[meter.meterSerial].append(std::move(meter)); }))
            return QHash<QString, QVector<Meter>>();
    }
    return out;
}

// Selects and sorts by the serial itself, so the list is in ascending order of serial and not of
// insertion.
QStringList DatabaseHandle::getAllMeterSerials()
{
    const QString id = QStringLiteral("meterSerial");
    return readColumn(*this, "QStringList DatabaseHandle::getAllMeterSerials()",
                      latestSearch(QStringLiteral("Meter"), id, noConditions(), {id}, id, QStringLiteral("ASC")), id);
}

// Lists the values of one meter column over the meters that meet all the conditions. Both the
// wanted field and the condition names are checked, and a single unknown name gives an empty list
// instead of a search with that condition left out.
QStringList DatabaseHandle::getMeterFieldList(const QString& field, const QMap<QString, QString>& conditions)
{
    static const char* signature =
        "QStringList DatabaseHandle::getMeterFieldList(const QString&, const QMap<QString, QString>&)";
    if (!isMeterColumn(field)) {
        qWarning().noquote() << signature << field << "is not part of Meter table";
        return QStringList();
    }
    // Each condition below is added with a leading AND, so the starting text has to be a full
    // condition of its own. With an empty map the search runs unfiltered.
    SqlStatement where = noConditions();
    for (auto it = conditions.constBegin(); it != conditions.constEnd(); ++it) {
        if (!isMeterColumn(it.key())) {
            qWarning().noquote() << signature << "Search field " << it.key() << "is not part of Meter table";
            return QStringList();
        }
        // Text and parameters must grow in step, because the marks are matched to the values by
        // position. Two conditions add two comparisons and their two values in the same order.
        const SqlStatement one = equals(it.key(), it.value());
        where.sql += QStringLiteral(" AND ") + one.sql;
        where.params += one.params;
    }
    return readColumn(*this, signature,
                      latestSearch(QStringLiteral("Meter"), field, where, {field}, field, QStringLiteral("ASC")), field);
}

// The keys come in the order in which the current rows were inserted, oldest first.
QVector<long long int> DatabaseHandle::getRecordKeysOfLatestMeters()
{
    return readKeys(*this, "QVector<long long int> DatabaseHandle::getRecordKeysOfLatestMeters()",
                    latestSearch(QStringLiteral("Meter"), QStringLiteral("meterSerial"), noConditions(),
                                 {QStringLiteral("meterSerial"), QStringLiteral("recordKey")}, kInserted,
                                 QStringLiteral("ASC")));
}

bool DatabaseHandle::isMeterUsedAtAnyMeterStation(const QString& serial)
{
    return readUsedCount(*this, "bool DatabaseHandle::isMeterUsedAtAnyMeterStation(const QString&)",
                         QStringLiteral("isMeterUsedAtAnyMeterStation.sql"), serial);
}

// Takes the meter serial from the current revision of each station, so a meter that a station has
// since exchanged is not reported on account of the older revision.
QStringList DatabaseHandle::getAllMeterSerialsThatBelongsToAStation()
{
    const QStringList all = readColumn(
        *this, "QStringList DatabaseHandle::getAllMeterSerialsThatBelongsToAStation()",
        latestSearch(QStringLiteral("MeterStation"), QStringLiteral("meterStationId"), noConditions(),
                     {QStringLiteral("meterStationId"), QStringLiteral("meterSerial")}, kInserted, QStringLiteral("ASC")),
        QStringLiteral("meterSerial"));
    // Several stations can name the same meter. The set remembers what was already taken while the
    // list keeps the order of first appearance: M1, M2, M1 becomes M1, M2.
    QStringList out;
    QSet<QString> seen;
    for (const QString& serial : all) {
        if (!seen.contains(serial)) {
            seen.insert(serial);
            out.append(serial);
        }
    }
    return out;
}

// The bulk counterpart of asking serial by serial whether a station has the meter. Stations are
// told apart by meterStationId while the search goes by meterSerial, so only the current revision
// of a station counts. The result holds just those of the given serials that were found.
QSet<QString> DatabaseHandle::getMeterSerialsAtStations(const QStringList& serials, bool* ok)
{
    return currentAmong(*this, "QSet<QString> DatabaseHandle::getMeterSerialsAtStations(const QStringList&, bool*)",
                        QStringLiteral("MeterStation"), QStringLiteral("meterStationId"), QStringLiteral("meterSerial"),
                        serials, ok);
}

// Tells which of the given identities already exist in a table. Identity and searched column are
// the same here, so each value is compared with the items' own ids. Use ok to tell "none stored"
// from a failed query.
QSet<QString> DatabaseHandle::storedIdentities(const QString& table, const QString& column, const QStringList& values,
                                               bool* ok)
{
    return currentAmong(
        *this, "QSet<QString> DatabaseHandle::storedIdentities(const QString&, const QString&, const QStringList&, bool*)",
        table, column, column, values, ok);
}

// With latest false the site comes back as it was when another row referred to this key; with
// latest true later changes to the site show up.
Site DatabaseHandle::getSite(int64_t recordKey, bool latest)
{
    return readFirst<Site>(*this, "Site DatabaseHandle::getSite(int64_t, bool)",
                           keyedRead(QStringLiteral("Site"), QStringLiteral("siteName"), recordKey, latest));
}

Site DatabaseHandle::getSite(const QString& siteName)
{
    return readFirst<Site>(*this, "Site DatabaseHandle::getSite(const QString&)",
                           latestSearch(QStringLiteral("Site"), QStringLiteral("siteName"),
                                        equals(QStringLiteral("siteName"), siteName), {kAll}, kInserted,
                                        QStringLiteral("DESC")));
}

QStringList DatabaseHandle::getAllSiteNames()
{
    const QString id = QStringLiteral("siteName");
    return readColumn(*this, "QStringList DatabaseHandle::getAllSiteNames()",
                      latestSearch(QStringLiteral("Site"), id, noConditions(), {id}, id, QStringLiteral("ASC")), id);
}

QStringList DatabaseHandle::getAllSiteNamesLike(const QString& text)
{
    const QString id = QStringLiteral("siteName");
    // The doubled backslash is a single one in the SQL text. ESCAPE declares it, so that a pattern
    // can hold a literal percent sign or underscore, which LIKE would otherwise treat as
    // wildcards.
    const SqlStatement like(QStringLiteral("\"siteName\" LIKE ? ESCAPE '\\'"), {likeContaining(text)});
    return readColumn(*this, "QStringList DatabaseHandle::getAllSiteNamesLike(const QString&)",
                      latestSearch(QStringLiteral("Site"), id, like, {id}, id, QStringLiteral("ASC")), id);
}

namespace {

// Replaces the part references of a station built from its row by the
// stored parts; false when one of them is missing.
bool readStationParts(DatabaseHandle& db, MeterStation& station, bool latest, bool skipTransformersOfSelfContained)
{
    // Until here the station's parts matter only for their recordKey. Each is overwritten by the
    // stored object, and recordKey is tested again afterwards, since a failed read puts 0 there.
    // Site and meter are compulsory, so neither is allowed to be absent.
    station.site = db.getSite(station.site.recordKey, latest);
    if (station.site.recordKey == 0)
        return false;
    station.meter = db.getMeter(station.meter.recordKey, latest);
    if (station.meter.recordKey == 0)
        return false;
    // This test needs the meter loaded above, because it looks at meterForm. For a self-contained
    // meter the transformers are not fetched, and ct and vt keep whatever the station row gave
    // them.
    if (skipTransformersOfSelfContained && isSelfContained(station.meter))
        return true;
    for (int phase = 0; phase < 3; ++phase) {
        // Key 0 means that the phase has no transformer and is passed over. A key that is set but
        // cannot be read fails the whole station: with keys 7, 0 and 9, a missing CT 9 returns
        // false although CT 7 was found.
        if (station.ct[phase].recordKey != 0) {
            station.ct[phase] = db.getCt(station.ct[phase].recordKey, latest);
            if (station.ct[phase].recordKey == 0)
                return false;
        }
    }
    for (int phase = 0; phase < 3; ++phase) {
        if (station.vt[phase].recordKey != 0) {
            station.vt[phase] = db.getVt(station.vt[phase].recordKey, latest);
            if (station.vt[phase].recordKey == 0)
                return false;
        }
    }
    return true;
}

} // namespace

// The latest flag applies to the station and to its parts alike. With false the result is the
// station with exactly the part revisions its row refers to, with true everything is brought up to
// the newest.
MeterStation DatabaseHandle::getMeterStation(int64_t recordKey, bool latest)
{
    MeterStation station = readFirst<MeterStation>(
        *this, "MeterStation DatabaseHandle::getMeterStation(int64_t, bool)",
        keyedRead(QStringLiteral("MeterStation"), QStringLiteral("meterStationId"), recordKey, latest));
    if (station.recordKey == 0 || !readStationParts(*this, station, latest, true))
        return MeterStation();
    return station;
}

// Reads the current station by its id. The template is filled here because the text of the script
// may have to be changed before the placeholders are replaced.
MeterStation DatabaseHandle::getMeterStation(const QString& meterStationId, bool withDirty)
{
    QString script = SqlScripts::read(helperScriptPath() + QStringLiteral("searchFromLatest.sql"));
    // This removes the clause by its literal text. If the script spelled it differently, even by
    // one space, nothing would be removed and dirty rows would stay hidden, so script and string
    // must change together.
    if (withDirty)
        script.remove(QStringLiteral("AND dirty = 0"));
    const QString id = QStringLiteral("meterStationId");
    const SqlStatement statement = SqlTemplate(script)
                                       .fragment(QStringLiteral("${TABLE_NAME}"), table(QStringLiteral("MeterStation")))
                                       .identifier(QStringLiteral("${COL_ID}"), id)
                                       .fragment(QStringLiteral("${CONDITIONS}"), equals(id, meterStationId))
                                       .identifiers(QStringLiteral("${COLUMNS_LIST}"), {kAll})
                                       .identifier(QStringLiteral("${ORDER_BY_COLUMN}"), kInserted)
                                       .direction(QStringLiteral("${ASC_DESC}"), QStringLiteral("DESC"))
                                       .value(QStringLiteral("${LIMIT_NUM}"), -1)
                                       .value(QStringLiteral("${OFFSET_NUM}"), 0)
                                       .build();
    MeterStation station =
        readFirst<MeterStation>(*this, "MeterStation DatabaseHandle::getMeterStation(const QString&, bool)", statement);
    // withDirty affects only the choice of the station row; the parts are read in their latest
    // revision in either case.
    if (station.recordKey == 0 || !readStationParts(*this, station, true, true))
        return MeterStation();
    return station;
}

// Rebuilds the history of a station, newest first. If a part of any one revision cannot be read,
// the whole list is given up, so a returned list has no silent gaps.
QVector<MeterStation> DatabaseHandle::getAllRevisionsOfMeterStation(const QString& meterStationId)
{
    KeyValueArray rows;
    QVector<MeterStation> stations;
    if (!query(*this, "QVector<MeterStation> DatabaseHandle::getAllRevisionsOfMeterStation(const QString&)",
               allRevisions(QStringLiteral("MeterStation"), QStringLiteral("meterStationId"), meterStationId), rows))
        return stations;
    stations.reserve(rows.size());
    for (const KeyValues& row : qAsConst(rows)) {
        MeterStation station(row);
        // The first false reads the very part revisions that this station revision refers to, so
        // history is not mixed with later changes. The second also loads the transformers that are
        // on record for a self-contained meter.
        if (!readStationParts(*this, station, false, false))
            return QVector<MeterStation>();
        stations.append(station);
    }
    return stations;
}

// If more than one station currently names the meter, the one inserted last wins, because the rows
// come newest first. A null string means no station or a failed query.
QString DatabaseHandle::getMeterStationIdByMeterSerial(const QString& serial)
{
    const QString id = QStringLiteral("meterStationId");
    const QStringList ids =
        readColumn(*this, "QString DatabaseHandle::getMeterStationIdByMeterSerial(const QString&)",
                   latestSearch(QStringLiteral("MeterStation"), id, equals(QStringLiteral("meterSerial"), serial), {id},
                                kInserted, QStringLiteral("DESC")),
                   id);
    return ids.isEmpty() ? QString() : ids.first();
}

// Ordered by insertion, unlike the lists of meter serials and site names, which are sorted by the
// text itself.
QStringList DatabaseHandle::getAllMeterStationIds()
{
    const QString id = QStringLiteral("meterStationId");
    return readColumn(*this, "QStringList DatabaseHandle::getAllMeterStationIds()",
                      latestSearch(QStringLiteral("MeterStation"), id, noConditions(), {id}, kInserted,
                                   QStringLiteral("ASC")),
                      id);
}

QVector<long long int> DatabaseHandle::getRecordKeysOfLatestMeterStations()
{
    return readKeys(*this, "QVector<long long int> DatabaseHandle::getRecordKeysOfLatestMeterStations()",
                    latestSearch(QStringLiteral("MeterStation"), QStringLiteral("meterStationId"), noConditions(),
                                 {QStringLiteral("recordKey")}, kInserted, QStringLiteral("ASC")));
}

QStringList DatabaseHandle::getAllEvseChargerSerials()
{
    const QString id = QStringLiteral("chargerSerial");
    return readColumn(*this, "QStringList DatabaseHandle::getAllEvseChargerSerials()",
                      latestSearch(QStringLiteral("EvseCharger"), id, noConditions(), {id}, id, QStringLiteral("ASC")),
                      id);
}

// Builds a search for items whose site lies in a box around a point. The box reaches distance to
// each side, so its corners lie farther away than distance, and a caller who needs a true radius
// has to filter the result again.
SqlStatement DatabaseHandle::genCoordinateQuery(const QString& tableName, const QString& idColumn, double latitude,
                                                double longitude, double distance)
{
    const double pi = 3.14159265358979323846;
    // The divisors are the approximate kilometres in one degree, so distance is in kilometres.
    const double latitudeHalf = distance / 110.574;
    // A degree of longitude shrinks with the cosine of the latitude, so the box needs more degrees
    // away from the equator. At latitude 60 the cosine is 0.5, and a distance of 10 gives about
    // 0.18 degrees of longitude against 0.09 of latitude. Towards the poles the divisor nears zero
    // and the range becomes very wide.
    const double longitudeHalf = distance / (111.32 * std::fabs(std::cos(latitude * pi / 180.0)));
    return SqlTemplate(SqlScripts::read(helperScriptPath() + QStringLiteral("getItemIdsBySiteCoordinates.sql")))
        .identifier(QStringLiteral("${TABLE_NAME}"), tableName)
        .identifier(QStringLiteral("${COL_ID}"), idColumn)
        .value(QStringLiteral("${MIN_LATITUDE}"), latitude - latitudeHalf)
        .value(QStringLiteral("${MAX_LATITUDE}"), latitude + latitudeHalf)
        .value(QStringLiteral("${MIN_LONGITUDE}"), longitude - longitudeHalf)
        .value(QStringLiteral("${MAX_LONGITUDE}"), longitude + longitudeHalf)
        .identifier(QStringLiteral("${ORDER_BY_COLUMN}"), idColumn)
        .direction(QStringLiteral("${ASC_DESC}"), QStringLiteral("ASC"))
        .value(QStringLiteral("${LIMIT_NUM}"), -1)
        .value(QStringLiteral("${OFFSET_NUM}"), 0)
        .build();
}

// The coordinates belong to the site and not to the station row, which is why this uses its own
// script and not the usual search for current rows. Ids come in ascending order.
QStringList DatabaseHandle::getAllMeterStationIdsByCoordinates(double latitude, double longitude, double distance)
{
    const QString id = QStringLiteral("meterStationId");
    return readColumn(*this, "QStringList DatabaseHandle::getAllMeterStationIdsByCoordinates(double, double, double)",
                      genCoordinateQuery(QStringLiteral("MeterStation"), id, latitude, longitude, distance), id);
}

QStringList DatabaseHandle::getAllEvseChargerIdsByCoordinates(double latitude, double longitude, double distance)
{
    const QString id = QStringLiteral("chargerSerial");
    return readColumn(*this, "QStringList DatabaseHandle::getAllEvseChargerIdsByCoordinates(double, double, double)",
                      genCoordinateQuery(QStringLiteral("EvseCharger"), id, latitude, longitude, distance), id);
}

// --- CTs, VTs and EVSE chargers --------------------------------------------

Ct DatabaseHandle::getCt(int64_t recordKey, bool latest)
{
    // readCt fetches the ratios by the recordKey of the row found, so with latest true they belong
    // to the newest revision and not to the key passed in.
    return readCt(*this, "Ct DatabaseHandle::getCt(int64_t, bool)",
                  keyedRead(QStringLiteral("Ct"), QStringLiteral("ctSerial"), recordKey, latest));
}

Ct DatabaseHandle::getCt(const QString& serial)
{
    return readCt(*this, "Ct DatabaseHandle::getCt(const QString&)",
                  latestSearch(QStringLiteral("Ct"), QStringLiteral("ctSerial"),
                               equals(QStringLiteral("ctSerial"), serial), {kAll}, kInserted, QStringLiteral("DESC")));
}

QStringList DatabaseHandle::getAllCtSerials()
{
    const QString id = QStringLiteral("ctSerial");
    return readColumn(*this, "QStringList DatabaseHandle::getAllCtSerials()",
                      latestSearch(QStringLiteral("Ct"), id, noConditions(), {id}, id, QStringLiteral("ASC")), id);
}

// Like the other usage checks, this gives false when the query fails.
bool DatabaseHandle::isCtUsedAtAnyMeterStation(const QString& serial)
{
    return readUsedCount(*this, "bool DatabaseHandle::isCtUsedAtAnyMeterStation(const QString&)",
                         QStringLiteral("isCtUsedAtAnyMeterStation.sql"), serial);
}

Vt DatabaseHandle::getVt(int64_t recordKey, bool latest)
{
    // The ratios follow the row that was found, as they do for a CT.
    return readVt(*this, "Vt DatabaseHandle::getVt(int64_t, bool)",
                  keyedRead(QStringLiteral("Vt"), QStringLiteral("vtSerial"), recordKey, latest));
}

Vt DatabaseHandle::getVt(const QString& serial)
{
    return readVt(*this, "Vt DatabaseHandle::getVt(const QString&)",
                  latestSearch(QStringLiteral("Vt"), QStringLiteral("vtSerial"),
                               equals(QStringLiteral("vtSerial"), serial), {kAll}, kInserted, QStringLiteral("DESC")));
}

QStringList DatabaseHandle::getAllVtSerials()
{
    const QString id = QStringLiteral("vtSerial");
    return readColumn(*this, "QStringList DatabaseHandle::getAllVtSerials()",
                      latestSearch(QStringLiteral("Vt"), id, noConditions(), {id}, id, QStringLiteral("ASC")), id);
}

bool DatabaseHandle::isVtUsedAtAnyMeterStation(const QString& serial)
{
    // The script name spells Pt where the method says Vt. Changing it here alone would make the
    // read look for a different script.
    return readUsedCount(*this, "bool DatabaseHandle::isVtUsedAtAnyMeterStation(const QString&)",
                         QStringLiteral("isPtUsedAtAnyMeterStation.sql"), serial);
}

// The flag is passed twice: once to choose the charger row and once for the site it refers to, so
// both are either exact or newest.
EvseCharger DatabaseHandle::getEvseCharger(int64_t recordKey, bool latest)
{
    return readCharger(*this, "EvseCharger DatabaseHandle::getEvseCharger(int64_t, bool)",
                       keyedRead(QStringLiteral("EvseCharger"), QStringLiteral("chargerSerial"), recordKey, latest),
                       latest);
}

// A search by serial means the present state, so the site is read in its latest revision as well.
EvseCharger DatabaseHandle::getEvseCharger(const QString& serial)
{
    return readCharger(*this, "EvseCharger DatabaseHandle::getEvseCharger(const QString&)",
                       latestSearch(QStringLiteral("EvseCharger"), QStringLiteral("chargerSerial"),
                                    equals(QStringLiteral("chargerSerial"), serial), {kAll}, kInserted,
                                    QStringLiteral("DESC")),
                       true);
}

// Each revision gets the site row it refers to and the ports stored under its own key. One
// incomplete revision empties the whole list, as it does for the station history.
QVector<EvseCharger> DatabaseHandle::getAllRevisionsOfEvseCharger(const QString& serial)
{
    static const char* signature = "QVector<EvseCharger> DatabaseHandle::getAllRevisionsOfEvseCharger(const QString&)";
    KeyValueArray rows;
    QVector<EvseCharger> chargers;
    if (!query(*this, signature, allRevisions(QStringLiteral("EvseCharger"), QStringLiteral("chargerSerial"), serial),
               rows))
        return chargers;
    chargers.reserve(rows.size());
    for (const KeyValues& row : qAsConst(rows)) {
        EvseCharger charger(row);
        if (!completeCharger(*this, signature, charger, false))
            return QVector<EvseCharger>();
        chargers.append(charger);
    }
    return chargers;
}

QVector<long long int> DatabaseHandle::getRecordKeysOfLatestEvseChargers()
{
    return readKeys(*this, "QVector<long long int> DatabaseHandle::getRecordKeysOfLatestEvseChargers()",
                    latestSearch(QStringLiteral("EvseCharger"), QStringLiteral("chargerSerial"), noConditions(),
                                 {QStringLiteral("chargerSerial"), QStringLiteral("recordKey")}, kInserted,
                                 QStringLiteral("ASC")));
}

// Oldest insertion first, the same order as in the key lists of the other items.
QVector<long long int> DatabaseHandle::getRecordKeysOfLatestCts()
{
    return readKeys(*this, "QVector<long long int> DatabaseHandle::getRecordKeysOfLatestCts()",
                    latestSearch(QStringLiteral("Ct"), QStringLiteral("ctSerial"), noConditions(),
                                 {QStringLiteral("recordKey")}, kInserted, QStringLiteral("ASC")));
}

// --- Inventory saves -------------------------------------------------------

namespace {

// The wording that differs between the item types in saveChecked. A conflict message is prefix,
// serial and conflict in a row, for example "Meter SN 123 : Meter with the same recordKey exists".
// The pointers are not owned, so they must outlive the call, as string literals do.
struct BatchTexts
{
    const char* prefix;
    const char* conflict;
    const char* empty;
};

// Saves the records whose key is not stored yet; a stored key with other
// values, or an invalid new record, refuses the whole list.
template <class Rec, class Read, class Build>
ErrorCodeString saveChecked(DatabaseHandle& db, const char* signature, const QVector<Rec>& records,
                            const QString Rec::*serial, const BatchTexts& texts, Read read, Build build)
{
    // Statements are only collected in the loop, so a refusal at the last record leaves the
    // database as it was, even if earlier ones were fine.
    SqlBatch batch;
    for (const Rec& record : records) {
        // Records without a serial or key are passed over silently and cause no error.
        if ((record.*serial).isEmpty() || record.recordKey == 0)
            continue;
        const Rec stored = read(record.recordKey);
        if (stored.recordKey != 0) {
            // A record that is already stored unchanged is skipped, which makes it harmless to
            // send the same list again. Since keys identify one revision, changed values under a
            // stored key are a conflict and not an update.
            if (stored == record)
                continue;
            const ErrorCodeString conflict(3, QLatin1String(texts.prefix) + record.*serial
                                                  + QLatin1String(texts.conflict));
            warn(signature, conflict);
            return conflict;
        }
        // Validation comes after the look-up, so it applies to new records only; a stored,
        // unchanged record is not judged again.
        const ErrorCodeString valid = record.validate(true);
        if (valid.errorCode != 0) {
            const ErrorCodeString invalid(3, QLatin1String(texts.prefix) + record.*serial + QStringLiteral(" : ")
                                                 + valid.errorString);
            warn(signature, invalid);
            return invalid;
        }
        batch += build(record);
    }
    // Reached when the list was empty or all its records were skipped. The separate code lets
    // callers tell "nothing to do" from a refusal, which uses 3, and no warning is logged.
    if (batch.isEmpty())
        return ErrorCodeString(1111, QLatin1String(texts.empty));
    return runSave(db, signature, batch);
}

} // namespace

// The ratios go into the same batch as the CT, so that a CT is not saved without them.
SqlBatch DatabaseHandle::genItemInsertQueries(const Ct& ct)
{
    return genParentWithChildren(ct, ct.ctRatios);
}

SqlBatch DatabaseHandle::genItemInsertQueries(const Vt& vt)
{
    return genParentWithChildren(vt, vt.vtRatios);
}

// Adds the ports to the charger and, if there is one, the site. Key 0 means the charger has no
// site, so there is no site row to write.
SqlBatch DatabaseHandle::genItemInsertQueries(const EvseCharger& charger)
{
    SqlBatch batch = genParentWithChildren(charger, charger.ports);
    if (charger.site.recordKey != 0)
        batch.append(genInsertQuery(charger.site));
    return batch;
}

// Unlike the overloads for single items, this one queries the database while it builds: a meter or
// transformer is added only if its exact key is not stored yet. The batch therefore fits the
// database as it was at that moment and should be run without other saves in between.
SqlBatch DatabaseHandle::genItemInsertQueries(const MeterStation& station)
{
    SqlBatch batch;
    batch.append(genInsertQuery(station));
    batch.append(genInsertQuery(station.site));
    if (getMeter(station.meter.recordKey, false).recordKey == 0)
        batch.append(genInsertQuery(station.meter));
    // Stops before the transformers for a self-contained meter, in line with getMeterStation,
    // which does not load them for such a meter either.
    if (isSelfContained(station.meter))
        return batch;
    for (int phase = 0; phase < 3; ++phase) {
        const Ct& ct = station.ct[phase];
        // Phase 0 is considered even when its ctSerial is empty, phases 1 and 2 only with a
        // serial. With serials A, none and C, and nothing stored, the CTs of phases 0 and 2 are
        // added.
        if ((phase == 0 || !ct.ctSerial.isEmpty()) && getCt(ct.recordKey, false).recordKey == 0)
            batch += genItemInsertQueries(ct);
    }
    for (int phase = 0; phase < 3; ++phase) {
        const Vt& vt = station.vt[phase];
        // A VT needs a serial in every phase; there is no exception for phase 0 here.
        if (!vt.vtSerial.isEmpty() && getVt(vt.recordKey, false).recordKey == 0)
            batch += genItemInsertQueries(vt);
    }
    return batch;
}

ErrorCodeString DatabaseHandle::saveMeter(const Meter& meter)
{
    return saveOne(*this, "ErrorCodeString DatabaseHandle::saveMeter(const Meter&)", meter,
                   SqlBatch{genInsertQuery(meter)});
}

// The look-up passes false to read the row of exactly that key. With true, a newer revision could
// come back and an unchanged record would be taken for a conflict.
ErrorCodeString DatabaseHandle::saveMeters(const QVector<Meter>& meters)
{
    return saveChecked(*this, "ErrorCodeString DatabaseHandle::saveMeters(const QVector<Meter>&)", meters,
                       &Meter::meterSerial,
                       BatchTexts{"Meter SN ", " : Meter with the same recordKey exists", "No new Meters to save"},
                       [this](qint64 key) { return getMeter(key, false); },
                       [](const Meter& m) { return SqlBatch{genInsertQuery(m)}; });
}

ErrorCodeString DatabaseHandle::saveCt(const Ct& ct)
{
    return saveOne(*this, "ErrorCodeString DatabaseHandle::saveCt(const Ct&)", ct, genItemInsertQueries(ct));
}

// Besides the CT itself, the look-up brings its ratios, so the comparison with the stored record
// is made on a completely loaded CT.
ErrorCodeString DatabaseHandle::saveCt(const QVector<Ct>& cts)
{
    return saveChecked(*this, "ErrorCodeString DatabaseHandle::saveCt(const QVector<Ct>&)", cts, &Ct::ctSerial,
                       BatchTexts{"CT Serial ", " : Ct with the same recordKey exists", "No new Cts to save"},
                       [this](qint64 key) { return getCt(key, false); },
                       [](const Ct& c) { return genItemInsertQueries(c); });
}

// Overwrites one stored revision under its own recordKey; other revisions with the same serial
// stay.
ErrorCodeString DatabaseHandle::replaceCt(const Ct& ct)
{
    // The order matters. The CtRatio rows become orphans only once their Ct row is gone, and they
    // must be cleared before the new Ct is inserted under the same key, or the old ratios would
    // have a parent again and remain beside the new ones.
    SqlBatch batch{genDeleteQuery(QStringLiteral("Ct"), QStringLiteral("recordKey"), qint64(ct.recordKey)),
                   genDeleteOrphansQuery(QStringLiteral("CtRatio"), QStringLiteral("ctKey"), {QStringLiteral("recordKey")},
                                         {QStringLiteral("Ct")})};
    batch += genItemInsertQueries(ct);
    return saveOne(*this, "ErrorCodeString DatabaseHandle::replaceCt(const Ct&)", ct, batch);
}

ErrorCodeString DatabaseHandle::saveVt(const Vt& vt)
{
    return saveOne(*this, "ErrorCodeString DatabaseHandle::saveVt(const Vt&)", vt, genItemInsertQueries(vt));
}

ErrorCodeString DatabaseHandle::saveVt(const QVector<Vt>& vts)
{
    return saveChecked(*this, "ErrorCodeString DatabaseHandle::saveVt(const QVector<Vt>&)", vts, &Vt::vtSerial,
                       BatchTexts{"VT Serial ", " : Vt with the same recordKey exists", "No new Vts to save"},
                       [this](qint64 key) { return getVt(key, false); },
                       [](const Vt& v) { return genItemInsertQueries(v); });
}

// Validates before the batch is built, so an invalid station costs no look-ups for its parts and
// writes nothing.
ErrorCodeString DatabaseHandle::saveMeterStation(const MeterStation& station)
{
    static const char* signature = "ErrorCodeString DatabaseHandle::saveMeterStation(const MeterStation&)";
    const ErrorCodeString valid = station.validate(true);
    if (valid.errorCode != 0) {
        warn(signature, valid);
        return valid;
    }
    return runSave(*this, signature, genItemInsertQueries(station));
}

// The first invalid station ends the call before runSave, so none of the list is written. Unlike
// saveMeters, this does not compare the stations with stored rows, and an empty list is passed on
// to runSave as an empty batch.
ErrorCodeString DatabaseHandle::saveMeterStation(const QVector<MeterStation>& stations)
{
    static const char* signature = "ErrorCodeString DatabaseHandle::saveMeterStation(const QVector<MeterStation>&)";
    SqlBatch batch;
    for (const MeterStation& station : stations) {
        const ErrorCodeString valid = station.validate(true);
        if (valid.errorCode != 0) {
            warn(signature, valid);
            return valid;
        }
        batch += genItemInsertQueries(station);
    }
    return runSave(*this, signature, batch);
}

ErrorCodeString DatabaseHandle::saveEvseCharger(const EvseCharger& charger)
{
    return saveOne(*this, "ErrorCodeString DatabaseHandle::saveEvseCharger(const EvseCharger&)", charger,
                   genItemInsertQueries(charger));
}

// Follows the list version for stations: all chargers must be valid before anything runs, and
// stored keys are not looked up beforehand.
ErrorCodeString DatabaseHandle::saveEvseCharger(const QVector<EvseCharger>& chargers)
{
    static const char* signature = "ErrorCodeString DatabaseHandle::saveEvseCharger(const QVector<EvseCharger>&)";
    SqlBatch batch;
    for (const EvseCharger& charger : chargers) {
        const ErrorCodeString valid = charger.validate(true);
        if (valid.errorCode != 0) {
            warn(signature, valid);
            return valid;
        }
        batch += genItemInsertQueries(charger);
    }
    return runSave(*this, signature, batch);
}
