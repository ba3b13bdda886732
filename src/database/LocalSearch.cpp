#include "database/LocalSearch.h"

#include "database/DatabaseHandle.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QVariant>

#include <sqlite3.h>

#include <atomic>
#include <limits>
#include <memory>

namespace {

using Kind = LocalSearch::Kind;

// Rows above which a page walks the sort index instead of sorting the
// matching rows, and above which a count no longer goes through the links.
int kWalkAbove = 10000;
int kLinkCountUpTo = 150000;
// Texts in one pack of the dictionary.
int kPackSize = 4096;

QString q(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// A name of the search file's schema. The statements that read and write
// the tables name them alone: the main file has none of the names once the
// tables of the earlier layout there are gone.
QString inSearch(const QString& name)
{
    return q(LocalSearch::schema()) + QLatin1Char('.') + q(name);
}

const QString kMain = QStringLiteral("main");

// The latest revision's rowid of the rows of `table` whose `column` equals `value`.
QString latestRowOf(const QString& table, const QString& column, const QString& value)
{
    return QStringLiteral("(SELECT \"r\" FROM (SELECT x.\"rowid\" AS \"r\", MAX(x.\"insertedDateTime\") FROM %1 x "
                          "WHERE x.%2 = %3))")
        .arg(q(table), q(column), value);
}

// Items whose latest result is one of the rowids, and the items of the rows
// now stored under them.
QString resultWatch(const QString& tag, const QString& table)
{
    return QStringLiteral("SELECT \"item\" FROM \"kelm_%1_item\" WHERE \"rid\" IN (SELECT \"r\" FROM temp.\"kelm_ls_rowids\") "
                          "UNION ALL SELECT \"sequenceResultId\" FROM %2 WHERE \"rowid\" IN (SELECT \"r\" FROM temp.\"kelm_ls_rowids\")")
        .arg(tag, q(table));
}

// Items computed from one of the rowids of `table`, or from the item a row
// now stored under one of them belongs to.
QString dependencyWatch(const QString& tag, int dependency, const QString& table, const QString& column)
{
    return QStringLiteral("SELECT \"item\" FROM \"kelm_%1_item\" WHERE \"dep%2row\" IN (SELECT \"r\" FROM temp.\"kelm_ls_rowids\") "
                          "UNION ALL SELECT \"item\" FROM \"kelm_%1_item\" WHERE \"dep%2\" IN "
                          "(SELECT %4 FROM %3 WHERE \"rowid\" IN (SELECT \"r\" FROM temp.\"kelm_ls_rowids\"))")
        .arg(tag)
        .arg(dependency)
        .arg(q(table), q(column));
}

Kind meterResults()
{
    Kind k;
    k.tag = QStringLiteral("mr");
    k.templateName = QStringLiteral("searchMeterSequenceResult.sql");
    k.keyColumn = QStringLiteral("meterSequenceResultKey");
    k.dateColumn = QStringLiteral("Date Performed");
    k.columns = QStringList{"Meter Serial", "Date Performed", "Performed By", "Service", "Test Device",
                            "Tolerance", "Average Error", "Pass / Fail"};
    k.searchable = QStringList{"Meter Serial", "Performed By", "Service", "Test Device",
                               "Tolerance", "Average Error", "Pass / Fail"};
    k.itemColumn = QStringLiteral("sequenceResultId");
    k.sourceTable = QStringLiteral("MeterSequenceResult");
    k.dependencies = 1;
    k.itemFill = QStringLiteral(
                     "INSERT INTO \"kelm_mr_item\" (\"item\", \"rid\", \"dep1\", \"dep1row\") "
                     "SELECT t.\"sequenceResultId\", t.\"recordKey\", t.\"meterSerial\", %1 "
                     "FROM \"MeterSequenceResult\" t "
                     "INNER JOIN (SELECT \"recordKey\", MAX(\"insertedDateTime\") AS \"latestTime\" "
                     "FROM \"MeterSequenceResult\" WHERE ${ITEMS} GROUP BY \"sequenceResultId\") k "
                     "ON t.\"recordKey\" = k.\"recordKey\"")
                     .arg(latestRowOf(QStringLiteral("Meter"), QStringLiteral("meterSerial"),
                                      QStringLiteral("t.\"meterSerial\"")));
    k.rowFill = QStringLiteral(
        "INSERT INTO \"kelm_mr_row\" (\"meterSequenceResultKey\", \"hidden\", \"jd\", \"canon\", \"Meter Serial\", "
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
    k.watches = {
        {QStringLiteral("MeterSequenceResult"), resultWatch(k.tag, QStringLiteral("MeterSequenceResult"))},
        {QStringLiteral("Meter"),
         dependencyWatch(k.tag, 1, QStringLiteral("Meter"), QStringLiteral("meterSerial"))},
    };
    return k;
}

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
    k.rowFill = QStringLiteral(
        "INSERT INTO \"kelm_ms_row\" (\"meterStationSequenceResultKey\", \"hidden\", \"jd\", \"canon\", \"Meter Station ID\", "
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
    k.rowFill = QStringLiteral(
        "INSERT INTO \"kelm_ct_row\" (\"ctSequenceResultKey\", \"hidden\", \"jd\", \"canon\", \"CT Serial\", "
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
        "INSERT INTO \"kelm_ev_row\" (\"evseSequenceResultKey\", \"hidden\", \"jd\", \"canon\", \"Charger Serial\", "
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

Kind vtResults()
{
    Kind k;
    k.tag = QStringLiteral("vt");
    k.templateName = QStringLiteral("searchPtSequenceResult.sql");
    k.keyColumn = QStringLiteral("vtSequenceResultKey");
    k.dateColumn = QStringLiteral("Date Performed");
    k.columns = QStringList{"VT Serial", "Date Performed", "Performed By", "Test Device", "Ratio", "Model",
                            "Manufacturer", "Accuracy Class", "Burden Class", "Rating Factor", "Max Test Burden",
                            "Device Model"};
    k.searchable = QStringList{"VT Serial", "Performed By", "Test Device", "Ratio"};
    k.itemColumn = QStringLiteral("sequenceResultId");
    k.sourceTable = QStringLiteral("VtSequenceResult");
    // dep2: the index of the VT's ratio row the result matched, NULL for none.
    k.dependencies = 2;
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
        "INSERT INTO \"kelm_vt_row\" (\"vtSequenceResultKey\", \"hidden\", \"jd\", \"canon\", \"VT Serial\", "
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
// `table`, counting only results none of whose revisions is deleted.
QString lastTestOf(const QString& table, const QString& serialColumn, const QString& serial)
{
    return QStringLiteral("(SELECT MAX(e.\"t\") FROM (SELECT MAX(x.\"endTime\") AS \"t\" FROM %1 x WHERE x.%2 = %3 "
                          "GROUP BY x.\"sequenceResultId\" HAVING MAX(COALESCE(x.\"dirty\", 0)) = 0) e)")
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
    const QString written =
        wholeResult ? QStringLiteral("\"sequenceResultId\" IN (SELECT \"sequenceResultId\" FROM %1 WHERE \"rowid\" IN (%2))")
                          .arg(q(results), rowids)
                    : QStringLiteral("\"rowid\" IN (%1)").arg(rowids);
    return {results, QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(q(serialColumn), q(results), written),
            QStringLiteral("SELECT w.%1 FROM %2 w WHERE w.%3 IS NOT %4").arg(q(idColumn), q(k.table("row")), q(column), value)};
}

// Items of the browser: the latest revision of each, listed only when it is
// not deleted. `rowCols` are the shown columns, `rowValues` their values
// over the latest revision "m" of the items "i".
Kind browserItems(const QString& tag, const QString& templateName, const QString& alias, const QString& source,
                  const QString& serialColumn, const QStringList& columns, const QStringList& searchable,
                  const QString& values, const QString& joins, const QString& jd)
{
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
    k.rankColumn = columns.first();
    k.itemFill = QStringLiteral("INSERT INTO %1 (\"item\", \"rid\") SELECT \"s\", \"r\" FROM (SELECT %2 AS \"s\", "
                                "\"recordKey\" AS \"r\", MAX(\"insertedDateTime\") FROM %3 WHERE ${ITEMS} GROUP BY %2)")
                     .arg(q(k.table("item")), q(serialColumn), q(source));
    QStringList names;
    for (const QString& c : columns)
        names << q(c);
    k.rowFill = QStringLiteral("INSERT INTO %1 (\"recordKey\", \"hidden\", \"jd\", \"canon\", %2) "
                               "SELECT m.\"recordKey\", 0, %3, 1, %4 FROM %5 i INNER JOIN %6 m ON m.\"recordKey\" = i.\"rid\" "
                               "%7 WHERE ${ITEMS} AND m.\"insertedDateTime\" AND m.\"dirty\" = 0")
                    .arg(q(k.table("row")), names.join(QStringLiteral(", ")), jd, values, q(k.table("item")), q(source),
                         joins);
    // A revision written, or the latest one changed or gone.
    k.watches = {
        {source, QStringLiteral("SELECT %1 FROM %2 WHERE \"rowid\" IN (SELECT \"r\" FROM temp.\"kelm_ls_rowids\") "
                                "UNION ALL SELECT \"item\" FROM %3 WHERE \"rid\" IN (SELECT \"r\" FROM temp.\"kelm_ls_rowids\")")
                     .arg(q(serialColumn), q(source), q(k.table("item")))},
    };
    return k;
}

Kind meterItems()
{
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
    // A result written moves its meter's last test; one gone or changed
    // shows as a last test that no longer holds.
    k.watches.append(resultsWatch(k, QStringLiteral("MeterSequenceResult"), QStringLiteral("meterSerial"), false,
                                  QStringLiteral("Meter Serial"), QStringLiteral("Last Test Date"),
                                  lastTestOf(QStringLiteral("MeterSequenceResult"), QStringLiteral("meterSerial"),
                                             QStringLiteral("w.\"Meter Serial\""))));
    return k;
}

// The latest test of the VT whose serial is `serial`: the newest write of
// the results whose latest revision names that VT and is not deleted.
QString vtLastTestOf(const QString& serial)
{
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
    const QString source = prefix.left(1).toUpper() + prefix.mid(1);
    const QString serial = prefix + QStringLiteral("Serial");
    const QString ratios = q(source + QStringLiteral("Ratio"));
    const QString ratioKey = q(prefix + QStringLiteral("Key"));
    const QString ratioIndex = q(prefix + QStringLiteral("RatioIndex"));
    const QString defaultIndex = q(prefix + QStringLiteral("DefaultRatioIndex"));
    Kind k = browserItems(tag, templateName, alias, source, serial, columns, columns, QString(), QString(), QString());
    k.dependencies = 1;
    k.itemFill = QStringLiteral("INSERT INTO %1 (\"item\", \"rid\", \"dep1\") SELECT a.\"s\", a.\"r\", "
                                "(SELECT COUNT(*) FROM %4 q INNER JOIN %3 c ON c.\"recordKey\" = a.\"r\" "
                                "WHERE q.%5 = c.\"recordKey\" AND q.%6 = c.%7) "
                                "FROM (SELECT %2 AS \"s\", \"recordKey\" AS \"r\", MAX(\"insertedDateTime\") FROM %3 "
                                "WHERE ${ITEMS} GROUP BY %2) a")
                     .arg(q(k.table("item")), q(serial), q(source), ratios, ratioKey, ratioIndex, defaultIndex);
    QStringList names;
    for (const QString& c : columns)
        names << q(c);
    k.rowFill = QStringLiteral("WITH m AS MATERIALIZED (SELECT c.*, %1 AS \"lastTest\" FROM %2 i "
                               "INNER JOIN %3 c ON c.\"recordKey\" = i.\"rid\" "
                               "WHERE ${ITEMS} AND c.\"insertedDateTime\" AND c.\"dirty\" = 0) "
                               "INSERT INTO %4 (\"recordKey\", \"hidden\", \"jd\", \"canon\", %5) "
                               "SELECT m.\"recordKey\", 0, julianday(m.\"lastTest\"), "
                               "(typeof(m.\"lastTest\") = 'text' AND strftime('%Y-%m-%d %H:%M:%f', m.\"lastTest\") "
                               "IS m.\"lastTest\"), %6 "
                               "FROM m %7")
                    .arg(lastTest, q(k.table("item")), q(source), q(k.table("row")), names.join(QStringLiteral(", ")),
                         values,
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
    return QStringLiteral("COALESCE(CAST(r.\"priNoml\" AS INTEGER) || ':' || CAST(r.\"secNoml\" AS INTEGER), '')");
}

// The browser's CTs: dated by their last test, the CTs never tested in
// every range.
Kind ctItems()
{
    Kind k = transformerItems(
        QStringLiteral("ci"), QStringLiteral("searchCt.sql"), QStringLiteral("LatestCts"), QStringLiteral("ct"),
        QStringList{"CT Serial", "Ratio", "Acc. Class", "Burden Class", "Rating Factor", "Model", "Manufacturer",
                    "Last Test Date"},
        QStringLiteral("m.\"ctSerial\", %1, r.\"accClass\", r.\"burdenClass\", r.\"ratingFactor\", m.\"ctModel\", "
                       "m.\"ctManufacturer\", m.\"lastTest\"")
            .arg(itemRatio()),
        lastTestOf(QStringLiteral("CtSequenceResult"), QStringLiteral("ctSerial"), QStringLiteral("c.\"ctSerial\"")));
    k.dateColumn = QStringLiteral("Last Test Date");
    k.undatedInRange = true;
    // As for the meters: a result written moves its CT's last test; one
    // gone or changed shows as a last test that no longer holds.
    k.watches.append(resultsWatch(k, QStringLiteral("CtSequenceResult"), QStringLiteral("ctSerial"), false,
                                  QStringLiteral("CT Serial"), QStringLiteral("Last Test Date"),
                                  lastTestOf(QStringLiteral("CtSequenceResult"), QStringLiteral("ctSerial"),
                                             QStringLiteral("w.\"CT Serial\""))));
    return k;
}

// The browser's VTs: no date range; the last test is the newest write of
// a current result.
Kind vtItems()
{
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
    QStringList names{QStringLiteral("\"item\""), QStringLiteral("\"rid\"")};
    QStringList values{QStringLiteral("a.\"s\""), QStringLiteral("a.\"r\"")};
    for (int d = 0; d < tables.size(); ++d) {
        names << QStringLiteral("\"dep%1\", \"dep%1row\"").arg(d + 1);
        values << QStringLiteral("t.") + q(columns.at(d))
                      + QStringLiteral(", ")
                      + latestRowOf(tables.at(d).first, tables.at(d).second, QStringLiteral("t.") + q(columns.at(d)));
    }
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
    k.dependencies = 2;
    k.itemFill = itemsWithDependencies(
        k, {{QStringLiteral("Site"), QStringLiteral("siteName")}, {QStringLiteral("Meter"), QStringLiteral("meterSerial")}},
        QStringList{"siteName", "meterSerial"});
    k.watches.append({QStringLiteral("Site"), dependencyWatch(k.tag, 1, QStringLiteral("Site"), QStringLiteral("siteName")),
                      QString()});
    k.watches.append(
        {QStringLiteral("Meter"), dependencyWatch(k.tag, 2, QStringLiteral("Meter"), QStringLiteral("meterSerial")),
         QString()});
    // A result written moves the last visit of the stations of its
    // revisions; one gone or changed shows as a last visit that no longer
    // holds.
    k.watches.append(resultsWatch(k, QStringLiteral("MeterStationSequenceResult"), QStringLiteral("meterStationId"), true,
                                  QStringLiteral("Station ID"), QStringLiteral("Last Visit"),
                                  lastTestOf(QStringLiteral("MeterStationSequenceResult"),
                                             QStringLiteral("meterStationId"), QStringLiteral("w.\"Station ID\""))));
    return k;
}

// The save time of the newest latest revision, not deleted, of the results
// whose latest revision is of the charger `serial` (the charger template's
// "Latest Test Date").
QString lastChargerTestOf(const QString& serial)
{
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
    const QStringList columns{"Charger Serial", "Model", "Manufacturer", "Customer", "Number of Ports",
                              "Latest Test Date", "Site Name", "Site Address", "Location Code"};
    Kind k = browserItems(
        QStringLiteral("ei"), QStringLiteral("searchEvseCharger.sql"), QStringLiteral("LatestChargers"),
        QStringLiteral("EvseCharger"), QStringLiteral("chargerSerial"), columns, columns,
        QStringLiteral("m.\"chargerSerial\", m.\"chargerModel\", m.\"chargerManufacturer\", m.\"customerName\", "
                       "(SELECT NULLIF(COUNT(1), 0) FROM \"EvsePort\" p WHERE p.\"evseChargerKey\" = m.\"recordKey\"), "
                       "%1, site.\"siteName\", %2, site.\"siteLocationCode\"")
            .arg(lastChargerTestOf(QStringLiteral("m.\"chargerSerial\"")), kSiteAddress),
        kLatestSite, QStringLiteral("COALESCE(julianday(m.\"insertedDateTime\"), 0)"));
    k.dependencies = 1;
    k.itemFill = itemsWithDependencies(k, {{QStringLiteral("Site"), QStringLiteral("siteName")}},
                                       QStringList{"siteName"});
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

// --- Running SQL ---------------------------------------------------------

struct StmtDeleter
{
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

ErrorCodeString failure(sqlite3* db, const QString& sql)
{
    return ErrorCodeString(1000 + (sqlite3_extended_errcode(db) & 0xFF),
                           QStringLiteral("Search tables: ") + QString::fromUtf8(sqlite3_errmsg(db)) + QStringLiteral(" in ")
                               + sql.left(200));
}

ErrorCodeString exec(sqlite3* db, const QString& sql)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    sqlite3_free(message);
    return rc == SQLITE_OK ? ErrorCodeString() : failure(db, sql);
}

// Runs one statement with integer parameters; the first column of its
// first row goes to `value` when given.
ErrorCodeString run(sqlite3* db, const QString& sql, const QVector<qint64>& params = {}, qint64* value = nullptr,
                    bool* hadRow = nullptr)
{
    sqlite3_stmt* raw = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), text.size(), &raw, nullptr) != SQLITE_OK)
        return failure(db, sql);
    Stmt stmt(raw);
    for (int i = 0; i < params.size(); ++i)
        sqlite3_bind_int64(raw, i + 1, params.at(i));
    int rc = sqlite3_step(raw);
    if (hadRow)
        *hadRow = rc == SQLITE_ROW;
    if (rc == SQLITE_ROW && value)
        *value = sqlite3_column_int64(raw, 0);
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(raw);
    return rc == SQLITE_DONE ? ErrorCodeString() : failure(db, sql);
}

// The day of a row's date (a whole Julian day), by which the rows are
// counted; rows without a date count on a day of their own.
const QString kDay = QStringLiteral("CASE WHEN \"jd\" IS NULL THEN -9000000000000000000 "
                                    "ELSE CAST(\"jd\" AS INTEGER) - (\"jd\" < CAST(\"jd\" AS INTEGER)) END");

// The searched cells of the rows picked by `rows` (a condition on the row
// table): key, hidden, jd, column number and the text LIKE compares,
// column by column.
QString cellsOf(const Kind& k, const QString& rows)
{
    QStringList numbers;
    QStringList texts;
    for (int c = 0; c < k.searchable.size(); ++c) {
        numbers << QStringLiteral("(%1)").arg(c);
        texts << QStringLiteral("WHEN %1 THEN CAST(%2 AS TEXT)").arg(c).arg(q(k.searchable.at(c)));
    }
    return QStringLiteral("SELECT \"seq\" AS \"rid\", \"hidden\", \"jd\", n.\"column1\" AS \"col\", "
                          "CASE n.\"column1\" %1 END AS \"v\" FROM (VALUES %3) n CROSS JOIN %2 WHERE %4")
        .arg(texts.join(QLatin1Char(' ')), q(k.table("row")), numbers.join(QStringLiteral(", ")), rows);
}

QString vidOf(const Kind& k)
{
    return QStringLiteral("COALESCE((SELECT v.\"vid\" FROM %1 v WHERE v.\"col\" = c.\"col\" AND v.\"txt\" = c.\"v\"), "
                          "-1 - c.\"col\")")
        .arg(q(k.table("val")));
}

// The trigram index's rowid of a row of `alias` ("" or "r."): its rank,
// its place in the kind's first order. Rows get ranks once their kind is
// made; till then they are not in the index.
QString indexRowid(const QString& alias = QString())
{
    return alias + QStringLiteral("\"rank\"");
}

// The index's columns, c0 to cN, one per searched column.
QStringList indexColumns(const Kind& k)
{
    QStringList columns;
    for (int c = 0; c < k.searchable.size(); ++c)
        columns << QStringLiteral("\"c%1\"").arg(c);
    return columns;
}

// The index's rowid and texts of the rows picked by `rows`, folded as LIKE
// folds them.
QString indexedTextsOf(const Kind& k, const QString& rows)
{
    QStringList texts{indexRowid()};
    for (const QString& c : k.searchable)
        texts << QStringLiteral("kelm_fold(CAST(%1 AS TEXT))").arg(q(c));
    return QStringLiteral("SELECT %1 FROM %2 WHERE (%3) AND \"rank\" IS NOT NULL")
        .arg(texts.join(QStringLiteral(", ")), q(k.table("row")), rows);
}

// Adds the indexed texts of the rows picked by `rows` that have ranks.
ErrorCodeString indexRows(sqlite3* db, const Kind& k, const QString& rows)
{
    return exec(db, QStringLiteral("INSERT INTO %1 (\"rowid\", %2) %3 ORDER BY 1")
                        .arg(q(k.table("fts")), indexColumns(k).join(QStringLiteral(", ")), indexedTextsOf(k, rows)));
}

// Takes the rows picked by `rows` that have ranks out of the index, with
// the texts they were added with (the index keeps none).
QString unindexRows(const Kind& k, const QString& rows)
{
    return QStringLiteral("INSERT INTO %1 (%1, \"rowid\", %2) SELECT 'delete', * FROM (%3)")
        .arg(q(k.table("fts")), indexColumns(k).join(QStringLiteral(", ")), indexedTextsOf(k, rows));
}

// Adds the dictionary entries and links of the rows picked by `rows` (a
// range of seqs).
ErrorCodeString addCells(sqlite3* db, const Kind& k, const QString& rows)
{
    const QStringList steps{
        QStringLiteral("DELETE FROM temp.\"kelm_ls_cells\""),
        QStringLiteral("INSERT INTO temp.\"kelm_ls_cells\" (\"rid\", \"hidden\", \"jd\", \"col\", \"v\") %1")
            .arg(cellsOf(k, rows)),
        // A text new to the dictionary gets its vid where it first shows;
        // then the empty cells count on their column's entry.
        QStringLiteral("INSERT INTO %1 (\"col\", \"txt\", \"n\") SELECT \"col\", \"v\", 1 FROM temp.\"kelm_ls_cells\" "
                       "WHERE \"v\" IS NOT NULL ON CONFLICT (\"col\", \"txt\") DO UPDATE SET \"n\" = \"n\" + 1")
            .arg(q(k.table("val"))),
        QStringLiteral("INSERT INTO %1 (\"vid\", \"col\", \"txt\", \"n\") SELECT -1 - \"col\", \"col\", NULL, COUNT(*) "
                       "FROM temp.\"kelm_ls_cells\" WHERE \"v\" IS NULL GROUP BY \"col\" "
                       "ON CONFLICT (\"vid\") DO UPDATE SET \"n\" = \"n\" + excluded.\"n\"")
            .arg(q(k.table("val"))),
        QStringLiteral("INSERT INTO %1 (\"vid\", \"rid\", \"hidden\", \"jd\") "
                       "SELECT COALESCE(v.\"vid\", -1 - c.\"col\"), c.\"rid\", c.\"hidden\", c.\"jd\" "
                       "FROM temp.\"kelm_ls_cells\" c LEFT JOIN %2 v ON v.\"col\" = c.\"col\" AND v.\"txt\" = c.\"v\" "
                       "ORDER BY 1, 2")
            .arg(q(k.table("link")), q(k.table("val"))),
        // The rows by their seqs: the date index would serve the grouping,
        // read whole.
        QStringLiteral("INSERT INTO %1 (\"hidden\", \"day\", \"rows\") SELECT \"hidden\", %4, COUNT(*) FROM %2 "
                       "NOT INDEXED WHERE %3 GROUP BY 1, 2 ON CONFLICT (\"hidden\", \"day\") DO UPDATE SET \"rows\" = \"rows\" + "
                       "excluded.\"rows\"")
            .arg(q(k.table("cnt")), q(k.table("row")), rows, kDay),
        QStringLiteral("DELETE FROM temp.\"kelm_ls_cells\""),
    };
    for (const QString& sql : steps) {
        const ErrorCodeString r = exec(db, sql);
        if (r.errorCode != 0)
            return r;
    }
    return ErrorCodeString();
}

// The first vid past the packs: texts from there on are not packed yet.
QString pastThePacks(const Kind& k)
{
    return QStringLiteral("(SELECT COALESCE(MAX(\"hi\") + 1, -9223372036854775807 - 1) FROM %1)").arg(q(k.table("pack")));
}

// Packs the dictionary's texts past the packs, a pack of every full
// kPackSize of them; fewer stay to be read one by one. A pack keeps the
// texts of its vids that are gone (they find no entry).
ErrorCodeString packTexts(sqlite3* db, const Kind& k)
{
    const int size = kPackSize;
    qint64 waiting = 0;
    ErrorCodeString r = run(db,
                            QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM %1 WHERE \"vid\" >= %2 AND \"txt\" IS NOT NULL "
                                           "LIMIT %3)")
                                .arg(q(k.table("val")), pastThePacks(k))
                                .arg(size),
                            {}, &waiting);
    if (r.errorCode != 0 || waiting < size)
        return r;
    return exec(db, QStringLiteral("INSERT INTO %1 (\"hi\", \"lo\", \"data\") SELECT MAX(\"vid\"), MIN(\"vid\"), "
                                   "kelm_pack(\"vid\", \"txt\") "
                                   "FROM (SELECT \"vid\", \"txt\", (ROW_NUMBER() OVER (ORDER BY \"vid\") - 1) / %3 AS \"g\" "
                                   "FROM %2 WHERE \"vid\" >= %4 AND \"txt\" IS NOT NULL) GROUP BY \"g\" "
                                   "HAVING COUNT(*) = %3")
                        .arg(q(k.table("pack")), q(k.table("val")))
                        .arg(size)
                        .arg(pastThePacks(k)));
}

// Removes the rows listed in temp.kelm_ls_keys with their cells.
ErrorCodeString removeRows(sqlite3* db, const Kind& k)
{
    const QString rows = QStringLiteral("%1 IN (SELECT \"rid\" FROM temp.\"kelm_ls_keys\")").arg(q(k.keyColumn));
    const QStringList steps{
        QStringLiteral("DELETE FROM temp.\"kelm_ls_pairs\""),
        QStringLiteral("INSERT INTO temp.\"kelm_ls_pairs\" (\"vid\", \"rid\") SELECT %1, c.\"rid\" FROM (%2) c")
            .arg(vidOf(k), cellsOf(k, rows)),
        QStringLiteral("UPDATE %1 SET \"n\" = \"n\" - d.\"k\" FROM (SELECT \"vid\", COUNT(*) AS \"k\" "
                       "FROM temp.\"kelm_ls_pairs\" GROUP BY \"vid\") d WHERE %1.\"vid\" = d.\"vid\"")
            .arg(q(k.table("val"))),
        // The entry of the packs' last vid stays (with no rows), so that
        // new texts get vids past the packs.
        QStringLiteral("DELETE FROM %1 WHERE \"vid\" IN (SELECT \"vid\" FROM temp.\"kelm_ls_pairs\") AND \"n\" <= 0 "
                       "AND \"vid\" IS NOT (SELECT MAX(\"hi\") FROM %2)")
            .arg(q(k.table("val")), q(k.table("pack"))),
        QStringLiteral("DELETE FROM %1 WHERE (\"vid\", \"rid\") IN (SELECT \"vid\", \"rid\" FROM temp.\"kelm_ls_pairs\")")
            .arg(q(k.table("link"))),
        QStringLiteral("UPDATE %1 SET \"rows\" = \"rows\" - d.\"a\" FROM (SELECT \"hidden\" AS \"h\", %4 AS \"dy\", "
                       "COUNT(*) AS \"a\" FROM %2 WHERE %3 GROUP BY 1, 2) d WHERE %1.\"hidden\" = d.\"h\" "
                       "AND %1.\"day\" = d.\"dy\"")
            .arg(q(k.table("cnt")), q(k.table("row")), rows, kDay),
        unindexRows(k, rows),
        QStringLiteral("DELETE FROM %1 WHERE %2").arg(q(k.table("row")), rows),
        QStringLiteral("DELETE FROM temp.\"kelm_ls_pairs\""),
    };
    for (const QString& sql : steps) {
        const ErrorCodeString r = exec(db, sql);
        if (r.errorCode != 0)
            return r;
    }
    return ErrorCodeString();
}

ErrorCodeString ensureTempTables(sqlite3* db)
{
    return exec(db, QStringLiteral(
                        "CREATE TEMP TABLE IF NOT EXISTS \"kelm_ls_pend\" (\"item\" PRIMARY KEY) WITHOUT ROWID;"
                        "CREATE TEMP TABLE IF NOT EXISTS \"kelm_ls_rowids\" (\"r\" INTEGER PRIMARY KEY);"
                        "CREATE TEMP TABLE IF NOT EXISTS \"kelm_ls_keys\" (\"rid\" INTEGER PRIMARY KEY);"
                        "CREATE TEMP TABLE IF NOT EXISTS \"kelm_ls_pairs\" (\"vid\", \"rid\", \"hidden\", \"jd\");"
                        "CREATE TEMP TABLE IF NOT EXISTS \"kelm_ls_ranked\" (\"seq\" INTEGER PRIMARY KEY);"
                        "CREATE TEMP TABLE IF NOT EXISTS \"kelm_ls_spread\" (\"seq\" INTEGER PRIMARY KEY);"
                        "CREATE TEMP TABLE IF NOT EXISTS \"kelm_ls_cells\" (\"rid\", \"hidden\", \"jd\", \"col\", \"v\");"));
}

// Ranks the making gives are this far apart, so that rows saved later find
// room between their neighbours.
constexpr qint64 kRankGap = qint64(1) << 32;
// Rows saved into a gap with room are this far apart, beside the neighbour
// made last: the rest of the gap takes the next ones saved there.
constexpr qint64 kRankStep = qint64(1) << 16;
// Ranks stay inside (-kRankBound, kRankBound).
constexpr qint64 kRankBound = qint64(1) << 61;

std::atomic<qint64> rerankedRows{0};

// The unranked rows in the kind's first order, each with the ranks of the
// rows just before and after it, 'u' for an unranked one and NULL where
// there is none, as the order's indexes find them: one step each, where
// looking past the unranked rows for a ranked one would read every row of
// the batch for each.
QString unrankedRows(const Kind& k)
{
    const QString row = q(k.table("row"));
    const QString c = q(k.rankColumn);
    const QString key = q(k.keyColumn);
    const QString nearest = QStringLiteral("(SELECT ifnull(p.\"rank\", 'u') FROM %1 p WHERE %2 ORDER BY %3 LIMIT 1)");
    const auto near = [&](const QString& where, const QString& order) {
        return nearest.arg(row, QString(where).replace(QStringLiteral("$c"), c).replace(QStringLiteral("$k"), key),
                           QString(order).replace(QStringLiteral("$c"), c).replace(QStringLiteral("$k"), key));
    };
    // Before a row: a greater value, or the same value and a smaller key;
    // rows without a value come last.
    const QString before =
        QStringLiteral("COALESCE(%1, CASE WHEN x.%2 IS NULL THEN %3 ELSE %4 END)")
            .arg(near("p.$c IS x.$c AND p.$k < x.$k", "p.$k DESC"), c,
                 near("p.$c IS NOT NULL", "p.$c ASC, p.$k DESC"), near("p.$c > x.$c", "p.$c ASC, p.$k DESC"));
    const QString after =
        QStringLiteral("COALESCE(%1, CASE WHEN x.%2 IS NULL THEN NULL ELSE COALESCE(%3, %4) END)")
            .arg(near("p.$c IS x.$c AND p.$k > x.$k", "p.$k ASC"), c, near("p.$c < x.$c", "p.$c DESC, p.$k ASC"),
                 near("p.$c IS NULL", "p.$k ASC"));
    return QStringLiteral("SELECT x.\"seq\", %1, %2 FROM %3 x WHERE x.\"rank\" IS NULL ORDER BY x.%4 DESC, x.%5 ASC")
        .arg(before, after, row, c, key);
}

// Counts the rows with ranks in [from, to].
ErrorCodeString ranksIn(sqlite3* db, const Kind& k, qint64 from, qint64 to, qint64* n)
{
    return run(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE \"rank\" BETWEEN ?1 AND ?2").arg(q(k.table("row"))),
               {from, to}, n);
}

// Gives the rows (seq, rank) their ranks.
ErrorCodeString setRanks(sqlite3* db, const Kind& k, const QVector<QPair<qint64, qint64>>& ranks)
{
    const QByteArray set = QStringLiteral("UPDATE %1 SET \"rank\" = ?1 WHERE \"seq\" = ?2").arg(q(k.table("row"))).toUtf8();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, set.constData(), set.size(), &raw, nullptr) != SQLITE_OK)
        return failure(db, QString::fromUtf8(set));
    Stmt stmt(raw);
    for (const auto& rank : ranks) {
        sqlite3_bind_int64(raw, 1, rank.second);
        sqlite3_bind_int64(raw, 2, rank.first);
        if (sqlite3_step(raw) != SQLITE_DONE)
            return failure(db, QString::fromUtf8(set));
        sqlite3_reset(raw);
    }
    return ErrorCodeString();
}

// Makes room in the gap (before, after) for `m` rows: the ranked rows of
// the smallest aligned window around it that is sparse enough move to its
// first and last quarters, evenly, and leave the middle half to the gap.
// The moved rows leave the index and are listed in temp.kelm_ls_ranked to
// enter it again.
ErrorCodeString widenGap(sqlite3* db, const Kind& k, qint64 before, qint64 after, qint64 m)
{
    // Windows are aligned from -kRankBound up, each twice the one below.
    const quint64 from = quint64(before + kRankBound);
    const quint64 to = quint64(after + kRankBound);
    const auto need = [m](qint64 rows) { return quint64(8) * kRankStep * quint64(rows + m + 1); };
    int level = 1;
    while (level < 62 && ((quint64(1) << level) < need(0) || (quint64(1) << level) < to - from))
        ++level;
    qint64 lo = 0, hi = 0, p = 0, n = 0;
    for (;; ++level) {
        const quint64 width = quint64(1) << level;
        const quint64 start = from / width * width;
        if (start + width < to && level < 62)
            continue;
        lo = qint64(start) - kRankBound;
        hi = qint64(start + width) - kRankBound;
        ErrorCodeString r = ranksIn(db, k, lo, before, &p);
        qint64 q2 = 0;
        if (r.errorCode == 0)
            r = ranksIn(db, k, after, hi - 1, &q2);
        if (r.errorCode != 0)
            return r;
        n = q2;
        if (width >= need(p + q2) || level >= 62)
            break;
        while (level < 61 && (quint64(1) << (level + 1)) < need(p + q2))
            ++level;
    }
    const QString row = q(k.table("row"));
    QVector<QPair<qint64, qint64>> moved;
    {
        const QByteArray sql = QStringLiteral("SELECT \"seq\", \"rank\" >= ?3 FROM %1 WHERE \"rank\" BETWEEN ?1 AND ?2 "
                                              "ORDER BY \"rank\"")
                                   .arg(row)
                                   .toUtf8();
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), sql.size(), &raw, nullptr) != SQLITE_OK)
            return failure(db, QString::fromUtf8(sql));
        Stmt stmt(raw);
        sqlite3_bind_int64(raw, 1, lo);
        sqlite3_bind_int64(raw, 2, hi - 1);
        sqlite3_bind_int64(raw, 3, after);
        const qint64 quarter = (hi - lo) / 4;
        qint64 i = 0, j = 0;
        int rc;
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
            const bool late = sqlite3_column_int64(raw, 1) != 0;
            const qint64 rank = late ? hi - quarter + quarter / (n + 1) * ++j : lo + quarter / (p + 1) * ++i;
            moved.append({sqlite3_column_int64(raw, 0), rank});
        }
        if (rc != SQLITE_DONE)
            return failure(db, QString::fromUtf8(sql));
    }
    const QString picked = QStringLiteral("\"seq\" IN (SELECT \"seq\" FROM temp.\"kelm_ls_spread\")");
    ErrorCodeString r = exec(db, QStringLiteral("DELETE FROM temp.\"kelm_ls_spread\""));
    sqlite3_stmt* raw = nullptr;
    if (r.errorCode == 0
        && sqlite3_prepare_v2(db, "INSERT INTO temp.\"kelm_ls_spread\" (\"seq\") VALUES (?1)", -1, &raw, nullptr) != SQLITE_OK)
        return failure(db, QStringLiteral("spread"));
    {
        Stmt stmt(raw);
        for (const auto& mv : qAsConst(moved)) {
            sqlite3_bind_int64(raw, 1, mv.first);
            if (sqlite3_step(raw) != SQLITE_DONE)
                return failure(db, QStringLiteral("spread"));
            sqlite3_reset(raw);
        }
    }
    // Rows moved by an earlier widening are out of the index already.
    if (r.errorCode == 0)
        r = exec(db, unindexRows(k, picked + QStringLiteral(" AND \"seq\" NOT IN (SELECT \"seq\" FROM temp.\"kelm_ls_ranked\")")));
    if (r.errorCode != 0)
        return r;
    r = setRanks(db, k, moved);
    if (r.errorCode != 0)
        return r;
    rerankedRows += moved.size();
    return exec(db, QStringLiteral("INSERT OR IGNORE INTO temp.\"kelm_ls_ranked\" (\"seq\") SELECT \"seq\" FROM "
                                   "temp.\"kelm_ls_spread\"; DELETE FROM temp.\"kelm_ls_spread\""));
}

