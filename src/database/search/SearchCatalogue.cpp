/*
 * Builds a fixed catalogue of search kinds, each a set of SQL texts that keep the tables
 * kelm_<tag>_item and kelm_<tag>_row in step with the source tables. In a kind, itemFill records
 * an item's latest revision and what it depends on, rowFill turns item rows into display rows, and
 * the watches select the items to redo after writes listed in temp.kelm_ls_rowids or after
 * removals. kinds() runs the builder functions once, completes their texts and caches them; the
 * lookups after it read that cache. ${ITEMS} and ${ROWS} stay in the texts and must be substituted
 * before a statement can run.
 */
#include "database/search/SearchCatalogue.h"

#include "database/search/SearchTableNames.h"
#include "database/sqlite/SqlScripts.h"
#include "database/search/SearchSql.h"

#include <QByteArray>
#include <QPair>
#include <QSet>

using SearchSql::q;

namespace {

using Kind = SearchCatalogue::Kind;

// The latest revision's rowid of the rows of `table` whose `column` equals `value`.
QString latestRowOf(const QString& table, const QString& column, const QString& value)
{
    // SQLite takes the bare rowid from the row that supplied the single MAX(), so the inner query
    // gives the newest revision; dropping the MAX column or adding another aggregate would break
    // that. The outer SELECT strips the date so that the text can stand as a scalar. With no
    // matching row, or a NULL value, the aggregate still returns one row of NULLs, so the result
    // is NULL. Deleted revisions count here; the callers test "dirty" themselves. `value` goes in
    // as raw SQL, so it has to be an expression.
    return QStringLiteral("(SELECT \"r\" FROM (SELECT x.\"rowid\" AS \"r\", MAX(x.\"insertedDateTime\") FROM %1 x "
                          "WHERE x.%2 = %3))")
        .arg(q(table), q(column), value);
}

// The expressions of a comma-separated list, split at its commas outside
// parentheses and quotes.
QStringList expressionsOf(const QString& list)
{
    // The list a, COALESCE(b, ''), c gives three pieces, because the comma inside COALESCE is met
    // at depth 1 and left alone. The scan knows quotes and parentheses but not SQL comments or
    // bracketed names.
    QStringList out;
    int depth = 0;
    QChar quote;
    int from = 0;
    for (int i = 0; i < list.size(); ++i) {
        const QChar c = list.at(i);
        if (!quote.isNull()) {
            // A doubled quote inside a literal closes it and reopens it at the next character,
            // with no comma seen in between, so escaped quotes need no case of their own.
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0) {
            out << list.mid(from, i - from).trimmed();
            from = i + 1;
        }
    }
    // The last expression has no comma after it and is added here. A blank list gives an empty
    // result rather than one empty expression, which is what browserItems() stores when
    // transformerItems() passes it no values.
    if (!list.trimmed().isEmpty())
        out << list.mid(from).trimmed();
    return out;
}

// Items whose latest result is one of the rowids, and the items of the rows
// now stored under them.
QString resultWatch(const QString& tag, const QString& table)
{
    // "rid" holds a recordKey and is compared with rowids, so this depends on recordKey being the
    // rowid of its table. The first half finds an item whose latest revision was rewritten or
    // deleted, even when that row is gone; the second finds the item of a new revision, which no
    // "rid" names yet. An item can come out twice, as UNION ALL keeps duplicates.
    return QStringLiteral("SELECT \"item\" FROM \"kelm_%1_item\" WHERE \"rid\" IN (SELECT \"r\" FROM temp.\"kelm_ls_rowids\") "
                          "UNION ALL SELECT \"sequenceResultId\" FROM %2 WHERE \"rowid\" IN (SELECT \"r\" FROM temp.\"kelm_ls_rowids\")")
        .arg(tag, q(table));
}

// Items computed from one of the rowids of `table`, or from the item a row
// now stored under one of them belongs to.
QString dependencyWatch(const QString& tag, int dependency, const QString& table, const QString& column)
{
    // Both halves are needed. When a new Meter revision for serial A lands at rowid 12, no item
    // has 12 in "dep1row", but those with A in "dep1" are found through the stored row. When a row
    // is deleted, there is no value left to read, and "dep1row" alone finds its items. The first
    // two arg() calls use up %1 and %2, so the last one fills %3 and %4.
    return QStringLiteral("SELECT \"item\" FROM \"kelm_%1_item\" WHERE \"dep%2row\" IN (SELECT \"r\" FROM temp.\"kelm_ls_rowids\") "
                          "UNION ALL SELECT \"item\" FROM \"kelm_%1_item\" WHERE \"dep%2\" IN "
                          "(SELECT %4 FROM %3 WHERE \"rowid\" IN (SELECT \"r\" FROM temp.\"kelm_ls_rowids\"))")
        .arg(tag)
        .arg(dependency)
        .arg(q(table), q(column));
}

// Lists meter test results by the latest revision of each. A result is left out when that revision
// is deleted or when no Meter row has its serial; a meter whose own latest revision is deleted
// keeps the result in the table but marks it hidden.
Kind meterResults()
{
    Kind k;
    k.tag = QStringLiteral("mr");
    k.templateName = QStringLiteral("searchMeterSequenceResult.sql");
    k.keyColumn = QStringLiteral("meterSequenceResultKey");
    k.dateColumn = QStringLiteral("Date Performed");
    // These names are also the column names rowFill inserts under, so a rename has to be made in
    // both places. Their positions feed sortIndex(), so moving a column changes the index names
    // derived here.
    k.columns = QStringList{"Meter Serial", "Date Performed", "Performed By", "Service", "Test Device",
                            "Tolerance", "Average Error", "Pass / Fail"};
    k.searchable = QStringList{"Meter Serial", "Performed By", "Service", "Test Device",
                               "Tolerance", "Average Error", "Pass / Fail"};
    k.itemColumn = QStringLiteral("sequenceResultId");
    k.sourceTable = QStringLiteral("MeterSequenceResult");
    k.dependencies = 1;
    // Subquery k picks the recordKey of the newest revision per sequenceResultId, and joining back
    // to t reads that revision's serial. The condition put in for ${ITEMS} must admit the
    // revisions of an item together, because MAX sees just the rows that pass. When no meter
    // matches, "dep1row" is NULL but the item row is still written, so that its "dep1" lets the
    // Meter watch find it once the meter is added.
    k.itemFill = QStringLiteral(
                     "INSERT INTO \"kelm_mr_item\" (\"item\", \"rid\", \"dep1\", \"dep1row\") "
                     "SELECT t.\"sequenceResultId\", t.\"recordKey\", t.\"meterSerial\", %1 "
                     "FROM \"MeterSequenceResult\" t "
                     "INNER JOIN (SELECT \"recordKey\", MAX(\"insertedDateTime\") AS \"latestTime\" "
                     "FROM \"MeterSequenceResult\" WHERE ${ITEMS} GROUP BY \"sequenceResultId\") k "
                     "ON t.\"recordKey\" = k.\"recordKey\"")
                     .arg(latestRowOf(QStringLiteral("Meter"), QStringLiteral("meterSerial"),
                                      QStringLiteral("t.\"meterSerial\"")));
    // A missing or unreadable end time gives "jd" 0 here, while the other result kinds leave it
    // NULL. "hidden" tests for "dirty" = 0 and falls to 1 otherwise, so a NULL flag on the meter
    // hides the row, and a NULL flag on the result drops it in the WHERE. Tolerance 0.25 is shown
    // as '0.25 %', and a "passed" value that does not cast to 1, NULL included, reads 'Failed'.
    k.rowFill = QStringLiteral(
        "INSERT INTO ${ROWS} (\"meterSequenceResultKey\", \"hidden\", \"jd\", \"canon\", \"Meter Serial\", "
        "\"Date Performed\", \"Performed By\", \"Service\", \"Test Device\", \"Tolerance\", \"Average Error\", "
        "\"Pass / Fail\") "
        "SELECT r.\"recordKey\", CASE WHEN m.\"dirty\" = 0 THEN 0 ELSE 1 END, COALESCE(julianday(r.\"endTime\"), 0), "
        "${CANON}, "
        "r.\"meterSerial\", r.\"endTime\", r.\"insertedBy\", r.\"service\", "
        "r.\"deviceModel\" || ' - ' || r.\"deviceSerial\", ROUND(r.\"tolerance\", 3) || ' %', "
        "ROUND(r.\"averageError\", 3) || ' %', "
        "CASE WHEN CAST(r.\"passed\" AS INTEGER) = 1 THEN 'Passed' ELSE 'Failed' END "
        "FROM \"kelm_mr_item\" i "
        "INNER JOIN \"MeterSequenceResult\" r ON r.\"recordKey\" = i.\"rid\" "
        "INNER JOIN \"Meter\" m ON m.\"rowid\" = i.\"dep1row\" "
        "WHERE ${ITEMS} AND r.\"dirty\" = 0");
    // Neither watch needs a query for removed rows: "rid" and "dep1row" still hold the rowid of a
    // row that was deleted, so the first half of each text finds its items.
    k.watches = {
        {QStringLiteral("MeterSequenceResult"), resultWatch(k.tag, QStringLiteral("MeterSequenceResult"))},
        {QStringLiteral("Meter"),
         dependencyWatch(k.tag, 1, QStringLiteral("Meter"), QStringLiteral("meterSerial"))},
    };
    return k;
}

// Lists meter station results, which depend on two rows in a chain: the station named by the
// result, then the site named by that station's latest revision.
Kind siteResults()
{
    Kind k;
    k.tag = QStringLiteral("ms");
    k.templateName = QStringLiteral("searchMeterStationSequenceResult.sql");
    k.keyColumn = QStringLiteral("meterStationSequenceResultKey");
    k.dateColumn = QStringLiteral("Date Performed");
    k.columns = QStringList{"Meter Station ID", "Site Name", "Site Address", "Location Code", "Date Performed",
                            "Performed By", "Service", "Test Device", "Meter Test Results", "CT Test Results",
                            "VT Test Results", "Site Scan Test Results"};
    k.searchable = QStringList{"Meter Station ID", "Site Name", "Site Address", "Location Code",
                               "Performed By", "Service", "Test Device"};
    k.itemColumn = QStringLiteral("sequenceResultId");
    k.sourceTable = QStringLiteral("MeterStationSequenceResult");
    k.dependencies = 2;
    // The inner select "a" has to fix "dep1row" first, because the station it points to supplies
    // the site name that becomes "dep2". The LEFT JOIN keeps an item whose station does not exist,
    // with both site values NULL; the station's arrival is later caught through "dep1", and
    // refilling the item row then completes them. Both markers are filled by one arg() call, so it
    // does not matter that %2 comes first in the text.
    k.itemFill = QStringLiteral(
                     "INSERT INTO \"kelm_ms_item\" (\"item\", \"rid\", \"dep1\", \"dep1row\", \"dep2\", \"dep2row\") "
                     "SELECT a.\"item\", a.\"rid\", a.\"dep1\", a.\"dep1row\", s.\"siteName\", %2 "
                     "FROM (SELECT t.\"sequenceResultId\" AS \"item\", t.\"recordKey\" AS \"rid\", "
                     "t.\"meterStationId\" AS \"dep1\", %1 AS \"dep1row\" "
                     "FROM \"MeterStationSequenceResult\" t "
                     "INNER JOIN (SELECT \"recordKey\", MAX(\"insertedDateTime\") AS \"latestTime\" "
                     "FROM \"MeterStationSequenceResult\" WHERE ${ITEMS} GROUP BY \"sequenceResultId\") k "
                     "ON t.\"recordKey\" = k.\"recordKey\") a "
                     "LEFT JOIN \"MeterStation\" s ON s.\"rowid\" = a.\"dep1row\"")
                     .arg(latestRowOf(QStringLiteral("MeterStation"), QStringLiteral("meterStationId"),
                                      QStringLiteral("t.\"meterStationId\"")),
                          latestRowOf(QStringLiteral("Site"), QStringLiteral("siteName"),
                                      QStringLiteral("s.\"siteName\"")));
    // The inner joins drop a result that has no station or no site row. A deleted site also drops
    // it, while a deleted station just sets "hidden". The test columns hold 'x' or an empty
    // string, a key of NULL or 0 meaning no test: CT keys NULL, 0 and 17 give 'x'. Those marks,
    // the site scan one included, are stored text, which is why the watch on site scans can
    // compare against them.
    k.rowFill = QStringLiteral(
        "INSERT INTO ${ROWS} (\"meterStationSequenceResultKey\", \"hidden\", \"jd\", \"canon\", \"Meter Station ID\", "
        "\"Site Name\", \"Site Address\", \"Location Code\", \"Date Performed\", \"Performed By\", \"Service\", "
        "\"Test Device\", \"Meter Test Results\", \"CT Test Results\", \"VT Test Results\", "
        "\"Site Scan Test Results\") "
        "SELECT r.\"recordKey\", CASE WHEN st.\"dirty\" = 0 THEN 0 ELSE 1 END, julianday(r.\"endTime\"), ${CANON}, "
        "r.\"meterStationId\", st.\"siteName\", "
        "COALESCE(s.\"siteAddress\", '') || ' ' || COALESCE(s.\"siteAddress2\", '') || ' ' "
        "|| COALESCE(s.\"siteCity\", '') || ' ' || COALESCE(s.\"siteState\", '') || ' ' "
        "|| COALESCE(s.\"siteZipCode\", '') || ' ' || COALESCE(s.\"siteCountry\", ''), "
        "s.\"siteLocationCode\", r.\"endTime\", r.\"insertedBy\", r.\"service\", "
        "r.\"deviceModel\" || ' - ' || r.\"deviceSerial\", "
        "CASE WHEN COALESCE(r.\"meterSequenceResultKey\", 0) <> 0 THEN 'x' ELSE '' END, "
        "CASE WHEN COALESCE(r.\"ctSequenceResultKeyA\", 0) <> 0 OR COALESCE(r.\"ctSequenceResultKeyB\", 0) <> 0 "
        "OR COALESCE(r.\"ctSequenceResultKeyC\", 0) <> 0 THEN 'x' ELSE '' END, "
        "CASE WHEN COALESCE(r.\"vtSequenceResultKeyA\", 0) <> 0 OR COALESCE(r.\"vtSequenceResultKeyB\", 0) <> 0 "
        "OR COALESCE(r.\"vtSequenceResultKeyC\", 0) <> 0 THEN 'x' ELSE '' END, "
        "CASE WHEN EXISTS (SELECT 1 FROM \"SiteScanTestResult\" ss "
        "WHERE ss.\"meterStationSequenceResultKey\" = r.\"recordKey\") THEN 'x' ELSE '' END "
        "FROM \"kelm_ms_item\" i "
        "INNER JOIN \"MeterStationSequenceResult\" r ON r.\"recordKey\" = i.\"rid\" "
        "INNER JOIN \"MeterStation\" st ON st.\"rowid\" = i.\"dep1row\" "
        "INNER JOIN \"Site\" s ON s.\"rowid\" = i.\"dep2row\" "
        "WHERE ${ITEMS} AND r.\"dirty\" = 0 AND s.\"dirty\" = 0");
    // After a station changes, refilling the display row alone is not enough, since a new site
    // name changes "dep2" in the item row as well. kinds() marks this through readByItems: true
    // for the first three tables, which itemFill reads, and false for the site scans, which
    // rowFill alone reads.
    k.watches = {
        {QStringLiteral("MeterStationSequenceResult"),
         resultWatch(k.tag, QStringLiteral("MeterStationSequenceResult"))},
        {QStringLiteral("MeterStation"),
         dependencyWatch(k.tag, 1, QStringLiteral("MeterStation"), QStringLiteral("meterStationId"))},
        {QStringLiteral("Site"), dependencyWatch(k.tag, 2, QStringLiteral("Site"), QStringLiteral("siteName"))},
        // A site scan sets the mark of its result; one removed may clear it.
        {QStringLiteral("SiteScanTestResult"),
         QStringLiteral("SELECT \"item\" FROM \"kelm_ms_item\" WHERE \"rid\" IN (SELECT \"meterStationSequenceResultKey\" "
                        "FROM \"SiteScanTestResult\" WHERE \"rowid\" IN (SELECT \"r\" FROM temp.\"kelm_ls_rowids\"))"),
         QStringLiteral("SELECT i.\"item\" FROM \"kelm_ms_item\" i "
                        "INNER JOIN \"kelm_ms_row\" r ON r.\"meterStationSequenceResultKey\" = i.\"rid\" "
                        "WHERE r.\"Site Scan Test Results\" = 'x' AND NOT EXISTS (SELECT 1 FROM \"SiteScanTestResult\" ss "
                        "WHERE ss.\"meterStationSequenceResultKey\" = r.\"meterStationSequenceResultKey\")")},
    };
    return k;
}

// Lists CT test results with the ratings of the CT's ratio row that matches the tested ratio. The
// CT must exist, though a deleted one only hides the result; the ratio row is optional and its
// columns stay NULL without one.
Kind ctResults()
{
    Kind k;
    k.tag = QStringLiteral("ct");
    k.templateName = QStringLiteral("searchCtSequenceResult.sql");
    k.keyColumn = QStringLiteral("ctSequenceResultKey");
    k.dateColumn = QStringLiteral("Date Performed");
    k.columns = QStringList{"CT Serial", "Date Performed", "Performed By", "Test Device", "Ratio", "Model",
                            "Manufacturer", "Accuracy Class", "Burden Class", "Rating Factor", "Max Test Burden",
                            "Device Model", "Ratio Test", "Demag Test", "No. of Tests"};
    k.searchable = QStringList{"CT Serial", "Performed By", "Test Device", "Ratio", "Manufacturer", "Model",
                               "Accuracy Class", "Burden Class"};
    k.itemColumn = QStringLiteral("sequenceResultId");
    k.sourceTable = QStringLiteral("CtSequenceResult");
    // dep2: the index of the CT's ratio row the result matched, NULL for none.
    k.dependencies = 2;
    // "dep1row" is used as "ctKey", which again takes recordKey to be the rowid. With matching
    // ratio rows at indexes 2 and 5, "dep2" becomes 2; with none, or with no CT, MIN over nothing
    // gives NULL. No single ratio row is recorded, so "dep2row" is a constant NULL.
    k.itemFill = QStringLiteral(
                     "INSERT INTO \"kelm_ct_item\" (\"item\", \"rid\", \"dep1\", \"dep1row\", \"dep2\", \"dep2row\") "
                     "SELECT a.\"item\", a.\"rid\", a.\"dep1\", a.\"dep1row\", "
                     "(SELECT MIN(q.\"ctRatioIndex\") FROM \"CtRatio\" q WHERE q.\"ctKey\" = a.\"dep1row\" "
                     "AND q.\"priNoml\" = a.\"pri\" AND q.\"secNoml\" = a.\"sec\"), NULL "
                     "FROM (SELECT t.\"sequenceResultId\" AS \"item\", t.\"recordKey\" AS \"rid\", "
                     "t.\"ctSerial\" AS \"dep1\", %1 AS \"dep1row\", t.\"ctPriNoml\" AS \"pri\", "
                     "t.\"ctSecNoml\" AS \"sec\" "
                     "FROM \"CtSequenceResult\" t "
                     "INNER JOIN (SELECT \"recordKey\", MAX(\"insertedDateTime\") AS \"latestTime\" "
                     "FROM \"CtSequenceResult\" WHERE ${ITEMS} GROUP BY \"sequenceResultId\") k "
                     "ON t.\"recordKey\" = k.\"recordKey\") a")
                     .arg(latestRowOf(QStringLiteral("Ct"), QStringLiteral("ctSerial"), QStringLiteral("t.\"ctSerial\"")));
    // The join works out the smallest matching ratio index again instead of reading "dep2", so the
    // rule here and in itemFill has to change together. Several ratio rows sharing that index give
    // the result one display row each. Nominal values 400.0 and 5.0 are shown as '400:5'; a NULL
    // on either side makes the whole text NULL. "No. of Tests" is more than a display value, as
    // the CtTestResult watch compares it with a fresh count.
    k.rowFill = QStringLiteral(
        "INSERT INTO ${ROWS} (\"ctSequenceResultKey\", \"hidden\", \"jd\", \"canon\", \"CT Serial\", "
        "\"Date Performed\", \"Performed By\", \"Test Device\", \"Ratio\", \"Model\", \"Manufacturer\", "
        "\"Accuracy Class\", \"Burden Class\", \"Rating Factor\", \"Max Test Burden\", \"Device Model\", "
        "\"Ratio Test\", \"Demag Test\", \"No. of Tests\") "
        "SELECT r.\"recordKey\", CASE WHEN c.\"dirty\" = 0 THEN 0 ELSE 1 END, julianday(r.\"endTime\"), ${CANON}, "
        "r.\"ctSerial\", r.\"endTime\", r.\"insertedBy\", r.\"deviceModel\" || ' - ' || r.\"deviceSerial\", "
        "CAST(r.\"ctPriNoml\" AS INTEGER) || ':' || CAST(r.\"ctSecNoml\" AS INTEGER), c.\"ctModel\", "
        "c.\"ctManufacturer\", q.\"accClass\", q.\"burdenClass\", q.\"ratingFactor\", q.\"maxTestBurden\", "
        "r.\"deviceModel\", "
        "CASE WHEN EXISTS (SELECT 1 FROM \"CtTestResult\" t WHERE t.\"ctSequenceResultKey\" = r.\"recordKey\" "
        "AND t.\"testType\" IN ('CtRatioAndBurden', 'Ombrel3RatioAndBurden')) THEN 'x' ELSE '' END, "
        "CASE WHEN EXISTS (SELECT 1 FROM \"CtTestResult\" t WHERE t.\"ctSequenceResultKey\" = r.\"recordKey\" "
        "AND t.\"testType\" IN ('CtDemagnetization', 'Ombrel3Demagnetization')) THEN 'x' ELSE '' END, "
        "(SELECT COUNT(1) FROM \"CtTestResult\" t WHERE t.\"ctSequenceResultKey\" = r.\"recordKey\") "
        "FROM \"kelm_ct_item\" i "
        "INNER JOIN \"CtSequenceResult\" r ON r.\"recordKey\" = i.\"rid\" "
        "INNER JOIN \"Ct\" c ON c.\"rowid\" = i.\"dep1row\" "
        "LEFT JOIN \"CtRatio\" q ON q.\"ctKey\" = c.\"recordKey\" "
        "AND q.\"ctRatioIndex\" = (SELECT MIN(q2.\"ctRatioIndex\") FROM \"CtRatio\" q2 "
        "WHERE q2.\"ctKey\" = c.\"recordKey\" AND q2.\"priNoml\" = r.\"ctPriNoml\" AND q2.\"secNoml\" = r.\"ctSecNoml\") "
        "WHERE ${ITEMS} AND r.\"dirty\" = 0");
    // The CtRatio check skips results with a NULL "dep2", which have no ratio row to lose; a newly
    // stored match reaches them through the first query. It also skips deleted results: rowFill
    // writes no rows for them, so a count of 1 against 0 would have them redone at each check. For
    // tests, a stored count of 3 with two tests left selects the result, and a test moved to
    // another result shows the same way on the one it left.
    k.watches = {
        {QStringLiteral("CtSequenceResult"), resultWatch(k.tag, QStringLiteral("CtSequenceResult"))},
        {QStringLiteral("Ct"), dependencyWatch(k.tag, 1, QStringLiteral("Ct"), QStringLiteral("ctSerial"))},
        {QStringLiteral("CtRatio"),
         QStringLiteral("SELECT \"item\" FROM \"kelm_ct_item\" WHERE \"dep1row\" IN (SELECT \"ctKey\" FROM \"CtRatio\" "
                        "WHERE \"rowid\" IN (SELECT \"r\" FROM temp.\"kelm_ls_rowids\"))"),
         QStringLiteral("SELECT i.\"item\" FROM \"kelm_ct_item\" i "
                        "INNER JOIN \"CtSequenceResult\" r ON r.\"recordKey\" = i.\"rid\" "
                        "WHERE i.\"dep2\" IS NOT NULL AND r.\"dirty\" = 0 AND (SELECT COUNT(*) FROM \"CtRatio\" q "
                        "WHERE q.\"ctKey\" = i.\"dep1row\" AND q.\"ctRatioIndex\" = i.\"dep2\" "
                        "AND q.\"priNoml\" = r.\"ctPriNoml\" AND q.\"secNoml\" = r.\"ctSecNoml\") "
                        "<> (SELECT COUNT(*) FROM \"kelm_ct_row\" w WHERE w.\"ctSequenceResultKey\" = i.\"rid\")")},
        // Tests now under a result redo it; one removed or moved shows as a
        // count that no longer holds.
        {QStringLiteral("CtTestResult"),
         QStringLiteral("SELECT \"item\" FROM \"kelm_ct_item\" WHERE \"rid\" IN (SELECT \"ctSequenceResultKey\" "
                        "FROM \"CtTestResult\" WHERE \"rowid\" IN (SELECT \"r\" FROM temp.\"kelm_ls_rowids\"))"),
         QStringLiteral("SELECT i.\"item\" FROM \"kelm_ct_item\" i "
                        "INNER JOIN \"kelm_ct_row\" w ON w.\"ctSequenceResultKey\" = i.\"rid\" "
                        "WHERE w.\"No. of Tests\" <> (SELECT COUNT(1) FROM \"CtTestResult\" t "
                        "WHERE t.\"ctSequenceResultKey\" = w.\"ctSequenceResultKey\")")},
    };
    return k;
}

// Lists EVSE results together with the port they were run on. The charger and a port of the
// result's port name must exist, and two ports of that name give two rows. In the AC / DC column,
// LIKE treats the underscore as any one character and by default ignores ASCII case, so a type
// such as 'X_DC' or 'chademo' gives 'DC'; other types, and NULL, give 'AC'.
Kind evseResults()
{
    Kind k;
    k.tag = QStringLiteral("ev");
    k.templateName = QStringLiteral("searchEvseSequenceResult.sql");
    k.keyColumn = QStringLiteral("evseSequenceResultKey");
    k.dateColumn = QStringLiteral("Date Performed");
    k.columns = QStringList{"Charger Serial", "Site Name", "Site Address", "Location Code", "Date Performed",
                            "Performed By", "AC / DC", "Test Device", "Port Name", "Port Type"};
    k.searchable = QStringList{"Charger Serial", "Site Name", "Site Address", "Location Code", "Performed By",
                               "AC / DC", "Test Device", "Port Name", "Port Type"};
    k.itemColumn = QStringLiteral("sequenceResultId");
    k.sourceTable = QStringLiteral("EvseSequenceResult");
    k.dependencies = 2;
    // Works as in siteResults(): the charger's rowid is settled in "a", then its latest revision
    // supplies the site name for "dep2". The LEFT JOIN keeps results of unknown chargers as items,
    // so that a charger stored later is matched through "dep1".
    k.itemFill = QStringLiteral(
                     "INSERT INTO \"kelm_ev_item\" (\"item\", \"rid\", \"dep1\", \"dep1row\", \"dep2\", \"dep2row\") "
                     "SELECT a.\"item\", a.\"rid\", a.\"dep1\", a.\"dep1row\", c.\"siteName\", %2 "
                     "FROM (SELECT t.\"sequenceResultId\" AS \"item\", t.\"recordKey\" AS \"rid\", "
                     "t.\"evseChargerSerial\" AS \"dep1\", %1 AS \"dep1row\" "
                     "FROM \"EvseSequenceResult\" t "
                     "INNER JOIN (SELECT \"recordKey\", MAX(\"insertedDateTime\") AS \"latestTime\" "
                     "FROM \"EvseSequenceResult\" WHERE ${ITEMS} GROUP BY \"sequenceResultId\") k "
                     "ON t.\"recordKey\" = k.\"recordKey\") a "
                     "LEFT JOIN \"EvseCharger\" c ON c.\"rowid\" = a.\"dep1row\"")
                     .arg(latestRowOf(QStringLiteral("EvseCharger"), QStringLiteral("chargerSerial"),
                                      QStringLiteral("t.\"evseChargerSerial\"")),
                          latestRowOf(QStringLiteral("Site"), QStringLiteral("siteName"), QStringLiteral("c.\"siteName\"")));
    // The site's columns stay empty while its latest revision is deleted.
    k.rowFill = QStringLiteral(
        "INSERT INTO ${ROWS} (\"evseSequenceResultKey\", \"hidden\", \"jd\", \"canon\", \"Charger Serial\", "
        "\"Site Name\", \"Site Address\", \"Location Code\", \"Date Performed\", \"Performed By\", \"AC / DC\", "
        "\"Test Device\", \"Port Name\", \"Port Type\") "
        "SELECT r.\"recordKey\", CASE WHEN c.\"dirty\" = 0 THEN 0 ELSE 1 END, julianday(r.\"endTime\"), ${CANON}, "
        "r.\"evseChargerSerial\", c.\"siteName\", "
        "CASE WHEN s.\"dirty\" = 0 THEN COALESCE(s.\"siteAddress\", '') || ' ' || COALESCE(s.\"siteAddress2\", '') || ' ' "
        "|| COALESCE(s.\"siteCity\", '') || ' ' || COALESCE(s.\"siteState\", '') || ' ' "
        "|| COALESCE(s.\"siteZipCode\", '') || ' ' || COALESCE(s.\"siteCountry\", '') END, "
        "CASE WHEN s.\"dirty\" = 0 THEN s.\"siteLocationCode\" END, r.\"endTime\", r.\"insertedBy\", "
        "CASE WHEN p.\"portType\" LIKE '%_DC' OR p.\"portType\" LIKE 'CHAdeMO' THEN 'DC' ELSE 'AC' END, "
        "r.\"deviceModel\" || ' - ' || r.\"deviceSerial\", r.\"evsePortName\", p.\"portType\" "
        "FROM \"kelm_ev_item\" i "
        "INNER JOIN \"EvseSequenceResult\" r ON r.\"recordKey\" = i.\"rid\" "
        "INNER JOIN \"EvseCharger\" c ON c.\"rowid\" = i.\"dep1row\" "
        "INNER JOIN \"EvsePort\" p ON p.\"evseChargerKey\" = c.\"recordKey\" AND p.\"portName\" = r.\"evsePortName\" "
        "LEFT JOIN \"Site\" s ON s.\"rowid\" = i.\"dep2row\" "
        "WHERE ${ITEMS} AND r.\"dirty\" = 0");
    // The port types are compared with IS, because = would never match two NULL types and such
    // rows would be selected again and again. If a charger had two ports of the same name and
    // type, the result has two rows; after one port is removed the counts are 1 and 2, and the
    // result is redone.
    k.watches = {
        {QStringLiteral("EvseSequenceResult"), resultWatch(k.tag, QStringLiteral("EvseSequenceResult"))},
        {QStringLiteral("EvseCharger"),
         dependencyWatch(k.tag, 1, QStringLiteral("EvseCharger"), QStringLiteral("chargerSerial"))},
        {QStringLiteral("Site"), dependencyWatch(k.tag, 2, QStringLiteral("Site"), QStringLiteral("siteName"))},
        // Ports now under a charger redo its results; a listed result whose
        // rows no longer number its ports of that name and type is redone.
        {QStringLiteral("EvsePort"),
         QStringLiteral("SELECT \"item\" FROM \"kelm_ev_item\" WHERE \"dep1row\" IN (SELECT \"evseChargerKey\" "
                        "FROM \"EvsePort\" WHERE \"rowid\" IN (SELECT \"r\" FROM temp.\"kelm_ls_rowids\"))"),
         QStringLiteral("SELECT i.\"item\" FROM \"kelm_ev_item\" i "
                        "INNER JOIN \"kelm_ev_row\" w ON w.\"evseSequenceResultKey\" = i.\"rid\" "
                        "WHERE (SELECT COUNT(*) FROM \"EvsePort\" p WHERE p.\"evseChargerKey\" = i.\"dep1row\" "
                        "AND p.\"portName\" = w.\"Port Name\" AND p.\"portType\" IS w.\"Port Type\") "
                        "<> (SELECT COUNT(*) FROM \"kelm_ev_row\" w2 WHERE w2.\"evseSequenceResultKey\" = w.\"evseSequenceResultKey\" "
                        "AND w2.\"Port Type\" IS w.\"Port Type\")")},
    };
    return k;
}

// Lists VT test results. It differs from ctResults() in what it keeps: a deleted result stays in
// the table as hidden, and one whose VT or ratio is unknown is still listed, with empty strings in
// the columns they would supply.
Kind vtResults()
{
    Kind k;
    k.tag = QStringLiteral("vt");
    k.templateName = QStringLiteral("searchPtSequenceResult.sql");
    k.keyColumn = QStringLiteral("vtSequenceResultKey");
    k.dateColumn = QStringLiteral("Date Performed");
    // "Rating Factor" and "Max Test Burden" are shown for VTs too, but rowFill puts an empty
    // string in both, whatever the ratio row holds.
    k.columns = QStringList{"VT Serial", "Date Performed", "Performed By", "Test Device", "Ratio", "Model",
                            "Manufacturer", "Accuracy Class", "Burden Class", "Rating Factor", "Max Test Burden",
                            "Device Model"};
    k.searchable = QStringList{"VT Serial", "Performed By", "Test Device", "Ratio"};
    k.itemColumn = QStringLiteral("sequenceResultId");
    k.sourceTable = QStringLiteral("VtSequenceResult");
    // dep2: the index of the VT's ratio row the result matched, NULL for none.
    k.dependencies = 2;
    // Chooses the smallest matching VtRatio index as ctResults() does for CTs. When the VT is
    // unknown, "dep1row" is NULL, the comparison with "vtKey" matches nothing and "dep2" is NULL
    // as well.
    k.itemFill = QStringLiteral(
                     "INSERT INTO \"kelm_vt_item\" (\"item\", \"rid\", \"dep1\", \"dep1row\", \"dep2\", \"dep2row\") "
                     "SELECT a.\"item\", a.\"rid\", a.\"dep1\", a.\"dep1row\", "
                     "(SELECT MIN(q.\"vtRatioIndex\") FROM \"VtRatio\" q WHERE q.\"vtKey\" = a.\"dep1row\" "
                     "AND q.\"priNoml\" = a.\"pri\" AND q.\"secNoml\" = a.\"sec\"), NULL "
                     "FROM (SELECT t.\"sequenceResultId\" AS \"item\", t.\"recordKey\" AS \"rid\", "
                     "t.\"vtSerial\" AS \"dep1\", %1 AS \"dep1row\", t.\"vtPriNoml\" AS \"pri\", "
                     "t.\"vtSecNoml\" AS \"sec\" "
                     "FROM \"VtSequenceResult\" t "
                     "INNER JOIN (SELECT \"recordKey\", MAX(\"insertedDateTime\") AS \"latestTime\" "
                     "FROM \"VtSequenceResult\" WHERE ${ITEMS} GROUP BY \"sequenceResultId\") k "
                     "ON t.\"recordKey\" = k.\"recordKey\") a")
                     .arg(latestRowOf(QStringLiteral("Vt"), QStringLiteral("vtSerial"), QStringLiteral("t.\"vtSerial\"")));
    // Deleted results are kept, hidden; the VT and its ratio are optional.
    k.rowFill = QStringLiteral(
        "INSERT INTO ${ROWS} (\"vtSequenceResultKey\", \"hidden\", \"jd\", \"canon\", \"VT Serial\", "
        "\"Date Performed\", \"Performed By\", \"Test Device\", \"Ratio\", \"Model\", \"Manufacturer\", "
        "\"Accuracy Class\", \"Burden Class\", \"Rating Factor\", \"Max Test Burden\", \"Device Model\") "
        "SELECT r.\"recordKey\", CASE WHEN r.\"dirty\" = 0 THEN 0 ELSE 1 END, julianday(r.\"endTime\"), ${CANON}, "
        "r.\"vtSerial\", r.\"endTime\", r.\"insertedBy\", r.\"deviceModel\" || ' - ' || r.\"deviceSerial\", "
        "CAST(r.\"vtPriNoml\" AS INTEGER) || ':' || CAST(r.\"vtSecNoml\" AS INTEGER), "
        "COALESCE(v.\"vtModel\", ''), COALESCE(v.\"vtManufacturer\", ''), COALESCE(q.\"accClass\", ''), "
        "COALESCE(q.\"burdenClass\", ''), '', '', r.\"deviceModel\" "
        "FROM \"kelm_vt_item\" i "
        "INNER JOIN \"VtSequenceResult\" r ON r.\"recordKey\" = i.\"rid\" "
        "LEFT JOIN \"Vt\" v ON v.\"rowid\" = i.\"dep1row\" "
        "LEFT JOIN \"VtRatio\" q ON q.\"vtKey\" = v.\"recordKey\" "
        "AND q.\"vtRatioIndex\" = (SELECT MIN(q2.\"vtRatioIndex\") FROM \"VtRatio\" q2 "
        "WHERE q2.\"vtKey\" = v.\"recordKey\" AND q2.\"priNoml\" = r.\"vtPriNoml\" AND q2.\"secNoml\" = r.\"vtSecNoml\") "
        "WHERE ${ITEMS}");
    // Unlike the CT check, the VtRatio one does not exclude deleted results. rowFill has no
    // "dirty" condition here, so deleted results have display rows too and their counts can be
    // compared.
    k.watches = {
        {QStringLiteral("VtSequenceResult"), resultWatch(k.tag, QStringLiteral("VtSequenceResult"))},
        {QStringLiteral("Vt"), dependencyWatch(k.tag, 1, QStringLiteral("Vt"), QStringLiteral("vtSerial"))},
        // Ratio rows now under a VT redo its results; results whose rows no
        // longer number their matching ratio rows (one went or changed) are
        // redone.
        {QStringLiteral("VtRatio"),
         QStringLiteral("SELECT \"item\" FROM \"kelm_vt_item\" WHERE \"dep1row\" IN (SELECT \"vtKey\" FROM \"VtRatio\" "
                        "WHERE \"rowid\" IN (SELECT \"r\" FROM temp.\"kelm_ls_rowids\"))"),
         QStringLiteral("SELECT i.\"item\" FROM \"kelm_vt_item\" i "
                        "INNER JOIN \"VtSequenceResult\" r ON r.\"recordKey\" = i.\"rid\" "
                        "WHERE i.\"dep2\" IS NOT NULL AND (SELECT COUNT(*) FROM \"VtRatio\" q "
                        "WHERE q.\"vtKey\" = i.\"dep1row\" AND q.\"vtRatioIndex\" = i.\"dep2\" "
                        "AND q.\"priNoml\" = r.\"vtPriNoml\" AND q.\"secNoml\" = r.\"vtSecNoml\") "
                        "<> (SELECT COUNT(*) FROM \"kelm_vt_row\" w WHERE w.\"vtSequenceResultKey\" = i.\"rid\")")},
    };
    return k;
}

// The latest end of the results of the item whose serial is `serial` in
// `table`, counting only results none of whose revisions is deleted. A
// result is the item's when the templates' GROUP BY of its revisions gives
// its serial: the same aggregates over the same revisions in the same
// order (by rowid), so that the bare serial is that of the same revision
// (their first, not their latest). Only the results one of whose revisions
// names the item are grouped.
QString lastTestOf(const QString& table, const QString& serialColumn, const QString& serial)
{
    // The IN list brings in a result as soon as one revision names the item, so the final test on
    // e."s" is what discards those whose group yields another serial. A NULL "dirty" counts as not
    // deleted. With no result left the expression is NULL, which stands for never tested and which
    // the watches compare as such.
    return QStringLiteral("(SELECT MAX(e.\"t\") FROM (SELECT x.%2 AS \"s\", MAX(x.\"endTime\") AS \"t\" FROM %1 x "
                          "WHERE x.\"sequenceResultId\" IN (SELECT y.\"sequenceResultId\" FROM %1 y WHERE y.%2 = %3) "
                          "GROUP BY x.\"sequenceResultId\" HAVING MAX(COALESCE(x.\"dirty\", 0)) = 0) e WHERE e.\"s\" = %3)")
        .arg(q(table), q(serialColumn), serial);
}

// Results written redo the items their rows name (the rows of every
// revision of the result when `wholeResult`); results gone or changed show
// as a stored `column` that no longer equals `value`, an expression of the
// row "w" (w."`idColumn`").
Kind::Watch resultsWatch(const Kind& k, const QString& results, const QString& serialColumn, bool wholeResult,
                         const QString& idColumn, const QString& column, const QString& value)
{
    const QString rowids = QStringLiteral("SELECT \"r\" FROM temp.\"kelm_ls_rowids\"");
    // Going through the whole result matters when a revision moves it. If the stored revisions
    // name meter A and the new one names meter B, the serials of both come back, so A can lose the
    // date and B can gain it.
    const QString written =
        wholeResult ? QStringLiteral("\"sequenceResultId\" IN (SELECT \"sequenceResultId\" FROM %1 WHERE \"rowid\" IN (%2))")
                          .arg(q(results), rowids)
                    : QStringLiteral("\"rowid\" IN (%1)").arg(rowids);
    // IS NOT treats two NULLs as equal, so an item never tested is not picked up on each check.
    // The comparison reads the display table, so it covers listed items. Both queries return
    // serials, which works because a serial is the item key of the browser kinds this is used for.
    // k.table() reads the tag, so `k` must have it set before this call.
    return {results, QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(q(serialColumn), q(results), written),
            QStringLiteral("SELECT w.%1 FROM %2 w WHERE w.%3 IS NOT %4").arg(q(idColumn), q(k.table("row")), q(column), value)};
}

// The browser's last tests (lastTestOf()): a revision written redoes the
// items of every revision of its result. One gone or changed may have
// taken its result from an item no revision names now: that shows as a
// stored `column` that no longer is the item's (w."`idColumn`") last test,
// every item's read in one pass over the results, grouped as the
// templates group them.
Kind::Watch lastTestsWatch(const Kind& k, const QString& results, const QString& serialColumn, const QString& idColumn,
                           const QString& column)
{
    // Called for the table name and the query on written rows. The empty value leaves the text of
    // `removed` incomplete, so the assignment that follows must stay.
    Kind::Watch watch = resultsWatch(k, results, serialColumn, true, idColumn, column, QString());
    // The LEFT JOIN keeps an item whose results have all gone: its stored date is compared with
    // NULL and the item is selected. The inner grouping and its HAVING have to stay the same as in
    // lastTestOf(), because any difference would select items whose stored date is what rowFill
    // keeps writing.
    watch.removed = QStringLiteral("SELECT w.%1 FROM %2 w LEFT JOIN (SELECT \"s\", MAX(\"t\") AS \"t\" FROM "
                                   "(SELECT %4 AS \"s\", MAX(\"endTime\") AS \"t\" FROM %3 GROUP BY \"sequenceResultId\" "
                                   "HAVING MAX(COALESCE(\"dirty\", 0)) = 0) GROUP BY \"s\") l ON l.\"s\" = w.%1 "
                                   "WHERE w.%5 IS NOT l.\"t\"")
                        .arg(q(idColumn), q(k.table("row")), q(results), q(serialColumn), q(column));
    return watch;
}

void setStreamDated(Kind& k, const QString& column, const QString& table, const QString& dateColumn)
{
    // `dateColumn` has to be the column that the shown value takes its maximum from. That is
    // "endTime" for the meters and meter stations, and "insertedDateTime" for the chargers.
    k.streamDated = column;
    k.streamDatedTable = table;
    k.streamDatedColumn = dateColumn;
}

// A streamed row finds each dependency's latest revision from "m", where
// the search tables keep it in i."dep<n>row".
void streamDependencies(Kind& k, const QVector<QPair<QString, QString>>& tables, const QStringList& columns)
{
    // This is a plain text replacement, so the joins must spell the reference exactly as
    // i."dep1row". For a site, that text turns into a subselect for the newest "Site" row whose
    // "siteName" equals m."siteName". The list order sets the number and has to match the one
    // given to itemsWithDependencies(). Call this after browserItems(), which sets streamJoins.
    for (int d = 0; d < tables.size(); ++d)
        k.streamJoins.replace(QStringLiteral("i.\"dep%1row\"").arg(d + 1),
                              latestRowOf(tables.at(d).first, tables.at(d).second,
                                          QStringLiteral("m.") + q(columns.at(d))));
}

// Items of the browser: the latest revision of each, listed only when it is
// not deleted. `rowCols` are the shown columns, `rowValues` their values
// over the latest revision "m" of the items "i".
Kind browserItems(const QString& tag, const QString& templateName, const QString& alias, const QString& source,
                  const QString& serialColumn, const QStringList& columns, const QStringList& searchable,
                  const QString& values, const QString& joins, const QString& jd)
{
    // Sets up what the browser kinds have in common. Callers then adjust the returned kind: those
    // with dependencies replace itemFill, and transformerItems() replaces rowFill too. Helpers
    // that call k.table() work from here on, since the tag comes first.
    Kind k;
    k.tag = tag;
    k.templateName = templateName;
    k.keyColumn = QStringLiteral("recordKey");
    k.columns = columns;
    k.searchable = searchable;
    k.itemColumn = serialColumn;
    k.sourceTable = source;
    k.dependencies = 0;
    k.markers = false;
    k.escape = true;
    k.alias = alias;
    // Takes the first shown column, so `columns` must not be empty. As it is set here, kinds()
    // does not fall back to the date column for these kinds.
    k.rankColumn = columns.first();
    // The MAX in the inner select is not passed on, but it is what ties "recordKey" to the newest
    // revision of each serial. Deleted revisions take part, so an item whose newest revision is
    // deleted does not fall back to an older one.
    k.itemFill = QStringLiteral("INSERT INTO %1 (\"item\", \"rid\") SELECT \"s\", \"r\" FROM (SELECT %2 AS \"s\", "
                                "\"recordKey\" AS \"r\", MAX(\"insertedDateTime\") FROM %3 WHERE ${ITEMS} GROUP BY %2)")
                     .arg(q(k.table("item")), q(serialColumn), q(source));
    QStringList names;
    for (const QString& c : columns)
        names << q(c);
    // A bare "insertedDateTime" is used as a condition: text such as '2024-03-05 10:20:30.000'
    // counts as 2024 and passes, while NULL or an empty string does not. A deleted latest revision
    // gets no display row but keeps its item row, whose "rid" the watch needs. "hidden" and
    // "canon" are constants, as deleted items are not written and "jd" comes from the save time in
    // the kinds that keep this text.
    k.rowFill = QStringLiteral("INSERT INTO ${ROWS} (\"recordKey\", \"hidden\", \"jd\", \"canon\", %1) "
                               "SELECT m.\"recordKey\", 0, %2, 1, %3 FROM %4 i INNER JOIN %5 m ON m.\"recordKey\" = i.\"rid\" "
                               "%6 WHERE ${ITEMS} AND m.\"insertedDateTime\" AND m.\"dirty\" = 0")
                    .arg(names.join(QStringLiteral(", ")), jd, values, q(k.table("item")), q(source), joins);
    // The pieces must line up one to one with `columns`, so a value holding a comma needs it
    // inside parentheses or quotes. The joins are stored as given, still naming i."dep<n>row";
    // streamDependencies() rewrites them where there are any.
    k.streamValues = expressionsOf(values);
    k.streamJoins = joins;
    // For source "Meter" and serial column "meterSerial", the name is the local index prefix
    // followed by Meter_meterSerial.
    k.streamIndex = SearchTableNames::localIndexPrefix() + source + QLatin1Char('_') + serialColumn;
    k.streamDate = jd;
    // A revision written, or the latest one changed or gone.
    k.watches = {
        {source, QStringLiteral("SELECT %1 FROM %2 WHERE \"rowid\" IN (SELECT \"r\" FROM temp.\"kelm_ls_rowids\") "
                                "UNION ALL SELECT \"item\" FROM %3 WHERE \"rid\" IN (SELECT \"r\" FROM temp.\"kelm_ls_rowids\")")
                     .arg(q(serialColumn), q(source), q(k.table("item")))},
    };
    return k;
}

// Lists the meters with the end of their last test. They are dated by the save time of the latest
// revision, not by that test, so "jd" does not move when a result is stored.
Kind meterItems()
{
    // The serial is given as a column of "m", the name browserItems() gives the latest revision,
    // because this expression ends up among the values of its rowFill.
    const QString last = lastTestOf(QStringLiteral("MeterSequenceResult"), QStringLiteral("meterSerial"),
                                     QStringLiteral("m.\"meterSerial\""));
    Kind k = browserItems(
        QStringLiteral("mi"), QStringLiteral("searchMeter.sql"), QStringLiteral("LatestMeters"), QStringLiteral("Meter"),
        QStringLiteral("meterSerial"),
        QStringList{"Meter Serial", "Utility Serial", "Comm. Serial", "Meter Form", "Model", "Manufacturer",
                    "Demand Capable", "Kh / Kt", "TA", "Class", "Acc. Class", "Last Test Date"},
        QStringList{"Meter Serial", "Utility Serial", "Comm. Serial", "Meter Form", "Model", "Manufacturer",
                    "Demand Capable", "Kh / Kt", "TA", "Class", "Acc. Class", "Last Test Date"},
        QStringLiteral("m.\"meterSerial\", m.\"meterUtilitySerial\", m.\"meterComSerial\", "
                       "COALESCE(m.\"meterForm\", '') || COALESCE(m.\"meterBase\", ''), m.\"meterModel\", "
                       "m.\"meterManufacturer\", CASE WHEN m.\"hasDemand\" = '1' THEN 'Yes' ELSE 'No' END, "
                       "m.\"meterKh\" || '/' || m.\"meterKt\", m.\"meterTA\", m.\"meterClass\", m.\"meterAccuracyClass\", %1")
            .arg(last),
        QString(), QStringLiteral("COALESCE(julianday(m.\"insertedDateTime\"), 0)"));
    setStreamDated(k, QStringLiteral("Last Test Date"), QStringLiteral("MeterSequenceResult"), QStringLiteral("endTime"));
    // Describes the one value joined from two columns: 7.2 and 1.8 give '7.2/1.8', and a NULL on
    // either side makes the whole value NULL. The separator and both parts repeat what the value
    // expression above does, so the two must change together.
    k.streamJoined.append({QStringLiteral("Kh / Kt"), QStringLiteral("/"), QStringLiteral("m.\"meterKh\""),
                           QStringLiteral("m.\"meterKt\"")});
    // A revision written may move its result's last test, or the result
    // to another meter.
    k.watches.append(lastTestsWatch(k, QStringLiteral("MeterSequenceResult"), QStringLiteral("meterSerial"),
                                    QStringLiteral("Meter Serial"), QStringLiteral("Last Test Date")));
    return k;
}

// The latest test of the VT whose serial is `serial`: the newest write of
// the results whose latest revision names that VT and is not deleted.
QString vtLastTestOf(const QString& serial)
{
    // The MAX in HAVING has two uses: it ties the bare serial, date and flag to the newest
    // revision, and it rejects a result without a usable date. Unlike lastTestOf(), just that
    // newest revision has to be undeleted. A result first saved for VT A and later revised to VT B
    // is found for both through the IN list, but the last condition keeps it for B alone.
    return QStringLiteral("(SELECT MAX(e.\"t\") FROM (SELECT x.\"vtSerial\" AS \"s\", x.\"insertedDateTime\" AS \"t\" "
                          "FROM \"VtSequenceResult\" x WHERE x.\"sequenceResultId\" IN (SELECT y.\"sequenceResultId\" "
                          "FROM \"VtSequenceResult\" y WHERE y.\"vtSerial\" = %1) GROUP BY x.\"sequenceResultId\" "
                          "HAVING MAX(x.\"insertedDateTime\") AND COALESCE(x.\"dirty\", 0) = 0) e WHERE e.\"s\" = %1)")
        .arg(serial);
}

// The browser's CTs or VTs ("ct"/"vt" is `prefix`): the latest revision
// unless deleted, a row per ratio row at its default ratio index (one
// without a ratio when there is none), "Last Test Date" from `lastTest`
// (an expression of the serial c."<prefix>Serial"). `values` are the shown
// columns over the revision "m" (its last test in m."lastTest") and the
// ratio row "r". dep1: the number of those ratio rows, so that one removed
// shows.
Kind transformerItems(const QString& tag, const QString& templateName, const QString& alias, const QString& prefix,
                      const QStringList& columns, const QString& values, const QString& lastTest)
{
    // Derives the schema names from the prefix. "ct" gives the tables Ct and CtRatio and the
    // columns ctSerial, ctKey, ctRatioIndex and ctDefaultRatioIndex, so a new prefix works only
    // with tables named the same way.
    const QString source = prefix.left(1).toUpper() + prefix.mid(1);
    const QString serial = prefix + QStringLiteral("Serial");
    const QString ratios = q(source + QStringLiteral("Ratio"));
    const QString ratioKey = q(prefix + QStringLiteral("Key"));
    const QString ratioIndex = q(prefix + QStringLiteral("RatioIndex"));
    const QString defaultIndex = q(prefix + QStringLiteral("DefaultRatioIndex"));
    // Values, joins and date are left empty because the two statements built from them are
    // replaced below. What remains in use is the naming, the column lists and the watch on the
    // source table.
    Kind k = browserItems(tag, templateName, alias, source, serial, columns, columns, QString(), QString(), QString());
    k.dependencies = 1;
    // "dep1" is a count here, not a value to look up, so no dependencyWatch() goes with it. It
    // counts the ratio rows of the latest revision at its default index, and is 0 when that index
    // is NULL or has no row. The condition must equal the one in the join of rowFill and in the
    // watch below.
    k.itemFill = QStringLiteral("INSERT INTO %1 (\"item\", \"rid\", \"dep1\") SELECT a.\"s\", a.\"r\", "
                                "(SELECT COUNT(*) FROM %4 q INNER JOIN %3 c ON c.\"recordKey\" = a.\"r\" "
                                "WHERE q.%5 = c.\"recordKey\" AND q.%6 = c.%7) "
                                "FROM (SELECT %2 AS \"s\", \"recordKey\" AS \"r\", MAX(\"insertedDateTime\") FROM %3 "
                                "WHERE ${ITEMS} GROUP BY %2) a")
                     .arg(q(k.table("item")), q(serial), q(source), ratios, ratioKey, ratioIndex, defaultIndex);
    QStringList names;
    for (const QString& c : columns)
        names << q(c);
    // The last test is read five times per row, so it is computed once in the materialized "m".
    // "canon" is 1 when the text survives a round trip through strftime: '2024-03-05 10:20:30.000'
    // does, '2024-03-05' comes back with a time added and gives 0, and NULL gives 0 by the typeof
    // test. "jd" is NULL for an item never tested. The ratio join is formatted on its own first,
    // since it has its own %1 to %4.
    k.rowFill = QStringLiteral("WITH m AS MATERIALIZED (SELECT c.*, %1 AS \"lastTest\" FROM %2 i "
                               "INNER JOIN %3 c ON c.\"recordKey\" = i.\"rid\" "
                               "WHERE ${ITEMS} AND c.\"insertedDateTime\" AND c.\"dirty\" = 0) "
                               "INSERT INTO ${ROWS} (\"recordKey\", \"hidden\", \"jd\", \"canon\", %4) "
                               "SELECT m.\"recordKey\", 0, julianday(m.\"lastTest\"), "
                               "(typeof(m.\"lastTest\") = 'text' AND strftime('%Y-%m-%d %H:%M:%f', m.\"lastTest\") "
                               "IS m.\"lastTest\"), %5 "
                               "FROM m %6")
                    .arg(lastTest, q(k.table("item")), q(source), names.join(QStringLiteral(", ")), values,
                         QStringLiteral("LEFT JOIN %1 r ON r.%2 = m.\"recordKey\" AND r.%3 = m.%4")
                             .arg(ratios, ratioKey, ratioIndex, defaultIndex));
    // Ratio rows now under a listed revision redo it; one removed or moved
    // away shows as a number of default ratio rows that no longer holds.
    k.watches.append({source + QStringLiteral("Ratio"),
                      QStringLiteral("SELECT \"item\" FROM %1 WHERE \"rid\" IN (SELECT %2 FROM %3 "
                                     "WHERE \"rowid\" IN (SELECT \"r\" FROM temp.\"kelm_ls_rowids\"))")
                          .arg(q(k.table("item")), ratioKey, ratios),
                      QStringLiteral("SELECT i.\"item\" FROM %1 i INNER JOIN %2 c ON c.\"recordKey\" = i.\"rid\" "
                                     "WHERE i.\"dep1\" > 0 AND i.\"dep1\" <> (SELECT COUNT(*) FROM %3 q "
                                     "WHERE q.%4 = c.\"recordKey\" AND q.%5 = c.%6)")
                          .arg(q(k.table("item")), q(source), ratios, ratioKey, ratioIndex, defaultIndex)});
    return k;
}

// The ratio column of the browser's CTs and VTs.
QString itemRatio()
{
    // A missing ratio row, or a NULL on either side, makes the concatenation NULL, and COALESCE
    // shows it as empty text. The casts drop the decimals, so 400.0 and 5.0 read '400:5'.
    return QStringLiteral("COALESCE(CAST(r.\"priNoml\" AS INTEGER) || ':' || CAST(r.\"secNoml\" AS INTEGER), '')");
}

// The browser's CTs: dated by their last test, the CTs never tested in
// every range.
Kind ctItems()
{
    // The last test is written over c."ctSerial" and not "m", because it is evaluated inside the
    // select that defines "m", where the revision is called "c".
    Kind k = transformerItems(
        QStringLiteral("ci"), QStringLiteral("searchCt.sql"), QStringLiteral("LatestCts"), QStringLiteral("ct"),
        QStringList{"CT Serial", "Ratio", "Acc. Class", "Burden Class", "Rating Factor", "Model", "Manufacturer",
                    "Last Test Date"},
        QStringLiteral("m.\"ctSerial\", %1, r.\"accClass\", r.\"burdenClass\", r.\"ratingFactor\", m.\"ctModel\", "
                       "m.\"ctManufacturer\", m.\"lastTest\"")
            .arg(itemRatio()),
        lastTestOf(QStringLiteral("CtSequenceResult"), QStringLiteral("ctSerial"), QStringLiteral("c.\"ctSerial\"")));
    // Set after the kind is built, so rankColumn is already the first column, "CT Serial", and
    // kinds() does not change it to this date.
    k.dateColumn = QStringLiteral("Last Test Date");
    k.undatedInRange = true;
    // As for the meters.
    k.watches.append(lastTestsWatch(k, QStringLiteral("CtSequenceResult"), QStringLiteral("ctSerial"),
                                    QStringLiteral("CT Serial"), QStringLiteral("Last Test Date")));
    return k;
}

// The browser's VTs: no date range; the last test is the newest write of
// a current result.
Kind vtItems()
{
    // The shared builder fills "jd" and "canon" from the last test for VTs too, although this kind
    // turns its date range off.
    Kind k = transformerItems(
        QStringLiteral("vi"), QStringLiteral("searchPt.sql"), QStringLiteral("LatestVts"), QStringLiteral("vt"),
        QStringList{"VT Serial", "Ratio", "Acc. Class", "Burden Class", "Model", "Manufacturer", "Last Test Date"},
        QStringLiteral("m.\"vtSerial\", %1, r.\"accClass\", r.\"burdenClass\", m.\"vtModel\", m.\"vtManufacturer\", "
                       "m.\"lastTest\"")
            .arg(itemRatio()),
        vtLastTestOf(QStringLiteral("c.\"vtSerial\"")));
    k.dateRange = false;
    // A revision written may move its result from one VT to another: the
    // VTs of every revision of the results written are redone. One gone or
    // changed shows as a last test that no longer holds.
    k.watches.append(resultsWatch(k, QStringLiteral("VtSequenceResult"), QStringLiteral("vtSerial"), true,
                                  QStringLiteral("VT Serial"), QStringLiteral("Last Test Date"),
                                  vtLastTestOf(QStringLiteral("w.\"VT Serial\""))));
    return k;
}

// The joins of an item's latest revision "m" to the latest revision of its
// site (dependency 1), listed only when that is not deleted.
const QString kLatestSite = QStringLiteral("LEFT JOIN \"Site\" site ON site.\"rowid\" = i.\"dep1row\" "
                                           "AND site.\"dirty\" = 0 AND site.\"insertedDateTime\" ");

// The site's address as the item templates show it: NULL without a site.
const QString kSiteAddress = QStringLiteral(
    "CASE WHEN site.\"siteName\" IS NULL THEN NULL "
    "ELSE COALESCE(site.\"siteAddress\", '') || ' ' || COALESCE(site.\"siteAddress2\", '') || ' ' "
    "|| COALESCE(site.\"siteCity\", '') || ' ' || COALESCE(site.\"siteState\", '') || ' ' "
    "|| COALESCE(site.\"siteZipCode\", '') || ' ' || COALESCE(site.\"siteCountry\", '') END");

// Fills the items of the kind's source table with their latest revision
// and, per dependency, the value of its column in that revision and the
// latest revision of the rows of its table having that value.
QString itemsWithDependencies(const Kind& k, const QVector<QPair<QString, QString>>& tables, const QStringList& columns)
{
    // Each dependency adds two columns, its value and the rowid found for it. Names and values are
    // collected in step, since the INSERT pairs them by position.
    QStringList names{QStringLiteral("\"item\""), QStringLiteral("\"rid\"")};
    QStringList values{QStringLiteral("a.\"s\""), QStringLiteral("a.\"r\"")};
    // `columns` is read at the same index as `tables`, so it needs at least as many entries. For
    // {"Site", "siteName"} at index 0 this adds "dep1", filled from t."siteName", and "dep1row",
    // filled with the newest "Site" row of that name or NULL.
    for (int d = 0; d < tables.size(); ++d) {
        names << QStringLiteral("\"dep%1\", \"dep%1row\"").arg(d + 1);
        values << QStringLiteral("t.") + q(columns.at(d))
                      + QStringLiteral(", ")
                      + latestRowOf(tables.at(d).first, tables.at(d).second, QStringLiteral("t.") + q(columns.at(d)));
    }
    // The inner select settles the newest revision first and "t" is joined on its recordKey, so
    // the dependency values come from that one revision. Both k.itemColumn and k.sourceTable must
    // be set already, which browserItems() does.
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM (SELECT %4 AS \"s\", \"recordKey\" AS \"r\", "
                          "MAX(\"insertedDateTime\") FROM %5 WHERE ${ITEMS} GROUP BY %4) a "
                          "INNER JOIN %5 t ON t.\"recordKey\" = a.\"r\"")
        .arg(q(k.table("item")), names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")),
             q(k.itemColumn), q(k.sourceTable));
}

// Meter sites of the browser: the station's latest revision with its site's
// and meter's latest revisions when those are not deleted, and the latest end
// of its results as the last visit.
Kind meterSiteItems()
{
    const QString last = lastTestOf(QStringLiteral("MeterStationSequenceResult"), QStringLiteral("meterStationId"),
                                     QStringLiteral("m.\"meterStationId\""));
    const QStringList columns{"Station ID", "Meter Serial", "Utility Serial", "Comm. Serial", "Site Name",
                              "Site Address", "Location Code", "Service", "Last Visit", "CT A Serial",
                              "CT B Serial", "CT C Serial", "VT A Serial", "VT B Serial", "VT C Serial", "Customer"};
    // The conditions on a deleted site or meter sit in the ON clauses, so the station stays listed
    // with those columns empty; in the WHERE they would remove it. The trailing space of
    // kLatestSite separates it from the second join. In the address, missing parts leave their
    // separators: with just a city, two spaces come before it and three after.
    Kind k = browserItems(
        QStringLiteral("si"), QStringLiteral("searchMeterStation.sql"), QStringLiteral("LatestMeterStations"),
        QStringLiteral("MeterStation"), QStringLiteral("meterStationId"), columns, columns,
        QStringLiteral("m.\"meterStationId\", mt.\"meterSerial\", mt.\"meterUtilitySerial\", mt.\"meterComSerial\", "
                       "site.\"siteName\", %1, site.\"siteLocationCode\", m.\"stationService\", %2, m.\"ctSerialA\", "
                       "m.\"ctSerialB\", m.\"ctSerialC\", m.\"vtSerialA\", m.\"vtSerialB\", m.\"vtSerialC\", "
                       "m.\"customerName\"")
            .arg(kSiteAddress, last),
        kLatestSite
            + QStringLiteral("LEFT JOIN \"Meter\" mt ON mt.\"rowid\" = i.\"dep2row\" AND mt.\"dirty\" = 0 "
                             "AND mt.\"insertedDateTime\""),
        QStringLiteral("COALESCE(julianday(m.\"insertedDateTime\"), 0)"));
    // Raised from the 0 that browserItems() sets, as the joins above read "dep1row" and "dep2row".
    // Its itemFill writes neither, so it is replaced next.
    k.dependencies = 2;
    // The order gives the numbers: the site is dependency 1 and the meter 2, in the item table, in
    // the joins and in the watches below.
    const QVector<QPair<QString, QString>> dependencies{{QStringLiteral("Site"), QStringLiteral("siteName")},
                                                        {QStringLiteral("Meter"), QStringLiteral("meterSerial")}};
    k.itemFill = itemsWithDependencies(k, dependencies, QStringList{"siteName", "meterSerial"});
    streamDependencies(k, dependencies, QStringList{"siteName", "meterSerial"});
    setStreamDated(k, QStringLiteral("Last Visit"), QStringLiteral("MeterStationSequenceResult"), QStringLiteral("endTime"));
    // No query for removed rows is given, as a deleted site is still found through the rowid in
    // "dep1row". The same holds for the meter and "dep2row" below.
    k.watches.append({QStringLiteral("Site"), dependencyWatch(k.tag, 1, QStringLiteral("Site"), QStringLiteral("siteName")),
                      QString()});
    k.watches.append(
        {QStringLiteral("Meter"), dependencyWatch(k.tag, 2, QStringLiteral("Meter"), QStringLiteral("meterSerial")),
         QString()});
    // A result written moves the last visit of a station, or moves to
    // another station.
    k.watches.append(lastTestsWatch(k, QStringLiteral("MeterStationSequenceResult"), QStringLiteral("meterStationId"),
                                    QStringLiteral("Station ID"), QStringLiteral("Last Visit")));
    return k;
}

// The save time of the newest latest revision, not deleted, of the results
// whose latest revision is of the charger `serial` (the charger template's
// "Latest Test Date").
QString lastChargerTestOf(const QString& serial)
{
    // MAX is the sole aggregate in the group, so the serial and the deleted flag come from the
    // newest revision of each result. The outer conditions then drop a result that has moved to
    // another charger, has no usable save time or is deleted; a NULL flag counts as not deleted.
    // Without any result the value is NULL.
    return QStringLiteral("(SELECT MAX(e.\"t\") FROM (SELECT x.\"evseChargerSerial\" AS \"c\", "
                          "MAX(x.\"insertedDateTime\") AS \"t\", x.\"dirty\" AS \"d\" FROM \"EvseSequenceResult\" x "
                          "WHERE x.\"sequenceResultId\" IN (SELECT y.\"sequenceResultId\" FROM \"EvseSequenceResult\" y "
                          "WHERE y.\"evseChargerSerial\" = %1) GROUP BY x.\"sequenceResultId\") e "
                          "WHERE e.\"c\" = %1 AND e.\"t\" AND COALESCE(e.\"d\", 0) = 0)")
        .arg(serial);
}

// EVSE chargers of the browser: the charger's latest revision with its site's
// latest revision when that is not deleted, its ports and its latest test.
Kind evseChargerItems()
{
    // Used both as the shown and the searchable columns. The nine values below follow this order,
    // and expressionsOf() splits them into the same nine, since the commas of the port count and
    // the address lie inside parentheses.
    const QStringList columns{"Charger Serial", "Model", "Manufacturer", "Customer", "Number of Ports",
                              "Latest Test Date", "Site Name", "Site Address", "Location Code"};
    // Ports belong to one charger revision through "evseChargerKey", so a new revision counts its
    // own ports and not those of the previous one. NULLIF turns a count of 0 into NULL, and the
    // watch on the ports repeats the same expression, so a charger without ports compares as
    // unchanged.
    Kind k = browserItems(
        QStringLiteral("ei"), QStringLiteral("searchEvseCharger.sql"), QStringLiteral("LatestChargers"),
        QStringLiteral("EvseCharger"), QStringLiteral("chargerSerial"), columns, columns,
        QStringLiteral("m.\"chargerSerial\", m.\"chargerModel\", m.\"chargerManufacturer\", m.\"customerName\", "
                       "(SELECT NULLIF(COUNT(1), 0) FROM \"EvsePort\" p WHERE p.\"evseChargerKey\" = m.\"recordKey\"), "
                       "%1, site.\"siteName\", %2, site.\"siteLocationCode\"")
            .arg(lastChargerTestOf(QStringLiteral("m.\"chargerSerial\"")), kSiteAddress),
        kLatestSite, QStringLiteral("COALESCE(julianday(m.\"insertedDateTime\"), 0)"));
    k.dependencies = 1;
    // The site name list is passed here and again to streamDependencies(); both have to name the
    // same table and column, or streamed rows would join another site than stored ones.
    k.itemFill = itemsWithDependencies(k, {{QStringLiteral("Site"), QStringLiteral("siteName")}},
                                       QStringList{"siteName"});
    streamDependencies(k, {{QStringLiteral("Site"), QStringLiteral("siteName")}}, QStringList{"siteName"});
    setStreamDated(k, QStringLiteral("Latest Test Date"), QStringLiteral("EvseSequenceResult"),
                   QStringLiteral("insertedDateTime"));
    k.watches.append({QStringLiteral("Site"), dependencyWatch(k.tag, 1, QStringLiteral("Site"), QStringLiteral("siteName")),
                      QString()});
    // Ports now under a charger's latest revision redo it; one removed or
    // moved shows as a number of ports that no longer holds.
    k.watches.append(
        {QStringLiteral("EvsePort"),
         QStringLiteral("SELECT \"item\" FROM \"kelm_ei_item\" WHERE \"rid\" IN (SELECT \"evseChargerKey\" "
                        "FROM \"EvsePort\" WHERE \"rowid\" IN (SELECT \"r\" FROM temp.\"kelm_ls_rowids\"))"),
         QStringLiteral("SELECT w.\"Charger Serial\" FROM \"kelm_ei_row\" w WHERE w.\"Number of Ports\" IS NOT "
                        "(SELECT NULLIF(COUNT(1), 0) FROM \"EvsePort\" p WHERE p.\"evseChargerKey\" = w.\"recordKey\")")});
    // A result written moves the latest test of the chargers of its
    // revisions; one gone or changed shows as a latest test that no longer
    // holds.
    k.watches.append(resultsWatch(k, QStringLiteral("EvseSequenceResult"), QStringLiteral("evseChargerSerial"), true,
                                  QStringLiteral("Charger Serial"), QStringLiteral("Latest Test Date"),
                                  lastChargerTestOf(QStringLiteral("w.\"Charger Serial\""))));
    return k;
}

} // namespace