// Gives every unranked row of the kind a rank between its neighbours'
// and indexes it. A run of rows in a gap with room is packed beside the
// neighbour made last; in a narrower one, spread evenly; where a gap has no
// room left, it is widened first (widenGap()).
ErrorCodeString rankRows(sqlite3* db, const Kind& k)
{
    ErrorCodeString r = exec(db, QStringLiteral("DELETE FROM temp.\"kelm_ls_ranked\"; INSERT INTO temp.\"kelm_ls_ranked\" "
                                                "(\"seq\") SELECT \"seq\" FROM %1 WHERE \"rank\" IS NULL")
                                     .arg(q(k.table("row"))));
    if (r.errorCode != 0)
        return r;
    const QByteArray list = unrankedRows(k).toUtf8();
    const QByteArray newer = QStringLiteral("SELECT (SELECT \"seq\" FROM %1 WHERE \"rank\" = ?1) > "
                                            "(SELECT \"seq\" FROM %1 WHERE \"rank\" = ?2)")
                                 .arg(q(k.table("row")))
                                 .toUtf8();
    for (;;) {
        struct Unranked
        {
            qint64 seq;
            bool hasBefore, hasAfter;
            qint64 before, after;
        };
        QVector<Unranked> rows;
        // Whether the row just before (after) is an unranked one.
        QVector<QPair<bool, bool>> next;
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db, list.constData(), list.size(), &raw, nullptr) != SQLITE_OK)
            return failure(db, QString::fromUtf8(list));
        {
            Stmt stmt(raw);
            int rc;
            while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
                rows.append({sqlite3_column_int64(raw, 0), sqlite3_column_type(raw, 1) == SQLITE_INTEGER,
                             sqlite3_column_type(raw, 2) == SQLITE_INTEGER, sqlite3_column_int64(raw, 1),
                             sqlite3_column_int64(raw, 2)});
                next.append({sqlite3_column_type(raw, 1) == SQLITE_TEXT, sqlite3_column_type(raw, 2) == SQLITE_TEXT});
            }
            if (rc != SQLITE_DONE)
                return failure(db, QString::fromUtf8(list));
        }
        // An unranked neighbour is the row before (after) in the list: its
        // nearest ranked rows are this one's.
        for (int i = 1; i < rows.size(); ++i) {
            if (next.at(i).first) {
                rows[i].hasBefore = rows.at(i - 1).hasBefore;
                rows[i].before = rows.at(i - 1).before;
            }
        }
        for (int i = rows.size() - 2; i >= 0; --i) {
            if (next.at(i).second) {
                rows[i].hasAfter = rows.at(i + 1).hasAfter;
                rows[i].after = rows.at(i + 1).after;
            }
        }
        if (rows.isEmpty())
            break;
        sqlite3_stmt* newerRaw = nullptr;
        if (sqlite3_prepare_v2(db, newer.constData(), newer.size(), &newerRaw, nullptr) != SQLITE_OK)
            return failure(db, QString::fromUtf8(newer));
        Stmt newerStmt(newerRaw);
        // The runs of rows in one gap, and their ranks.
        QVector<QPair<qint64, qint64>> ranks;
        const Unranked* crowded = nullptr;
        qint64 crowdedRows = 0;
        for (int i = 0; i < rows.size() && !crowded;) {
            int j = i;
            while (j < rows.size() && rows.at(j).hasBefore == rows.at(i).hasBefore
                   && rows.at(j).hasAfter == rows.at(i).hasAfter && rows.at(j).before == rows.at(i).before
                   && rows.at(j).after == rows.at(i).after)
                ++j;
            const Unranked& g = rows.at(i);
            const qint64 m = j - i;
            qint64 before = g.hasBefore ? g.before : -kRankBound;
            const qint64 after = g.hasAfter ? g.after : kRankBound;
            qint64 first = kRankGap;
            qint64 step = kRankGap;
            if (g.hasBefore || g.hasAfter) {
                const qint64 room = after - before;
                if (room / (m + 1) >= 2 * kRankStep) {
                    // A gap as the making left it takes the run in its
                    // middle, one at either end beside its neighbour; a gap
                    // narrowed already, beside the neighbour made last.
                    step = g.hasBefore && g.hasAfter ? kRankStep : qMin(kRankGap, room / (m + 1) / 2);
                    bool late = !g.hasBefore;
                    if (g.hasBefore && g.hasAfter && room >= kRankGap / 2) {
                        late = false;
                        step = qMin(kRankStep, room / (m + 1));
                        before += (room - step * (m + 1)) / 2;
                    } else if (g.hasBefore && g.hasAfter) {
                        sqlite3_bind_int64(newerRaw, 1, after);
                        sqlite3_bind_int64(newerRaw, 2, before);
                        late = sqlite3_step(newerRaw) == SQLITE_ROW && sqlite3_column_int64(newerRaw, 0) != 0;
                        sqlite3_reset(newerRaw);
                    }
                    first = late ? after - step * m : before + step;
                } else {
                    step = room / (m + 1);
                    first = before + step;
                    if (step < 1) {
                        crowded = &g;
                        crowdedRows = m;
                    }
                }
            }
            for (int n = i; n < j; ++n)
                ranks.append({rows.at(n).seq, first + step * (n - i)});
            i = j;
        }
        if (crowded) {
            r = widenGap(db, k, crowded->hasBefore ? crowded->before : -kRankBound,
                         crowded->hasAfter ? crowded->after : kRankBound, crowdedRows);
            if (r.errorCode != 0)
                return r;
            continue;
        }
        r = setRanks(db, k, ranks);
        if (r.errorCode != 0)
            return r;
    }
    return indexRows(db, k, QStringLiteral("\"seq\" IN (SELECT \"seq\" FROM temp.\"kelm_ls_ranked\")"));
}

// Recomputes the items listed in temp.kelm_ls_pend; their rows are ranked
// and indexed when `rank` (the kind is made).
ErrorCodeString redoItems(sqlite3* db, const Kind& k, bool rank)
{
    const QString pend = QStringLiteral("(SELECT \"item\" FROM temp.\"kelm_ls_pend\")");
    QStringList steps{
        QStringLiteral("DELETE FROM temp.\"kelm_ls_keys\""),
        QStringLiteral("INSERT OR IGNORE INTO temp.\"kelm_ls_keys\" (\"rid\") SELECT \"rid\" FROM %1 WHERE \"item\" IN %2 "
                       "AND \"rid\" IS NOT NULL")
            .arg(q(k.table("item")), pend),
    };
    for (const QString& sql : steps) {
        const ErrorCodeString r = exec(db, sql);
        if (r.errorCode != 0)
            return r;
    }
    ErrorCodeString r = removeRows(db, k);
    if (r.errorCode != 0)
        return r;
    steps = QStringList{
        QStringLiteral("DELETE FROM %1 WHERE \"item\" IN %2").arg(q(k.table("item")), pend),
        QString(k.itemFill).replace(QStringLiteral("${ITEMS}"), q(k.itemColumn) + QStringLiteral(" IN ") + pend),
    };
    for (const QString& sql : steps) {
        r = exec(db, sql);
        if (r.errorCode != 0)
            return r;
    }
    // The items' rows are the ones made now: past the last row left.
    qint64 last = 0;
    r = run(db, QStringLiteral("SELECT COALESCE(MAX(\"seq\"), 0) FROM %1").arg(q(k.table("row"))), {}, &last);
    if (r.errorCode == 0)
        r = exec(db, QString(k.rowFill).replace(QStringLiteral("${ITEMS}"), QStringLiteral("i.\"item\" IN ") + pend));
    if (r.errorCode == 0 && rank)
        r = rankRows(db, k);
    if (r.errorCode != 0)
        return r;
    r = addCells(db, k, QStringLiteral("\"seq\" > %1").arg(last));
    if (r.errorCode == 0)
        r = packTexts(db, k);
    if (r.errorCode != 0)
        return r;
    return exec(db, QStringLiteral("DELETE FROM temp.\"kelm_ls_keys\"; DELETE FROM temp.\"kelm_ls_pend\""));
}