// Gives names such as kelm_mr_item and kelm_mr_row for the tag "mr". Several statements above
// spell these names out and tagsRead() searches for the same prefix, so the pattern cannot be
// changed here alone.
QString SearchCatalogue::Kind::table(const char* part) const
{
    return QStringLiteral("kelm_%1_%2").arg(tag, QLatin1String(part));
}

// Names an index after the position of the column, not its title: "Performed By" is at position 2
// in the meter results, which gives kelm_mr_row_2a. An unknown column returns an empty string,
// which callers have to check for.
QString SearchCatalogue::Kind::sortIndex(const QString& column) const
{
    const int i = columns.indexOf(column);
    if (i < 0)
        return QString();
    return QStringLiteral("kelm_%1_row_%2a").arg(tag).arg(i);
}

// Returns one shared list that is built at the first call and not changed after it, so pointers
// and references into it stay valid. The builders read the string constants defined above in this
// namespace, so that first call must not come before those are initialised.
const QVector<SearchCatalogue::Kind>& SearchCatalogue::kinds()
{
    static const QVector<Kind> all = [] {
        // A date written as the program writes it: its text sorts as its day.
        const QString canon = QStringLiteral("(typeof(r.\"endTime\") = 'text' AND "
                                             "strftime('%Y-%m-%d %H:%M:%f', r.\"endTime\") IS r.\"endTime\")");
        // The lookups go through the kinds in this order, so it is the order of the tags from
        // tagsRead(), and the first of two equal templates would win in kindForTemplate().
        QVector<Kind> kinds{meterResults(), siteResults(), ctResults(), vtResults(), evseResults(), meterItems(),
                            ctItems(), vtItems(), meterSiteItems(), evseChargerItems()};
        for (Kind& k : kinds) {
            // The condition reads r."endTime", so a rowFill that uses ${CANON} must name its
            // result revision "r", as the five result kinds do. The browser kinds have no such
            // placeholder and are left as they are.
            k.rowFill.replace(QStringLiteral("${CANON}"), canon);
            // Applies to the result kinds, which leave rankColumn empty and so rank by "Date
            // Performed".
            if (k.rankColumn.isEmpty())
                k.rankColumn = k.dateColumn;
            // True when itemFill mentions the table, so that a change in it can alter item rows
            // and not just display rows. This is a substring test without regard to case: "Meter"
            // is also found within "MeterStation", so it can answer true too often but does not
            // miss a table that is named.
            for (Kind::Watch& w : k.watches)
                w.readByItems = k.itemFill.contains(w.table, Qt::CaseInsensitive);
        }
        return kinds;
    }();
    return all;
}