// Whether the table is in `schema` (the search file unless given); false
// when the schema is not attached.
bool tableExists(sqlite3* db, const QString& name, const QString& schema = LocalSearch::schema())
{
    sqlite3_stmt* raw = nullptr;
    const QByteArray sql =
        QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'table' AND name = ?1").arg(q(schema)).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), sql.size(), &raw, nullptr) != SQLITE_OK)
        return false;
    Stmt stmt(raw);
    const QByteArray n = name.toUtf8();
    sqlite3_bind_text(raw, 1, n.constData(), n.size(), SQLITE_TRANSIENT);
    return sqlite3_step(raw) == SQLITE_ROW;
}

bool hasColumn(sqlite3* db, const QString& table, const QString& column)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM pragma_table_info(?1, 'kelm_search') WHERE name = ?2", -1, &raw, nullptr)
        != SQLITE_OK)
        return false;
    Stmt stmt(raw);
    const QByteArray t = table.toUtf8();
    const QByteArray c = column.toUtf8();
    sqlite3_bind_text(raw, 1, t.constData(), t.size(), SQLITE_TRANSIENT);
    sqlite3_bind_text(raw, 2, c.constData(), c.size(), SQLITE_TRANSIENT);
    return sqlite3_step(raw) == SQLITE_ROW;
}

// The state's counts and the list of what is to make (kept while making).
QString stateTablesSql(bool ifMissing)
{
    return QStringLiteral("CREATE TABLE %3%1 (\"name\" TEXT PRIMARY KEY, \"n\" INTEGER NOT NULL);"
                          "CREATE TABLE %2 (\"tag\" TEXT PRIMARY KEY, \"done\" INTEGER NOT NULL, \"last\", "
                          "\"made\" INTEGER NOT NULL, \"total\" INTEGER NOT NULL)")
        .arg(inSearch(LocalSearch::stateTable()), inSearch(LocalSearch::makeTable()),
             ifMissing ? QStringLiteral("IF NOT EXISTS ") : QString());
}

// A kind's rows in its first order, while they are ranked.
QString orderTableSql(const Kind& k)
{
    return QStringLiteral("CREATE TABLE %1 (\"pos\" INTEGER PRIMARY KEY, \"seq\" INTEGER NOT NULL)")
        .arg(inSearch(k.table("order")));
}

// The kind's tables, empty, with their indexes: they are filled a few
// items at a time afterwards.
ErrorCodeString createKindTables(sqlite3* db, const Kind& k)
{
    QStringList columns;
    for (const QString& c : k.columns)
        columns << q(c);
    QStringList deps;
    for (int d = 1; d <= k.dependencies; ++d)
        deps << QStringLiteral("\"dep%1\", \"dep%1row\" INTEGER").arg(d);
    QStringList sql{
        QStringLiteral("CREATE TABLE %1 (\"item\" PRIMARY KEY, \"rid\" INTEGER%2)")
            .arg(inSearch(k.table("item")), deps.isEmpty() ? QString() : QStringLiteral(", ") + deps.join(QStringLiteral(", "))),
        QStringLiteral("CREATE TABLE %1 (\"seq\" INTEGER PRIMARY KEY, %2 INTEGER NOT NULL, \"hidden\" INTEGER NOT NULL, "
                       "\"jd\" REAL, \"canon\" INTEGER NOT NULL, \"rank\" INTEGER, %3)")
            .arg(inSearch(k.table("row")), q(k.keyColumn), columns.join(QStringLiteral(", "))),
        QStringLiteral("CREATE TABLE %1 (\"vid\" INTEGER PRIMARY KEY, \"col\" INTEGER NOT NULL, \"txt\", "
                       "\"n\" INTEGER NOT NULL, UNIQUE (\"col\", \"txt\"))")
            .arg(inSearch(k.table("val"))),
        QStringLiteral("CREATE TABLE %1 (\"vid\" INTEGER NOT NULL, \"rid\" INTEGER NOT NULL, \"hidden\" INTEGER, "
                       "\"jd\" REAL, PRIMARY KEY (\"vid\", \"rid\")) WITHOUT ROWID")
            .arg(inSearch(k.table("link"))),
        QStringLiteral("CREATE TABLE %1 (\"hidden\" INTEGER NOT NULL, \"day\" INTEGER NOT NULL, "
                       "\"rows\" INTEGER NOT NULL, PRIMARY KEY (\"hidden\", \"day\")) WITHOUT ROWID")
            .arg(inSearch(k.table("cnt"))),
        QStringLiteral("CREATE TABLE %1 (\"hi\" INTEGER PRIMARY KEY, \"lo\" INTEGER NOT NULL, \"data\" BLOB NOT NULL)")
            .arg(inSearch(k.table("pack"))),
        QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(%2, content='', columnsize=0, tokenize='trigram case_sensitive 1')")
            .arg(inSearch(k.table("fts")), indexColumns(k).join(QStringLiteral(", "))),
    };
    sql << QStringLiteral("CREATE INDEX %1 ON %2 (\"rid\")").arg(inSearch(k.table("item") + QStringLiteral("_rid")), q(k.table("item")));
    for (int d = 1; d <= k.dependencies; ++d) {
        sql << QStringLiteral("CREATE INDEX %1 ON %2 (\"dep%3\")")
                   .arg(inSearch(k.table("item") + QStringLiteral("_dep%1").arg(d)), q(k.table("item")))
                   .arg(d);
        sql << QStringLiteral("CREATE INDEX %1 ON %2 (\"dep%3row\")")
                   .arg(inSearch(k.table("item") + QStringLiteral("_dep%1row").arg(d)), q(k.table("item")))
                   .arg(d);
    }
    sql << QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(inSearch(k.keyIndex()), q(k.table("row")), q(k.keyColumn));
    sql << QStringLiteral("CREATE INDEX %1 ON %2 (\"hidden\", \"jd\")")
               .arg(inSearch(k.table("row") + QStringLiteral("_jd")), q(k.table("row")));
    // By rank, with what a count of the rows found checks.
    sql << QStringLiteral("CREATE INDEX %1 ON %2 (\"rank\", \"hidden\", \"jd\")").arg(inSearch(k.rankIndex()), q(k.table("row")));
    sql << QStringLiteral("CREATE INDEX %1 ON %2 (\"canon\") WHERE \"canon\" = 0")
               .arg(inSearch(k.table("row") + QStringLiteral("_odd")), q(k.table("row")));
    for (const QString& c : k.columns) {
        sql << QStringLiteral("CREATE INDEX %1 ON %2 (%3, %4)")
                   .arg(inSearch(k.sortIndex(c, false)), q(k.table("row")), q(c), q(k.keyColumn));
        sql << QStringLiteral("CREATE INDEX %1 ON %2 (%3 DESC, %4)")
                   .arg(inSearch(k.sortIndex(c, true)), q(k.table("row")), q(c), q(k.keyColumn));
    }
    for (const QString& s : qAsConst(sql)) {
        const ErrorCodeString r = exec(db, s);
        if (r.errorCode != 0)
            return r;
    }
    return ErrorCodeString();
}

// The search tables in `schema`, to drop; with the mark when `mark`.
QStringList allTables(sqlite3* db, const QString& schema, bool mark)
{
    QStringList names;
    sqlite3_stmt* raw = nullptr;
    const QByteArray sql =
        QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' AND "
                       "(name = 'kelm_search_state' OR name = 'kelm_search_make' OR name GLOB 'kelm_*_row' OR "
                       "name GLOB 'kelm_*_val' OR "
                       "name GLOB 'kelm_*_link' OR name GLOB 'kelm_*_item' OR name GLOB 'kelm_*_cnt' OR "
                       "name GLOB 'kelm_*_pack' OR name GLOB 'kelm_*_fts' OR name GLOB 'kelm_*_order'%2)")
            .arg(q(schema), mark ? QStringLiteral(" OR name = 'kelm_search_pair'") : QString())
            .toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), sql.size(), &raw, nullptr) != SQLITE_OK)
        return names;
    Stmt stmt(raw);
    while (sqlite3_step(raw) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)));
    return names;
}

} // namespace

QString LocalSearch::Kind::table(const char* part) const
{
    return QStringLiteral("kelm_%1_%2").arg(tag, QLatin1String(part));
}

QString LocalSearch::Kind::sortIndex(const QString& column, bool descending) const
{
    const int i = columns.indexOf(column);
    if (i < 0)
        return QString();
    return QStringLiteral("kelm_%1_row_%2%3").arg(tag).arg(i).arg(descending ? QLatin1Char('d') : QLatin1Char('a'));
}

const QVector<LocalSearch::Kind>& LocalSearch::kinds()
{
    static const QVector<Kind> all = [] {
        // A date written as the program writes it: its text sorts as its day.
        const QString canon = QStringLiteral("(typeof(r.\"endTime\") = 'text' AND "
                                             "strftime('%Y-%m-%d %H:%M:%f', r.\"endTime\") IS r.\"endTime\")");
        QVector<Kind> kinds{meterResults(), siteResults(), ctResults(), vtResults(), evseResults(), meterItems(),
                            ctItems(), vtItems(), meterSiteItems(), evseChargerItems()};
        for (Kind& k : kinds) {
            k.rowFill.replace(QStringLiteral("${CANON}"), canon);
            if (k.rankColumn.isEmpty())
                k.rankColumn = k.dateColumn;
        }
        return kinds;
    }();
    return all;
}

const LocalSearch::Kind* LocalSearch::kindForTemplate(const QString& text)
{
    static const QVector<QString> texts = [] {
        QVector<QString> t;
        for (const Kind& k : kinds())
            t << DatabaseHandle::readSqlScript(DatabaseHandle::dbTableScriptPath() + k.templateName);
        return t;
    }();
    for (int i = 0; i < texts.size(); ++i) {
        if (!texts.at(i).isEmpty() && texts.at(i) == text)
            return &kinds().at(i);
    }
    return nullptr;
}

namespace {

struct SearchFiles
{
    QMutex mutex;
    QSet<QString> names;
    std::atomic<int> generation{0};
};

SearchFiles& searchFiles()
{
    static SearchFiles files;
    return files;
}

// The names a file is known by: as given, absolute, and with its links resolved.
QStringList namesOf(const QString& path)
{
    const QFileInfo info(path);
    QStringList names{path, info.absoluteFilePath()};
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        names << canonical;
    return names;
}

const char* const kPair = "kelm_search_pair";

// The search file's mark: kelm.db's id, and kelm.db's change counter as it
// stands after the last commit that kept the tables.
QString searchPairTable()
{
    return QStringLiteral("CREATE TABLE %1 (\"id\" TEXT NOT NULL, \"counter\" INTEGER NOT NULL)")
        .arg(inSearch(QLatin1String(kPair)));
}

// kelm.db and its search file carry the same id, and the search file the
// change counter kelm.db has now (`counter`, from fileCounter()).
bool paired(sqlite3* db, qint64 counter)
{
    if (counter < 0)
        return false;
    sqlite3_stmt* raw = nullptr;
    const QByteArray sql = QStringLiteral("SELECT (SELECT \"id\" FROM main.\"%1\") = (SELECT \"id\" FROM %2) "
                                          "AND (SELECT \"counter\" FROM %2) = ?1")
                               .arg(QLatin1String(kPair), inSearch(QLatin1String(kPair)))
                               .toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), sql.size(), &raw, nullptr) != SQLITE_OK)
        return false;
    Stmt stmt(raw);
    sqlite3_bind_int64(raw, 1, counter);
    return sqlite3_step(raw) == SQLITE_ROW && sqlite3_column_int(raw, 0) == 1;
}

// A new id in both files, for tables made from the start; the search file
// takes kelm.db's counter at the transaction's start, which keepPair()
// moves on with the commit (this one writes kelm.db).
ErrorCodeString newPair(sqlite3* db, qint64 counter)
{
    const QString pair = QLatin1String(kPair);
    return exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS main.%1 (\"id\" TEXT NOT NULL, \"counter\" INTEGER NOT NULL);"
                                   "DELETE FROM main.%1;"
                                   "INSERT INTO main.%1 (\"id\", \"counter\") VALUES (lower(hex(randomblob(16))), 0);"
                                   "DROP TABLE IF EXISTS %2; %3;"
                                   "INSERT INTO %2 (\"id\", \"counter\") SELECT \"id\", %4 FROM main.%1")
                        .arg(q(pair), inSearch(pair), searchPairTable())
                        .arg(counter));
}

// After a commit that could not keep the tables, kelm.db takes an id of its
// own: the marks never match again.
ErrorCodeString unpair(sqlite3* db)
{
    return exec(db, QStringLiteral("UPDATE main.%1 SET \"id\" = lower(hex(randomblob(16)))").arg(q(QLatin1String(kPair))));
}

ErrorCodeString dropIn(sqlite3* db, const QString& schema, bool mark)
{
    for (const QString& t : allTables(db, schema, mark)) {
        const ErrorCodeString r = exec(db, QStringLiteral("DROP TABLE IF EXISTS %1.%2").arg(q(schema), q(t)));
        if (r.errorCode != 0)
            return r;
    }
    return ErrorCodeString();
}

} // namespace

QString LocalSearch::searchFileOf(const QString& dbPath)
{
    const QFileInfo info(dbPath);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("-search.db"));
}

void LocalSearch::useSearchFile(const QString& dbPath)
{
    SearchFiles& files = searchFiles();
    QMutexLocker lock(&files.mutex);
    for (const QString& name : namesOf(dbPath))
        files.names.insert(name);
    ++files.generation;
}

bool LocalSearch::usesSearchFile(const QByteArray& fileName)
{
    if (fileName.isEmpty())
        return false;
    SearchFiles& files = searchFiles();
    if (files.generation.load() == 0)
        return false;
    const QStringList names = namesOf(QString::fromUtf8(fileName));
    QMutexLocker lock(&files.mutex);
    for (const QString& name : names) {
        if (files.names.contains(name))
            return true;
    }
    return false;
}

int LocalSearch::searchFileGeneration()
{
    return searchFiles().generation.load();
}

bool LocalSearch::attached(sqlite3* db)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM pragma_database_list WHERE name = 'kelm_search'", -1, &raw, nullptr)
        != SQLITE_OK)
        return false;
    Stmt stmt(raw);
    return sqlite3_step(raw) == SQLITE_ROW;
}

ErrorCodeString LocalSearch::attach(sqlite3* db, const QByteArray& fileName, bool readOnly)
{
    const QString path = searchFileOf(QString::fromUtf8(fileName));
    if (readOnly && !QFileInfo::exists(path))
        return ErrorCodeString(1000 + SQLITE_CANTOPEN, QStringLiteral("No search file: ") + path);
    sqlite3_stmt* raw = nullptr;
    const QString sql = QStringLiteral("ATTACH DATABASE ?1 AS %1").arg(q(schema()));
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), text.size(), &raw, nullptr) != SQLITE_OK)
        return failure(db, sql);
    Stmt stmt(raw);
    const QByteArray name = path.toUtf8();
    sqlite3_bind_text(raw, 1, name.constData(), name.size(), SQLITE_TRANSIENT);
    if (sqlite3_step(raw) != SQLITE_DONE)
        return failure(db, sql);
    // The page cache of the main file's size; the rollback journal, as the
    // main file's, so that one commit covers both files.
    return exec(db, QStringLiteral("PRAGMA %1.cache_size = -65536; PRAGMA %1.journal_mode = DELETE").arg(q(schema())));
}

bool LocalSearch::inMainFile(sqlite3* db)
{
    return !allTables(db, kMain, true).isEmpty();
}

ErrorCodeString LocalSearch::dropFromMainFile(sqlite3* db)
{
    return dropIn(db, kMain, true);
}

bool LocalSearch::present(sqlite3* db, qint64 counter)
{
    return tableExists(db, stateTable()) && !tableExists(db, makeTable()) && !tableExists(db, stateTable(), kMain)
           && paired(db, counter);
}

qint64 LocalSearch::fileCounter(sqlite3* db)
{
    // A read of kelm.db takes the lock that the caller's transaction keeps.
    if (sqlite3_txn_state(db, "main") == SQLITE_TXN_NONE
        && run(db, QStringLiteral("SELECT 1 FROM main.sqlite_master LIMIT 1")).errorCode != 0)
        return -1;
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return -1;
    // Through the connection's own descriptor: another one, closed, would
    // drop the process's locks on the file.
    unsigned char header[100];
    if (file->pMethods->xRead(file, header, sizeof header, 0) != SQLITE_OK)
        return -1;
    // A rollback-journal file only: in WAL mode commits leave the counter.
    if (header[18] != 1 || header[19] != 1)
        return -1;
    return (qint64(header[24]) << 24) | (qint64(header[25]) << 16) | (qint64(header[26]) << 8) | qint64(header[27]);
}

ErrorCodeString LocalSearch::keepPair(sqlite3* db, qint64 counter)
{
    // kelm.db's journal is open once a page of it is written: its commit
    // then raises the counter by one.
    sqlite3_file* journal = nullptr;
    if (counter < 0 || sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &journal) != SQLITE_OK
        || !journal || !journal->pMethods || !paired(db, counter))
        return ErrorCodeString();
    return run(db, QStringLiteral("UPDATE %1 SET \"counter\" = ?1").arg(inSearch(QLatin1String(kPair))),
               {(counter + 1) & 0xFFFFFFFF});
}

namespace {

struct SchemaEntry
{
    QString type;
    QString table;
    QVariant sql;
};

// Every object the program makes in a search file, by name, as SQLite
// keeps it: made once in memory with the program's own statements.
const QHash<QString, SchemaEntry>& ownEntries()
{
    static const QHash<QString, SchemaEntry> entries = [] {
        QHash<QString, SchemaEntry> out;
        sqlite3* db = nullptr;
        if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
            sqlite3_close(db);
            return out;
        }
        QStringList sql{QStringLiteral("ATTACH DATABASE ':memory:' AS %1").arg(q(LocalSearch::schema())),
                        searchPairTable(), stateTablesSql(false)};
        for (const Kind& k : LocalSearch::kinds())
            sql << orderTableSql(k);
        bool made = true;
        for (const QString& s : qAsConst(sql))
            made = made && exec(db, s).errorCode == 0;
        for (const Kind& k : LocalSearch::kinds())
            made = made && createKindTables(db, k).errorCode == 0;
        made = made && exec(db, QStringLiteral("ANALYZE %1").arg(q(LocalSearch::schema()))).errorCode == 0;
        sqlite3_stmt* raw = nullptr;
        if (made && sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, sql FROM kelm_search.sqlite_master", -1, &raw,
                                       nullptr)
                        == SQLITE_OK) {
            Stmt stmt(raw);
            while (sqlite3_step(raw) == SQLITE_ROW) {
                const auto text = [raw](int c) {
                    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, c)));
                };
                out.insert(text(1), {text(0), text(2),
                                     sqlite3_column_type(raw, 3) == SQLITE_NULL ? QVariant() : QVariant(text(3))});
            }
        }
        sqlite3_close(db);
        return out;
    }();
    return entries;
}

} // namespace

int LocalSearch::schemaVersion(sqlite3* db)
{
    qint64 version = -1;
    if (run(db, QStringLiteral("PRAGMA %1.schema_version").arg(q(schema())), {}, &version).errorCode != 0)
        return -1;
    return int(version);
}

bool LocalSearch::ownSchema(sqlite3* db)
{
    const QHash<QString, SchemaEntry>& own = ownEntries();
    sqlite3_stmt* raw = nullptr;
    if (own.isEmpty()
        || sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, sql FROM kelm_search.sqlite_master", -1, &raw, nullptr)
               != SQLITE_OK)
        return false;
    Stmt stmt(raw);
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        const auto text = [raw](int c) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, c)));
        };
        const auto it = own.constFind(text(1));
        const QVariant sql = sqlite3_column_type(raw, 3) == SQLITE_NULL ? QVariant() : QVariant(text(3));
        if (it == own.constEnd() || it->type != text(0) || it->table != text(2) || it->sql != sql)
            return false;
    }
    return rc == SQLITE_DONE;
}

ErrorCodeString LocalSearch::clear(sqlite3* db)
{
    // Triggers and views first, so that nothing of them runs; a table
    // takes its indexes (and a virtual one its own tables) with it.
    for (;;) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT type, name FROM kelm_search.sqlite_master WHERE type IN ('trigger', 'view', "
                                   "'table') AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY type = 'table' LIMIT 1",
                               -1, &raw, nullptr)
            != SQLITE_OK)
            return failure(db, QStringLiteral("the search file's objects"));
        QString type;
        QString name;
        {
            Stmt stmt(raw);
            if (sqlite3_step(raw) != SQLITE_ROW)
                break;
            type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0))).toUpper();
            name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 1)));
        }
        const ErrorCodeString r = exec(db, QStringLiteral("DROP %1 %2").arg(type, inSearch(name)));
        if (r.errorCode != 0)
            return r;
    }
    return exec(db, QStringLiteral("DROP TABLE IF EXISTS %1").arg(inSearch(QStringLiteral("sqlite_stat1"))));
}

bool LocalSearch::watched(const char* table)
{
    static const QSet<QByteArray> names = [] {
        QSet<QByteArray> n;
        for (const Kind& k : kinds()) {
            for (const Kind::Watch& w : k.watches)
                n.insert(w.table.toUtf8());
        }
        return n;
    }();
    return names.contains(QByteArray::fromRawData(table, int(qstrlen(table))));
}