// Finds the kind whose template has exactly this text; one changed space is enough to get nullptr.
// The pointer returned refers to the list of kinds() and must not be deleted.
const SearchCatalogue::Kind* SearchCatalogue::kindForTemplate(const QString& text)
{
    // Filled in the order of kinds(), so that an index found here is valid there. The templates
    // are read once, at the first call, and later changes to them are not noticed.
    static const QVector<QString> texts = [] {
        QVector<QString> t;
        for (const Kind& k : kinds())
            t << SqlScripts::read(SqlScripts::dbTableFolder() + k.templateName);
        return t;
    }();
    for (int i = 0; i < texts.size(); ++i) {
        // A template read as empty is skipped, so an empty `text` cannot match a kind by accident.
        if (!texts.at(i).isEmpty() && texts.at(i) == text)
            return &kinds().at(i);
    }
    return nullptr;
}

// Tells which kinds' search tables the statements mention. Each tag is returned at most once, in
// catalogue order, whatever the order of the statements.
QStringList SearchCatalogue::tagsRead(const QStringList& statements)
{
    QStringList tags;
    for (const Kind& k : kinds()) {
        // The closing underscore keeps a tag from matching a longer one that begins with the same
        // letters.
        const QString prefix = QStringLiteral("kelm_%1_").arg(k.tag);
        for (const QString& s : statements) {
            if (s.contains(prefix)) {
                tags << k.tag;
                // One statement is enough for this kind; without the break a tag would be added
                // again for each further match.
                break;
            }
        }
    }
    return tags;
}

// Tells whether at least one kind has a watch on this source table. The comparison is
// case-sensitive, so the name has to be spelled as in the watches, and the set is built once to
// keep repeated calls to a hash lookup.
bool SearchCatalogue::watched(const char* table)
{
    static const QSet<QByteArray> names = [] {
        QSet<QByteArray> n;
        for (const Kind& k : kinds()) {
            for (const Kind::Watch& w : k.watches)
                n.insert(w.table.toUtf8());
        }
        return n;
    }();
    // fromRawData() wraps the characters without copying them, which is enough because the array
    // does not outlive this lookup. The name must be zero-terminated; qstrlen() gives 0 for a null
    // pointer, which then looks up an empty name.
    return names.contains(QByteArray::fromRawData(table, int(qstrlen(table))));
}

// Returns the source tables of the watches without duplicates; "Site", for one, is watched by
// several kinds but listed once.
QStringList SearchCatalogue::countedTables()
{
    QSet<QString> tables;
    for (const Kind& k : kinds()) {
        for (const Kind::Watch& w : k.watches)
            tables.insert(w.table);
    }
    QStringList sorted = tables.values();
    // A QSet has no dependable order, so sorting is what makes the list come out the same from one
    // call or run to the next.
    sorted.sort();
    return sorted;
}