namespace {

// Tables whose row counts tell whether something wrote without keeping the
// search tables.
QStringList countedTables()
{
    QSet<QString> tables;
    for (const Kind& k : LocalSearch::kinds()) {
        for (const Kind::Watch& w : k.watches)
            tables.insert(w.table);
    }
    QStringList sorted = tables.values();
    sorted.sort();
    return sorted;
}

// Rows written by anything that did not keep the tables (another program,
// a restored file) show as a count that differs.
ErrorCodeString countsDiffer(sqlite3* db, bool* stale)
{
    *stale = false;
    for (const QString& t : countedTables()) {
        qint64 stored = -1;
        qint64 actual = 0;
        bool had = false;
        ErrorCodeString r = run(db, QStringLiteral("SELECT \"n\" FROM \"kelm_search_state\" WHERE \"name\" = '%1'").arg(t),
                                {}, &stored, &had);
        if (r.errorCode == 0)
            r = run(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(q(t)), {}, &actual);
        if (r.errorCode != 0)
            return r;
        if (had && stored != actual)
            *stale = true;
    }
    return ErrorCodeString();
}

bool currentLayout(sqlite3* db, const Kind& k)
{
    return tableExists(db, k.table("row")) && hasColumn(db, k.table("row"), QStringLiteral("seq"))
           && hasColumn(db, k.table("row"), QStringLiteral("rank"))
           && hasColumn(db, k.table("pack"), QStringLiteral("lo")) && tableExists(db, k.table("fts"));
}

// The state's counts and the list of what is to make: the kinds in
// `remake` from the start, the others as made. "done": 0 not begun, 1
// filling (items up to "last" made), 3 ranking (the rows in the kind's
// order up to "last" ranked), 2 made. "made" counts the filling's items,
// then the ranking's share of them again.
ErrorCodeString beginMaking(sqlite3* db, const QStringList& remake)
{
    ErrorCodeString r = exec(db, stateTablesSql(true));
    for (const QString& t : countedTables()) {
        if (r.errorCode != 0)
            return r;
        r = exec(db, QStringLiteral("INSERT OR REPLACE INTO \"kelm_search_state\" (\"name\", \"n\") SELECT '%1', COUNT(*) FROM %2")
                         .arg(t, q(t)));
    }
    for (const Kind& k : LocalSearch::kinds()) {
        if (r.errorCode != 0)
            return r;
        r = exec(db, QStringLiteral("INSERT INTO \"kelm_search_make\" (\"tag\", \"done\", \"made\", \"total\") "
                                    "SELECT '%1', %2, 0, COUNT(*) FROM %3")
                         .arg(k.tag)
                         .arg(remake.contains(k.tag) ? 0 : 2)
                         .arg(q(k.sourceTable)));
    }
    return r;
}

ErrorCodeString makingProgress(sqlite3* db, StepBuild::Progress* out)
{
    qint64 done = 0;
    qint64 total = 0;
    ErrorCodeString r = run(db, QStringLiteral("SELECT COALESCE(SUM(CASE WHEN \"done\" = 2 THEN 2 * \"total\" "
                                               "ELSE MIN(\"made\", 2 * \"total\") END), 0) FROM \"kelm_search_make\""),
                            {}, &done);
    if (r.errorCode == 0)
        r = run(db, QStringLiteral("SELECT COALESCE(SUM(2 * \"total\"), 0) FROM \"kelm_search_make\""), {}, &total);
    out->done = done;
    out->total = total;
    return r;
}

// How far a kind is made: -1 when the file is not being made.
int kindDone(sqlite3* db, const Kind& k)
{
    qint64 done = -1;
    bool had = false;
    if (run(db, QStringLiteral("SELECT \"done\" FROM \"kelm_search_make\" WHERE \"tag\" = '%1'").arg(k.tag), {}, &done, &had)
            .errorCode
        != 0)
        return -1;
    return had ? int(done) : -1;
}

// The next `amount` items of a kind being filled, made as a catch-up
// makes them; the kind is made once none is left.
ErrorCodeString fillKind(sqlite3* db, const Kind& k, int amount)
{
    const QString after = QStringLiteral(" WHERE %1 > (SELECT \"last\" FROM \"kelm_search_make\" WHERE \"tag\" = '%2')")
                              .arg(q(k.itemColumn), k.tag);
    qint64 hasLast = 0;
    ErrorCodeString r = run(db, QStringLiteral("SELECT \"last\" IS NOT NULL FROM \"kelm_search_make\" WHERE \"tag\" = '%1'")
                                    .arg(k.tag),
                            {}, &hasLast);
    if (r.errorCode == 0)
        r = exec(db, QStringLiteral("DELETE FROM temp.\"kelm_ls_pend\"; INSERT INTO temp.\"kelm_ls_pend\" (\"item\") "
                                    "SELECT DISTINCT %1 FROM %2%3 ORDER BY 1 LIMIT %4")
                         .arg(q(k.itemColumn), q(k.sourceTable), hasLast ? after : QString())
                         .arg(qMax(1, amount)));
    if (r.errorCode != 0)
        return r;
    qint64 picked = 0;
    r = run(db, QStringLiteral("SELECT COUNT(*) FROM temp.\"kelm_ls_pend\""), {}, &picked);
    if (r.errorCode != 0)
        return r;
    if (picked == 0) {
        // Every row made: the ranks follow, in the kind's order as it is now.
        return exec(db, orderTableSql(k)
                            + QStringLiteral("; INSERT INTO %1 (\"seq\") SELECT \"seq\" FROM %2 ORDER BY %3 DESC, %4 ASC; "
                                             "UPDATE \"kelm_search_make\" SET \"done\" = 3, \"last\" = 0, \"made\" = \"total\" "
                                             "WHERE \"tag\" = '%5'")
                                  .arg(q(k.table("order")), q(k.table("row")), q(k.rankColumn), q(k.keyColumn), k.tag));
    }
    r = run(db, QStringLiteral("UPDATE \"kelm_search_make\" SET \"last\" = (SELECT MAX(\"item\") FROM temp.\"kelm_ls_pend\"), "
                               "\"made\" = \"made\" + ?1 WHERE \"tag\" = '%1'")
                    .arg(k.tag),
            {picked});
    return r.errorCode != 0 ? r : redoItems(db, k, false);
}

// Ranks and indexes the next `amount` rows of a kind in its order, spaced
// evenly; then the rows saved since the order was taken, between their
// neighbours. The kind is then made.
ErrorCodeString rankKind(sqlite3* db, const Kind& k, int amount)
{
    qint64 last = 0;
    qint64 most = 0;
    ErrorCodeString r =
        run(db, QStringLiteral("SELECT \"last\" FROM \"kelm_search_make\" WHERE \"tag\" = '%1'").arg(k.tag), {}, &last);
    if (r.errorCode == 0)
        r = run(db, QStringLiteral("SELECT COALESCE(MAX(\"pos\"), 0) FROM %1").arg(q(k.table("order"))), {}, &most);
    if (r.errorCode != 0)
        return r;
    if (last < most) {
        const qint64 to = qMin(most, last + qMax(1, amount));
        r = run(db, QStringLiteral("UPDATE %1 SET \"rank\" = o.\"pos\" * %3 FROM %2 o WHERE o.\"pos\" > ?1 AND o.\"pos\" <= ?2 "
                                   "AND %1.\"seq\" = o.\"seq\"")
                        .arg(q(k.table("row")), q(k.table("order")))
                        .arg(kRankGap),
                {last, to});
        if (r.errorCode == 0)
            r = indexRows(db, k, QStringLiteral("\"rank\" > %1 AND \"rank\" <= %2").arg(last * kRankGap).arg(to * kRankGap));
        if (r.errorCode == 0)
            r = run(db, QStringLiteral("UPDATE \"kelm_search_make\" SET \"last\" = ?1, \"made\" = \"total\" + ?1 * \"total\" / ?2 "
                                       "WHERE \"tag\" = '%1'")
                            .arg(k.tag),
                    {to, most});
        return r;
    }
    r = exec(db, QStringLiteral("DROP TABLE %1").arg(inSearch(k.table("order"))));
    if (r.errorCode == 0)
        r = rankRows(db, k);
    if (r.errorCode != 0)
        return r;
    // Statistics from a sample: a whole row table's would take long.
    return exec(db, QStringLiteral("PRAGMA analysis_limit = 1000; ANALYZE %1; PRAGMA analysis_limit = 0; "
                                   "UPDATE \"kelm_search_make\" SET \"done\" = 2 WHERE \"tag\" = '%2'")
                        .arg(inSearch(k.table("row")), k.tag));
}

ErrorCodeString makeStep(sqlite3* db, int amount, bool resume, StepBuild::Progress* out)
{
    *out = StepBuild::Progress();
    if (!LocalSearch::attached(db))
        return ErrorCodeString(1000 + SQLITE_CANTOPEN, QStringLiteral("Search tables: the search file is not attached"));
    // kelm.db's counter at the start: nothing of this transaction is written yet.
    const qint64 counter = LocalSearch::fileCounter(db);
    ErrorCodeString r = ensureTempTables(db);
    if (r.errorCode != 0)
        return r;
    bool state = tableExists(db, LocalSearch::stateTable());
    // The tables of an earlier layout, in kelm.db itself, go first, one a
    // step (a large one takes a while): the names are then the search
    // file's alone.
    // Whatever wrote them kept no search file: the file's mark moves alone,
    // so that the search file is made again.
    const QStringList old = allTables(db, kMain, false);
    if (!old.isEmpty()) {
        out->total = old.size() + 1;
        r = exec(db, QStringLiteral("DROP TABLE %1.%2").arg(q(kMain), q(old.first())));
        if (r.errorCode == 0 && tableExists(db, QLatin1String(kPair), kMain))
            r = unpair(db);
        return r;
    }
    // A search file that is not this kelm.db's (restored, replaced, or
    // written without the tables kept) is made again.
    if (state && !paired(db, counter))
        state = false;
    if (resume && state) {
        bool stale = false;
        r = countsDiffer(db, &stale);
        if (r.errorCode != 0)
            return r;
        if (stale) {
            r = LocalSearch::drop(db);
            if (r.errorCode != 0)
                return r;
            state = false;
        } else if (!tableExists(db, LocalSearch::makeTable())) {
            // Whole: tables of an older layout are made again.
            QStringList old;
            for (const Kind& k : LocalSearch::kinds()) {
                if (!currentLayout(db, k))
                    old << k.tag;
            }
            if (old.isEmpty()) {
                out->whole = true;
                return ErrorCodeString();
            }
            r = beginMaking(db, old);
            return r.errorCode != 0 ? r : makingProgress(db, out);
        }
    }
    if (!state) {
        // Without kelm.db's counter (a file in WAL mode) no pair could hold.
        if (counter < 0)
            return ErrorCodeString(1000 + SQLITE_CANTOPEN,
                                   QStringLiteral("Search tables: kelm.db's change counter cannot be read"));
        QStringList all;
        for (const Kind& k : LocalSearch::kinds())
            all << k.tag;
        r = LocalSearch::drop(db);
        if (r.errorCode == 0)
            r = newPair(db, counter);
        if (r.errorCode == 0)
            r = beginMaking(db, all);
        return r.errorCode != 0 ? r : makingProgress(db, out);
    }
    if (!tableExists(db, LocalSearch::makeTable())) {
        out->whole = true;
        return ErrorCodeString();
    }
    for (const Kind& k : LocalSearch::kinds()) {
        const int done = kindDone(db, k);
        if (done == 2)
            continue;
        if (done == 0) {
            for (const char* part : {"item", "row", "val", "link", "cnt", "pack", "fts", "order"}) {
                r = exec(db, QStringLiteral("DROP TABLE IF EXISTS %1").arg(inSearch(k.table(part))));
                if (r.errorCode != 0)
                    return r;
            }
            r = createKindTables(db, k);
            if (r.errorCode == 0)
                r = exec(db, QStringLiteral("UPDATE \"kelm_search_make\" SET \"done\" = 1, \"last\" = NULL, \"made\" = 0 "
                                            "WHERE \"tag\" = '%1'")
                                 .arg(k.tag));
        } else if (done == 3) {
            r = rankKind(db, k, amount * 8);
        } else {
            r = fillKind(db, k, amount);
        }
        return r.errorCode != 0 ? r : makingProgress(db, out);
    }
    // Every kind made: the tables are whole.
    r = exec(db, QStringLiteral("DROP TABLE %1").arg(inSearch(LocalSearch::makeTable())));
    out->whole = r.errorCode == 0;
    return r;
}

} // namespace

StepBuild LocalSearch::build()
{
    StepBuild b;
    b.name = QStringLiteral("search tables");
    b.step = &makeStep;
    return b;
}

ErrorCodeString LocalSearch::drop(sqlite3* db)
{
    return dropIn(db, schema(), true);
}

qint64 LocalSearch::reranked()
{
    return rerankedRows.load();
}

ErrorCodeString LocalSearch::catchUp(sqlite3* db, const ChangedRows& changed, qint64 counter, bool* remake)
{
    if (changed.rows.isEmpty())
        return ErrorCodeString();
    // Tables this connection cannot keep (not attached, or not the file's
    // own): the file's mark moves alone, so that they are made again.
    if (!tableExists(db, stateTable()) || tableExists(db, stateTable(), kMain) || !paired(db, counter)) {
        if (!tableExists(db, QLatin1String(kPair), kMain))
            return ErrorCodeString();
        if (remake && tableExists(db, stateTable()))
            *remake = true;
        return unpair(db);
    }
    ErrorCodeString r = ensureTempTables(db);
    if (r.errorCode != 0)
        return r;
    // While they are being made, the kinds begun are kept current; the
    // others are made from the rows as they are then.
    const bool making = tableExists(db, makeTable());
    for (const Kind& k : kinds()) {
        if (making && kindDone(db, k) < 1)
            continue;
        bool any = false;
        for (const Kind::Watch& w : k.watches) {
            const auto it = changed.rows.constFind(w.table);
            if (it == changed.rows.constEnd() || it->isEmpty())
                continue;
            r = exec(db, QStringLiteral("DELETE FROM temp.\"kelm_ls_rowids\""));
            if (r.errorCode != 0)
                return r;
            sqlite3_stmt* raw = nullptr;
            if (sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO temp.\"kelm_ls_rowids\" (\"r\") VALUES (?1)", -1, &raw,
                                   nullptr)
                != SQLITE_OK)
                return failure(db, QStringLiteral("rowids"));
            Stmt stmt(raw);
            for (const qint64 rowid : *it) {
                sqlite3_bind_int64(raw, 1, rowid);
                if (sqlite3_step(raw) != SQLITE_DONE)
                    return failure(db, QStringLiteral("rowids"));
                sqlite3_reset(raw);
            }
            r = exec(db, QStringLiteral("INSERT OR IGNORE INTO temp.\"kelm_ls_pend\" (\"item\") ") + w.changed);
            if (r.errorCode != 0)
                return r;
            if (!w.removed.isEmpty() && changed.removed.contains(w.table)) {
                r = exec(db, QStringLiteral("INSERT OR IGNORE INTO temp.\"kelm_ls_pend\" (\"item\") ") + w.removed);
                if (r.errorCode != 0)
                    return r;
            }
            any = true;
        }
        if (!any)
            continue;
        r = redoItems(db, k, !making || kindDone(db, k) == 2);
        if (r.errorCode != 0)
            return r;
    }
    for (auto it = changed.added.constBegin(); it != changed.added.constEnd(); ++it) {
        if (it.value() == 0)
            continue;
        r = run(db, QStringLiteral("UPDATE \"kelm_search_state\" SET \"n\" = \"n\" + ?1 WHERE \"name\" = '%1'")
                        .arg(it.key()),
                {it.value()});
        if (r.errorCode != 0)
            return r;
    }
    // The counter moves on with the commit (keepPair()).
    return exec(db, QStringLiteral("DELETE FROM temp.\"kelm_ls_rowids\""));
}

namespace {

// The template's search condition over the row table's columns.
QString matchOf(const Kind& k, const QString& alias)
{
    QStringList any;
    for (const QString& c : k.searchable)
        any << alias + q(c) + QStringLiteral(" LIKE ${SEARCH_STR}");
    return QStringLiteral("((${CRITERIA_ALL} = 0 AND %1) OR (${CRITERIA_ALL} = 1 AND (%2)))")
        .arg(any.first(), any.join(QStringLiteral(" OR ")));
}

const QString kCriteria = QStringLiteral("((${CRITERIA_ALL} = 0 AND \"col\" = 0) OR ${CRITERIA_ALL} = 1)");

// A typed text of 3 characters or more, which the trigram index can find.
const QString kIndexable = QStringLiteral("(${SEARCH_LITERAL} IS NOT NULL AND length(${SEARCH_LITERAL}) >= 3)");

// A typed text found in the trigram index, not in the dictionary: one it
// can find, unless the search kept beforehand that it is in nearly every
// row (${NOT_BROAD}; see keepMatchesSql()).
const QString kByIndex = QStringLiteral("(%1 AND ${NOT_BROAD})").arg(kIndexable);

// The typed text as a phrase of the index, folded as the indexed texts
// are, in the first column alone when ${CRITERIA_ALL} is 0; the empty
// phrase (it finds nothing) unless `when`. Over valid UTF-8 the phrase
// finds exactly the texts LIKE '%text%' finds.
QString indexPhrase(const QString& when = kByIndex)
{
    return QStringLiteral("CASE WHEN %1 THEN CASE WHEN ${CRITERIA_ALL} = 0 THEN 'c0 : ' ELSE '' END || '\"' || "
                          "replace(kelm_fold(${SEARCH_LITERAL}), '\"', '\"\"') || '\"' ELSE '\"\"' END")
        .arg(when);
}

// Rows sampled, in runs spread over the ranks, to tell a typed
// text found in nearly every row.
constexpr int kSampleRuns = 4;
constexpr int kSampleRun = 128;

// 1 when the typed text is in nearly every row (19 of 20 rows sampled):
// such a text is counted by the dictionary's shortcuts, which then read a
// few texts, where the index would read a posting for every row. (One in
// every row's first column is counted without either.)
QString nearlyEveryRow(const Kind& k)
{
    // Runs of ranked rows from points spread over the ranks.
    const QString row = q(k.table("row"));
    QStringList starts;
    for (int i = 0; i < kSampleRuns; ++i)
        starts << QStringLiteral("(%1)").arg(i);
    const QString runs =
        QStringLiteral("WITH x AS (SELECT (SELECT MIN(\"rank\") FROM %1) AS \"lo\", (SELECT MAX(\"rank\") FROM %1) AS \"hi\"), "
                       "s AS (SELECT x.\"lo\" + (x.\"hi\" - x.\"lo\") * v.\"column1\" / %2 AS \"f\", x.\"hi\" FROM x, "
                       "(VALUES %3) v WHERE x.\"hi\" IS NOT NULL), "
                       "t AS (SELECT s.\"f\", COALESCE((SELECT \"rank\" FROM %1 WHERE \"rank\" >= s.\"f\" ORDER BY \"rank\" "
                       "LIMIT 1 OFFSET %4), s.\"hi\") AS \"t\" FROM s) ")
            .arg(row)
            .arg(kSampleRuns)
            .arg(starts.join(QStringLiteral(", ")))
            .arg(kSampleRun - 1);
    const QString sampled = QStringLiteral("(SELECT COUNT(*) FROM %1 WHERE \"rank\" BETWEEN t.\"f\" AND t.\"t\")").arg(row);
    // The sampled rows' own texts (the index would read the postings of
    // a common trigram up to each run).
    const QString hits = QStringLiteral("(SELECT COUNT(*) FROM (SELECT 1 FROM %1 WHERE \"rank\" BETWEEN t.\"f\" AND t.\"t\" "
                                        "AND %2 LIMIT CASE WHEN %3 THEN -1 ELSE 0 END))")
                             .arg(row, matchOf(k, QString()), kIndexable);
    // At least 64 rows sampled.
    return QStringLiteral("COALESCE((%1SELECT h.\"n\" >= 64 AND h.\"hits\" * 20 >= h.\"n\" * 19 FROM (SELECT SUM(%2) AS \"n\", "
                          "SUM(%3) AS \"hits\" FROM t) h), 0)")
        .arg(runs, sampled, hits);
}

// ${NOT_BROAD} as the search kept it, or true when it kept nothing.
QString notBroad(QString sql, bool kept)
{
    return sql.replace(QStringLiteral("${NOT_BROAD}"), kept ? QStringLiteral("((SELECT \"b\" FROM temp.\"kelm_ls_broad\") IS NOT 1)")
                                                            : QStringLiteral("1"));
}

// The rowids of the index's rows that hold the typed text, as "rid"; none
// unless `when` holds (and the index is used).
QString indexed(const Kind& k, const QString& when = QStringLiteral("1"))
{
    return QStringLiteral("SELECT * FROM (SELECT \"rowid\" AS \"rid\" FROM %1 WHERE %1 MATCH %2 "
                          "LIMIT CASE WHEN %3 AND (%4) THEN -1 ELSE 0 END)")
        .arg(q(k.table("fts")), indexPhrase(), kByIndex, when);
}

// The same rows as `indexed`, by their seqs.
QString indexedSeqs(const Kind& k, const QString& when)
{
    return QStringLiteral("SELECT s.\"seq\" AS \"rid\" FROM (%1) i CROSS JOIN %2 s ON s.\"rank\" = i.\"rid\"")
        .arg(indexed(k, when), q(k.table("row")));
}

// Matching texts kept by a search connection for one search, up to this
// many; more means the search matches broadly and reads the dictionary.
int kKeptTexts = 20000;

// The dictionary entries that match (and meet `extra`), as `columns` of
// the dictionary. A typed text without wildcards (${SEARCH_LITERAL} not
// NULL) is found in the packs, at most `most` texts a pack, and the texts
// found are checked with LIKE; a pack where it is found in many texts has
// its vids read in order instead, and the texts past the packs are read
// one by one, all by their vids (an index of the texts would read them
// all). Any other search reads the whole dictionary. A text the trigram
// index serves reads none of it. The way not taken has a limit of 0.
QString dictionaryScan(const Kind& k, const QString& columns, const QString& extra, qint64 most)
{
    const QString val = q(k.table("val"));
    const QString match = QStringLiteral("\"txt\" LIKE ${SEARCH_STR} AND %1%2").arg(kCriteria, extra);
    const QString packed =
        QStringLiteral("SELECT * FROM (WITH \"h\" AS MATERIALIZED (SELECT \"lo\", \"hi\", "
                       "kelm_pack_hits(\"data\", ${SEARCH_LITERAL}, %4) AS \"found\" FROM %2) "
                       "SELECT %1 FROM \"h\" CROSS JOIN json_each(\"h\".\"found\") j CROSS JOIN %3 NOT INDEXED "
                       "ON %3.\"vid\" = j.\"value\" WHERE \"h\".\"found\" IS NOT NULL AND %5 "
                       "UNION ALL SELECT %1 FROM \"h\" CROSS JOIN %3 NOT INDEXED ON %3.\"vid\" BETWEEN \"h\".\"lo\" "
                       "AND \"h\".\"hi\" WHERE \"h\".\"found\" IS NULL AND %5) "
                       "UNION ALL SELECT %1 FROM %3 NOT INDEXED WHERE \"vid\" >= %6 AND %5")
            .arg(columns, q(k.table("pack")), val)
            .arg(most)
            .arg(match, pastThePacks(k));
    return QStringLiteral("SELECT * FROM (SELECT %1 FROM %2 WHERE %3 LIMIT CASE WHEN ${SEARCH_LITERAL} IS NULL THEN -1 "
                          "ELSE 0 END) UNION ALL SELECT * FROM (%4 LIMIT CASE WHEN ${SEARCH_LITERAL} IS NULL OR %5 THEN 0 "
                          "ELSE -1 END)")
        .arg(columns, val, match, packed, kByIndex);
}

constexpr qint64 kAllTexts = std::numeric_limits<qint64>::max();

// The search kept every matching text: not more than it keeps, and not a
// text the first column holds in every row (it kept none of those).
QString keptAll()
{
    return QStringLiteral("((SELECT COUNT(*) FROM temp.\"kelm_ls_m\") <= %1 AND "
                          "(SELECT \"b\" FROM temp.\"kelm_ls_broad\") IS NOT 2)")
        .arg(kKeptTexts);
}

// The dictionary entries that match, as `columns`: from the texts the
// search kept beforehand when it kept them all, else from the dictionary.
QString textsMatching(const Kind& k, bool kept, const QString& columns)
{
    const QString scan = dictionaryScan(k, columns, QString(), kAllTexts);
    if (!kept)
        return scan;
    // The dictionary is read only when the kept texts are not all: a limit
    // of 0 skips the scan (a condition in WHERE would be tested row by row).
    const QString all = keptAll();
    return QStringLiteral("SELECT %1 FROM temp.\"kelm_ls_m\" WHERE %2 UNION ALL SELECT * FROM (%3 LIMIT CASE WHEN %2 "
                          "THEN 0 ELSE -1 END)")
        .arg(columns, all, scan);
}

// Whether the typed text (${SEARCH_LITERAL}, NULL unless the search is
// "%text%" without wildcards in the text) is in the first column of every
// row, read from the first and last texts there: every text between them
// shares the start they share, so text found within that start is in all.
QString everyFirstColumnHolds(const Kind& k)
{
    const QString val = q(k.table("val"));
    const QString p = QStringLiteral("instr(lower(a), lower(${SEARCH_LITERAL}))");
    return QStringLiteral("(${SEARCH_LITERAL} IS NOT NULL AND NOT EXISTS (SELECT 1 FROM %1 WHERE \"vid\" = -1 "
                          "AND \"n\" > 0) AND COALESCE((SELECT %2 > 0 AND substr(a, 1, %2 + length(${SEARCH_LITERAL}) - 1) "
                          "= substr(b, 1, %2 + length(${SEARCH_LITERAL}) - 1) FROM (SELECT "
                          "(SELECT \"txt\" FROM %1 WHERE \"col\" = 0 AND \"txt\" IS NOT NULL ORDER BY \"txt\" LIMIT 1) AS a, "
                          "(SELECT \"txt\" FROM %1 WHERE \"col\" = 0 AND \"txt\" IS NOT NULL ORDER BY \"txt\" DESC LIMIT 1) "
                          "AS b)), 0))")
        .arg(val, p);
}

// The rows whose first column matches (each row has one text there).
QString firstColumnMatches(const Kind& k, bool kept)
{
    const QString scan = QStringLiteral("(SELECT COALESCE(SUM(\"n\"), 0) FROM (SELECT * FROM (%1)%2))")
                             .arg(dictionaryScan(k, QStringLiteral("\"n\""), QStringLiteral(" AND \"col\" = 0"), kAllTexts));
    if (!kept)
        return scan.arg(QString());
    const QString all = keptAll();
    return QStringLiteral("((SELECT COALESCE(SUM(\"n\"), 0) FROM temp.\"kelm_ls_m\" WHERE \"col\" = 0 AND %1) + %2)")
        .arg(all, scan.arg(QStringLiteral(" LIMIT CASE WHEN %1 THEN 0 ELSE -1 END").arg(all)));
}

// m lists the matching entries, read once for a count's figures and for
// the rows taken through their links; it is only made when one is needed.
QString matchedTexts(const Kind& k, bool kept)
{
    return QStringLiteral("m AS MATERIALIZED (%1)").arg(textsMatching(k, kept, QStringLiteral("\"vid\", \"col\", \"n\"")));
}

const QString kShown = QStringLiteral("\"hidden\" IN (0, ${INCLUDE_DELETED_ITEMS})");

// The date range on the rows of `alias` ("" or "x."); rows without a date
// are in it for kinds that count them as dated at its start; every row is
// for kinds without a range.
QString inRange(const Kind& k, const QString& alias = QString())
{
    if (!k.dateRange)
        return QStringLiteral("1");
    const QString between =
        QStringLiteral("%1\"jd\" BETWEEN julianday(${START_DATE}) AND julianday(${END_DATE})").arg(alias);
    if (!k.undatedInRange)
        return between;
    return QStringLiteral("(%1 OR (%2\"jd\" IS NULL AND julianday(${START_DATE}) <= julianday(${END_DATE})))")
        .arg(between, alias);
}

// The row table, under the name an owner's extra condition uses.
QString rowRef(const Kind& k)
{
    return k.alias.isEmpty() ? q(k.table("row")) : q(k.table("row")) + QStringLiteral(" AS ") + q(k.alias);
}

QString rowName(const Kind& k, const QString& otherwise)
{
    return k.alias.isEmpty() ? otherwise : q(k.alias);
}

// A template without the results page's markers searches every column with
// "\" as its escape and lists no deleted items.
QString finish(const Kind& k, QString sql)
{
    sql = notBroad(sql, false);
    if (k.escape)
        sql.replace(QStringLiteral("LIKE ${SEARCH_STR}"), QStringLiteral("LIKE ${SEARCH_STR} ESCAPE '\\'"));
    if (!k.markers) {
        sql.replace(QStringLiteral("${CRITERIA_ALL}"), QStringLiteral("1"));
        sql.replace(QStringLiteral("${INCLUDE_DELETED_ITEMS}"), QStringLiteral("0"));
    }
    return sql;
}

} // namespace

QString LocalSearch::countSql(const Kind& k, bool filtered, bool kept)
{
    const QString row = q(k.table("row"));
    const QString link = q(k.table("link"));
    const QString cnt = q(k.table("cnt"));
    if (filtered) {
        // An owner's condition: the rows the index finds, the rows of few
        // matching texts through their links, else every shown row.
        const QString r = rowName(k, QStringLiteral("r"));
        const QString byIndex =
            QStringLiteral("WHEN %1 THEN (SELECT COUNT(*) FROM (%2) c CROSS JOIN %3 ON %4 = c.\"rid\" "
                           "WHERE %5 AND %6 AND %7 ${EXT_CONDITION}) ")
                .arg(kByIndex, indexed(k), k.alias.isEmpty() ? row + QStringLiteral(" r") : rowRef(k),
                     indexRowid(r + QLatin1Char('.')), kShown, inRange(k), matchOf(k, QString()));
        return finish(
        k, notBroad(QStringLiteral(
                   "WITH %1 SELECT CASE ${BY_INDEX}WHEN (SELECT COALESCE(SUM(\"n\"), 0) FROM m) <= %2 "
                   "THEN (SELECT COUNT(*) FROM (SELECT DISTINCT \"rid\" FROM %3 WHERE \"vid\" IN (SELECT \"vid\" FROM m) "
                   "AND %4 AND %5) c CROSS JOIN %6 ON %7.\"seq\" = c.\"rid\" WHERE 1 ${EXT_CONDITION}) "
                   "ELSE (SELECT COUNT(*) FROM %6 WHERE %4 AND %8 AND %9 ${EXT_CONDITION}) END AS \"numRecords\"")
                   .arg(matchedTexts(k, kept))
                   .arg(kWalkAbove)
                   .arg(link, kShown, inRange(k), k.alias.isEmpty() ? row + QStringLiteral(" r") : rowRef(k), r,
                        inRange(k), matchOf(k, QString()))
                   .replace(QStringLiteral("${BY_INDEX}"), byIndex), kept));
    }
    // Rows shown in the date range: the whole days inside it from the day
    // counters, the parts of days at its ends on the date index. Every term
    // tests both ends, so an open end (NULL) counts nothing, as BETWEEN does.
    const QString from = QStringLiteral("julianday(${START_DATE})");
    const QString to = QStringLiteral("julianday(${END_DATE})");
    const QString firstDay = QStringLiteral("(CAST(%1 AS INTEGER) + (%1 > CAST(%1 AS INTEGER)))").arg(from);
    const QString endDay = QStringLiteral("(CAST(%1 AS INTEGER) - (%1 < CAST(%1 AS INTEGER)))").arg(to);
    QString shownInRange =
        QStringLiteral("CASE WHEN %4 >= %5 THEN (SELECT COUNT(*) FROM %2 WHERE %3 AND \"jd\" BETWEEN %6 AND %7) "
                       "ELSE (SELECT COALESCE(SUM(\"rows\"), 0) FROM %1 WHERE %3 AND \"day\" >= %4 AND \"day\" < %5) "
                       "+ (SELECT COUNT(*) FROM %2 WHERE %3 AND \"jd\" >= %6 AND \"jd\" < %4 AND \"jd\" <= %7) "
                       "+ (SELECT COUNT(*) FROM %2 WHERE %3 AND \"jd\" >= %5 AND \"jd\" <= %7 AND \"jd\" >= %6) END")
            .arg(cnt, row, kShown, firstDay, endDay, from, to);
    if (!k.dateRange)
        shownInRange = QStringLiteral("(SELECT COALESCE(SUM(\"rows\"), 0) FROM %1 WHERE %2)").arg(cnt, kShown);
    else if (k.undatedInRange)
        shownInRange = QStringLiteral("(%1) + CASE WHEN %2 <= %3 THEN (SELECT COUNT(*) FROM %4 WHERE %5 AND \"jd\" IS NULL) "
                                      "ELSE 0 END")
                           .arg(shownInRange, from, to, row, kShown);
    // The matching rows of each column, summed in one pass of the
    // dictionary; from them the total (an upper bound of the matching
    // rows), the columns that match, the column that matches most and the
    // rows where that column does not match.
    QStringList sums;
    QStringList ns;
    QStringList present;
    QStringList which;
    for (int c = 0; c < k.searchable.size(); ++c) {
        sums << QStringLiteral("SUM(CASE WHEN \"col\" = %1 THEN \"n\" END) AS \"n%1\"").arg(c);
        ns << QStringLiteral("COALESCE(\"n%1\", 0)").arg(c);
        present << QStringLiteral("(\"n%1\" IS NOT NULL)").arg(c);
        which << QStringLiteral("WHEN COALESCE(\"n%1\", 0) = %2 THEN %1").arg(c).arg(QStringLiteral("${BEST}"));
    }
    const QString best = QStringLiteral("MAX(%1)").arg(ns.join(QStringLiteral(", ")));
    // The rows the index finds, exact as the phrase is: when every row is
    // shown and in range, the index's own count (no row is read), else
    // those shown and in range (from the ranks' index).
    const QString indexCount =
        QStringLiteral("CASE WHEN (%1) = (SELECT COALESCE(SUM(\"rows\"), 0) FROM %2) THEN (SELECT COUNT(*) FROM (%3)) "
                       "ELSE (SELECT COUNT(*) FROM (%3) c CROSS JOIN %4 r INDEXED BY %8 ON %5 = c.\"rid\" WHERE %6 AND %7) END")
            .arg(shownInRange, cnt, indexed(k), row, indexRowid(QStringLiteral("r.")), kShown,
                 inRange(k, QStringLiteral("r.")), q(k.rankIndex()));
    const QString stats =
        QStringLiteral("SELECT %1 AS \"n\", %2 AS \"cols\", CASE %3 END AS \"bcol\", "
                       "(SELECT SUM(\"rows\") FROM %4) - %5 AS \"k\" FROM (SELECT %6 FROM (%7))")
            .arg(ns.join(QStringLiteral(" + ")), present.join(QStringLiteral(" + ")),
                 which.join(QLatin1Char(' ')).replace(QStringLiteral("${BEST}"), best), cnt, best,
                 sums.join(QStringLiteral(", ")), QStringLiteral("SELECT \"col\", \"n\" FROM m"));
    return finish(
        k, notBroad(QStringLiteral(
               "WITH %1 "
               // Everything, when no row lacks the first column: the rows
               // shown, without reading the dictionary.
               "SELECT CASE WHEN ${SEARCH_STR} IN ('%', '%%') AND NOT EXISTS (SELECT 1 FROM %9 WHERE \"vid\" = -1 "
               "AND \"n\" > 0) THEN %8 "
               // The first column matches in every row: the rows shown,
               // without reading the other columns' texts.
               "WHEN ${EVERY_FIRST} THEN %8 "
               // Texts of 3 characters or more: the rows the index finds.
               "WHEN ${BY_INDEX} THEN ${INDEX_COUNT} "
               "WHEN ${FIRST_COLUMN} = (SELECT COALESCE(SUM(\"rows\"), 0) FROM ${CNT}) THEN %8 ELSE (SELECT CASE "
               "WHEN x.\"n\" = 0 THEN 0 "
               // A column matched in every row.
               "WHEN x.\"k\" = 0 THEN %8 "
               // One column matches, and every row is shown: its rows.
               "WHEN x.\"cols\" = 1 AND (%8) = (SELECT COALESCE(SUM(\"rows\"), 0) FROM ${CNT}) THEN x.\"n\" "
               // Texts of nearly every row: all rows less those that match
               // in none of the columns, found among the rows of the column
               // that matched most whose text there does not match.
               "WHEN x.\"k\" <= %7 AND x.\"k\" < x.\"n\" THEN (%8) - "
               "(SELECT COUNT(*) FROM %3 l INNER JOIN %2 r ON r.\"seq\" = l.\"rid\" "
               "WHERE l.\"vid\" IN (SELECT \"vid\" FROM %9 WHERE \"col\" = x.\"bcol\" "
               "AND (\"txt\" LIKE ${SEARCH_STR}) IS NOT 1) AND l.%5 AND %6 AND %10 IS NOT 1) "
               // Few matching texts: count their links.
               "WHEN x.\"n\" <= %7 THEN CASE WHEN x.\"cols\" = 1 "
               "THEN (SELECT COUNT(*) FROM %3 WHERE \"vid\" IN (SELECT \"vid\" FROM m) AND %5 AND %12) "
               "ELSE (SELECT COUNT(DISTINCT \"rid\") FROM %3 WHERE \"vid\" IN (SELECT \"vid\" FROM m) AND %5 AND %12) END "
               "ELSE (SELECT COUNT(*) FROM %2 WHERE %5 AND %12 AND %11) END "
               "FROM (%4) x) END AS \"numRecords\"")
               .arg(matchedTexts(k, kept), row, link, stats, kShown, inRange(k, QStringLiteral("l.")))
               .arg(kLinkCountUpTo)
               .arg(shownInRange, q(k.table("val")), matchOf(k, QStringLiteral("r.")), matchOf(k, QString()), inRange(k))
               .replace(QStringLiteral("${EVERY_FIRST}"), everyFirstColumnHolds(k))
               .replace(QStringLiteral("${BY_INDEX}"), kByIndex)
               .replace(QStringLiteral("${INDEX_COUNT}"), indexCount)
               .replace(QStringLiteral("${FIRST_COLUMN}"), firstColumnMatches(k, kept))
               .replace(QStringLiteral("${CNT}"), cnt), kept));
}

QString LocalSearch::pageSql(const Kind& k, PageWay way, bool byDate, bool filtered, bool kept, bool ranked)
{
    const QString row = rowRef(k);
    const QString order = QStringLiteral(" ORDER BY ${ORDER_BY_COLUMN} ${ASC_DESC}, %1 ASC").arg(q(k.keyColumn));
    const QString filter = QStringLiteral("%1 AND %2 AND %3%4")
                               .arg(kShown, inRange(k), matchOf(k, QString()),
                                    filtered ? QStringLiteral(" ${EXT_CONDITION}") : QString());
    if (ranked) {
        // The index's postings in rank order, their rows checked, up to the
        // page; the way given when the index is not used.
        const QString fts = q(k.table("fts"));
        const QString byRank =
            QStringLiteral("SELECT ${COLUMNS_LIST} FROM %1 CROSS JOIN %2 ON %3.\"rank\" = %1.\"rowid\" WHERE %1 MATCH %4 "
                           "AND %5 ORDER BY %1.\"rowid\" LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM}")
                .arg(fts, k.alias.isEmpty() ? row + QStringLiteral(" r") : row, rowName(k, QStringLiteral("r")),
                     indexPhrase(), filter);
        return QStringLiteral("SELECT * FROM (%1) UNION ALL SELECT * FROM (SELECT * FROM (%2) LIMIT CASE WHEN %3 THEN 0 "
                              "ELSE -1 END)")
            .arg(finish(k, notBroad(byRank, kept)), pageSql(k, way, byDate, filtered, kept),
                 notBroad(kByIndex, kept));
    }
    // Walks the order's index up to `limit` rows past the offset. By date,
    // the walk starts at the range's first day: the dates written as the
    // program writes them sort as their days; the few others are sorted in.
    const auto walk = [&](const QString& limit) {
        if (!byDate)
            return QStringLiteral("SELECT ${COLUMNS_LIST} FROM %1 ${SORT_INDEX} WHERE %2%3 LIMIT %4 OFFSET ${OFFSET_NUM}")
                .arg(row, filter, order, limit);
        const QString date = q(k.dateColumn);
        return QStringLiteral(
                   "SELECT ${COLUMNS_LIST} FROM ("
                   "SELECT * FROM (SELECT * FROM %1 ${SORT_INDEX} WHERE \"canon\" = 1 AND %2 BETWEEN "
                   "COALESCE(strftime('%Y-%m-%d %H:%M:%f', julianday(${START_DATE}) - 1.0 / 86400), '') AND "
                   "COALESCE(strftime('%Y-%m-%d %H:%M:%f', julianday(${END_DATE}) + 1.0 / 86400), X'00') "
                   "AND %3%4 LIMIT (%5) + ${OFFSET_NUM}) "
                   "UNION ALL SELECT * FROM (SELECT * FROM %1 INDEXED BY %6 WHERE \"canon\" = 0 AND %3%4 "
                   "LIMIT (%5) + ${OFFSET_NUM}))%4 LIMIT %5 OFFSET ${OFFSET_NUM}")
            .arg(row, date, filter, order, limit, q(k.table("row") + QStringLiteral("_odd")));
    };
    // Either way in one statement, the way not taken reading no rows (a
    // limit of 0, an empty list of texts). Unknown count: the dictionary
    // decides. A known count: a walk when the rows found are over half of
    // all rows, else their links (a walk may pass every row that does not
    // match before it finds those that do).
    const bool both = way == PageWay::Either || way == PageWay::Share;
    const QString walkWhen = way == PageWay::Either
                                 ? QStringLiteral("(SELECT \"n\" FROM s) > %1").arg(kWalkAbove)
                                 : QStringLiteral("${FOUND_NUM} * 2 > (SELECT COALESCE(SUM(\"rows\"), 0) FROM %1)")
                                       .arg(q(k.table("cnt")));
    const QString linkWhen = way == PageWay::Either
                                 ? QStringLiteral("(SELECT \"n\" FROM s) BETWEEN 1 AND %1").arg(kWalkAbove)
                                 : QStringLiteral("NOT (%1)").arg(walkWhen);
    const QString r = rowName(k, QStringLiteral("r"));
    // The rows of the matching texts' links, or those the index finds
    // (their texts checked, as the rows are read anyway).
    const QString linked =
        QStringLiteral("SELECT ${COLUMNS_LIST} FROM (SELECT DISTINCT \"rid\" FROM %1 "
                       "WHERE \"vid\" IN (SELECT \"vid\" FROM m%5) AND %2 AND %3 UNION ALL %9) c "
                       "CROSS JOIN %4 ON %8.\"seq\" = c.\"rid\" AND (NOT %10 OR (%2 AND %3 AND %11))%7%6")
            .arg(q(k.table("link")), kShown, inRange(k), k.alias.isEmpty() ? row + QStringLiteral(" r") : row,
                 both ? QStringLiteral(" WHERE ") + linkWhen : QString(), order,
                 filtered ? QStringLiteral(" ${EXT_CONDITION}") : QString(), r,
                 indexedSeqs(k, both ? linkWhen : QStringLiteral("1")))
            .arg(kByIndex, matchOf(k, QString()));
    switch (way) {
    case PageWay::Walk:
        return finish(k, notBroad(walk(QStringLiteral("${LIMIT_NUM}")), kept));
    case PageWay::Linked:
        return finish(k, notBroad(QStringLiteral("WITH %1 %2 LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM}")
                                      .arg(matchedTexts(k, kept), linked),
                                  kept));
    case PageWay::Either:
    case PageWay::Share:
        break;
    }
    return finish(k, notBroad(QStringLiteral("WITH %1%2 SELECT * FROM (%3) "
                                    "UNION ALL SELECT * FROM (%4 LIMIT CASE WHEN %5 THEN ${LIMIT_NUM} ELSE 0 END "
                                    "OFFSET ${OFFSET_NUM})")
                         .arg(matchedTexts(k, kept),
                              way == PageWay::Either ? QStringLiteral(", s AS MATERIALIZED (SELECT CASE WHEN %1 "
                                                                      "THEN (SELECT COUNT(*) FROM (%2 LIMIT %3)) ELSE "
                                                                      "(SELECT COALESCE(SUM(\"n\"), 0) FROM m) END AS \"n\")")
                                                           .arg(kByIndex, indexed(k))
                                                           .arg(qint64(kWalkAbove) + 1)
                                                     : QString(),
                              walk(QStringLiteral("CASE WHEN %1 THEN ${LIMIT_NUM} ELSE 0 END").arg(walkWhen)), linked,
                              linkWhen),
                              kept));
}

QStringList LocalSearch::keepMatchesSql(const Kind& k)
{
    // First whether the typed text is in nearly every row: the count and
    // the page then take it from the dictionary (2: in every row's first
    // column, counted without it; its texts are not kept, so that short
    // texts such as a serial's first characters read no pack).
    return QStringList{
        QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS \"kelm_ls_broad\" (\"b\" INTEGER)"),
        QStringLiteral("DELETE FROM temp.\"kelm_ls_broad\""),
        finish(k, QStringLiteral("INSERT INTO temp.\"kelm_ls_broad\" (\"b\") SELECT CASE WHEN %1 THEN 2 ELSE %2 END")
                      .arg(everyFirstColumnHolds(k), nearlyEveryRow(k))),
        QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS \"kelm_ls_m\" (\"vid\" INTEGER PRIMARY KEY, \"col\" INTEGER, "
                       "\"n\" INTEGER)"),
        QStringLiteral("DELETE FROM temp.\"kelm_ls_m\""),
        finish(k, notBroad(QStringLiteral("INSERT INTO temp.\"kelm_ls_m\" SELECT * FROM (%1) LIMIT CASE WHEN "
                                          "(SELECT \"b\" FROM temp.\"kelm_ls_broad\") = 2 THEN 0 ELSE %2 END")
                               .arg(dictionaryScan(k, QStringLiteral("\"vid\", \"col\", \"n\""), QString(), kKeptTexts + 1))
                               .arg(kKeptTexts + 1),
                           true)),
    };
}

int LocalSearch::walkAbove()
{
    return kWalkAbove;
}

int LocalSearch::linkCountUpTo()
{
    return kLinkCountUpTo;
}

void LocalSearch::setThresholds(int walkAbove, int linkCountUpTo, int keptTexts, int packSize)
{
    kPackSize = qMax(1, packSize);
    kWalkAbove = walkAbove;
    kLinkCountUpTo = linkCountUpTo;
    kKeptTexts = keptTexts;
}
