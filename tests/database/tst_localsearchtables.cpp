#include "support/BuilderHold.h"
#include "support/QueryPlan.h"
#include "support/ScopedSearchCosts.h"
#include "support/SearchMakingPieces.h"
#include "support/TemplateDatabaseCopies.h"
#include "support/TestMain.h"
#include "support/sync/SyncFixtures.h"
#include "ui/database/DatabaseTableQuery.h"

#include "database/sqlite/BackgroundBuilder.h"
#include "database/DatabaseHandle.h"
#include "database/search/LocalSearch.h"
#include "database/search/SearchConnection.h"
#include "database/search/SearchRunner.h"
#include "database/sqlite/SqliteConnection.h"
#include "database/sqlite/SqliteTunables.h"
#include "database/sharedfile/UntrustedDatabaseCheck.h"
#include "database/search/SearchFunctions.h"
#include "database/search/SearchUnmatched.h"
#include "database/search/SearchStatements.h"
#include "database/search/SearchRanks.h"
#include "database/search/SearchUpkeep.h"
#include "records/Ct.h"
#include "records/EvseCharger.h"
#include "records/Meter.h"
#include "records/MeterStation.h"
#include "records/MeterSequenceResult.h"
#include "records/Vt.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

#include <sqlite3.h>

namespace {

// Listings the results page shows, with the page's columns.
struct Listing
{
    QString name;
    QString templateName;
    QStringList columns;
    // The results page's markers; the browser's item listings have none.
    bool markers = true;
};

const Listing kMeters{QStringLiteral("Meters"), QStringLiteral("searchMeterSequenceResult.sql"),
                      QStringList{"Meter Serial", "Date Performed", "Performed By", "Service", "Test Device",
                                  "Tolerance", "Average Error", "Pass / Fail", "meterSequenceResultKey"}};
const Listing kSites{QStringLiteral("Meter Sites"), QStringLiteral("searchMeterStationSequenceResult.sql"),
                     QStringList{"Meter Station ID", "Site Name", "Site Address", "Location Code", "Date Performed",
                                 "Performed By", "Service", "Test Device", "Meter Test Results", "CT Test Results",
                                 "Site Scan Test Results", "meterStationSequenceResultKey"}};
const Listing kCts{QStringLiteral("CTs"), QStringLiteral("searchCtSequenceResult.sql"),
                   QStringList{"CT Serial", "Date Performed", "Performed By", "Test Device", "Ratio", "Model",
                               "Manufacturer", "Accuracy Class", "Burden Class", "Rating Factor", "Max Test Burden",
                               "Device Model", "Ratio Test", "Demag Test", "No. of Tests", "ctSequenceResultKey"}};
const Listing kEvse{QStringLiteral("EVSE"), QStringLiteral("searchEvseSequenceResult.sql"),
                    QStringList{"Charger Serial", "Site Name", "Site Address", "Location Code", "Date Performed",
                                "Performed By", "AC / DC", "Test Device", "Port Name", "Port Type",
                                "evseSequenceResultKey"}};
const Listing kVts{QStringLiteral("VTs"), QStringLiteral("searchPtSequenceResult.sql"),
                   QStringList{"VT Serial", "Date Performed", "Performed By", "Test Device", "Ratio", "Model",
                               "Manufacturer", "Accuracy Class", "Burden Class", "Rating Factor", "Max Test Burden",
                               "Device Model", "vtSequenceResultKey"}};

// Item listings of the database browser, with its columns.
const Listing kMeterItems{QStringLiteral("Meter items"), QStringLiteral("searchMeter.sql"),
                          QStringList{"Meter Serial", "Utility Serial", "Comm. Serial", "Meter Form", "Model",
                                      "Manufacturer", "Demand Capable", "Kh / Kt", "TA", "Class", "Acc. Class",
                                      "Last Test Date"},
                          false};

const Listing kCtItems{QStringLiteral("CT items"), QStringLiteral("searchCt.sql"),
                       QStringList{"CT Serial", "Ratio", "Acc. Class", "Burden Class", "Rating Factor", "Model",
                                   "Manufacturer", "Last Test Date"},
                       false};
const Listing kVtItems{QStringLiteral("VT items"), QStringLiteral("searchPt.sql"),
                       QStringList{"VT Serial", "Ratio", "Acc. Class", "Burden Class", "Model", "Manufacturer",
                                   "Last Test Date"},
                       false};

const Listing kSiteItems{QStringLiteral("Meter site items"), QStringLiteral("searchMeterStation.sql"),
                         QStringList{"Station ID", "Meter Serial", "Utility Serial", "Comm. Serial", "Site Name",
                                     "Site Address", "Location Code", "Service", "Last Visit", "CT A Serial",
                                     "CT B Serial", "CT C Serial", "VT A Serial", "VT B Serial", "VT C Serial",
                                     "Customer"},
                         false};
const Listing kChargerItems{QStringLiteral("EVSE charger items"), QStringLiteral("searchEvseCharger.sql"),
                            QStringList{"Charger Serial", "Model", "Manufacturer", "Customer", "Number of Ports",
                                        "Latest Test Date", "Site Name", "Site Address", "Location Code"},
                            false};

const QVector<const Listing*> kListings{&kMeters,    &kSites,    &kCts,      &kVts,       &kEvse,
                                        &kMeterItems, &kCtItems, &kVtItems, &kSiteItems, &kChargerItems};

const Listing& listingNamed(const QString& name)
{
    for (const Listing* l : kListings) {
        if (l->name == name)
            return *l;
    }
    return kMeters;
}

// A small deterministic generator, so a failure repeats.
struct Dice
{
    quint32 state = 12345;
    int operator()(int n)
    {
        state = state * 1103515245u + 12345u;
        return int((state >> 16) % quint32(n));
    }
};

// Inserts one row, giving every NOT NULL column it does not name a value.
class Rows
{
public:
    explicit Rows(DatabaseHandle& db) : db_(db) {}

    void add(const QString& table, QMap<QString, QVariant> values)
    {
        if (!required_.contains(table)) {
            QStringList names;
            for (const KeyValues& c : db_.getTableSchema(table)) {
                if (c.value(QStringLiteral("notnull")) == QLatin1String("1"))
                    names << c.value(QStringLiteral("name"));
            }
            required_.insert(table, names);
        }
        for (const QString& c : required_.value(table)) {
            if (!values.contains(c))
                values.insert(c, c.endsWith(QLatin1String("Key")) ? QVariant(qint64(0)) : QVariant(QString()));
        }
        QStringList columns;
        QStringList marks;
        QVector<QVariant> params;
        for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
            columns << QLatin1Char('"') + it.key() + QLatin1Char('"');
            marks << QStringLiteral("?");
            params << it.value();
        }
        batch_.append(SqlStatement(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                       .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                                   params));
    }

    bool flush()
    {
        const bool ok = db_.querySqlite3(batch_, nullptr).errorCode == 0;
        batch_.clear();
        return ok;
    }

private:
    DatabaseHandle& db_;
    QMap<QString, QStringList> required_;
    SqlBatch batch_;
};

QString stamp(int minutes)
{
    return QDateTime(QDate(2021, 1, 1), QTime(0, 0), Qt::UTC).addSecs(qint64(minutes) * 60).toString(
        QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// Meters, meter sites and their results with several revisions, deleted
// items, dirty latest revisions, ties on every column, empty and unreadable
// dates, quotes, wildcards, both letter cases and letters outside ASCII.
bool seed(DatabaseHandle& db)
{
    Rows rows(db);
    Dice dice;
    qint64 key = 1000;
    const QStringList serials{"M-0001", "M-0002", "M-0003", "M-0010", "M-0011", "m-abc",  "Zähler-Ä1",
                              "ZÄHLER-ä2", "50%_off", "O'Brien", "under_score", "M-0100", "M-0101", "ghost"};
    for (int i = 0; i < serials.size() - 1; ++i) {
        const int revisions = 1 + dice(3);
        for (int r = 0; r < revisions; ++r) {
            const bool last = r == revisions - 1;
            rows.add(QStringLiteral("Meter"), {{"recordKey", ++key},
                                               {"meterSerial", serials.at(i)},
                                               {"meterForm", 9},
                                               {"meterKh", 1.8},
                                               {"meterKt", 1.8},
                                               {"meterClass", 20},
                                               {"meterTA", 2.5},
                                               {"meterAccuracyClass", 0.2},
                                               {"insertedBy", "Ann"},
                                               {"insertedDateTime", stamp(i * 10 + r)},
                                               {"dirty", last ? (dice(5) == 0 ? 1 : 0) : dice(2)}});
        }
    }
    // Meters never tested, updated over months, with empty, quoted and
    // wildcard fields.
    const QStringList models{"Alpha", "alpha", "Bëta", "50%_m", "O'Model", ""};
    for (int i = 0; i < 40; ++i) {
        const int revisions = 1 + dice(3);
        for (int r = 0; r < revisions; ++r) {
            const bool last = r == revisions - 1;
            rows.add(QStringLiteral("Meter"),
                     {{"recordKey", ++key},
                      {"meterSerial", QStringLiteral("I-%1").arg(i, 3, 10, QLatin1Char('0'))},
                      {"meterForm", dice(3) ? QVariant(QStringLiteral("%1").arg(dice(20))) : QVariant(QString())},
                      {"meterBase", dice(2) ? QStringLiteral("S") : QString()},
                      {"meterKh", QList<QVariant>{1.8, 7.2, 0.3}.at(dice(3))},
                      {"meterKt", 1.8},
                      {"meterClass", QList<QVariant>{20, 200, 320}.at(dice(3))},
                      {"meterTA", 2.5},
                      {"meterAccuracyClass", dice(2) ? 0.2 : 0.5},
                      {"meterModel", models.at(dice(models.size()))},
                      {"meterManufacturer", dice(2) ? QVariant("Ümlaut Co") : QVariant()},
                      {"meterUtilitySerial", dice(3) ? QVariant(QStringLiteral("U-%1").arg(dice(30))) : QVariant()},
                      {"meterComSerial", dice(3) ? QVariant(QStringLiteral("c_%1").arg(dice(10))) : QVariant()},
                      {"hasDemand", QList<QVariant>{0, 1, QStringLiteral("1"), QVariant()}.at(dice(4))},
                      {"insertedBy", "Ann"},
                      {"insertedDateTime", stamp(i * 1440 * 3 + r)},
                      {"dirty", last ? (dice(5) == 0 ? 1 : 0) : dice(2)}});
        }
    }
    const QStringList people{"Ann", "ann", "Bob O'Neil", "Zoë", "ZOË", "50% crew", "x_y"};
    const QStringList services{"4-Wire, Wye", "3-Wire, Delta", "Ünique"};
    const QStringList ends{stamp(5000), stamp(5000), stamp(6000), stamp(90000), stamp(200000), "", "n/a"};
    for (int i = 0; i < 160; ++i) {
        const int revisions = 1 + dice(3);
        const QString serial = serials.at(dice(serials.size()));
        for (int r = 0; r < revisions; ++r) {
            const bool last = r == revisions - 1;
            rows.add(QStringLiteral("MeterSequenceResult"),
                     {{"recordKey", ++key},
                      {"sequenceResultId", QStringLiteral("{R-%1}").arg(i)},
                      {"meterSerial", serial},
                      {"service", services.at(dice(services.size()))},
                      {"deviceModel", dice(2) ? "Vorel 3" : "CAT. 7281"},
                      {"deviceSerial", dice(2) ? "V-1" : "v_2"},
                      {"endTime", ends.at(dice(ends.size()))},
                      {"tolerance", QList<QVariant>{0.5, 0.25, 1.0}.at(dice(3))},
                      {"averageError", dice(6) == 0 ? QVariant() : QVariant((dice(2001) - 1000) / 1000.0)},
                      {"passed", dice(5) == 0 ? QVariant() : QVariant(dice(2))},
                      {"insertedBy", people.at(dice(people.size()))},
                      {"insertedDateTime", stamp(1000 + i * 10 + r)},
                      {"dirty", last ? (dice(6) == 0 ? 1 : 0) : dice(2)}});
        }
    }
    const QStringList sites{"Site A", "Site B", "site c", "Sïte ü", "O'Hara Place", "100% Park", "Gone"};
    for (int i = 0; i < sites.size(); ++i) {
        const int revisions = 1 + dice(2);
        for (int r = 0; r < revisions; ++r) {
            const bool last = r == revisions - 1;
            rows.add(QStringLiteral("Site"), {{"recordKey", ++key},
                                              {"siteName", sites.at(i)},
                                              {"siteAddress", dice(3) ? QVariant(QStringLiteral("%1 Elm Road").arg(i)) : QVariant()},
                                              {"siteCity", dice(2) ? "Springfield" : "Zürich"},
                                              {"siteLocationCode", dice(4) ? QVariant(QStringLiteral("LC-%1").arg(dice(3))) : QVariant()},
                                              {"insertedBy", "Ann"},
                                              {"insertedDateTime", stamp(i * 10 + r)},
                                              {"dirty", last ? (i == sites.size() - 1 ? 1 : 0) : dice(2)}});
        }
    }
    for (int i = 0; i < 12; ++i) {
        const int revisions = 1 + dice(3);
        for (int r = 0; r < revisions; ++r) {
            const bool last = r == revisions - 1;
            rows.add(QStringLiteral("MeterStation"), {{"recordKey", ++key},
                                                      {"meterStationId", QStringLiteral("ST-%1").arg(i, 2, 10, QLatin1Char('0'))},
                                                      {"siteName", sites.at(dice(sites.size()))},
                                                      {"stationService", "4-Wire, Wye"},
                                                      {"insertedBy", "Ann"},
                                                      {"insertedDateTime", stamp(i * 10 + r)},
                                                      {"dirty", last ? (dice(5) == 0 ? 1 : 0) : dice(2)}});
        }
    }
    QVector<qint64> siteResultKeys;
    for (int i = 0; i < 90; ++i) {
        const int revisions = 1 + dice(3);
        const QString station = QStringLiteral("ST-%1").arg(dice(14), 2, 10, QLatin1Char('0'));
        for (int r = 0; r < revisions; ++r) {
            const bool last = r == revisions - 1;
            siteResultKeys << ++key;
            rows.add(QStringLiteral("MeterStationSequenceResult"),
                     {{"recordKey", key},
                      {"sequenceResultId", QStringLiteral("{S-%1}").arg(i)},
                      {"meterStationId", station},
                      {"meterSequenceResultKey", dice(2) ? QVariant(qint64(77)) : QVariant()},
                      {"ctSequenceResultKeyB", dice(3) == 0 ? QVariant(qint64(5)) : QVariant(qint64(0))},
                      {"vtSequenceResultKeyC", dice(3) == 0 ? QVariant(qint64(6)) : QVariant()},
                      {"service", services.at(dice(services.size()))},
                      {"deviceModel", "CAT. 7281"},
                      {"deviceSerial", dice(2) ? "T-1" : "t%2"},
                      {"endTime", ends.at(dice(ends.size()))},
                      {"insertedBy", people.at(dice(people.size()))},
                      {"insertedDateTime", stamp(2000 + i * 10 + r)},
                      {"dirty", last ? (dice(6) == 0 ? 1 : 0) : dice(2)}});
        }
    }
    for (int i = 0; i < 40; ++i) {
        rows.add(QStringLiteral("SiteScanTestResult"), {{"recordKey", ++key},
                                                        {"meterStationSequenceResultKey", siteResultKeys.at(dice(siteResultKeys.size()))},
                                                        {"testType", "Scan"},
                                                        {"insertedBy", "Ann"},
                                                        {"insertedDateTime", stamp(3000 + i)}});
    }
    // VTs with ratio rows per revision (two of the same nominals, none,
    // one of other nominals), results of VTs that have no row at all and
    // results without nominals.
    const QStringList vts{"VT-01", "vt-02", "Wandler-Ä", "50%_vt", "O'Vt", "VT-03", "no-vt"};
    const QVector<QPair<double, double>> nominals{{14400, 120}, {7200, 120}, {120, 120}};
    for (int i = 0; i < vts.size() - 1; ++i) {
        const int revisions = 1 + dice(3);
        for (int r = 0; r < revisions; ++r) {
            const bool last = r == revisions - 1;
            const qint64 vtKey = ++key;
            rows.add(QStringLiteral("Vt"), {{"recordKey", vtKey},
                                            {"vtSerial", vts.at(i)},
                                            {"vtModel", dice(4) ? QVariant(QStringLiteral("Model %1").arg(dice(3))) : QVariant()},
                                            {"vtManufacturer", dice(2) ? QVariant("Ümlaut Co") : QVariant()},
                                            {"vtDefaultRatioIndex", 0},
                                            {"insertedBy", "Ann"},
                                            {"insertedDateTime", stamp(i * 10 + r)},
                                            {"dirty", last ? (dice(5) == 0 ? 1 : 0) : dice(2)}});
            const int ratios = dice(4);
            for (int j = 0; j < ratios; ++j) {
                const auto& n = nominals.at(dice(nominals.size()));
                rows.add(QStringLiteral("VtRatio"), {{"vtKey", vtKey},
                                                     {"vtRatioIndex", ratios - j},
                                                     {"priNoml", n.first},
                                                     {"secNoml", n.second},
                                                     {"accClass", QStringLiteral("0.%1").arg(dice(4))},
                                                     {"burdenClass", dice(3) ? "W" : ""}});
            }
        }
    }
    for (int i = 0; i < 90; ++i) {
        const int revisions = 1 + dice(3);
        const QString serial = vts.at(dice(vts.size()));
        for (int r = 0; r < revisions; ++r) {
            const bool last = r == revisions - 1;
            const bool none = dice(8) == 0;
            const auto& n = nominals.at(dice(nominals.size()));
            rows.add(QStringLiteral("VtSequenceResult"),
                     {{"recordKey", ++key},
                      {"sequenceResultId", QStringLiteral("{V-%1}").arg(i)},
                      {"vtSerial", serial},
                      {"vtPriNoml", none ? QVariant() : QVariant(n.first)},
                      {"vtSecNoml", none ? QVariant() : QVariant(n.second)},
                      {"deviceModel", dice(2) ? "Vorel 3" : "CAT. 7281"},
                      {"deviceSerial", dice(2) ? "V-1" : "v_2"},
                      {"endTime", ends.at(dice(ends.size()))},
                      {"insertedBy", people.at(dice(people.size()))},
                      {"insertedDateTime", stamp(4000 + i * 10 + r)},
                      {"dirty", last ? (dice(6) == 0 ? QVariant(1) : QVariant(dice(8) == 0 ? QVariant() : QVariant(0)))
                                     : QVariant(dice(2))}});
        }
    }
    // CTs likewise, deleted ones among them, and their tests.
    const QStringList cts{"CT-01", "ct-02", "Wandler-Ä", "50%_ct", "O'Ct", "CT-03", "no-ct"};
    for (int i = 0; i < cts.size() - 1; ++i) {
        const int revisions = 1 + dice(3);
        for (int r = 0; r < revisions; ++r) {
            const bool last = r == revisions - 1;
            const qint64 ctKey = ++key;
            rows.add(QStringLiteral("Ct"), {{"recordKey", ctKey},
                                            {"ctSerial", cts.at(i)},
                                            {"ctModel", dice(4) ? QVariant(QStringLiteral("Model %1").arg(dice(3))) : QVariant()},
                                            {"ctManufacturer", dice(2) ? QVariant("Ümlaut Co") : QVariant()},
                                            {"insertedBy", "Ann"},
                                            {"insertedDateTime", stamp(i * 10 + r)},
                                            {"dirty", last ? (dice(4) == 0 ? 1 : 0) : dice(2)}});
            const int ratios = dice(4);
            for (int j = 0; j < ratios; ++j) {
                const auto& n = nominals.at(dice(nominals.size()));
                rows.add(QStringLiteral("CtRatio"), {{"ctKey", ctKey},
                                                     {"ctRatioIndex", ratios - j},
                                                     {"priNoml", n.first},
                                                     {"secNoml", n.second},
                                                     {"accClass", QStringLiteral("0.%1").arg(dice(4))},
                                                     {"burdenClass", dice(3) ? "B-0.1" : "b%"},
                                                     {"ratingFactor", QList<QVariant>{1.5, 2, 4.0}.at(dice(3))},
                                                     {"maxTestBurden", dice(3)}});
            }
        }
    }
    QVector<qint64> ctResultKeys;
    for (int i = 0; i < 90; ++i) {
        const int revisions = 1 + dice(3);
        const QString serial = cts.at(dice(cts.size()));
        for (int r = 0; r < revisions; ++r) {
            const bool last = r == revisions - 1;
            const bool none = dice(8) == 0;
            const auto& n = nominals.at(dice(nominals.size()));
            ctResultKeys << ++key;
            rows.add(QStringLiteral("CtSequenceResult"),
                     {{"recordKey", key},
                      {"sequenceResultId", QStringLiteral("{C-%1}").arg(i)},
                      {"ctSerial", serial},
                      {"ctPriNoml", none ? QVariant() : QVariant(n.first)},
                      {"ctSecNoml", none ? QVariant() : QVariant(n.second)},
                      {"deviceModel", dice(2) ? "OMBREL3" : "CAT. 7281"},
                      {"deviceSerial", dice(2) ? "V-1" : "v_2"},
                      {"endTime", ends.at(dice(ends.size()))},
                      {"insertedBy", people.at(dice(people.size()))},
                      {"insertedDateTime", stamp(5000 + i * 10 + r)},
                      {"dirty", last ? (dice(6) == 0 ? 1 : 0) : dice(2)}});
        }
    }
    const QStringList testTypes{"CtRatioAndBurden", "Ombrel3Demagnetization", "CtDemagnetization", "Other"};
    for (int i = 0; i < 120; ++i) {
        rows.add(QStringLiteral("CtTestResult"), {{"recordKey", ++key},
                                                  {"ctSequenceResultKey", ctResultKeys.at(dice(ctResultKeys.size()))},
                                                  {"testType", testTypes.at(dice(testTypes.size()))}});
    }
    // Chargers on the sites above (the deleted one among them) with ports
    // per revision, and results on ports a revision may lack.
    const QStringList chargers{"EV-01", "ev-02", "Lader-Ä", "50%_ev", "O'Ev", "EV-03", "no-charger"};
    const QStringList portNames{"Port A", "Port B", "P_1", "missing"};
    const QStringList portTypes{"CCS1_DC", "Type2", "CHAdeMO", "J1772", "CCS2_DC", "chademo"};
    for (int i = 0; i < chargers.size() - 1; ++i) {
        const int revisions = 1 + dice(3);
        for (int r = 0; r < revisions; ++r) {
            const bool last = r == revisions - 1;
            const qint64 chargerKey = ++key;
            rows.add(QStringLiteral("EvseCharger"), {{"recordKey", chargerKey},
                                                     {"chargerSerial", chargers.at(i)},
                                                     {"chargerGfciRating", 20},
                                                     {"siteName", dice(5) ? QVariant(sites.at(dice(sites.size()))) : QVariant()},
                                                     {"insertedBy", "Ann"},
                                                     {"insertedDateTime", stamp(i * 10 + r)},
                                                     {"dirty", last ? (dice(4) == 0 ? 1 : 0) : dice(2)}});
            for (int j = 0; j < 3; ++j) {
                if (dice(4) == 0)
                    continue;
                rows.add(QStringLiteral("EvsePort"), {{"evseChargerKey", chargerKey},
                                                      {"portIndex", j},
                                                      {"portName", portNames.at(j)},
                                                      {"portType", portTypes.at(dice(portTypes.size()))}});
            }
        }
    }
    for (int i = 0; i < 200; ++i) {
        const int revisions = 1 + dice(3);
        const QString serial = chargers.at(dice(chargers.size()));
        const QString port = portNames.at(dice(portNames.size()));
        for (int r = 0; r < revisions; ++r) {
            const bool last = r == revisions - 1;
            rows.add(QStringLiteral("EvseSequenceResult"),
                     {{"recordKey", ++key},
                      {"sequenceResultId", QStringLiteral("{E-%1}").arg(i)},
                      {"evseChargerSerial", serial},
                      {"evsePortName", port},
                      {"deviceModel", dice(2) ? "Vorel 3" : "CAT. 7281"},
                      {"deviceSerial", dice(2) ? "V-1" : "v_2"},
                      {"endTime", ends.at(dice(ends.size()))},
                      {"insertedBy", people.at(dice(people.size()))},
                      {"insertedDateTime", stamp(6000 + i * 10 + r)},
                      {"dirty", last ? (dice(6) == 0 ? 1 : 0) : dice(2)}});
        }
    }
    // The same ratio row saved twice and two ports of one name: the
    // templates list such a result twice.
    rows.add(QStringLiteral("Ct"), {{"recordKey", ++key}, {"ctSerial", "CT-DUP"}, {"ctModel", "Twin"},
                                    {"insertedBy", "Ann"}, {"insertedDateTime", stamp(70)}, {"dirty", 0}});
    const qint64 twinCt = key;
    for (int j = 0; j < 2; ++j)
        rows.add(QStringLiteral("CtRatio"), {{"ctKey", twinCt}, {"ctRatioIndex", 0}, {"priNoml", 14400}, {"secNoml", 120},
                                             {"accClass", "0.3"}, {"burdenClass", "B-0.1"}, {"ratingFactor", 2},
                                             {"maxTestBurden", 1}});
    rows.add(QStringLiteral("Vt"), {{"recordKey", ++key}, {"vtSerial", "VT-DUP"}, {"vtDefaultRatioIndex", 0},
                                    {"insertedBy", "Ann"}, {"insertedDateTime", stamp(70)}, {"dirty", 0}});
    const qint64 twinVt = key;
    rows.add(QStringLiteral("EvseCharger"), {{"recordKey", ++key}, {"chargerSerial", "EV-DUP"}, {"chargerGfciRating", 20},
                                             {"siteName", "Site A"}, {"insertedBy", "Ann"},
                                             {"insertedDateTime", stamp(70)}, {"dirty", 0}});
    const qint64 twinCharger = key;
    for (int j = 0; j < 2; ++j) {
        rows.add(QStringLiteral("VtRatio"), {{"vtKey", twinVt}, {"vtRatioIndex", 0}, {"priNoml", 7200}, {"secNoml", 120},
                                             {"accClass", "0.3"}, {"burdenClass", "W"}});
        rows.add(QStringLiteral("EvsePort"), {{"evseChargerKey", twinCharger}, {"portIndex", j}, {"portName", "Port A"},
                                              {"portType", "Type2"}});
    }
    for (int i = 0; i < 3; ++i) {
        const QString end = stamp(8000 + i);
        rows.add(QStringLiteral("CtSequenceResult"), {{"recordKey", ++key}, {"sequenceResultId", QStringLiteral("{CD-%1}").arg(i)},
                                                      {"ctSerial", "CT-DUP"}, {"ctPriNoml", 14400}, {"ctSecNoml", 120},
                                                      {"endTime", end}, {"insertedBy", "Ann"},
                                                      {"insertedDateTime", end}, {"dirty", 0}});
        rows.add(QStringLiteral("VtSequenceResult"), {{"recordKey", ++key}, {"sequenceResultId", QStringLiteral("{VD-%1}").arg(i)},
                                                      {"vtSerial", "VT-DUP"}, {"vtPriNoml", 7200}, {"vtSecNoml", 120},
                                                      {"endTime", end}, {"insertedBy", "Ann"},
                                                      {"insertedDateTime", end}, {"dirty", 0}});
        rows.add(QStringLiteral("EvseSequenceResult"), {{"recordKey", ++key}, {"sequenceResultId", QStringLiteral("{ED-%1}").arg(i)},
                                                        {"evseChargerSerial", "EV-DUP"}, {"evsePortName", "Port A"},
                                                        {"endTime", end}, {"insertedBy", "Ann"},
                                                        {"insertedDateTime", end}, {"dirty", 0}});
    }
    // The browser's CTs and VTs: none, one or two equal ratio rows at the
    // default ratio index of a revision, revisions over months, results
    // ended (CTs) and written (VTs) over months, ends without a date or
    // with one written otherwise, deleted revisions inside a result and
    // VT results moved to another VT by their latest revision.
    const QStringList itemNames{"I-00", "i-01", "I'02", "I%03", "I_04", "Ï-05", "ï-06", "I-07", "I-08", "I-09",
                                "I-10", "I-11", "I-12", "I-13", "I-14", "I-15", "I-16", "I-17", "I-18", "I-19",
                                "I-20", "I-21", "I-22", "I-23", "I-24", "I-25", "I-26", "I-27"};
    const QStringList itemModels{"Model 1", "model 1", "Mödel", "50%_m", "O'M", ""};
    const QStringList itemClasses{"0.3", "0.6", "1_2", "0%3"};
    const QStringList itemBurdens{"B-0.1", "b%", "Bürde", "O'B", ""};
    const QVector<QPair<double, double>> itemNominals{{14400, 120}, {7200.5, 115.5}, {400, 5}};
    const QStringList itemEnds{stamp(4000), stamp(20000), stamp(20000), stamp(85000), stamp(95000), stamp(300000),
                               "2021-02-10", "2021-02-11T09:00:00", "", "n/a"};
    int itemResults = 0;
    for (const QString& p : {QStringLiteral("ct"), QStringLiteral("vt")}) {
        const QString table = p == QLatin1String("ct") ? QStringLiteral("Ct") : QStringLiteral("Vt");
        QStringList serials;
        for (const QString& name : itemNames)
            serials << table.toUpper() + name;
        for (int i = 0; i < serials.size(); ++i) {
            const int revisions = 1 + dice(3);
            for (int r = 0; r < revisions; ++r) {
                const bool last = r == revisions - 1;
                const qint64 itemKey = ++key;
                const int defaultIndex = dice(3);
                rows.add(table, {{"recordKey", itemKey},
                                 {p + "Serial", serials.at(i)},
                                 {p + "Model", dice(6) ? QVariant(itemModels.at(dice(itemModels.size()))) : QVariant()},
                                 {p + "Manufacturer", dice(2) ? QVariant(dice(2) ? "Ümlaut Co" : "ümlaut co") : QVariant()},
                                 {p + "DefaultRatioIndex", defaultIndex},
                                 {"insertedBy", "Ann"},
                                 {"insertedDateTime", stamp(i * 1440 * 5 + r * 1440 * 20)},
                                 {"dirty", last ? (dice(6) == 0 ? QVariant(1) : dice(8) == 0 ? QVariant() : QVariant(0))
                                                : QVariant(dice(2))}});
                for (int j = 0; j < 3; ++j) {
                    if (dice(4) == 0)
                        continue;
                    const auto& n = itemNominals.at(dice(itemNominals.size()));
                    QMap<QString, QVariant> ratio{{p + "Key", itemKey},
                                                  {p + "RatioIndex", j},
                                                  {"priNoml", n.first},
                                                  {"secNoml", n.second},
                                                  {"accClass", itemClasses.at(dice(itemClasses.size()))},
                                                  {"burdenClass", itemBurdens.at(dice(itemBurdens.size()))}};
                    if (p == QLatin1String("ct")) {
                        ratio.insert(QStringLiteral("ratingFactor"), QList<QVariant>{1.5, 2, 4.0}.at(dice(3)));
                        ratio.insert(QStringLiteral("maxTestBurden"), dice(3));
                    }
                    rows.add(table + "Ratio", ratio);
                    if (j == defaultIndex && dice(5) == 0)
                        rows.add(table + "Ratio", ratio);
                }
            }
            for (int t = dice(4); t > 0; --t) {
                const int id = itemResults++;
                const int revisions = 1 + dice(3);
                const bool moves = p == QLatin1String("vt") && dice(6) == 0;
                const int written = 10000 + dice(500) * 1440;
                for (int r = 0; r < revisions; ++r) {
                    const bool last = r == revisions - 1;
                    rows.add(table + "SequenceResult",
                             {{"recordKey", ++key},
                              {"sequenceResultId", QStringLiteral("{%1I-%2}").arg(table).arg(id)},
                              {p + "Serial", last && moves ? serials.at(dice(serials.size())) : serials.at(i)},
                              {"deviceModel", "CAT. 7281"},
                              {"deviceSerial", "T-1"},
                              {"endTime", itemEnds.at(dice(itemEnds.size()))},
                              {"insertedBy", "Ann"},
                              {"insertedDateTime", stamp(written + r)},
                              {"dirty", last ? (dice(6) == 0 ? QVariant(1) : dice(8) == 0 ? QVariant() : QVariant(0))
                                             : QVariant(dice(4) == 0 ? 1 : 0)}});
                }
            }
        }
    }
    // Meter sites of the browser over months: meters whose latest revision
    // is deleted or missing, the deleted site and unknown ones, serials
    // with quotes, wildcards and letters outside ASCII, results of every
    // state.
    const QStringList itemSerials{"CT'1", "50%_ct", "Wandler-Ä", "ct-x", "", "VT_ü", "o'vt"};
    const QStringList customers{"Acme", "acme", "Ökowatt", "O'Neil & Sons", "100% Power", ""};
    for (int i = 0; i < 30; ++i) {
        const int revisions = 1 + dice(3);
        for (int r = 0; r < revisions; ++r) {
            const bool last = r == revisions - 1;
            rows.add(QStringLiteral("MeterStation"),
                     {{"recordKey", ++key},
                      {"meterStationId", i % 7 == 3 ? QStringLiteral("Stätion'%1_%").arg(i) : QStringLiteral("SI-%1").arg(i, 3, 10, QLatin1Char('0'))},
                      {"siteName", dice(6) ? QVariant(sites.at(dice(sites.size()))) : QVariant(QStringLiteral("Nowhere"))},
                      {"meterSerial", dice(5) ? serials.at(dice(serials.size()))
                                              : QStringLiteral("I-%1").arg(dice(40), 3, 10, QLatin1Char('0'))},
                      {"ctSerialA", itemSerials.at(dice(itemSerials.size()))},
                      {"ctSerialB", dice(2) ? QVariant(itemSerials.at(dice(itemSerials.size()))) : QVariant()},
                      {"ctSerialC", dice(3) ? QVariant(QStringLiteral("CT-%1").arg(dice(5))) : QVariant()},
                      {"vtSerialA", dice(2) ? QVariant(itemSerials.at(dice(itemSerials.size()))) : QVariant()},
                      {"vtSerialB", dice(3) ? QVariant() : QVariant(QStringLiteral("vt-%1").arg(dice(4)))},
                      {"vtSerialC", dice(4) ? QVariant() : QVariant("VT-C")},
                      {"customerName", dice(4) ? QVariant(customers.at(dice(customers.size()))) : QVariant()},
                      {"stationService", services.at(dice(services.size()))},
                      {"insertedBy", "Ann"},
                      {"insertedDateTime", stamp(i * 1440 * 3 + r * 1440)},
                      {"dirty", last ? (dice(6) == 0 ? 1 : 0) : dice(2)}});
        }
    }
    for (int i = 0; i < 60; ++i) {
        const int revisions = 1 + dice(3);
        const QString station = QStringLiteral("SI-%1").arg(dice(34), 3, 10, QLatin1Char('0'));
        for (int r = 0; r < revisions; ++r) {
            const bool last = r == revisions - 1;
            rows.add(QStringLiteral("MeterStationSequenceResult"),
                     {{"recordKey", ++key},
                      {"sequenceResultId", QStringLiteral("{SI-%1}").arg(i)},
                      {"meterStationId", station},
                      {"service", services.at(dice(services.size()))},
                      {"deviceModel", "CAT. 7281"},
                      {"deviceSerial", "T-1"},
                      {"endTime", ends.at(dice(ends.size()))},
                      {"insertedBy", people.at(dice(people.size()))},
                      {"insertedDateTime", stamp(7000 + i * 10 + r)},
                      {"dirty", last ? (dice(6) == 0 ? 1 : 0) : (dice(4) == 0 ? QVariant() : QVariant(dice(2)))}});
        }
    }
    // EVSE chargers of the browser likewise, with ports per revision and
    // results whose revisions move between chargers or end deleted.
    const QStringList chargerModels{"Volt'X", "volt'x", "Wallbox_50%", "Ladesäule", "", "AC-22"};
    QStringList chargerSerials;
    for (int i = 0; i < 30; ++i)
        chargerSerials << (i % 9 == 4 ? QStringLiteral("Läder_%1%").arg(i) : QStringLiteral("CH-%1").arg(i, 3, 10, QLatin1Char('0')));
    for (int i = 0; i < chargerSerials.size(); ++i) {
        const int revisions = 1 + dice(3);
        for (int r = 0; r < revisions; ++r) {
            const bool last = r == revisions - 1;
            const qint64 chargerKey = ++key;
            rows.add(QStringLiteral("EvseCharger"),
                     {{"recordKey", chargerKey},
                      {"chargerSerial", chargerSerials.at(i)},
                      {"chargerModel", dice(5) ? QVariant(chargerModels.at(dice(chargerModels.size()))) : QVariant()},
                      {"chargerManufacturer", dice(2) ? QVariant("Ümlaut Co") : QVariant(dice(2) ? "acme" : "")},
                      {"chargerGfciRating", 20},
                      {"siteName", dice(5) ? QVariant(sites.at(dice(sites.size()))) : (dice(2) ? QVariant() : QVariant("Nowhere"))},
                      {"customerName", dice(4) ? QVariant(customers.at(dice(customers.size()))) : QVariant()},
                      {"insertedBy", "Ann"},
                      {"insertedDateTime", stamp(i * 1440 * 3 + r * 1440)},
                      {"dirty", last ? (dice(6) == 0 ? 1 : 0) : dice(2)}});
            const int ports = dice(4);
            for (int j = 0; j < ports; ++j)
                rows.add(QStringLiteral("EvsePort"), {{"evseChargerKey", chargerKey},
                                                      {"portIndex", j},
                                                      {"portName", portNames.at(j)},
                                                      {"portType", portTypes.at(dice(portTypes.size()))}});
        }
    }
    for (int i = 0; i < 80; ++i) {
        const int revisions = 1 + dice(3);
        for (int r = 0; r < revisions; ++r) {
            const bool last = r == revisions - 1;
            // Most revisions stay with one charger; some move.
            const QString serial = chargerSerials.at((i + (dice(5) == 0 ? r : 0)) % chargerSerials.size());
            rows.add(QStringLiteral("EvseSequenceResult"),
                     {{"recordKey", ++key},
                      {"sequenceResultId", QStringLiteral("{CH-%1}").arg(i)},
                      {"evseChargerSerial", serial},
                      {"evsePortName", portNames.at(dice(portNames.size()))},
                      {"deviceModel", "Vorel 3"},
                      {"deviceSerial", "V-1"},
                      {"endTime", ends.at(dice(ends.size()))},
                      {"insertedBy", people.at(dice(people.size()))},
                      {"insertedDateTime", stamp(dice(4) == 0 ? 9000 + r : 9000 + i * 1440 + r * 60)},
                      {"dirty", last ? (dice(6) == 0 ? QVariant(1) : (dice(5) == 0 ? QVariant() : QVariant(0)))
                                     : QVariant(dice(2))}});
        }
    }
    // A double quote, and a text LIKE reads up to its NUL only.
    const QStringList odd{QStringLiteral("Q\"uo-1"), QStringLiteral("NUL") + QChar(0) + QStringLiteral("tail-1")};
    for (int i = 0; i < odd.size(); ++i) {
        rows.add(QStringLiteral("Meter"), {{"recordKey", ++key},
                                           {"meterSerial", odd.at(i)},
                                           {"meterForm", 9},
                                           {"insertedBy", odd.at(i)},
                                           {"insertedDateTime", stamp(7000 + i)},
                                           {"dirty", 0}});
        rows.add(QStringLiteral("MeterSequenceResult"), {{"recordKey", ++key},
                                                         {"sequenceResultId", QStringLiteral("{ODD-%1}").arg(i)},
                                                         {"meterSerial", odd.at(i)},
                                                         {"service", odd.at(1 - i)},
                                                         {"deviceModel", "Vorel 3"},
                                                         {"deviceSerial", "V-1"},
                                                         {"endTime", stamp(7000 + i)},
                                                         {"insertedBy", odd.at(i)},
                                                         {"insertedDateTime", stamp(7000 + i)},
                                                         {"dirty", 0}});
    }
    return rows.flush();
}

// The upkeep's own connection to the kelm.db at `path`: read-only, its
// search file attached, the upkeep's temporary tables and functions; null
// when one of them fails.
sqlite3* upkeepConnection(const QString& path)
{
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK
        || sqlite3_exec(raw,
                        QStringLiteral("ATTACH DATABASE '%1' AS kelm_search")
                            .arg(LocalSearch::searchFileOf(path).replace(QLatin1Char('\''), QStringLiteral("''")))
                            .toUtf8()
                            .constData(),
                        nullptr, nullptr, nullptr)
               != SQLITE_OK
        || SearchUpkeep::ensureTempTables(raw).errorCode != 0) {
        sqlite3_close(raw);
        return nullptr;
    }
    SearchFunctions::registerFunctions(raw);
    SearchUnmatched::registerOn(raw);
    return raw;
}

// The lines of the query plan of `statement`, or its error alone.
QStringList planLines(sqlite3* raw, const QString& statement)
{
    sqlite3_stmt* plan = nullptr;
    const QByteArray sql = "EXPLAIN QUERY PLAN " + statement.toUtf8();
    if (sqlite3_prepare_v2(raw, sql.constData(), sql.size(), &plan, nullptr) != SQLITE_OK)
        return {QString::fromUtf8(sqlite3_errmsg(raw))};
    QStringList lines;
    while (sqlite3_step(plan) == SQLITE_ROW)
        lines << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)));
    sqlite3_finalize(plan);
    return lines;
}

// The first ranks a page in the first order tests before the postings,
// in the tests on the seed's few rows (the default is a few hundred).
constexpr qint64 kSeedRanksBeforePostings = 8;

// The costs the tests run with but where one sets its own. The seed's
// tables are small enough for every count to read all their rows: the ways
// around that are tried here. Nor do their first pages need the postings
// past a few hundred ranks: they are read past the first few here.
SearchCosts::Table seedCosts()
{
    SearchCosts::Table costs;
    costs.rowsAlwaysScanned = 0;
    costs.ranksBeforePostings = kSeedRanksBeforePostings;
    return costs;
}

} // namespace

class TestLocalSearchTables : public QObject
{
    Q_OBJECT

    TemplateDatabaseCopies copies;
    // A copy of the seed with its search tables, made on first use, for the
    // tests that only read their statements' plans.
    std::unique_ptr<DatabaseHandle> madeOnce;
    bool seededCopy = false;
    QHash<QByteArray, qint64> seededCounts;
    QHash<QByteArray, QByteArray> seededPages;

    DatabaseTableQuery queryOf(const Listing& listing, const QString& pattern, bool local) const
    {
        DatabaseTableQuery q;
        q.localSearch = local;
        q.sqlTemplate = SqlScripts::read(DatabaseHandle::dbTableScriptPath() + listing.templateName);
        q.queryColumns = listing.columns;
        q.searchString = pattern;
        q.startDate = QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
        q.endDate = QDateTime(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC);
        q.orderColumn = listing.columns.first();
        if (listing.markers) {
            q.markerValues.insert(QStringLiteral("${CRITERIA_ALL}"), 1);
            q.markerValues.insert(QStringLiteral("${INCLUDE_DELETED_ITEMS}"), 0);
        }
        return q;
    }

    // Gives the meter results without a readable end one, so that every
    // row has a date in range.
    static ErrorCodeString datedEveryEnd(DatabaseHandle& db)
    {
        return db.querySqlite3(SqlStatement(QStringLiteral("UPDATE \"MeterSequenceResult\" SET \"endTime\" = "
                                                           "'2021-02-03 04:05:06.000' WHERE \"endTime\" IS NULL OR "
                                                           "julianday(\"endTime\") IS NULL")),
                               nullptr);
    }

    // Every row of the listing, deleted ones too, at any date.
    DatabaseTableQuery everyRowOf(const Listing& listing, const QString& pattern, bool local) const
    {
        DatabaseTableQuery q = queryOf(listing, pattern, local);
        q.startDate = QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC);
        q.endDate = QDateTime(QDate(2100, 1, 1), QTime(0, 0), Qt::UTC);
        q.markerValues[QStringLiteral("${INCLUDE_DELETED_ITEMS}")] = 1;
        q.markerValues[QStringLiteral("${CRITERIA_ALL}")] = 1;
        return q;
    }

    // The meter results' search rows' condition that one of their searched
    // columns is LIKE `pattern`.
    static QString resultsLike(const QString& pattern)
    {
        QStringList any;
        for (const QString& c : QStringList{"Meter Serial", "Performed By", "Service", "Test Device", "Tolerance",
                                            "Average Error", "Pass / Fail"})
            any << QStringLiteral("\"%1\" LIKE '%2'").arg(c, pattern);
        return any.join(QStringLiteral(" OR "));
    }

    // The meter results' search rows that meet `condition`; -1 on an error.
    static qint64 resultRowsWhere(DatabaseHandle& db, const QString& condition)
    {
        KeyValueArray rows;
        const ErrorCodeString e = db.querySqlite3(
            SqlStatement(QStringLiteral("SELECT COUNT(*) AS \"n\" FROM \"kelm_search\".\"kelm_mr_row\" WHERE %1")
                             .arg(condition)),
            &rows);
        return e.errorCode == 0 && rows.size() == 1 ? rows.first().value(QStringLiteral("n")).toLongLong() : -1;
    }

    static const LocalSearch::Kind* kindOf(const Listing& listing)
    {
        return LocalSearch::kindForTemplate(
            SqlScripts::read(DatabaseHandle::dbTableScriptPath() + listing.templateName));
    }

    // The order the ranks follow (descending).
    static QString rankColumnOf(const Listing& listing)
    {
        const LocalSearch::Kind* kind = kindOf(listing);
        return kind ? kind->rankColumn : QString();
    }

    // The search of `pattern` in the listing's first order and its page's
    // plan (`planned` the plan's error).
    DatabaseTableQuery firstOrderPlan(DatabaseHandle& db, const Listing& listing, const QString& pattern,
                                      QStringList* details, ErrorCodeString* planned) const
    {
        DatabaseTableQuery q = queryOf(listing, pattern, true);
        q.orderColumn = rankColumnOf(listing);
        q.descending = true;
        *details = QueryPlan::of(db, q.pageStatement(), planned);
        return q;
    }

    // A plan's line that reads the listing's row table in the ranks' order,
    // on no index (from a rank on, or up to one); under its own name alone
    // without `aliased`.
    static QRegularExpression rankOrderScan(const LocalSearch::Kind* kind, bool aliased = true)
    {
        QStringList names{QRegularExpression::escape(kind->table("row"))};
        if (aliased)
            names << QRegularExpression::escape(kind->alias.isEmpty() ? QStringLiteral("r") : kind->alias);
        return QRegularExpression(QStringLiteral("^(SCAN|SEARCH) (%1)( USING INTEGER PRIMARY KEY \\(rowid[<>]\\?( AND "
                                                 "rowid<\\?)?\\))?$")
                                      .arg(names.join(QLatin1Char('|'))));
    }

    // Rows of the listing's search table whose ranks are not in its first
    // order (twins, of one key, by their ranks), or that have none; -1
    // when the count fails.
    static qint64 ranksOutOfOrder(DatabaseHandle& db, const Listing& listing)
    {
        const LocalSearch::Kind* k = kindOf(listing);
        KeyValueArray rows;
        if (!k || db.querySqlite3(QStringLiteral("SELECT COUNT(*) AS \"n\" FROM (SELECT \"rank\", LAG(\"rank\") OVER "
                                                 "(ORDER BY \"%1\" DESC, \"%2\" ASC, \"rank\" ASC) AS \"before\" FROM \"%3\") "
                                                 "WHERE \"rank\" < -2305843009213693952 OR \"rank\" <= \"before\"")
                                      .arg(k->rankColumn, k->keyColumn, k->table("row")),
                                  &rows)
                           .errorCode
                       != 0
            || rows.size() != 1)
            return -1;
        return rows.first().value(QStringLiteral("n")).toLongLong();
    }

    // The facts' rows read, by their statement, while a test reads a file
    // that nothing writes meanwhile (see factsReadOnce()).
    static inline QHash<QByteArray, KeyValueArray>* factsRead = nullptr;

    // `q` with the listing's facts read and kept where it asks them first,
    // as the table reads them.
    static DatabaseTableQuery withFactsRead(DatabaseHandle& db, const DatabaseTableQuery& q)
    {
        const SqlStatement facts = q.factsStatement();
        if (facts.isEmpty())
            return q;
        const QByteArray key = factsRead ? keyOf(facts) : QByteArray();
        if (factsRead && factsRead->contains(key))
            return q.withFacts(factsRead->value(key));
        KeyValueArray rows;
        const ErrorCodeString e = db.querySqlite3(facts, &rows);
        if (e.errorCode != 0 || rows.size() != 1)
            qWarning() << e.toString() << facts.sql;
        else if (factsRead)
            factsRead->insert(key, rows);
        return q.withFacts(rows);
    }

    static qint64 count(DatabaseHandle& db, const DatabaseTableQuery& asked)
    {
        const DatabaseTableQuery q = withFactsRead(db, asked);
        KeyValueArray rows;
        const ErrorCodeString e = db.querySqlite3(q.countStatement(), &rows);
        if (e.errorCode != 0 || rows.size() != 1) {
            qWarning() << e.toString() << q.countStatement().sql;
            return -2;
        }
        return rows.first().value(QStringLiteral("numRecords")).toLongLong();
    }

    static KeyValueArray page(DatabaseHandle& db, const DatabaseTableQuery& asked)
    {
        const DatabaseTableQuery q = withFactsRead(db, asked);
        KeyValueArray rows;
        const ErrorCodeString e = db.querySqlite3(q.pageStatement(), &rows);
        if (e.errorCode != 0)
            qWarning() << e.toString() << q.pageStatement().sql;
        return rows;
    }

    // The texts of a page's statement and of the way that answers when it
    // gives up.
    static QString pageText(const DatabaseTableQuery& q)
    {
        const SqlStatement s = q.pageStatement();
        return s.unfilled ? s.sql + QLatin1Char('\n') + s.unfilled->sql : s.sql;
    }

    // The rows of a page in a few bytes: equal rows, equal digests.
    static QByteArray digestOf(const KeyValueArray& rows)
    {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        for (const KeyValues& row : rows) {
            for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
                hash.addData(it.key().toUtf8());
                hash.addData("\x1f", 1);
                hash.addData(it.value().toUtf8());
                hash.addData("\x1e", 1);
            }
            hash.addData("\x1d", 1);
        }
        return hash.result() + QByteArray::number(rows.size());
    }

    static QByteArray keyOf(const SqlStatement& statement)
    {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        hash.addData(statement.sql.toUtf8());
        for (const QVariant& v : statement.params)
            hash.addData(QStringLiteral("\x1f%1:%2:%3").arg(v.typeName()).arg(v.isNull()).arg(v.toString()).toUtf8());
        return hash.result();
    }

    // The template's count and pages. A test that works on a copy as
    // seeded (seededCopy) asks each once per program: every copy and every
    // setting of the thresholds gets the same answers from the template.
    qint64 templateCount(DatabaseHandle& db, const DatabaseTableQuery& q)
    {
        if (!seededCopy)
            return count(db, q);
        const QByteArray key = keyOf(q.countStatement());
        const auto found = seededCounts.constFind(key);
        if (found != seededCounts.constEnd())
            return *found;
        const qint64 n = count(db, q);
        if (n >= 0)
            seededCounts.insert(key, n);
        return n;
    }

    QByteArray templatePage(DatabaseHandle& db, const DatabaseTableQuery& q)
    {
        if (!seededCopy)
            return digestOf(page(db, q));
        const QByteArray key = keyOf(q.pageStatement());
        const auto found = seededPages.constFind(key);
        if (found != seededPages.constEnd())
            return *found;
        const QByteArray digest = digestOf(page(db, q));
        seededPages.insert(key, digest);
        return digest;
    }

    // The seed with its search tables, made once; null when the making fails.
    DatabaseHandle* seededSearch()
    {
        if (!madeOnce) {
            auto db = std::make_unique<DatabaseHandle>(copies.nextCopy());
            if (db->createLocalSearch().errorCode != 0 || !db->hasLocalSearch())
                return nullptr;
            madeOnce = std::move(db);
        }
        return madeOnce.get();
    }

    // From here to the end of the scope nothing writes the file the test
    // reads: the same facts statement gives the same rows, read once.
    auto factsReadOnce()
    {
        auto kept = std::make_unique<QHash<QByteArray, KeyValueArray>>();
        factsRead = kept.get();
        return qScopeGuard([kept = std::move(kept)] { factsRead = nullptr; });
    }

    // Marks the tests that compare on an unchanged copy of the seed.
    auto onSeededCopy(bool unchanged = true)
    {
        seededCopy = unchanged;
        return qScopeGuard([this] { seededCopy = false; });
    }

    // Makes the search file of `path` one item a piece, moving the newest
    // row of each kind (see SearchMakingPieces::moveRow) as
    // its ranking begins; the writes made go to `writes`.
    static ErrorCodeString makeBesideRankingWrites(DatabaseHandle& db, const QString& path, int* writes)
    {
        return SearchMakingPieces::make(path, 1, [&](const QString& ranking, qint64 ranked) {
            const LocalSearch::Kind* k = SearchMakingPieces::kindTagged(ranking);
            const qint64 key = k && ranked == 0 ? SearchMakingPieces::newestRowKey(db, *k) : 0;
            if (key == 0)
                return ErrorCodeString();
            ++*writes;
            return SearchMakingPieces::moveRow(db, *k, key, *writes * 37);
        });
    }

    // The search tables and the template give the same count, the same
    // rows in the same order, and the same first and last pages, for
    // every order column in both directions and every text and date range.
    // Returns a description of the first difference, or "".
    QString compare(DatabaseHandle& db, const Listing& listing, const QStringList& patterns, bool allOrders,
                    const SqlStatement& extra = SqlStatement())
    {
        const QVector<QPair<QDateTime, QDateTime>> ranges{
            {QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC), QDateTime(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC)},
            {QDateTime(QDate(2021, 1, 4), QTime(0, 0), Qt::UTC), QDateTime(QDate(2021, 3, 3), QTime(8, 0), Qt::UTC)},
            {QDateTime(QDate(1990, 1, 1), QTime(0, 0), Qt::UTC), QDateTime(QDate(1999, 1, 1), QTime(0, 0), Qt::UTC)},
            // Open ends, with a few texts: the template's BETWEEN with NULL
            // counts nothing, rows on the start's own day included.
            {QDateTime(QDate(2021, 1, 1), QTime(0, 30), Qt::UTC), QDateTime()},
            {QDateTime(QDate(2021, 1, 4), QTime(0, 0), Qt::UTC), QDateTime()},
        };
        // Every text with the first two ranges, a few with every range (the
        // third binds other values into the first one's statements); every
        // order with a few texts; the first column alone with a few.
        // Two the trigram index finds, walked or sorted in every order.
        const QStringList fewPatterns{"%%", "%m%", "%'%", "%Ä%", "%M-00%", "%site%"};
        for (const QString& pattern : patterns) {
            for (int r = 0; r < ranges.size(); ++r) {
                const auto& range = ranges.at(r);
                if (r >= 2 && !fewPatterns.contains(pattern))
                    continue;
                for (int deleted = 0; deleted < (listing.markers ? 2 : 1); ++deleted) {
                    for (int criteria = listing.markers ? 0 : 1; criteria < 2; ++criteria) {
                        const bool few = fewPatterns.contains(pattern) && range == ranges.first();
                        if (criteria == 0 && !few)
                            continue;
                        // Every order both ways, or one column both ways
                        // and the first order (the ranks'). Deleted items
                        // are a bound value of the same statements: every
                        // order is read without them.
                        QVector<QPair<QString, bool>> orders;
                        const bool everyOrder = allOrders && few && criteria == 1 && deleted == 0;
                        for (const QString& order : everyOrder ? listing.columns : QStringList{listing.columns.at(1)}) {
                            orders << qMakePair(order, false) << qMakePair(order, true);
                        }
                        // And the ranks' order, which every text pages apart
                        // (the index's postings, or a walk of the ranks).
                        const QString ranks = rankColumnOf(listing);
                        if (!orders.contains(qMakePair(ranks, true)))
                            orders << qMakePair(ranks, true);
                        for (const auto& o : qAsConst(orders)) {
                            const QString& order = o.first;
                            {
                                const bool descending = o.second;
                                DatabaseTableQuery local = queryOf(listing, pattern, true);
                                local.extraCondition = extra;
                                local.startDate = range.first;
                                local.endDate = range.second;
                                local.orderColumn = order;
                                local.descending = descending;
                                if (listing.markers) {
                                    local.markerValues[QStringLiteral("${INCLUDE_DELETED_ITEMS}")] = deleted;
                                    local.markerValues[QStringLiteral("${CRITERIA_ALL}")] = criteria;
                                }
                                DatabaseTableQuery part = local;
                                part.localSearch = false;
                                const QString what = QStringLiteral("%1 \"%2\" %3..%4 deleted %5 criteria %6 by %7 %8")
                                                         .arg(listing.name, pattern, range.first.toString(Qt::ISODate),
                                                              range.second.toString(Qt::ISODate))
                                                         .arg(deleted)
                                                         .arg(criteria)
                                                         .arg(order, descending ? "DESC" : "ASC");
                                const qint64 n = templateCount(db, part);
                                const qint64 localCount = count(db, local);
                                if (localCount != n || n < 0)
                                    return what + QStringLiteral(": counts %1 and %2").arg(localCount).arg(n);
                                // Every row at once, then pages of 7 with the
                                // count known and unknown.
                                local.recordsPerPage = part.recordsPerPage = 10000;
                                if (digestOf(page(db, local)) != templatePage(db, part))
                                    return what + QStringLiteral(": all rows differ");
                                local.recordsPerPage = part.recordsPerPage = 7;
                                const int last = int(qMax<qint64>(1, (n + 6) / 7));
                                // The first, second and last pages (page 2 past
                                // the end when there is one page).
                                QVector<int> pages{1, 2};
                                if (last > 2)
                                    pages << last;
                                // As the table asks for pages: the count's rows
                                // (rows found and listed) known.
                                KeyValueArray countRows;
                                if (db.querySqlite3(local.countStatement(), &countRows).errorCode != 0)
                                    return what + QStringLiteral(": the count fails");
                                // A new text's count as the table asks it, the
                                // listing's rows known from the count before;
                                // and as if the table had grown since. Then
                                // the whole list's as if the rows without a
                                // first text had been many, any other's as if
                                // no column held few texts.
                                const bool everyText = pattern.count(QLatin1Char('%')) == pattern.size();
                                for (const qint64 listed : {local.counted(countRows, n).facts.listed, qint64(0)}) {
                                    for (int told = 0; told < 2; ++told) {
                                        DatabaseTableQuery known = local.counted(countRows, n);
                                        known.facts.listed = listed;
                                        if (told == 1 && everyText)
                                            known.facts.firstMisses = qint64(1) << 40;
                                        else if (told == 1)
                                            known.facts.valuedColumns = 0;
                                        if (count(db, known) != n)
                                            return what + QStringLiteral(": the count with %1 rows listed before (%2) "
                                                                         "differs")
                                                              .arg(listed)
                                                              .arg(told == 0 ? QStringLiteral("as told")
                                                                   : everyText ? QStringLiteral("first texts missing")
                                                                               : QStringLiteral("no column of few texts"));
                                    }
                                }
                                for (int p : qAsConst(pages)) {
                                    local.currentPage = part.currentPage = p;
                                    local.foundCount = part.foundCount = n;
                                    const QByteArray expected = templatePage(db, part);
                                    if (digestOf(page(db, local)) != expected)
                                        return what + QStringLiteral(": page %1 differs").arg(p);
                                    if (digestOf(page(db, local.counted(countRows, n))) != expected)
                                        return what + QStringLiteral(": page %1 with the listed rows known differs").arg(p);
                                    // A descending order read backwards, as
                                    // for an order of few ties.
                                    DatabaseTableQuery back = local.counted(countRows, n);
                                    back.facts.orderTies = 1;
                                    if (digestOf(page(db, back)) != expected)
                                        return what + QStringLiteral(": page %1 read backwards differs").arg(p);
                                    local.foundCount = -1;
                                    if (digestOf(page(db, local)) != expected)
                                        return what + QStringLiteral(": page %1 of an unknown count differs").arg(p);
                                }
                            }
                        }
                    }
                }
            }
        }
        return QString();
    }

    static QStringList patterns()
    {
        return QStringList{"%%",  "%m%",     "%M-00%", "%ä%",    "%Ä%",  "%50%_%", "%'%", "%o'b%", "%_%",
                           "%x%", "M-0001",  "m-abc",  "%Passed%", "%0.5 %%", "",  "%zzz%", "%site%", "%Ü%",
                           "%elm road%", "%t\\%2%", "%n/a%",
                           // Wildcards: the pattern read up to its NUL; a last escape.
                           "%M_00%", QStringLiteral("%m%\0a%zzzz%"), "%50\\",
                           // Through the trigram index: a quote, letters LIKE does
                           // not fold, exactly 3 characters, text past a NUL.
                           "%\"uo%", "%ÄHLER%", "%zäh%", "%tail%", "%nul%",
                           // Wildcards beside a run of 3 characters or more.
                           "%M-00_1%", "%ÄHL%R%", "%\"uo_%", "%o'b_i%", "%-01_%"};
    }

    static Meter newMeter(const QString& serial, int minutes) { return SyncFixtures::meter(serial, minutes); }

    static MeterSequenceResult newResult(const Meter& meter, const QString& id, int minutes)
    {
        MeterSequenceResult r = SyncFixtures::result(meter, minutes, 0);
        r.sequenceResultId = id;
        return r;
    }

    // The rows listed for `pattern` from the search tables, after checking
    // that they are the template's.
    KeyValueArray listed(DatabaseHandle& db, const Listing& listing, const QString& pattern, int deleted = 0)
    {
        DatabaseTableQuery local = queryOf(listing, pattern, true);
        if (listing.markers)
            local.markerValues[QStringLiteral("${INCLUDE_DELETED_ITEMS}")] = deleted;
        local.recordsPerPage = 10000;
        DatabaseTableQuery part = local;
        part.localSearch = false;
        const KeyValueArray rows = page(db, local);
        if (rows != page(db, part) || count(db, local) != rows.size())
            return KeyValueArray{KeyValues{{QStringLiteral("differs"), pattern}}};
        return rows;
    }

    // Moves the search file's tables, as they are, into kelm.db itself (the
    // previous version's layout), and removes the search file and the mark.
    static bool moveSearchIntoMainFile(const QString& path)
    {
        sqlite3* raw = nullptr;
        if (sqlite3_open(path.toUtf8().constData(), &raw) != SQLITE_OK)
            return false;
        const auto closing = qScopeGuard([raw] { sqlite3_close(raw); });
        const auto run = [raw](const QString& sql) {
            return sqlite3_exec(raw, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        };
        if (!run(QStringLiteral("ATTACH DATABASE '%1' AS s")
                      .arg(LocalSearch::searchFileOf(path).replace(QLatin1Char('\''), QStringLiteral("''")))) || !run("BEGIN"))
            return false;
        QStringList tables;
        QStringList schema;
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(raw, "SELECT type, name, sql FROM s.sqlite_master WHERE sql IS NOT NULL AND name GLOB 'kelm_*' "
                                "AND name <> 'kelm_search_pair' AND name NOT GLOB 'kelm_*_fts*' "
                                "ORDER BY type = 'index'", -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            schema << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)));
            if (qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "table") == 0)
                tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
        }
        sqlite3_finalize(stmt);
        if (tables.size() < 10)
            return false;
        for (const QString& sql : schema) {
            if (!run(sql))
                return false;
        }
        for (const QString& t : tables) {
            if (!run(QStringLiteral("INSERT INTO main.\"%1\" SELECT * FROM s.\"%1\"").arg(t)))
                return false;
        }
        return run("DROP TABLE main.kelm_search_pair") && run("COMMIT") && run("DETACH DATABASE s")
               && QFile::remove(LocalSearch::searchFileOf(path));
    }

private slots:
    void initTestCase()
    {
        SearchCosts::putInUse(seedCosts());
        QVERIFY(copies.prepare([](DatabaseHandle& db) { return db.createLocalIndexes().errorCode == 0 && seed(db); }));
    }

    void cleanup()
    {
        SearchCosts::putInUse(seedCosts());
    }

    // A page of an item listing in its first order read straight off
    // kelm.db's index of the items (while the search file is made) gives
    // the template's rows in its order, over the seed's revisions, deleted
    // items and sites, ties and dates, on every page and either way.
    void streamedPagesSameAsTheTemplates_data()
    {
        QTest::addColumn<QString>("listing");
        for (const Listing* l : {&kMeterItems, &kSiteItems, &kChargerItems})
            QTest::newRow(qPrintable(l->name)) << l->name;
    }

    void streamedPagesSameAsTheTemplates()
    {
        QFETCH(QString, listing);
        const Listing& l = listingNamed(listing);
        DatabaseHandle db(copies.nextCopy());
        KeyValueArray names;
        QCOMPARE(db.querySqlite3(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"), &names).errorCode, 0);
        QStringList indexes;
        for (const KeyValues& r : qAsConst(names))
            indexes << r.value(QStringLiteral("name"));
        int pagesWithRows = 0;
        for (const QString& pattern : QStringList{"%%", "%a%", "%M-00%", "%Site%", "%2021-01%", "%\\%%", "%\\_%",
                                                  "%_-%", "%o'%", "%ü%", "%nothing like it%"}) {
            for (bool descending : {false, true}) {
                for (int pageNumber : {1, 2, 3}) {
                    DatabaseTableQuery q = queryOf(l, pattern, false);
                    q.descending = descending;
                    q.recordsPerPage = 7;
                    q.currentPage = pageNumber;
                    const SqlStatement plain = q.pageStatement();
                    q.mainIndexes = indexes;
                    const SqlStatement streamed = q.pageStatement();
                    QVERIFY2(streamed.sql != plain.sql, qPrintable(streamed.sql));
                    KeyValueArray fromTemplate;
                    QCOMPARE(db.querySqlite3(plain, &fromTemplate).errorCode, 0);
                    KeyValueArray fromIndex;
                    QCOMPARE(db.querySqlite3(streamed, &fromIndex).errorCode, 0);
                    QVERIFY2(fromIndex == fromTemplate,
                             qPrintable(QStringLiteral("%1 %2 page %3").arg(pattern).arg(descending).arg(pageNumber)));
                    pagesWithRows += !fromTemplate.isEmpty();
                }
            }
        }
        QVERIFY(pagesWithRows >= 20);
    }

    void sameAsTheTemplates_data()
    {
        QTest::addColumn<QString>("listing");
        QTest::addColumn<int>("sortUpTo");
        QTest::addColumn<int>("walkRows");
        QTest::addColumn<bool>("rankingWrites");
        QTest::addColumn<qint64>("rowsScanned");
        QTest::addColumn<qint64>("ranksBeforePostings");
        const qint64 scanned = SearchCosts::kRowsAlwaysScanned;
        const qint64 ranks = SearchCosts::kRanksBeforePostings;
        const qint64 few = kSeedRanksBeforePostings;
        for (const Listing* l : kListings) {
            const QString listing = l->name;
            // Pages in other orders than the first: the walk that never
            // gives up; sorted always; the defaults; sorted up to 5 rows
            // found, and above a walk of 10 rows before the sort. Then the
            // defaults on a file made with writes during every kind's
            // ranking. The counts the defaults make of the seed's few rows
            // read them all, and their first pages need no postings; the
            // others' go around that, but where fewer rows were known (a
            // table of 5 rows at most read whole).
            QTest::newRow(qPrintable(listing + " walk")) << listing << 0 << (1 << 30) << false << qint64(0) << few;
            QTest::newRow(qPrintable(listing + " sorted")) << listing << (1 << 30) << -1 << false << qint64(0) << few;
            QTest::newRow(qPrintable(listing + " defaults")) << listing << 0 << -1 << false << scanned << ranks;
            QTest::newRow(qPrintable(listing + " few rows read whole")) << listing << 0 << -1 << false << qint64(5)
                                                                        << ranks;
            QTest::newRow(qPrintable(listing + " share")) << listing << 5 << 10 << false << qint64(0) << few;
            QTest::newRow(qPrintable(listing + " ranked beside writes")) << listing << 0 << -1 << true << scanned
                                                                         << ranks;
        }
    }

    void sameAsTheTemplates()
    {
        QFETCH(QString, listing);
        QFETCH(int, sortUpTo);
        QFETCH(int, walkRows);
        QFETCH(bool, rankingWrites);
        QFETCH(qint64, rowsScanned);
        QFETCH(qint64, ranksBeforePostings);
        const ScopedSearchCosts costs([&](SearchCosts::Table& t) {
            t.sortUpTo = sortUpTo;
            t.walkRows = walkRows;
            t.rowsAlwaysScanned = rowsScanned;
            t.ranksBeforePostings = ranksBeforePostings;
        });
        const QString path = copies.nextCopy();
        DatabaseHandle db(path);
        const auto seeded = onSeededCopy(!rankingWrites);
        int writes = 0;
        QCOMPARE((rankingWrites ? makeBesideRankingWrites(db, path, &writes) : db.createLocalSearch()).errorCode, 0);
        QVERIFY(db.hasLocalSearch());
        // Every kind was written while it was ranked.
        if (rankingWrites)
            QCOMPARE(writes, LocalSearch::kinds().size());
        const Listing& l = listingNamed(listing);
        // The search tables are really used: the statement names them.
        QVERIFY(queryOf(l, "%%", true).countStatement().sql.contains(QLatin1String("kelm_")));
        const auto facts = factsReadOnce();
        const QString difference = compare(db, l, patterns(), true);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // Something is listed, so the comparison compared rows.
        QVERIFY(count(db, queryOf(l, "%%", false)) > 20);
        // The ranks follow the first order in rows that no text here finds too.
        if (rankingWrites)
            QCOMPARE(ranksOutOfOrder(db, l), 0);
    }


    // With the walk's budget as the planner reckons it, matches at the far
    // end of the order (ascending) make the walk give up and sort; at the
    // front (descending) the walk fills the page early. Both are the
    // template's pages.
    void walkGivesUpOrFillsEarly()
    {
        DatabaseHandle db(copies.nextCopy());
        QCOMPARE(db.createLocalSearch().errorCode, 0);
        const int far = 40;
        for (int i = 0; i < far; ++i) {
            Meter meter = newMeter(QStringLiteral("FAR-%1").arg(i, 2, 10, QLatin1Char('0')), i);
            meter.meterUtilitySerial = QStringLiteral("~FAR-%1").arg(i, 2, 10, QLatin1Char('0'));
            QCOMPARE(db.saveMeter(meter).errorCode, 0);
        }
        const QString order = QStringLiteral("Utility Serial");
        DatabaseTableQuery all = queryOf(kMeterItems, "%%", false);
        all.orderColumn = order;
        all.recordsPerPage = 10000;
        for (bool descending : {false, true}) {
            all.descending = descending;
            const KeyValueArray rows = page(db, all);
            QVERIFY(rows.size() > 2 * far);
            SearchPlanner::Search search;
            search.found = far;
            search.facts.listed = rows.size();
            search.pageEnd = 7;
            const qint64 budget = SearchPlanner::walkRowsOf(search);
            QVERIFY(budget >= 7);
            int walkedMatches = 0;
            for (int i = 0; i < budget && i < rows.size(); ++i)
                walkedMatches += rows.at(i).value(QStringLiteral("Meter Serial")).startsWith(QLatin1String("FAR-"));
            // Ascending, none in the budget's rows; descending, all of them.
            QCOMPARE(walkedMatches, descending ? int(qMin<qint64>(budget, far)) : 0);
        }
        const QString difference = compare(db, kMeterItems, {"%FAR-%", "%~far-0%", "%far-1%"}, true);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // Many matches (a fifth of the rows or more), in an order of a searched
    // column: their walk reads a small share of the rows, as every row's
    // texts are read after it, yet fills the page when the matches are
    // spread evenly; it is never longer than the walk before a sort.
    void manyMatchesWalkAShortShare_data()
    {
        QTest::addColumn<qint64>("found");
        QTest::addColumn<qint64>("listed");
        QTest::addColumn<qint64>("pageEnd");
        QTest::newRow("half of 200,000") << qint64(100000) << qint64(200000) << qint64(20);
        QTest::newRow("nearly all of 1,010,000") << qint64(1000000) << qint64(1010000) << qint64(20);
        QTest::newRow("a fifth of 200,000") << qint64(40000) << qint64(200000) << qint64(20);
        QTest::newRow("a third of 3,000, page 50") << qint64(1000) << qint64(3000) << qint64(50);
        QTest::newRow("half of 200,000, page 100") << qint64(100000) << qint64(200000) << qint64(2000);
    }

    void manyMatchesWalkAShortShare()
    {
        QFETCH(qint64, found);
        QFETCH(qint64, listed);
        QFETCH(qint64, pageEnd);
        SearchPlanner::Search search;
        search.found = found;
        search.facts.listed = listed;
        search.pageEnd = pageEnd;
        for (const bool down : {false, true}) {
            const qint64 budget = SearchPlanner::manyWalkRowsOf(search, down);
            QVERIFY(budget <= SearchPlanner::walkRowsOf(search, down));
            // One match every listed / found rows: the page is in the budget.
            QVERIFY2(budget * found / listed >= qMin(pageEnd, SearchPlanner::walkRowsOf(search, down) * found / listed),
                     qPrintable(QString::number(budget)));
            // A first page's walk that gives up read at most a small share.
            if (pageEnd <= 50)
                QVERIFY2(budget * 16 <= listed || budget <= 4 * pageEnd * listed / found, qPrintable(QString::number(budget)));
        }
    }

    // Each column has one sort index, (value, key). A descending page on a
    // value that many rows share (a day's batch, the rows never tested, a
    // model) walks the values one at a time, each value's rows in the keys'
    // order: no tie group is read whole to be sorted again, and no
    // descending index is made or read.
    void descendingPagesSortNoTies_data()
    {
        QTest::addColumn<QString>("listing");
        QTest::addColumn<QString>("order");
        // The rows a value holds at the order's top, as a count gives them:
        // many or unknown, walked a value at a time; one, read backwards.
        QTest::addColumn<double>("ties");
        for (const Listing* l : kListings) {
            const LocalSearch::Kind* kind = kindOf(*l);
            QVERIFY(kind);
            // The first column's texts are nearly all different: its index
            // is read backwards, the few ties sorted.
            // (An order by the key is the key's index.)
            for (const QString& order : l->columns.mid(1)) {
                if (order == kind->keyColumn)
                    continue;
                QTest::newRow(qPrintable(l->name + QStringLiteral(" by ") + order)) << l->name << order << -1.0;
                QTest::newRow(qPrintable(l->name + QStringLiteral(" by ") + order + QStringLiteral(", few ties")))
                    << l->name << order << 1.0;
            }
        }
    }

    void descendingPagesSortNoTies()
    {
        QFETCH(QString, listing);
        QFETCH(QString, order);
        QFETCH(double, ties);
        const Listing& l = listingNamed(listing);
        const LocalSearch::Kind* kind = kindOf(l);
        QVERIFY(kind);
        const QString sortIndex = kind->sortIndex(order);
        QVERIFY(!sortIndex.isEmpty());
        DatabaseHandle* made = seededSearch();
        QVERIFY(made);
        DatabaseHandle& db = *made;
        KeyValueArray indexes;
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("SELECT name, sql FROM kelm_search.sqlite_master WHERE "
                                                             "type = 'index' AND tbl_name = ?"),
                                              {kind->table("row")}),
                                 &indexes)
                     .errorCode,
                 0);
        QStringList names;
        for (const KeyValues& index : qAsConst(indexes)) {
            names << index.value(QStringLiteral("name"));
            QVERIFY2(!index.value(QStringLiteral("sql")).contains(QLatin1String(" DESC"), Qt::CaseInsensitive),
                     qPrintable(index.value(QStringLiteral("sql"))));
        }
        QVERIFY2(names.contains(sortIndex), qPrintable(names.join(QLatin1Char(' '))));
        // The whole list, a text read row by row, a text the index finds
        // (walked with its count known, unless its order is the ranks'),
        // and the counts.
        for (const QString& pattern : {QStringLiteral("%%"), QStringLiteral("%m%"), QStringLiteral("%met%")}) {
            DatabaseTableQuery q = queryOf(l, pattern, true);
            q.orderColumn = order;
            q.descending = true;
            q.foundCount = 100;
            q.facts.orderTies = ties;
            for (const SqlStatement& sql : {q.pageStatement(), q.countStatement()}) {
                QVERIFY(sql.sql.contains(QLatin1String("kelm_")));
                ErrorCodeString planned;
                const QStringList details = QueryPlan::of(db, sql, &planned);
                QCOMPARE(planned.errorCode, 0);
                const QString shown = details.join(QLatin1Char('\n'));
                // Read backwards, each value's rows are sorted again, no
                // value stepped through; walked a value at a time, none.
                if (ties < 0 || sql.sql == q.countStatement().sql)
                    QVERIFY2(details.filter(QStringLiteral("RIGHT PART OF ORDER BY")).isEmpty(), qPrintable(shown));
                else
                    QVERIFY2(!sql.sql.contains(QLatin1String("kelm_values")), qPrintable(sql.sql));
                // Nor is the index read whole for a filter of the values first,
                // nor every value stepped through before the first row.
                QVERIFY2(details.filter(QStringLiteral("BLOOM FILTER")).isEmpty(), qPrintable(shown));
                QVERIFY2(details.filter(QStringLiteral("MATERIALIZE kelm_values")).isEmpty(), qPrintable(shown));
            }
            ErrorCodeString planned;
            const QStringList details = QueryPlan::of(db, q.pageStatement(), &planned);
            // The whole list walks the order's index; in the ranks' order
            // but the first column's, the rows as they are kept.
            const bool byRank = order == kind->rankColumn && order != kind->columns.first();
            QVERIFY2(pattern != QLatin1String("%%")
                         || (byRank ? !details.filter(rankOrderScan(kind)).isEmpty()
                                    : !details.filter(QStringLiteral("USING INDEX ") + sortIndex + QLatin1Char(' ')).isEmpty()
                                          || !details.filter(QStringLiteral("USING COVERING INDEX ") + sortIndex + QLatin1Char(' '))
                                                  .isEmpty()),
                     qPrintable(details.join(QLatin1Char('\n'))));
            // The rows read backwards on the order's index sort only each
            // value's ties, the rows without a value not at all (in the
            // ranks' order a text the index finds is paged by its postings,
            // one it cannot find and the whole list walk the ranks' index).
            if (ties > 0 && order != kind->rankColumn)
                QVERIFY2(!details.filter(QStringLiteral("RIGHT PART OF ORDER BY")).isEmpty(),
                         qPrintable(details.join(QLatin1Char('\n'))));
        }
        // The count of a text the index finds gives the order's ties.
        DatabaseTableQuery q = queryOf(l, QStringLiteral("%met%"), true);
        q.orderColumn = order;
        q.descending = true;
        KeyValueArray counted;
        QCOMPARE(db.querySqlite3(q.countStatement(), &counted).errorCode, 0);
        QCOMPARE(counted.size(), 1);
        QVERIFY(counted.first().contains(QStringLiteral("orderTies")));
    }

    // A text the index finds that most rows hold, in an order of a searched
    // column but the ranks': once its short walk gives up, the page reads
    // the ranks' index with the texts in turn (covering, the order's column
    // on it) and then the last value's ties on the order's index, never the
    // postings; a text few rows hold is still sorted from its postings.
    void manyMatchesReadTheTexts_data()
    {
        QTest::addColumn<QString>("listing");
        QTest::addColumn<QString>("order");
        for (const Listing* l : kListings) {
            const LocalSearch::Kind* kind = kindOf(*l);
            QVERIFY(kind);
            for (const QString& order : kind->searchable) {
                if (order != kind->rankColumn && order != kind->dateColumn)
                    QTest::newRow(qPrintable(l->name + QStringLiteral(" by ") + order)) << l->name << order;
            }
        }
    }

    void manyMatchesReadTheTexts()
    {
        QFETCH(QString, listing);
        QFETCH(QString, order);
        const Listing& l = listingNamed(listing);
        const LocalSearch::Kind* kind = kindOf(l);
        QVERIFY(kind);
        DatabaseHandle* made = seededSearch();
        QVERIFY(made);
        DatabaseHandle& db = *made;
        for (const bool many : {true, false}) {
            DatabaseTableQuery q = queryOf(l, QStringLiteral("%met%"), true);
            q.orderColumn = order;
            q.descending = true;
            q.facts.listed = 3000;
            q.foundCount = many ? 600 : 599;
            ErrorCodeString planned;
            const QStringList details = QueryPlan::of(db, q.pageStatement(), &planned);
            QCOMPARE(planned.errorCode, 0);
            const QString shown = details.join(QLatin1Char('\n'));
            QVERIFY2(details.filter(rankOrderScan(kind, false)).isEmpty() != many, qPrintable(shown));
            QVERIFY2(details.filter(kind->table("fts")).isEmpty() == many, qPrintable(shown));
            QVERIFY2(details.filter(QStringLiteral("BLOOM FILTER")).isEmpty(), qPrintable(shown));
        }
    }

    // A text the index cannot find, in the ranks' order: the walk tests the
    // texts on the ranks' index with the texts alone (covering) and reads a
    // row by its number only when it matches, never every row first (a
    // Bloom filter), nor through another index; the ranks' own index gives
    // the last of the first ranks alone. A text the index finds is paged by
    // its postings, each page's row read once.
    void firstOrderWalksTheRanks_data()
    {
        QTest::addColumn<QString>("listing");
        for (const Listing* l : kListings)
            QTest::newRow(qPrintable(l->name)) << l->name;
    }

    void firstOrderWalksTheRanks()
    {
        QFETCH(QString, listing);
        const Listing& l = listingNamed(listing);
        const LocalSearch::Kind* kind = kindOf(l);
        QVERIFY(kind);
        DatabaseHandle* made = seededSearch();
        QVERIFY(made);
        DatabaseHandle& db = *made;
        // Two texts without a run the index finds, one with (its postings).
        for (const QString& pattern : {QStringLiteral("%m%"), QStringLiteral("%M_00%"), QStringLiteral("%M-00_1%")}) {
            const bool postings = pattern == QLatin1String("%M-00_1%");
            QStringList details;
            ErrorCodeString planned;
            const DatabaseTableQuery q = firstOrderPlan(db, l, pattern, &details, &planned);
            QCOMPARE(planned.errorCode, 0);
            const QString shown = details.join(QLatin1Char('\n'));
            // The run's postings are counted on the index, and each posting's
            // row found by its rank; without such a run the index is not
            // read.
            const QString byRank = QStringLiteral("USING INTEGER PRIMARY KEY (rowid=?)");
            QCOMPARE(!details.filter(kind->table("fts")).isEmpty(), postings);
            QVERIFY2(!details.filter(byRank).isEmpty() == postings, qPrintable(shown));
            const QStringList counted = QueryPlan::of(db, q.countStatement(), &planned);
            QCOMPARE(planned.errorCode, 0);
            QVERIFY2(!postings || !counted.filter(QStringLiteral("USING INTEGER PRIMARY KEY (rowid=?)")).isEmpty(),
                     qPrintable(counted.join(QLatin1Char('\n'))));
            QCOMPARE(!counted.filter(kind->table("fts")).isEmpty(), postings);
            // Walked from its first rank (the index holds the ranked rows):
            // where the run's postings are not few, nor fill the page.
            QStringList walk = details;
            if (postings) {
                const SqlStatement paged = q.pageStatement();
                QVERIFY(paged.unfilled && paged.unfilled->otherwise);
                walk = QueryPlan::of(db, *paged.unfilled->otherwise, &planned);
                QCOMPARE(planned.errorCode, 0);
            }
            const QString walkShown = walk.join(QLatin1Char('\n'));
            QVERIFY2(!walk.filter(rankOrderScan(kind)).isEmpty(), qPrintable(walkShown));
            QVERIFY2(!walk.filter(QStringLiteral("USING INTEGER PRIMARY KEY (rowid>? AND rowid<?)")).isEmpty(),
                     qPrintable(walkShown));
            QVERIFY2(details.filter(QStringLiteral("BLOOM FILTER")).isEmpty(), qPrintable(shown));
            QVERIFY2(walk.filter(QStringLiteral("BLOOM FILTER")).isEmpty(), qPrintable(walkShown));
            // (The postings' page, and the one a look at them chooses.)
            QVERIFY2(details.filter(QStringLiteral("USING INTEGER PRIMARY KEY (rowid=?)")).size() == (postings ? 2 : 0),
                     qPrintable(shown));
            QVERIFY2(details.filter(QRegularExpression(QStringLiteral("SEARCH \\S+ USING INDEX"))).isEmpty(), qPrintable(shown));
            QVERIFY2(walk.filter(QRegularExpression(QStringLiteral("SEARCH \\S+ USING INDEX"))).isEmpty(), qPrintable(walkShown));
        }
        // A text the index finds, paged by its postings: the union gives
        // the rows' ranks alone (each posting's row read by its rank), and
        // the page's rows are read once, past it.
        QStringList details;
        ErrorCodeString planned;
        firstOrderPlan(db, l, QStringLiteral("%met%"), &details, &planned);
        QCOMPARE(planned.errorCode, 0);
        const QString shown = details.join(QLatin1Char('\n'));
        QVERIFY2(!details.filter(kind->table("fts")).isEmpty(), qPrintable(shown));
        QVERIFY2(!details.filter(QStringLiteral("USING INTEGER PRIMARY KEY (rowid=?)")).isEmpty(), qPrintable(shown));
        QVERIFY2(details.filter(QRegularExpression(QStringLiteral("SEARCH \\S+ USING INDEX"))).isEmpty(), qPrintable(shown));
        QVERIFY2(details.filter(QStringLiteral("USING INTEGER PRIMARY KEY (rowid>? AND rowid<?)")).size() == 1,
                 qPrintable(shown));
    }

    // A pattern with a run the index finds (a wildcard inside the text, or
    // around it): the count reads the run's postings and each posting's row
    // by its rank, and no other row (no Bloom filter of every row made
    // first, no scan of them), with the template's counts.
    void runCountReadsItsPostingsAlone_data()
    {
        QTest::addColumn<QString>("listing");
        QTest::addColumn<QString>("pattern");
        for (const Listing* l : kListings) {
            QTest::newRow(qPrintable(l->name + " one character")) << l->name << "%M-00_1%";
            QTest::newRow(qPrintable(l->name + " any run")) << l->name << "%M-0%1%";
            QTest::newRow(qPrintable(l->name + " run after")) << l->name << "%_-001%";
        }
    }

    void runCountReadsItsPostingsAlone()
    {
        QFETCH(QString, listing);
        QFETCH(QString, pattern);
        const Listing& l = listingNamed(listing);
        const LocalSearch::Kind* kind = kindOf(l);
        QVERIFY(kind);
        DatabaseHandle* made = seededSearch();
        QVERIFY(made);
        DatabaseHandle& db = *made;
        const SqlStatement count = queryOf(l, pattern, true).countStatement();
        QCOMPARE(count.way, QStringLiteral("count of postings"));
        // The postings read at once, and (past a look at them) all of them.
        QVERIFY(count.unfilled && count.unfilled->look);
        for (const SqlStatement& way : {count.unbacked(), count.unfilled->unlooked()}) {
            ErrorCodeString planned;
            const QStringList details = QueryPlan::of(db, way, &planned);
            QCOMPARE(planned.errorCode, 0);
            const QString shown = details.join(QLatin1Char('\n'));
            QVERIFY2(!details.filter(kind->table("fts")).isEmpty(), qPrintable(shown));
            QVERIFY2(!details.filter(QStringLiteral("USING INTEGER PRIMARY KEY (rowid=?)")).isEmpty(), qPrintable(shown));
            QVERIFY2(details.filter(QStringLiteral("BLOOM FILTER")).isEmpty(), qPrintable(shown));
            const QString rows = QRegularExpression::escape(kind->table("row")) + QLatin1Char('|')
                                 + QRegularExpression::escape(kind->alias.isEmpty() ? QStringLiteral("r") : kind->alias);
            QVERIFY2(details.filter(QRegularExpression(QStringLiteral("^SCAN (%1)( |$)").arg(rows))).isEmpty(),
                     qPrintable(shown));
        }
        const QString difference = compare(db, l, {pattern}, false);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // An owner's extra condition (the CT listing limited to device models)
    // is applied to the search tables' rows, with the template's result.
    void extraConditionSameAsTheTemplate_data()
    {
        QTest::addColumn<int>("walkAbove");
        QTest::newRow("walk") << 0;
        QTest::newRow("links") << (1 << 30);
    }

    void extraConditionSameAsTheTemplate()
    {
        QFETCH(int, walkAbove);
        DatabaseHandle db(copies.nextCopy());
        const auto seeded = onSeededCopy();
        QCOMPARE(db.createLocalSearch().errorCode, 0);
        const ScopedSearchCosts costs([&](SearchCosts::Table& t) { t.sortUpTo = walkAbove; });
        const SqlStatement models(QStringLiteral(" AND \"Device Model\" IN (?, ?)"),
                                  {QStringLiteral("OMBREL3"), QStringLiteral("50%")});
        DatabaseTableQuery q = queryOf(kCts, "%%", true);
        q.extraCondition = models;
        QVERIFY(q.countStatement().sql.contains(QLatin1String("kelm_")));
        QVERIFY(q.pageStatement().sql.contains(QLatin1String("kelm_")));
        const qint64 all = count(db, q);
        q.extraCondition = SqlStatement();
        // The condition takes rows away, and leaves some.
        QVERIFY(all > 5 && all < count(db, q));
        const auto facts = factsReadOnce();
        const QString difference = compare(db, kCts, {"%%", "%ct%", "%'%", "%zzz%", "CT-01", "%ct-%"}, true, models);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // The browser's conditions: tagged items only, items with results only.
    void itemConditionsSameAsTheTemplate_data()
    {
        QTest::addColumn<QString>("listing");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("tagged");
        const auto add = [](const Listing& l, const QString& table, const QString& id, const QString& date,
                            const QString& tagged) {
            QTest::newRow(qPrintable(l.name + " tagged"))
                << l.name << QStringLiteral(" AND \"%1\".\"%2\" IN (SELECT value FROM json_each(?))").arg(table, id)
                << tagged;
            QTest::newRow(qPrintable(l.name + " with results"))
                << l.name << QStringLiteral(" AND TRIM(COALESCE(\"%1\".\"%2\", '')) != ''").arg(table, date)
                << QString();
        };
        add(kMeterItems, QStringLiteral("LatestMeters"), QStringLiteral("Meter Serial"), QStringLiteral("Last Test Date"),
            QStringLiteral("[\"M-0001\", \"m-abc\", \"Zähler-Ä1\", \"ghost\", \"M-0100\"]"));
        add(kCtItems, QStringLiteral("LatestCts"), QStringLiteral("CT Serial"), QStringLiteral("Last Test Date"),
            QStringLiteral("[\"CT-01\", \"O'Ct\", \"CTI'02\", \"CTÏ-05\", \"CTi-01\", \"ghost\"]"));
        add(kVtItems, QStringLiteral("LatestVts"), QStringLiteral("VT Serial"), QStringLiteral("Last Test Date"),
            QStringLiteral("[\"VT-01\", \"VT-DUP\", \"VTI%03\", \"VTï-06\", \"VTI-07\", \"ghost\"]"));
        add(kSiteItems, QStringLiteral("LatestMeterStations"), QStringLiteral("Station ID"), QStringLiteral("Last Visit"),
            QStringLiteral("[\"SI-000\", \"SI-001\", \"Stätion'3_%\", \"ST-01\", \"none\"]"));
        add(kChargerItems, QStringLiteral("LatestChargers"), QStringLiteral("Charger Serial"),
            QStringLiteral("Latest Test Date"), QStringLiteral("[\"CH-000\", \"CH-001\", \"Läder_4%\", \"EV-01\", \"none\"]"));
    }

    void itemConditionsSameAsTheTemplate()
    {
        QFETCH(QString, listing);
        QFETCH(QString, condition);
        QFETCH(QString, tagged);
        DatabaseHandle db(copies.nextCopy());
        const auto seeded = onSeededCopy();
        QCOMPARE(db.createLocalSearch().errorCode, 0);
        const Listing& l = listingNamed(listing);
        const SqlStatement extra = tagged.isEmpty() ? SqlStatement(condition) : SqlStatement(condition, {tagged});
        for (int walkAbove : {0, 1 << 30}) {
            const ScopedSearchCosts costs([&](SearchCosts::Table& t) { t.sortUpTo = walkAbove; });
            DatabaseTableQuery q = queryOf(l, "%%", true);
            q.extraCondition = extra;
            QVERIFY(q.countStatement().sql.contains(QLatin1String("kelm_")));
            const qint64 some = count(db, q);
            q.extraCondition = SqlStatement();
            QVERIFY(some > 0 && some < count(db, q));
            const auto facts = factsReadOnce();
            const QString difference = compare(db, l, {"%%", "%m%", "%'%", "%zzz%", "%0%", "%-00%"}, true, extra);
            QVERIFY2(difference.isEmpty(), qPrintable(difference));
        }
    }

    // Text found within the start that every first-column text shares (the
    // first keystrokes of a serial) counts every row, as the template does.
    void sharedStartOfTheFirstColumn()
    {
        DatabaseHandle db(copies.nextCopy());
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("DELETE FROM \"Meter\" WHERE \"meterSerial\" NOT GLOB 'M-0*'")),
                                 nullptr)
                     .errorCode,
                 0);
        QCOMPARE(db.createLocalSearch().errorCode, 0);
        const QString difference =
            compare(db, kMeterItems, {"%M%", "%m-0%", "%-0%", "%M-00%", "%M-01%", "%0%", "%-%", "%M-0001%"}, false);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QVERIFY(count(db, queryOf(kMeterItems, "%m-0%", false)) >= 3);
        // A new revision of a meter outside that start.
        QCOMPARE(db.saveMeter(newMeter(QStringLiteral("X-1"), 9)).errorCode, 0);
        QVERIFY(compare(db, kMeterItems, {"%M%", "%-%"}, false).isEmpty());
    }

    // ${CRITERIA_ALL} bound as another value than the number 0 or 1 (a text,
    // NULL, 2) matches what the template's comparisons make of it; 1.0 is 1.
    void criteriaOfOtherValuesAsTheTemplate()
    {
        DatabaseHandle* db = seededSearch();
        QVERIFY(db);
        const QVector<QVariant> values{QVariant(2), QVariant(QStringLiteral("1")), QVariant(QStringLiteral("0")),
                                       QVariant(), QVariant(1.0), QVariant(0.0), QVariant(true)};
        for (const QVariant& value : values) {
            for (const QString& t : QStringList{"%", "%M%", "%m-0%", "%-0%", "M%"}) {
                DatabaseTableQuery local = queryOf(kMeters, t, true);
                local.markerValues[QStringLiteral("${CRITERIA_ALL}")] = value;
                DatabaseTableQuery plain = local;
                plain.localSearch = false;
                const QString what = QStringLiteral("\"%1\" criteria %2 (%3)").arg(t, value.toString(), value.typeName());
                const qint64 n = count(*db, plain);
                QVERIFY2(n >= 0, qPrintable(what));
                QCOMPARE(count(*db, local), n);
                local.foundCount = plain.foundCount = n;
                QVERIFY2(digestOf(page(*db, local)) == digestOf(page(*db, plain)), qPrintable(what));
            }
        }
        // A number is the search tables' to answer.
        DatabaseTableQuery q = queryOf(kMeters, QStringLiteral("%M%"), true);
        q.markerValues[QStringLiteral("${CRITERIA_ALL}")] = 1.0;
        QCOMPARE(q.countStatement().way, QStringLiteral("count by scan"));
        q.markerValues[QStringLiteral("${CRITERIA_ALL}")] = QStringLiteral("1");
        QCOMPARE(q.countStatement().way, QStringLiteral("count of the template"));
    }

    // Each way a look or a kept fact chooses is right on its own where it
    // answers: the way of every row counting where it gives a row, the rows
    // tested anywhere, a walk that fills the page, and a run's postings or
    // the scan and the walk whatever the postings. Each count and page,
    // forced, is the template's, with every row counting and not, the
    // table's rows known few and not, whatever the last count told of every
    // row counting.
    void waysAgainstTheirLooks()
    {
        DatabaseHandle db(copies.nextCopy());
        // Every result dated, so that with deleted items and every date
        // every row counts.
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral(
                                     "UPDATE \"MeterSequenceResult\" SET \"endTime\" = '2021-02-03 04:05:06.000' WHERE "
                                     "\"endTime\" IS NULL OR julianday(\"endTime\") IS NULL")),
                                 nullptr)
                     .errorCode,
                 0);
        QCOMPARE(db.createLocalSearch().errorCode, 0);
        int answered = 0;
        int gaveUp = 0;
        int postingsWays = 0;
        // The ways of a run's postings that read them once: answered, gave up.
        int postingsRead[2] = {0, 0};
        const auto readsPostings = [](const SqlStatement& s) {
            return s.way == QLatin1String("count of postings") || s.way == QLatin1String("page of the run's postings");
        };
        int everyRowLooks[2] = {0, 0};
        // The ways `s` may take, each with the rows it must give to answer:
        // each look's both, and a way that may give up and the one in its
        // place.
        const std::function<void(const SqlStatement&, QVector<QPair<SqlStatement, qint64>>*)> waysOf =
            [&](const SqlStatement& s, QVector<QPair<SqlStatement, qint64>>* out) {
                if (s.look && s.otherwise && s.look->way == QLatin1String("look at every row")) {
                    // Its way is right where the look finds every row counting.
                    KeyValueArray looked;
                    QVERIFY(db.querySqlite3(*s.look, &looked).errorCode == 0);
                    ++everyRowLooks[looked.value(0).value(QStringLiteral("look")) == QLatin1String("1")];
                    waysOf(s.chosenBy(looked), out);
                    waysOf(*s.otherwise, out);
                } else if (s.look && s.otherwise) {
                    ++postingsWays;
                    waysOf(s.unlooked(), out);
                    waysOf(*s.otherwise, out);
                } else if (s.unfilled) {
                    out->append({s.unbacked(), s.fills});
                    waysOf(*s.unfilled, out);
                } else {
                    out->append({s, 0});
                }
            };
        const auto rowsOf = [&](const SqlStatement& s, KeyValueArray* rows) {
            const ErrorCodeString e = db.querySqlite3(s, rows);
            if (e.errorCode != 0)
                qWarning() << e.toString() << s.way << s.sql;
            return e.errorCode == 0;
        };
        // The postings of a run read at once as the program reads them, and
        // fewer than the runs hold, so that the look follows them.
        for (qint64 atOnce : {SearchCosts::kPostingsReadAtOnce, qint64(2)}) {
            const ScopedSearchCosts readAtOnce([&](SearchCosts::Table& t) { t.postingsReadAtOnce = atOnce; });
            for (const Listing* listing : {&kMeters, &kMeterItems}) {
                for (bool everyRow : {true, false}) {
                    for (const QString& t : QStringList{"%%", "%M%", "%m-0%", "%M-00%", "%M-00_1%", "%M-010_%", "%Ä%", "%zz%",
                                                        "%ZÄHLER-_2%"}) {
                        for (qint64 listed : {qint64(-1), qint64(SearchCosts::kRowsAlwaysScanned)}) {
                            for (const QString& order :
                                 {rankColumnOf(*listing), kindOf(*listing)->searchable.value(1), kindOf(*listing)->dateColumn}) {
                                const ScopedSearchCosts scanned([&](SearchCosts::Table& t) {
                                    t.rowsAlwaysScanned = listed < 0 ? 0 : SearchCosts::kRowsAlwaysScanned;
                                });
                                DatabaseTableQuery q = everyRow ? everyRowOf(*listing, t, true) : queryOf(*listing, t, true);
                                q.orderColumn = order;
                                q.recordsPerPage = 7;
                                q.facts.listed = listed < 0 ? -1 : 100;
                                q = withFactsRead(db, q);
                                DatabaseTableQuery plain = q;
                                plain.localSearch = false;
                                const QString what = QStringLiteral("%1 \"%2\"%3, by %4%5")
                                                         .arg(listing->name, t, everyRow ? " every row" : "", order,
                                                              listed < 0 ? "" : ", few rows");
                                const qint64 found = count(db, plain);
                                QVERIFY2(found >= 0, qPrintable(what));
                                QVector<QPair<SqlStatement, qint64>> counts;
                                waysOf(q.countStatement(), &counts);
                                KeyValueArray counted;
                                for (const auto& way : qAsConst(counts)) {
                                    KeyValueArray rows;
                                    QVERIFY2(rowsOf(way.first, &rows), qPrintable(what));
                                    if (way.second > 0 && readsPostings(way.first))
                                        ++postingsRead[rows.size() < way.second];
                                    if (rows.size() < way.second) {
                                        ++gaveUp;
                                        continue;
                                    }
                                    answered += way.second > 0 ? 1 : 0;
                                    counted = rows;
                                    QVERIFY2(rows.value(0).value(QStringLiteral("numRecords")).toLongLong() == found,
                                             qPrintable(QStringLiteral("%1: \"%2\" counts %3, the template %4")
                                                            .arg(what, way.first.way, rows.value(0).value(QStringLiteral("numRecords")))
                                                            .arg(found)));
                                }
                                // Whatever the last count told of every row counting.
                                for (int every : {0, 1}) {
                                    DatabaseTableQuery carried = q;
                                    carried.facts.everyRow = every;
                                    QVERIFY2(count(db, carried) == found, qPrintable(QStringLiteral("%1, told %2").arg(what).arg(every)));
                                }
                                const DatabaseTableQuery told = q.counted(counted, found);
                                plain.foundCount = found;
                                for (int p : {1, 2}) {
                                    DatabaseTableQuery paged = told;
                                    paged.currentPage = plain.currentPage = p;
                                    const QByteArray expected = digestOf(page(db, plain));
                                    QVector<QPair<SqlStatement, qint64>> pages;
                                    waysOf(paged.pageStatement(), &pages);
                                    // Whatever the last count told of every row counting.
                                    for (int every : {0, 1}) {
                                        DatabaseTableQuery carried = paged;
                                        carried.facts.everyRow = every;
                                        waysOf(carried.pageStatement(), &pages);
                                    }
                                    // And asked before the count.
                                    DatabaseTableQuery first = paged;
                                    first.foundCount = -1;
                                    waysOf(first.pageStatement(), &pages);
                                    for (const auto& way : qAsConst(pages)) {
                                        KeyValueArray rows;
                                        QVERIFY2(rowsOf(way.first, &rows), qPrintable(what));
                                        if (way.second > 0 && readsPostings(way.first))
                                            ++postingsRead[rows.size() < way.second];
                                        if (rows.size() < way.second)
                                            continue;
                                        QVERIFY2(digestOf(rows) == expected,
                                                 qPrintable(QStringLiteral("%1, page %2: \"%3\"").arg(what).arg(p).arg(way.first.way)));
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
        // The way of every row counting answered here, and gave up.
        QVERIFY(answered > 0 && gaveUp > 0);
        QVERIFY(postingsWays > 0);
        QVERIFY(postingsRead[0] > 0 && postingsRead[1] > 0);
        // The look at every row found them counting, and not.
        QVERIFY(everyRowLooks[0] > 0 && everyRowLooks[1] > 0);
    }

    // A page of a text the index cannot find takes from the planner's sample
    // (kept from a count of a short text) whether the matches are few and
    // the order's values may be, in place of a sample of its own: a sample
    // that says the contrary of the rows (no text matches; every one does,
    // each order value its own) gives the template's pages, only slower.
    void shortTextPagesFromAContrarySample()
    {
        DatabaseHandle* db = seededSearch();
        QVERIFY(db);
        struct Case {
            const Listing* listing;
            QStringList orders;
            int criteria;
        };
        const QVector<Case> cases{{&kMeterItems, {"Utility Serial", "Model", "Meter Form", "Meter Serial"}, 1},
                                  {&kMeters, {"Performed By", "Test Device", "Service"}, 1},
                                  {&kMeters, {"Performed By", "Service"}, 0}};
        for (const Case& c : cases) {
            const int columns = kindOf(*c.listing)->searchable.size();
            for (const QString& t : QStringList{"%M%", "%e%", "M%", "%zz%", "%0_1%"}) {
                QString held = t;
                held.remove(QLatin1Char('%')).replace(QLatin1Char('_'), QLatin1Char('x'));
                for (const QString& order : c.orders) {
                    for (bool descending : {true, false}) {
                        DatabaseTableQuery q = queryOf(*c.listing, t, true);
                        if (c.listing->markers)
                            q.markerValues[QStringLiteral("${CRITERIA_ALL}")] = c.criteria;
                        q.orderColumn = order;
                        q.descending = descending;
                        q.recordsPerPage = 7;
                        DatabaseTableQuery plain = q;
                        plain.localSearch = false;
                        const qint64 found = count(*db, plain);
                        QVERIFY(found >= 0);
                        q = withFactsRead(*db, q);
                        KeyValueArray counted;
                        QCOMPARE(db->querySqlite3(q.countStatement(), &counted).errorCode, 0);
                        q = q.counted(counted, found);
                        plain.foundCount = found;
                        for (int p : {1, 2}) {
                            q.currentPage = plain.currentPage = p;
                            const QByteArray expected = digestOf(page(*db, plain));
                            for (int sample = 0; sample < 2; ++sample) {
                                q.facts.sampled = true;
                                q.facts.sample.clear();
                                for (int i = 0; i < 64; ++i) {
                                    QStringList texts;
                                    for (int column = 0; column < columns; ++column)
                                        texts << (sample == 0 ? QString() : held + QString::number(i));
                                    q.facts.sample << texts;
                                }
                                QCOMPARE(q.pageStatement().way,
                                         order == rankColumnOf(*c.listing) && descending
                                             ? QStringLiteral("page walked or scanned")
                                             : QStringLiteral("page walked ahead of the scan"));
                                QVERIFY(q.factsStatement().isEmpty());
                                QVERIFY2(digestOf(page(*db, q)) == expected,
                                         qPrintable(QStringLiteral("%1 \"%2\" criteria %3 by %4 %5, page %6, sample %7")
                                                        .arg(c.listing->name, t)
                                                        .arg(c.criteria)
                                                        .arg(order, descending ? "DESC" : "ASC")
                                                        .arg(p)
                                                        .arg(sample == 0 ? "none matches" : "every one matches")));
                            }
                        }
                    }
                }
            }
        }
    }

    // The whole list and the first column's short texts, when every row
    // counts (deleted items shown, every date in range), are counted as the
    // template counts them; a row copy whose first text is missing (none
    // of the listings' sources leaves it so) matches in another column only.
    void countsWhenEveryRowCounts()
    {
        DatabaseHandle db(copies.nextCopy());
        QCOMPARE(datedEveryEnd(db).errorCode, 0);
        QCOMPARE(db.createLocalSearch().errorCode, 0);
        const auto counts = [&](const QString& pattern, int criteria, bool local) {
            DatabaseTableQuery q = queryOf(kMeters, pattern, local);
            q.startDate = QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC);
            q.endDate = QDateTime(QDate(2100, 1, 1), QTime(0, 0), Qt::UTC);
            q.markerValues[QStringLiteral("${INCLUDE_DELETED_ITEMS}")] = 1;
            q.markerValues[QStringLiteral("${CRITERIA_ALL}")] = criteria;
            return count(db, q);
        };
        for (const QString& t : QStringList{"%%", "%", "%m%", "%M-%", "%_%", "%-0%", "%zz%"}) {
            for (int criteria = 0; criteria < 2; ++criteria) {
                const qint64 expected = counts(t, criteria, false);
                QVERIFY(expected >= 0);
                QCOMPARE(counts(t, criteria, true), expected);
            }
        }
        const qint64 all = counts("%%", 1, true);
        QVERIFY(all > 20);
        QCOMPARE(counts("%%", 0, true), all);
        // Nearly every first text alike: the few rows whose first text
        // misses are read one by one; "-" finds some of them in the dates
        // and services, "M-" none. "2" misses in too many for that way.
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("UPDATE \"MeterSequenceResult\" SET \"meterSerial\" = "
                                                             "'M-0001' WHERE \"rowid\" % 40 <> 0")),
                                 nullptr)
                     .errorCode,
                 0);
        const auto missing = [&](const QString& pattern) {
            KeyValueArray rows;
            const ErrorCodeString e = db.querySqlite3(
                SqlStatement(QStringLiteral("SELECT COUNT(*) AS \"n\" FROM \"kelm_search\".\"kelm_mr_row\" WHERE "
                                            "(\"Meter Serial\" LIKE '%1') IS NOT 1")
                                 .arg(pattern)),
                &rows);
            return e.errorCode == 0 && rows.size() == 1 ? rows.first().value(QStringLiteral("n")).toLongLong() : -1;
        };
        const qint64 rows = counts("%%", 1, true);
        for (const QString& t : QStringList{"%-%", "%M-%"})
            QVERIFY2(missing(t) > 0 && missing(t) <= rows / 16, qPrintable(t));
        QVERIFY(missing("%2%") > rows / 16);
        QVERIFY(counts("%-%", 1, false) > counts("%-%", 0, false));
        for (const QString& t : QStringList{"%-%", "%M-%", "%2%", "%M-0001%"})
            QCOMPARE(counts(t, 1, true), counts(t, 1, false));
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("UPDATE \"kelm_search\".\"kelm_mr_row\" SET \"Meter Serial\" "
                                                             "= NULL WHERE \"rank\" = (SELECT MAX(\"rank\") FROM "
                                                             "\"kelm_search\".\"kelm_mr_row\")")),
                                 nullptr)
                     .errorCode,
                 0);
        QCOMPARE(counts("%%", 1, true), rows);
        QCOMPARE(counts("%", 0, true), rows - 1);
        QCOMPARE(counts("%_%", 0, true), rows - 1);
        // A quarter of the row copies without a first text: once a count of
        // "%" found them, the next reads every row's texts, as right.
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("UPDATE \"kelm_search\".\"kelm_mr_row\" SET \"Meter Serial\" "
                                                             "= NULL WHERE \"rank\" % 4 = 0")),
                                 nullptr)
                     .errorCode,
                 0);
        for (int criteria = 0; criteria < 2; ++criteria) {
            DatabaseTableQuery all = queryOf(kMeters, QStringLiteral("%%"), true);
            all.startDate = QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC);
            all.endDate = QDateTime(QDate(2100, 1, 1), QTime(0, 0), Qt::UTC);
            all.markerValues[QStringLiteral("${INCLUDE_DELETED_ITEMS}")] = 1;
            all.markerValues[QStringLiteral("${CRITERIA_ALL}")] = criteria;
            KeyValueArray counted;
            QCOMPARE(db.querySqlite3(all.countStatement(), &counted).errorCode, 0);
            QCOMPARE(all.countStatement().way, QStringLiteral("count of all"));
            // (The template reads the sources, which keep their texts.)
            const qint64 expected = criteria == 1 ? rows : rows - missing(QStringLiteral("%"));
            QCOMPARE(counted.value(0).value(QStringLiteral("numRecords")).toLongLong(), expected);
            const DatabaseTableQuery next = all.counted(counted, expected);
            QVERIFY(next.facts.firstMisses > rows / 16);
            QCOMPARE(next.countStatement().way, QStringLiteral("count of all by the texts"));
            QCOMPARE(count(db, next), expected);
            // Read again by that count, they keep it.
            KeyValueArray again;
            QCOMPARE(db.querySqlite3(next.countStatement(), &again).errorCode, 0);
            QCOMPARE(next.counted(again, expected).countStatement().way, QStringLiteral("count of all by the texts"));
        }
    }

    // A short typed text that nearly every first text holds: the first
    // texts that start with it, in any case, are stepped over on the first
    // column's sort index, and only those between (before, after, a "x-M"
    // that holds it later, a "Mü", none) are compared. Each count equals
    // the rows' own LIKE over every column (every row counts).
    void countsPastTheFirstTextsThatStartWithIt()
    {
        DatabaseHandle db(copies.nextCopy());
        QCOMPARE(datedEveryEnd(db).errorCode, 0);
        QCOMPARE(db.createLocalSearch().errorCode, 0);
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral(
                                     "UPDATE \"kelm_search\".\"kelm_mr_row\" SET \"Meter Serial\" = CASE WHEN \"rank\" % 20 "
                                     "<> 0 THEN CASE \"rank\" % 3 WHEN 0 THEN 'M-' WHEN 1 THEN 'm-' ELSE 'M-A' END ELSE CASE "
                                     "(\"rank\" / 16383 / 20) % 6 WHEN 0 THEN 'L-' WHEN 1 THEN 'N-' WHEN 2 THEN 'x-M' WHEN 3 THEN "
                                     "'Mü-' WHEN 4 THEN '-m' ELSE 'MZ' END END || \"rank\"")),
                                 nullptr)
                     .errorCode,
                 0);
        const auto query = [&](const QString& pattern) { return everyRowOf(kMeters, pattern, true); };
        const auto rowsWhere = [&](const QString& condition) { return resultRowsWhere(db, condition); };
        const auto liked = [&](const QString& pattern) { return rowsWhere(resultsLike(pattern)); };
        const qint64 rows = rowsWhere(QStringLiteral("1"));
        for (const QString& t : {QStringLiteral("%m%"), QStringLiteral("%M-%"), QStringLiteral("%-%")}) {
            const qint64 missing = rowsWhere(QStringLiteral("(\"Meter Serial\" LIKE '%1') IS NOT 1").arg(t));
            QVERIFY2(missing > 0 && missing <= rows / 16, qPrintable(t));
        }
        for (const QString& start : QStringList{"L-", "N-", "x-M", "Mü-", "-m", "MZ"})
            QVERIFY2(rowsWhere(QStringLiteral("\"Meter Serial\" GLOB '%1*'").arg(start)) > 0, qPrintable(start));
        // The ASCII texts of 1 or 2 characters step over the ranges.
        QVERIFY(withFactsRead(db, query(QStringLiteral("%m%"))).countStatement().sql.contains(QLatin1String("X'FF'")));
        QVERIFY(!withFactsRead(db, query(QStringLiteral("%ü%"))).countStatement().sql.contains(QLatin1String("X'FF'")));
        const QStringList patterns{"%m%", "%M%", "%M-%", "%m-%", "%-m%", "%-%", "%a%", "%ma%", "%ü%", "%0%", "%x%",
                                   "%1%", "%_%", "%zz%"};
        for (const QString& t : patterns) {
            const qint64 counted = count(db, query(t));
            QVERIFY2(counted == liked(t), qPrintable(QStringLiteral("%1: %2, LIKE %3").arg(t, QString::number(counted),
                                                                                            QString::number(liked(t)))));
        }
        // A text whose first character has no case ("-m"), and a row copy
        // without a first text.
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("UPDATE \"kelm_search\".\"kelm_mr_row\" SET \"Meter Serial\" "
                                                             "= CASE WHEN \"Meter Serial\" GLOB 'MZ*' THEN NULL ELSE '-' || "
                                                             "\"Meter Serial\" END")),
                                 nullptr)
                     .errorCode,
                 0);
        const qint64 missing = rowsWhere(QStringLiteral("(\"Meter Serial\" LIKE '%-m%') IS NOT 1"));
        QVERIFY(missing > 0 && missing <= rows / 16);
        for (const QString& t : {QStringLiteral("%-m%"), QStringLiteral("%m%"), QStringLiteral("%-%")})
            QCOMPARE(count(db, query(t)), liked(t));
    }

    // When nearly every first text holds the typed text, the count is
    // every row less those whose first text misses (read between the
    // ranges of those that start with it), plus those of them that match in
    // another column; when too many miss for that but at most a quarter, the
    // other columns are read only where the first misses. Each count equals
    // the template's, over every column and over the first alone, every row
    // counted or not, for such texts, texts held later in the first texts,
    // in another column, or by few rows; so do the pages.
    void countsWhereNearlyEveryFirstTextMatches_data()
    {
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("missed");
        // The rows whose first text misses: more than one in `missedOver`
        // (0: any), at most one in `missedUpTo`.
        QTest::addColumn<int>("missedOver");
        QTest::addColumn<int>("missedUpTo");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("index count past the texts that start with it")
            << QStringLiteral("\"meterSerial\" = CASE WHEN \"rowid\" % 40 <> 0 THEN 'M-0001' ELSE \"meterSerial\" END, "
                              "\"insertedBy\" = CASE WHEN \"rowid\" % 80 = 0 THEN 'M-0001 crew' ELSE \"insertedBy\" END")
            << QStringLiteral("%m-000%") << 0 << 16
            << QStringList{"%m-000%", "%M-0001%", "%-0001%", "%0001%", "%m-0002%", "%001 crew%", "%M-00ü%"};
        QTest::newRow("other columns where the first misses")
            << QStringLiteral("\"meterSerial\" = CASE WHEN \"rowid\" % 11 <> 0 THEN 'M-0001' ELSE 'M-0002' END, "
                              "\"insertedBy\" = CASE WHEN \"rowid\" % 22 = 0 THEN 'crew 1' ELSE \"insertedBy\" END")
            << QStringLiteral("%1%") << 16 << 8 << QStringList{"%1%", "%01%", "%m-%", "%2%", "%x%"};
        QTest::newRow("a fifth of the first texts miss")
            << QStringLiteral("\"meterSerial\" = CASE WHEN \"rowid\" % 5 = 1 THEN 'M-0002' ELSE 'M-0001' END, "
                              "\"insertedBy\" = CASE WHEN \"rowid\" % 10 = 6 THEN 'crew 1' ELSE \"insertedBy\" END")
            << QStringLiteral("%1%") << 8 << 4 << QStringList{"%1%", "%01%", "%m-%", "%2%", "%x%"};
    }

    void countsWhereNearlyEveryFirstTextMatches()
    {
        QFETCH(QString, set);
        QFETCH(QString, missed);
        QFETCH(int, missedOver);
        QFETCH(int, missedUpTo);
        QFETCH(QStringList, texts);
        const bool manyMiss = missedOver > 0;
        DatabaseHandle db(copies.nextCopy());
        QCOMPARE(datedEveryEnd(db).errorCode, 0);
        QCOMPARE(db.createLocalSearch().errorCode, 0);
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("UPDATE \"MeterSequenceResult\" SET ") + set), nullptr)
                     .errorCode,
                 0);
        // Some rows past the range of the page's dates.
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("UPDATE \"MeterSequenceResult\" SET \"endTime\" = "
                                                             "'2040-01-01 00:00:00.000' WHERE \"rowid\" % 7 = 3")),
                                 nullptr)
                     .errorCode,
                 0);
        DatabaseTableQuery upTo2030 = everyRowOf(kMeters, QStringLiteral("%%"), false);
        upTo2030.endDate = QDateTime(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC);
        QVERIFY(count(db, upTo2030) < count(db, everyRowOf(kMeters, QStringLiteral("%%"), false)));
        const auto rowsWhere = [&](const QString& condition) { return resultRowsWhere(db, condition); };
        const qint64 rows = rowsWhere(QStringLiteral("1"));
        const QString firstMisses = QStringLiteral("(\"Meter Serial\" LIKE '%1') IS NOT 1").arg(missed);
        const qint64 missing = rowsWhere(firstMisses);
        QVERIFY2(missing > (manyMiss ? rows / missedOver : 0) && missing <= rows / missedUpTo,
                 qPrintable(QStringLiteral("%1 of %2").arg(missing).arg(rows)));
        QVERIFY(rowsWhere(firstMisses + QStringLiteral(" AND \"Performed By\" LIKE '%1'").arg(missed)) > 0);
        if (!manyMiss) {
            QVERIFY(withFactsRead(db, everyRowOf(kMeters, missed, true)).countStatement().sql.contains(QLatin1String("X'FF'")));
            QVERIFY(!withFactsRead(db, everyRowOf(kMeters, QStringLiteral("%m-00ü%"), true))
                         .countStatement()
                         .sql.contains(QLatin1String("X'FF'")));
        }
        for (const QString& t : qAsConst(texts)) {
            for (int criteria = 0; criteria < 4; ++criteria) {
                // `told`: what the count before told kept (1), or a sample
                // whose rows all miss (2) or all hold the text (3).
                const auto counted = [&](bool local, int told = 0) {
                    // Then up to 2030, which leaves some rows out.
                    DatabaseTableQuery q = everyRowOf(kMeters, t, local);
                    if (criteria >= 2)
                        q.endDate = QDateTime(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC);
                    q.markerValues[QStringLiteral("${CRITERIA_ALL}")] = criteria % 2;
                    if (told > 0) {
                        q = withFactsRead(db, q);
                        KeyValueArray rows;
                        if (db.querySqlite3(q.countStatement(), &rows).errorCode != 0)
                            return qint64(-2);
                        q = q.counted(rows, -1);
                    }
                    if (told >= 2) {
                        QString held = t;
                        held.remove(QLatin1Char('%')).replace(QLatin1Char('_'), QLatin1Char('x'));
                        q.facts.sampled = true;
                        const QString heldOrNone = told == 2 ? QString() : held;
                        q.facts.sample = QVector<QStringList>(64, QStringList() << heldOrNone << QString() << heldOrNone);
                    }
                    return count(db, q);
                };
                const qint64 expected = counted(false);
                QVERIFY(expected >= 0);
                for (int told = 0; told < 4; ++told)
                    QVERIFY2(counted(true, told) == expected, qPrintable(QStringLiteral("%1 (%2, told %5): %3, template %4")
                                                                             .arg(t, QString::number(criteria),
                                                                                  QString::number(counted(true, told)),
                                                                                  QString::number(expected))
                                                                             .arg(told)));
            }
        }
        // The pages of a text nearly every row holds, in every order, past
        // a walk that gives up: the rows' texts are read in turn, the first
        // column tested apart.
        const ScopedSearchCosts costs([](SearchCosts::Table& t) { t.walkRows = 0; });
        const QString pages = compare(db, kMeters, {QStringLiteral("%M-00%")}, true);
        QVERIFY2(pages.isEmpty(), qPrintable(pages));
        // The same pages where a sample of the rows was kept that says the
        // first texts hold it always, or never.
        for (const QString& order : {QStringLiteral("Meter Serial"), QStringLiteral("Performed By")}) {
            for (bool descending : {false, true}) {
                DatabaseTableQuery q = everyRowOf(kMeters, QStringLiteral("%M-00%"), true);
                q.orderColumn = order;
                q.descending = descending;
                q.recordsPerPage = 7;
                KeyValueArray rows;
                QCOMPARE(db.querySqlite3(q.countStatement(), &rows).errorCode, 0);
                q = q.counted(rows, rows.value(0).value(QStringLiteral("numRecords")).toLongLong());
                for (int p : {1, 2}) {
                    q.currentPage = p;
                    q.facts.sampled = false;
                    q.facts.valuedColumns = -1;
                    const KeyValueArray expected = page(db, q);
                    QVERIFY(!expected.isEmpty());
                    // (The texts read in turn are chosen from the listing's
                    // facts, asked first; the page reads no sample itself.)
                    QCOMPARE(q.factsStatement().way, QStringLiteral("facts of the listing"));
                    QVERIFY(!pageText(q).contains(QLatin1String("kelm_sample")));
                    for (const QString& held : {QString(), QStringLiteral("M-00")}) {
                        q.facts.sampled = true;
                        q.facts.valuedColumns = 0;
                        q.facts.sample = QVector<QStringList>(64, QStringList{held});
                        QVERIFY(q.factsStatement().isEmpty());
                        QVERIFY2(page(db, q) == expected, qPrintable(QStringLiteral("%1 %2, page %3, sample \"%4\"")
                                                                         .arg(order, descending ? "DESC" : "ASC")
                                                                         .arg(p)
                                                                         .arg(held)));
                    }
                }
            }
        }
    }

    // A column of few texts that nearly every row's text matches counts the
    // rows from its values, less the rows of the values that miss or of
    // none, plus those of them that match in another column; a column of
    // numbers is not read so (2 and 2.0 are one value on its index, not
    // to LIKE). Each count equals the template's, or the rows' own LIKE.
    void countsFromAColumnOfFewTexts()
    {
        DatabaseHandle db(copies.nextCopy());
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral(
                                     "UPDATE \"MeterSequenceResult\" SET \"endTime\" = CASE WHEN \"endTime\" IS NULL OR "
                                     "julianday(\"endTime\") IS NULL THEN '2021-02-03 04:05:06.000' ELSE \"endTime\" END, "
                                     "\"service\" = CASE \"rowid\" % 40 WHEN 0 THEN '' WHEN 1 THEN 'Demand' ELSE "
                                     "'Energy' END, \"insertedBy\" = CASE WHEN \"rowid\" % 80 = 0 THEN 'Eve' ELSE \"insertedBy\" END")),
                                 nullptr)
                     .errorCode,
                 0);
        QCOMPARE(db.createLocalSearch().errorCode, 0);
        const auto query = [&](const QString& pattern, bool local) { return everyRowOf(kMeters, pattern, local); };
        const auto rowsWhere = [&](const QString& condition) { return resultRowsWhere(db, condition); };
        const qint64 rows = rowsWhere(QStringLiteral("1"));
        QVERIFY(rows > 40);
        // "en" misses the Demand rows and those of an empty service, "e" only
        // the latter, which match in another column; "y" and "zz" as well.
        // The service's values are tried (nearly every row's holds "en"), not
        // the test devices' (few texts, none of which does).
        const QString fromFacts = withFactsRead(db, query(QStringLiteral("%en%"), true)).countStatement().sql;
        QVERIFY(fromFacts.contains(QLatin1String("kelm_column2_odd")));
        QVERIFY(!fromFacts.contains(QLatin1String("kelm_column3_values")));
        for (const QString& t : {QStringLiteral("%en%"), QStringLiteral("%e%")}) {
            const qint64 missing = rowsWhere(QStringLiteral("(\"Service\" LIKE '%1') IS NOT 1").arg(t));
            QVERIFY2(missing > 0 && missing <= rows / 16, qPrintable(t));
        }
        QVERIFY(rowsWhere(QStringLiteral("(\"Service\" LIKE '%e%') IS NOT 1 AND \"Performed By\" LIKE '%e%'")) > 0);
        for (const QString& t : QStringList{"%en%", "%e%", "%y%", "%EN%", "%zz%", "%_n%", "%d%"}) {
            const qint64 expected = count(db, query(t, false));
            QVERIFY(expected >= 0);
            QCOMPARE(count(db, query(t, true)), expected);
        }
        // The listing's facts tell the columns of few texts; a count tries
        // those alone, as right.
        const DatabaseTableQuery unknown = query(QStringLiteral("%en%"), true);
        QCOMPARE(unknown.factsStatement().way, QStringLiteral("facts of the listing"));
        const DatabaseTableQuery told = withFactsRead(db, unknown);
        QVERIFY2(told.facts.valuedColumns > 0 && (told.facts.valuedColumns & (1 << 3)),
                 qPrintable(QString::number(told.facts.valuedColumns)));
        // Nor is the sample of the rows read by a count: the planner reads
        // the one the facts gave, and asks them no more.
        QVERIFY(told.facts.sampled && !told.facts.sample.isEmpty());
        QVERIFY(told.factsStatement().isEmpty());
        const QString next = told.countStatement().sql;
        QVERIFY(!next.contains(QLatin1String("kelm_sample")));
        for (int i = 1; i < 8; ++i) {
            if (!(told.facts.valuedColumns & (1 << i)))
                QVERIFY2(!next.contains(QStringLiteral("kelm_column%1_values").arg(i)), qPrintable(QString::number(i)));
        }
        for (const QString& t : QStringList{"%en%", "%e%", "%y%", "%d%"}) {
            DatabaseTableQuery next = told;
            next.searchString = t;
            QCOMPARE(count(db, next), count(db, query(t, false)));
        }
        // Rows without a service miss; numbers equal on the index, their
        // texts not: 7.0 first, 7 in a few rows.
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral(
                                     "UPDATE \"kelm_search\".\"kelm_mr_row\" SET \"Service\" = CASE WHEN \"rank\" % 30 "
                                     "= 0 THEN NULL ELSE \"Service\" END, \"Performed By\" = CASE WHEN \"meterSequenceResultKey\" "
                                     "= (SELECT MIN(\"meterSequenceResultKey\") FROM \"kelm_search\".\"kelm_mr_row\") THEN 7.0 WHEN "
                                     "\"rank\" % 20 = 0 THEN 7 ELSE 7.0 END")),
                                 nullptr)
                     .errorCode,
                 0);
        for (const QString& t : {QStringLiteral("%7.%"), QStringLiteral("%en%")}) {
            const qint64 liked = rowsWhere(resultsLike(t));
            QVERIFY2(liked > 0 && liked < rows,
                     qPrintable(QStringLiteral("%1: %2 of %3").arg(t, QString::number(liked), QString::number(rows))));
            QCOMPARE(count(db, query(t, true)), liked);
        }
        // Each page of `t` in an order as the rows' own LIKE gives it.
        // The columns of few texts unknown, as the count above told them
        // (before the texts since), none, or all.
        const QVector<qint64> tolds{-1, told.facts.valuedColumns, 0, (qint64(1) << 62) - 1};
        const auto samePages = [&](const QString& t, const QString& order, bool descending) {
            DatabaseTableQuery local = query(t, true);
            local.orderColumn = order;
            local.descending = descending;
            local.recordsPerPage = 7;
            const qint64 liked = rowsWhere(resultsLike(t));
            for (int i = 0; i < tolds.size() * 4; ++i) {
                const int last = int((liked + 6) / 7);
                const int p = QVector<int>{1, 2, last, last + 1}.at(i % 4);
                local.facts.valuedColumns = tolds.at(i / 4);
                local.currentPage = p;
                QStringList got;
                for (const KeyValues& row : page(db, local))
                    got << row.value(QStringLiteral("meterSequenceResultKey"));
                KeyValueArray rows;
                QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral(
                                             "SELECT \"meterSequenceResultKey\" AS \"k\" FROM "
                                             "\"kelm_search\".\"kelm_mr_row\" WHERE %1 ORDER BY \"%2\" %3, "
                                             "\"meterSequenceResultKey\" LIMIT 7 OFFSET %4")
                                             .arg(resultsLike(t), order, descending ? "DESC" : "ASC",
                                                  QString::number((p - 1) * 7))),
                                         &rows)
                             .errorCode,
                         0);
                QStringList expected;
                for (const KeyValues& row : rows)
                    expected << row.value(QStringLiteral("k"));
                QVERIFY2(got == expected, qPrintable(QStringLiteral("%1 by %2 %3, page %4 (columns of few texts %7): "
                                                                    "%5 against %6")
                                                         .arg(t, order, descending ? "DESC" : "ASC")
                                                         .arg(p)
                                                         .arg(got.join(','), expected.join(','))
                                                         .arg(local.facts.valuedColumns)));
            }
        };
        // A page in the order of that column: 7.0 and 7 are one value on
        // its index, so their rows are not taken as one text's.
        for (const QString& t : {QStringLiteral("%7.%"), QStringLiteral("%7%"), QStringLiteral("%en%")}) {
            for (const QString& order : {QStringLiteral("Performed By"), QStringLiteral("Service")}) {
                for (bool descending : {false, true}) {
                    samePages(t, order, descending);
                    if (QTest::currentTestFailed())
                        return;
                }
            }
        }
        // The other values' rows that match in another column many (more
        // than an eighth of the rows), none among their first ones: "ne" is
        // held by Energy, not by Demand, empty or none.
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral(
                                     "UPDATE \"kelm_search\".\"kelm_mr_row\" SET \"Service\" = CASE WHEN \"rank\" % 3 = 1 "
                                     "THEN 'Demand' ELSE \"Service\" END, \"Performed By\" = CASE WHEN \"rank\" > 12 * 16383 THEN "
                                     "'Ned' ELSE 'Al' END")),
                                 nullptr)
                     .errorCode,
                 0);
        const qint64 others = rowsWhere(QStringLiteral("(\"Service\" LIKE '%ne%') IS NOT 1 AND \"Performed By\" LIKE '%ne%'"));
        QVERIFY2(others * 8 > rows && rowsWhere(QStringLiteral("(\"Service\" LIKE '%ne%') IS NOT 1 AND \"rank\" <= 12 * 16383")) > 0,
                 qPrintable(QString::number(others)));
        for (bool descending : {false, true}) {
            samePages(QStringLiteral("%ne%"), QStringLiteral("Service"), descending);
            if (QTest::currentTestFailed())
                return;
        }
    }

    // A count or a walk that reads every row reads a column of few texts
    // only when one of its values may match (kelm_unmatched, asked once a
    // statement); a walk in the ranks' order asks only past its first 512
    // rows. Over about 1,000 results whose one "Zeta" service lies past those rows,
    // every count and page equals the template's; the function gives 0 for
    // a value that matches in any case or way, for numbers and for more
    // values than it tests.
    void columnsWhoseValuesMissAreNotRead()
    {
        const QString path = copies.nextCopy();
        DatabaseHandle db(path);
        QCOMPARE(datedEveryEnd(db).errorCode, 0);
        const auto run = [&](const QString& sql) { return db.querySqlite3(SqlStatement(sql), nullptr).errorCode == 0; };
        const auto sourceRows = [&] {
            KeyValueArray rows;
            db.querySqlite3(SqlStatement(QStringLiteral("SELECT COUNT(*) AS \"n\" FROM \"MeterSequenceResult\"")), &rows);
            return rows.isEmpty() ? 0 : rows.first().value(QStringLiteral("n")).toLongLong();
        };
        for (int copy = 1; sourceRows() < 1400; ++copy)
            QVERIFY(run(QStringLiteral("CREATE TEMP TABLE \"kelm_grow\" AS SELECT * FROM \"MeterSequenceResult\"; "
                                       "UPDATE \"kelm_grow\" SET \"recordKey\" = \"recordKey\" + %2 * 1000000, "
                                       "\"sequenceResultId\" = \"sequenceResultId\" || '-%1'; INSERT INTO "
                                       "\"MeterSequenceResult\" SELECT * FROM \"kelm_grow\"; DROP TABLE \"kelm_grow\"")
                            .arg(copy)
                            .arg(1 << (copy - 1))));
        // The oldest result listed: a clean latest revision.
        QVERIFY(run(QStringLiteral("UPDATE \"MeterSequenceResult\" SET \"service\" = CASE WHEN \"recordKey\" = (SELECT "
                                   "r.\"recordKey\" FROM \"MeterSequenceResult\" r WHERE r.\"dirty\" = 0 AND NOT EXISTS "
                                   "(SELECT 1 FROM \"MeterSequenceResult\" o WHERE o.\"sequenceResultId\" = "
                                   "r.\"sequenceResultId\" AND o.\"insertedDateTime\" > r.\"insertedDateTime\") ORDER BY "
                                   "julianday(r.\"endTime\"), r.\"recordKey\" LIMIT 1) THEN 'Zeta' WHEN \"recordKey\" % 2 = 0 "
                                   "THEN 'Energy' ELSE 'Demand' END")));
        QCOMPARE(db.createLocalSearch().errorCode, 0);
        const qint64 before = resultRowsWhere(db, QStringLiteral("\"rank\" < (SELECT \"rank\" FROM \"kelm_search\".\"kelm_mr_row\" "
                                                                 "WHERE \"Service\" = 'Zeta')"));
        QVERIFY2(before >= 512, qPrintable(QString::number(before)));
        QVERIFY(everyRowOf(kMeters, QStringLiteral("%ze%"), true).countStatement().sql.contains(QLatin1String("kelm_unmatched")));
        const QString difference =
            compare(db, kMeters, {"%zeta%", "%ze%", "%ZE_A%", "%z%t%", "%zz%", "%energy%", "%en%gy%", "%M-0%Z%"}, false);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));

        // `read`: asked in a statement that reads the tables, as the searches
        // ask it, where an answer may be kept.
        const auto unmatched = [&](int column, SearchStatements::Text text, const QString& pattern, const QVariant& piece,
                                   bool read = false) {
            KeyValueArray rows;
            const ErrorCodeString e = db.querySqlite3(
                SqlStatement(QStringLiteral("SELECT kelm_unmatched('mr', ?, ?, ?, ?) AS \"u\"")
                                 + (read ? QStringLiteral(" FROM \"kelm_search\".\"kelm_mr_row\" LIMIT 1") : QString()),
                             {column, int(text), pattern, piece}),
                &rows);
            return e.errorCode == 0 && rows.size() == 1 ? rows.first().value(QStringLiteral("u")).toInt() : -1;
        };
        using Text = SearchStatements::Text;
        const int service = 2;
        QCOMPARE(unmatched(service, Text::Literal, QStringLiteral("%zz%"), QStringLiteral("zz")), 1);
        QCOMPARE(unmatched(service, Text::Literal, QStringLiteral("%ZET%"), QStringLiteral("ZET")), 0);
        QCOMPARE(unmatched(service, Text::Piece, QStringLiteral("%ze_a%"), QStringLiteral("ze")), 0);
        QCOMPARE(unmatched(service, Text::Piece, QStringLiteral("%zz_a%"), QStringLiteral("zz")), 1);
        QCOMPARE(unmatched(service, Text::Pattern, QStringLiteral("%z%t%"), QVariant()), 0);
        QCOMPARE(unmatched(service, Text::Pattern, QStringLiteral("%z%z%"), QVariant()), 1);
        // The first column is always read.
        QCOMPARE(unmatched(0, Text::Literal, QStringLiteral("%zz%"), QStringLiteral("zz")), 0);
        // A number among the texts; more values than are tested.
        QVERIFY(run(QStringLiteral("UPDATE \"kelm_search\".\"kelm_mr_row\" SET \"Service\" = 7.0 WHERE \"rank\" = (SELECT "
                                   "MAX(\"rank\") FROM \"kelm_search\".\"kelm_mr_row\")")));
        QCOMPARE(unmatched(service, Text::Literal, QStringLiteral("%zz%"), QStringLiteral("zz")), 0);
        QVERIFY(run(QStringLiteral("UPDATE \"kelm_search\".\"kelm_mr_row\" SET \"Service\" = 'S-' || \"rank\"")));
        QCOMPARE(unmatched(service, Text::Literal, QStringLiteral("%zz%"), QStringLiteral("zz")), 0);
        QVERIFY(run(QStringLiteral("UPDATE \"kelm_search\".\"kelm_mr_row\" SET \"Service\" = 'S-' || (\"rank\" % 128)")));
        QCOMPARE(unmatched(service, Text::Literal, QStringLiteral("%zz%"), QStringLiteral("zz")), 1);
        QCOMPARE(unmatched(service, Text::Literal, QStringLiteral("%S-12%"), QStringLiteral("S-12")), 0);
        // An answer is asked again once the column may have changed: in a
        // write of this connection, and after another's commit.
        const auto oneValue = [](const QString& value) {
            return QStringLiteral("UPDATE \"kelm_search\".\"kelm_mr_row\" SET \"Service\" = '%1' WHERE \"rank\" = (SELECT "
                                  "MIN(\"rank\") FROM \"kelm_search\".\"kelm_mr_row\")")
                .arg(value);
        };
        const auto zz = [&] { return unmatched(service, Text::Literal, QStringLiteral("%zz%"), QStringLiteral("zz"), true); };
        QCOMPARE(zz(), 1);
        QCOMPARE(db.runInTransaction([&] {
                     if (!run(oneValue(QStringLiteral("zz"))))
                         return ErrorCodeString(1, QStringLiteral("not written"));
                     return zz() == 0 ? ErrorCodeString(1, QStringLiteral("as written, to be undone"))
                                      : ErrorCodeString(2, QStringLiteral("an answer from before the write"));
                 }).errorCode,
                 1);
        QCOMPARE(zz(), 1);
        {
            DatabaseHandle other(path);
            QCOMPARE(other.querySqlite3(SqlStatement(oneValue(QStringLiteral("zz"))), nullptr).errorCode, 0);
        }
        QCOMPARE(zz(), 0);
        QVERIFY(run(oneValue(QStringLiteral("S-1"))));
        QCOMPARE(zz(), 1);
    }

    // Every write path brings the tables up to date in its own transaction:
    // the next search shows the change, as the template does.
    void freshAfterWrites()
    {
        const QString path = copies.nextCopy();
        DatabaseHandle db(path);
        QCOMPARE(db.createLocalSearch().errorCode, 0);

        // Save.
        const Meter meter = newMeter(QStringLiteral("FRESH-1"), 0);
        QCOMPARE(db.saveMeter(meter).errorCode, 0);
        const MeterSequenceResult first = newResult(meter, QStringLiteral("{fresh-1}"), 10);
        QCOMPARE(db.saveMeterSequenceResult(first).errorCode, 0);
        KeyValueArray rows = listed(db, kMeters, QStringLiteral("%fresh-1%"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value(QStringLiteral("Tolerance")), QStringLiteral("0.5 %"));

        // A revision of the result, saved by another connection.
        {
            DatabaseHandle other(path);
            MeterSequenceResult revision = newResult(meter, QStringLiteral("{fresh-1}"), 20);
            revision.tolerance = 0.25;
            QCOMPARE(other.saveMeterSequenceResult(revision).errorCode, 0);
        }
        rows = listed(db, kMeters, QStringLiteral("%fresh-1%"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value(QStringLiteral("Tolerance")), QStringLiteral("0.25 %"));

        // Several results in one transaction, as a merge or an import saves.
        QCOMPARE(db.runInTransaction([&]() {
                     for (int i = 0; i < 3; ++i) {
                         const ErrorCodeString saved =
                             db.saveMeterSequenceResult(newResult(meter, QStringLiteral("{fresh-m%1}").arg(i), 30 + i));
                         if (saved.errorCode != 0)
                             return saved;
                     }
                     return ErrorCodeString();
                 }).errorCode,
                 0);
        QCOMPARE(listed(db, kMeters, QStringLiteral("%fresh-1%")).size(), 4);
        // Rows written by a batch of plain inserts.
        QCOMPARE(db.querySqlite3(SqlBatch{DatabaseHandle::genInsertQuery(newResult(meter, QStringLiteral("{fresh-b}"), 40))},
                                 nullptr)
                     .errorCode,
                 0);
        QCOMPARE(listed(db, kMeters, QStringLiteral("%fresh-1%")).size(), 5);
        // A transaction that fails leaves the tables as they were.
        QVERIFY(db.runInTransaction([&]() {
                      db.saveMeterSequenceResult(newResult(meter, QStringLiteral("{fresh-x}"), 50));
                      return ErrorCodeString(3, QStringLiteral("no"));
                  }).errorCode
                != 0);
        QCOMPARE(listed(db, kMeters, QStringLiteral("%fresh-1%")).size(), 5);

        // Mark-as-deleted of the meter hides its results unless deleted
        // items are listed.
        QCOMPARE(db.markAsDirty(db.getMeter(QStringLiteral("FRESH-1"))).errorCode, 0);
        QCOMPARE(listed(db, kMeters, QStringLiteral("%fresh-1%")).size(), 0);
        QCOMPARE(listed(db, kMeters, QStringLiteral("%fresh-1%"), 1).size(), 5);
        // A new revision of the meter shows them again.
        Meter back = newMeter(QStringLiteral("FRESH-1"), 0);
        back.insertedDateTime = QDateTime::currentDateTimeUtc().addSecs(60);
        QCOMPARE(db.saveMeter(back).errorCode, 0);
        QCOMPARE(listed(db, kMeters, QStringLiteral("%fresh-1%")).size(), 5);

        // A hard delete of the latest revision: the result is gone (there
        // is no fall back to an older revision).
        rows = listed(db, kMeters, QStringLiteral("%fresh-1%"));
        qint64 revisionKey = 0;
        for (const KeyValues& row : rows) {
            if (row.value(QStringLiteral("Tolerance")) == QLatin1String("0.25 %"))
                revisionKey = row.value(QStringLiteral("meterSequenceResultKey")).toLongLong();
        }
        QVERIFY(revisionKey != 0);
        db.deleteMeterSequenceResult(revisionKey);
        QCOMPARE(listed(db, kMeters, QStringLiteral("%fresh-1%")).size(), 5);
        QVERIFY(!listed(db, kMeters, QStringLiteral("%fresh-1%")).contains(rows.first()) || rows.first().value(
                    QStringLiteral("meterSequenceResultKey")).toLongLong() != revisionKey);

        // The browser's meter: its last test follows its results, a
        // revision of it and its mark-as-deleted.
        rows = listed(db, kMeterItems, QStringLiteral("FRESH-1"));
        QCOMPARE(rows.size(), 1);
        const QString lastTest = rows.first().value(QStringLiteral("Last Test Date"));
        QVERIFY(!lastTest.isEmpty());
        QCOMPARE(db.saveMeterSequenceResult(newResult(back, QStringLiteral("{fresh-late}"), 900000)).errorCode, 0);
        rows = listed(db, kMeterItems, QStringLiteral("FRESH-1"));
        QVERIFY(rows.first().value(QStringLiteral("Last Test Date")) > lastTest);
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("DELETE FROM \"MeterSequenceResult\" "
                                                             "WHERE \"sequenceResultId\" = '{fresh-late}'")),
                                 nullptr)
                     .errorCode,
                 0);
        QCOMPARE(listed(db, kMeterItems, QStringLiteral("FRESH-1")).first().value(QStringLiteral("Last Test Date")),
                 lastTest);
        Meter renamed = back;
        renamed.recordKey = DatabaseHandle::generateRecordKey();
        renamed.meterModel = QStringLiteral("Renamed Model");
        renamed.insertedDateTime = back.insertedDateTime.addSecs(60);
        QCOMPARE(db.saveMeter(renamed).errorCode, 0);
        QCOMPARE(listed(db, kMeterItems, QStringLiteral("%Renamed Model%")).size(), 1);
        QCOMPARE(db.markAsDirty(db.getMeter(QStringLiteral("FRESH-1"))).errorCode, 0);
        QCOMPARE(listed(db, kMeterItems, QStringLiteral("FRESH-1")).size(), 0);
        renamed.recordKey = DatabaseHandle::generateRecordKey();
        renamed.insertedDateTime = QDateTime::currentDateTimeUtc().addSecs(120);
        QCOMPARE(db.saveMeter(renamed).errorCode, 0);
        QCOMPARE(listed(db, kMeterItems, QStringLiteral("FRESH-1")).size(), 1);

        // A meter site whose station moves to another site.
        const KeyValueArray before = listed(db, kSites, QStringLiteral("%%"));
        QVERIFY(!before.isEmpty());
        const QString station = before.first().value(QStringLiteral("Meter Station ID"));
        const QString otherSite = before.first().value(QStringLiteral("Site Name")) == QLatin1String("Site A")
                                      ? QStringLiteral("Site B")
                                      : QStringLiteral("Site A");
        Rows moved(db);
        moved.add(QStringLiteral("MeterStation"), {{"recordKey", DatabaseHandle::generateRecordKey()},
                                                   {"meterStationId", station},
                                                   {"siteName", otherSite},
                                                   {"stationService", "4-Wire, Wye"},
                                                   {"insertedBy", "Ann"},
                                                   {"insertedDateTime", "2025-01-01 00:00:00.000"},
                                                   {"dirty", 0}});
        QVERIFY(moved.flush());
        QVERIFY(listed(db, kSites, QStringLiteral("%%")) != before);
        // Site scans removed clear their marks.
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("DELETE FROM \"SiteScanTestResult\" WHERE \"recordKey\" > 0")),
                                 nullptr)
                     .errorCode,
                 0);
        for (const KeyValues& row : listed(db, kSites, QStringLiteral("%%")))
            QCOMPARE(row.value(QStringLiteral("Site Scan Test Results")), QString());

        // A VT result: the VT's latest revision and its ratio row of the
        // result's nominals give model and classes.
        Rows vt(db);
        vt.add(QStringLiteral("Vt"), {{"recordKey", 9000001}, {"vtSerial", "FRESH-VT"}, {"vtModel", "Old"},
                                      {"vtDefaultRatioIndex", 0}, {"insertedBy", "Ann"},
                                      {"insertedDateTime", "2025-01-01 00:00:00.000"}, {"dirty", 0}});
        vt.add(QStringLiteral("VtRatio"), {{"vtKey", 9000001}, {"vtRatioIndex", 0}, {"priNoml", 14400}, {"secNoml", 120},
                                           {"accClass", "0.3"}, {"burdenClass", "W"}});
        vt.add(QStringLiteral("VtSequenceResult"), {{"recordKey", 9000002}, {"sequenceResultId", "{fresh-vt}"},
                                                    {"vtSerial", "FRESH-VT"}, {"vtPriNoml", 14400}, {"vtSecNoml", 120},
                                                    {"endTime", "2025-01-02 00:00:00.000"}, {"insertedBy", "Ann"},
                                                    {"insertedDateTime", "2025-01-02 00:00:00.000"}, {"dirty", 0}});
        QVERIFY(vt.flush());
        rows = listed(db, kVts, QStringLiteral("FRESH-VT"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value(QStringLiteral("Accuracy Class")), QStringLiteral("0.3"));
        // A new revision of the VT with its own ratio rows.
        vt.add(QStringLiteral("Vt"), {{"recordKey", 9000003}, {"vtSerial", "FRESH-VT"}, {"vtModel", "New"},
                                      {"vtDefaultRatioIndex", 0}, {"insertedBy", "Ann"},
                                      {"insertedDateTime", "2025-01-03 00:00:00.000"}, {"dirty", 0}});
        QVERIFY(vt.flush());
        rows = listed(db, kVts, QStringLiteral("FRESH-VT"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value(QStringLiteral("Model")), QStringLiteral("New"));
        QCOMPARE(rows.first().value(QStringLiteral("Accuracy Class")), QString());
        vt.add(QStringLiteral("VtRatio"), {{"vtKey", 9000003}, {"vtRatioIndex", 2}, {"priNoml", 14400}, {"secNoml", 120},
                                           {"accClass", "1.2"}, {"burdenClass", "X"}});
        vt.add(QStringLiteral("VtRatio"), {{"vtKey", 9000003}, {"vtRatioIndex", 1}, {"priNoml", 14400}, {"secNoml", 120},
                                           {"accClass", "0.6"}, {"burdenClass", "Y"}});
        QVERIFY(vt.flush());
        QCOMPARE(listed(db, kVts, QStringLiteral("FRESH-VT")).first().value(QStringLiteral("Accuracy Class")),
                 QStringLiteral("0.6"));
        // The matched ratio row removed, then changed: the next one matches.
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("DELETE FROM \"VtRatio\" WHERE \"vtKey\" = 9000003 "
                                                             "AND \"vtRatioIndex\" = 1")),
                                 nullptr)
                     .errorCode,
                 0);
        QCOMPARE(listed(db, kVts, QStringLiteral("FRESH-VT")).first().value(QStringLiteral("Burden Class")),
                 QStringLiteral("X"));
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("UPDATE \"VtRatio\" SET \"secNoml\" = 1 "
                                                             "WHERE \"vtKey\" = 9000003")),
                                 nullptr)
                     .errorCode,
                 0);
        QCOMPARE(listed(db, kVts, QStringLiteral("FRESH-VT")).first().value(QStringLiteral("Burden Class")), QString());
        // Mark-as-deleted of the result: listed only with deleted items.
        vt.add(QStringLiteral("VtSequenceResult"), {{"recordKey", 9000004}, {"sequenceResultId", "{fresh-vt}"},
                                                    {"vtSerial", "FRESH-VT"}, {"vtPriNoml", 14400}, {"vtSecNoml", 1},
                                                    {"endTime", "2025-01-02 00:00:00.000"}, {"insertedBy", "Ann"},
                                                    {"insertedDateTime", "2025-01-04 00:00:00.000"}, {"dirty", 1}});
        QVERIFY(vt.flush());
        QCOMPARE(listed(db, kVts, QStringLiteral("FRESH-VT")).size(), 0);
        rows = listed(db, kVts, QStringLiteral("FRESH-VT"), 1);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value(QStringLiteral("Burden Class")), QStringLiteral("X"));

        // A CT result: mark-as-deleted of the CT, a new revision of it, and
        // its tests added and removed.
        Rows ct(db);
        ct.add(QStringLiteral("Ct"), {{"recordKey", 9100001}, {"ctSerial", "FRESH-CT"}, {"ctModel", "Old"},
                                      {"insertedBy", "Ann"}, {"insertedDateTime", "2025-01-01 00:00:00.000"},
                                      {"dirty", 0}});
        ct.add(QStringLiteral("CtRatio"), {{"ctKey", 9100001}, {"ctRatioIndex", 0}, {"priNoml", 400}, {"secNoml", 5},
                                           {"accClass", "0.3"}, {"burdenClass", "B-0.5"}, {"ratingFactor", 2},
                                           {"maxTestBurden", 1}});
        ct.add(QStringLiteral("CtSequenceResult"), {{"recordKey", 9100002}, {"sequenceResultId", "{fresh-ct}"},
                                                    {"ctSerial", "FRESH-CT"}, {"ctPriNoml", 400}, {"ctSecNoml", 5},
                                                    {"endTime", "2025-01-02 00:00:00.000"}, {"insertedBy", "Ann"},
                                                    {"insertedDateTime", "2025-01-02 00:00:00.000"}, {"dirty", 0}});
        QVERIFY(ct.flush());
        rows = listed(db, kCts, QStringLiteral("FRESH-CT"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value(QStringLiteral("Accuracy Class")), QStringLiteral("0.3"));
        QCOMPARE(rows.first().value(QStringLiteral("No. of Tests")), QStringLiteral("0"));
        ct.add(QStringLiteral("CtTestResult"), {{"recordKey", 9100003}, {"ctSequenceResultKey", 9100002},
                                                {"testType", "CtDemagnetization"}});
        QVERIFY(ct.flush());
        rows = listed(db, kCts, QStringLiteral("FRESH-CT"));
        QCOMPARE(rows.first().value(QStringLiteral("Demag Test")), QStringLiteral("x"));
        QCOMPARE(rows.first().value(QStringLiteral("No. of Tests")), QStringLiteral("1"));
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("DELETE FROM \"CtTestResult\" WHERE \"recordKey\" = 9100003")),
                                 nullptr)
                     .errorCode,
                 0);
        rows = listed(db, kCts, QStringLiteral("FRESH-CT"));
        QCOMPARE(rows.first().value(QStringLiteral("Demag Test")), QString());
        QCOMPARE(rows.first().value(QStringLiteral("No. of Tests")), QStringLiteral("0"));
        ct.add(QStringLiteral("Ct"), {{"recordKey", 9100004}, {"ctSerial", "FRESH-CT"}, {"ctModel", "Old"},
                                      {"insertedBy", "Ann"}, {"insertedDateTime", "2025-01-03 00:00:00.000"},
                                      {"dirty", 1}});
        QVERIFY(ct.flush());
        QCOMPARE(listed(db, kCts, QStringLiteral("FRESH-CT")).size(), 0);
        rows = listed(db, kCts, QStringLiteral("FRESH-CT"), 1);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value(QStringLiteral("Accuracy Class")), QString());
        ct.add(QStringLiteral("Ct"), {{"recordKey", 9100005}, {"ctSerial", "FRESH-CT"}, {"ctModel", "New"},
                                      {"insertedBy", "Ann"}, {"insertedDateTime", "2025-01-04 00:00:00.000"},
                                      {"dirty", 0}});
        ct.add(QStringLiteral("CtRatio"), {{"ctKey", 9100005}, {"ctRatioIndex", 0}, {"priNoml", 400}, {"secNoml", 5},
                                           {"accClass", "0.6"}, {"burdenClass", "B-0.5"}, {"ratingFactor", 2},
                                           {"maxTestBurden", 1}});
        QVERIFY(ct.flush());
        rows = listed(db, kCts, QStringLiteral("FRESH-CT"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value(QStringLiteral("Model")), QStringLiteral("New"));
        QCOMPARE(rows.first().value(QStringLiteral("Accuracy Class")), QStringLiteral("0.6"));
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("DELETE FROM \"CtRatio\" WHERE \"ctKey\" = 9100005")),
                                 nullptr)
                     .errorCode,
                 0);
        QCOMPARE(listed(db, kCts, QStringLiteral("FRESH-CT")).first().value(QStringLiteral("Accuracy Class")), QString());

        // An EVSE result: its port changed and removed, its charger
        // marked deleted.
        Rows ev(db);
        ev.add(QStringLiteral("EvseCharger"), {{"recordKey", 9200001}, {"chargerSerial", "FRESH-EV"},
                                               {"chargerGfciRating", 20}, {"siteName", "Site A"}, {"insertedBy", "Ann"},
                                               {"insertedDateTime", "2025-01-01 00:00:00.000"}, {"dirty", 0}});
        ev.add(QStringLiteral("EvsePort"), {{"evseChargerKey", 9200001}, {"portIndex", 0}, {"portName", "Port A"},
                                            {"portType", "Type2"}});
        ev.add(QStringLiteral("EvseSequenceResult"), {{"recordKey", 9200002}, {"sequenceResultId", "{fresh-ev}"},
                                                      {"evseChargerSerial", "FRESH-EV"}, {"evsePortName", "Port A"},
                                                      {"endTime", "2025-01-02 00:00:00.000"}, {"insertedBy", "Ann"},
                                                      {"insertedDateTime", "2025-01-02 00:00:00.000"}, {"dirty", 0}});
        QVERIFY(ev.flush());
        rows = listed(db, kEvse, QStringLiteral("FRESH-EV"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value(QStringLiteral("AC / DC")), QStringLiteral("AC"));
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("UPDATE \"EvsePort\" SET \"portType\" = 'CCS1_DC' "
                                                             "WHERE \"evseChargerKey\" = 9200001")),
                                 nullptr)
                     .errorCode,
                 0);
        QCOMPARE(listed(db, kEvse, QStringLiteral("FRESH-EV")).first().value(QStringLiteral("AC / DC")),
                 QStringLiteral("DC"));
        ev.add(QStringLiteral("EvseCharger"), {{"recordKey", 9200003}, {"chargerSerial", "FRESH-EV"},
                                               {"chargerGfciRating", 20}, {"siteName", "Site A"}, {"insertedBy", "Ann"},
                                               {"insertedDateTime", "2025-01-03 00:00:00.000"}, {"dirty", 1}});
        ev.add(QStringLiteral("EvsePort"), {{"evseChargerKey", 9200003}, {"portIndex", 0}, {"portName", "Port A"},
                                            {"portType", "Type2"}});
        QVERIFY(ev.flush());
        QCOMPARE(listed(db, kEvse, QStringLiteral("FRESH-EV")).size(), 0);
        QCOMPARE(listed(db, kEvse, QStringLiteral("FRESH-EV"), 1).size(), 1);
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("DELETE FROM \"EvsePort\" WHERE \"evseChargerKey\" = 9200003")),
                                 nullptr)
                     .errorCode,
                 0);
        QCOMPARE(listed(db, kEvse, QStringLiteral("FRESH-EV"), 1).size(), 0);

        // The browser's CTs: the rows of the default ratio, the last test of
        // the results, revisions, mark-as-deleted and hard deletes.
        const auto sql = [&db](const QString& text) { return db.querySqlite3(SqlStatement(text), nullptr).errorCode; };
        const auto field = [this, &db](const Listing& l, const QString& serial, const QString& column) {
            const KeyValueArray found = listed(db, l, serial);
            if (found.size() != 1 || found.first().contains(QStringLiteral("differs")))
                return QStringLiteral("%1 rows, or not the template's").arg(found.size());
            return found.first().value(column);
        };
        const auto keyOf = [&db](const QString& query) {
            KeyValueArray found;
            db.querySqlite3(SqlStatement(query), &found);
            return found.size() == 1 ? found.first().value(QStringLiteral("recordKey")).toLongLong() : qint64(0);
        };
        Ct ci;
        ci.recordKey = 9300001;
        ci.ctSerial = QStringLiteral("FRESH-CI");
        ci.ctModel = QStringLiteral("Old");
        ci.ctDefaultRatioIndex = 1;
        ci.insertedBy = QStringLiteral("Ann");
        ci.insertedDateTime = QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
        CtRatio low;
        low.ctKey = ci.recordKey;
        low.priNoml = 400;
        CtRatio high = low;
        high.ctRatioIndex = 1;
        high.priNoml = 600;
        high.accClass = QStringLiteral("0.6");
        ci.ctRatios = {low, high};
        QCOMPARE(db.saveCt(ci).errorCode, 0);
        QCOMPARE(field(kCtItems, "FRESH-CI", "Ratio"), QStringLiteral("600:5"));
        QCOMPARE(field(kCtItems, "FRESH-CI", "Last Test Date"), QString());
        Rows ciRows(db);
        const auto ciResult = [&ciRows](qint64 key, const QString& id, const QString& end, const QString& written,
                                        int dirty) {
            ciRows.add(QStringLiteral("CtSequenceResult"),
                       {{"recordKey", key}, {"sequenceResultId", id}, {"ctSerial", "FRESH-CI"}, {"ctPriNoml", 600},
                        {"ctSecNoml", 5}, {"endTime", end}, {"insertedBy", "Ann"}, {"insertedDateTime", written},
                        {"dirty", dirty}});
            return ciRows.flush();
        };
        QVERIFY(ciResult(9300010, "{fresh-ci-1}", "2025-02-01 00:00:00.000", "2025-02-01 00:00:00.000", 0));
        QCOMPARE(field(kCtItems, "FRESH-CI", "Last Test Date"), QStringLiteral("2025-02-01 00:00:00.000"));
        QVERIFY(ciResult(9300011, "{fresh-ci-2}", "2025-03-01 00:00:00.000", "2025-03-01 00:00:00.000", 0));
        QCOMPARE(field(kCtItems, "FRESH-CI", "Last Test Date"), QStringLiteral("2025-03-01 00:00:00.000"));
        // The later result marked deleted, the earlier one deleted for good.
        QVERIFY(ciResult(9300012, "{fresh-ci-2}", "2025-03-01 00:00:00.000", "2025-03-02 00:00:00.000", 1));
        QCOMPARE(field(kCtItems, "FRESH-CI", "Last Test Date"), QStringLiteral("2025-02-01 00:00:00.000"));
        db.deleteCtSequenceResult(9300010);
        QCOMPARE(field(kCtItems, "FRESH-CI", "Last Test Date"), QString());
        // The default ratio row changed, saved twice, its twins removed one
        // by one, another row made the default one.
        QCOMPARE(sql("UPDATE \"CtRatio\" SET \"accClass\" = '0.9' WHERE \"ctKey\" = 9300001 AND \"ctRatioIndex\" = 1"), 0);
        QCOMPARE(field(kCtItems, "FRESH-CI", "Acc. Class"), QStringLiteral("0.9"));
        ciRows.add(QStringLiteral("CtRatio"), {{"ctKey", 9300001}, {"ctRatioIndex", 1}, {"priNoml", 600}, {"secNoml", 5},
                                               {"accClass", "0.9"}, {"burdenClass", "0.2"}, {"ratingFactor", 4},
                                               {"maxTestBurden", 1}});
        QVERIFY(ciRows.flush());
        QCOMPARE(listed(db, kCtItems, QStringLiteral("FRESH-CI")).size(), 2);
        QCOMPARE(sql("DELETE FROM \"CtRatio\" WHERE \"rowid\" = (SELECT MAX(\"rowid\") FROM \"CtRatio\" "
                     "WHERE \"ctKey\" = 9300001)"),
                 0);
        QCOMPARE(field(kCtItems, "FRESH-CI", "Acc. Class"), QStringLiteral("0.9"));
        QCOMPARE(sql("DELETE FROM \"CtRatio\" WHERE \"ctKey\" = 9300001 AND \"ctRatioIndex\" = 1"), 0);
        QCOMPARE(field(kCtItems, "FRESH-CI", "Ratio"), QString());
        QCOMPARE(field(kCtItems, "FRESH-CI", "Acc. Class"), QString());
        QCOMPARE(sql("UPDATE \"CtRatio\" SET \"ctRatioIndex\" = 1 WHERE \"ctKey\" = 9300001"), 0);
        QCOMPARE(field(kCtItems, "FRESH-CI", "Ratio"), QStringLiteral("400:5"));
        // A new revision, marked deleted, that mark deleted for good, the
        // new revision deleted for good: the one before it is listed again.
        Ct ci2 = ci;
        ci2.recordKey = 9300002;
        ci2.ctModel = QStringLiteral("New");
        ci2.ctDefaultRatioIndex = 0;
        ci2.insertedDateTime = ci.insertedDateTime.addDays(5);
        high.ctKey = low.ctKey = ci2.recordKey;
        high.priNoml = 800;
        ci2.ctRatios = {low, high};
        QCOMPARE(db.saveCt(ci2).errorCode, 0);
        QCOMPARE(field(kCtItems, "FRESH-CI", "Model"), QStringLiteral("New"));
        QCOMPARE(field(kCtItems, "FRESH-CI", "Ratio"), QStringLiteral("400:5"));
        QCOMPARE(db.markAsDirty(db.getCt(QStringLiteral("FRESH-CI"))).errorCode, 0);
        QCOMPARE(listed(db, kCtItems, QStringLiteral("FRESH-CI")).size(), 0);
        const qint64 ciMark = keyOf("SELECT \"recordKey\" FROM \"Ct\" WHERE \"ctSerial\" = 'FRESH-CI' AND \"dirty\" = 1");
        QVERIFY(ciMark != 0);
        QCOMPARE(db.deleteCt(ciMark).errorCode, 0);
        QCOMPARE(field(kCtItems, "FRESH-CI", "Model"), QStringLiteral("New"));
        QCOMPARE(db.deleteCt(ci2.recordKey).errorCode, 0);
        QCOMPARE(field(kCtItems, "FRESH-CI", "Model"), QStringLiteral("Old"));
        QCOMPARE(field(kCtItems, "FRESH-CI", "Ratio"), QStringLiteral("400:5"));

        // The browser's VTs: the last test is the newest write of a result
        // whose latest revision names the VT and is not deleted.
        Vt vi;
        vi.recordKey = 9400001;
        vi.vtSerial = QStringLiteral("FRESH-VI");
        vi.vtModel = QStringLiteral("Old");
        vi.insertedBy = QStringLiteral("Ann");
        vi.insertedDateTime = QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
        VtRatio viRatio;
        viRatio.vtKey = vi.recordKey;
        viRatio.priNoml = 14400;
        vi.vtRatios = {viRatio};
        QCOMPARE(db.saveVt(vi).errorCode, 0);
        Vt vj = vi;
        vj.recordKey = 9400002;
        vj.vtSerial = QStringLiteral("FRESH-VJ");
        viRatio.vtKey = vj.recordKey;
        vj.vtRatios = {viRatio};
        QCOMPARE(db.saveVt(vj).errorCode, 0);
        QCOMPARE(field(kVtItems, "FRESH-VI", "Ratio"), QStringLiteral("14400:120"));
        QCOMPARE(field(kVtItems, "FRESH-VI", "Last Test Date"), QString());
        Rows viRows(db);
        const auto viResult = [&viRows](qint64 key, const QString& id, const QString& serial, const QString& written,
                                        const QVariant& dirty) {
            viRows.add(QStringLiteral("VtSequenceResult"),
                       {{"recordKey", key}, {"sequenceResultId", id}, {"vtSerial", serial}, {"vtPriNoml", 14400},
                        {"vtSecNoml", 120}, {"endTime", "2024-01-01 00:00:00.000"}, {"insertedBy", "Ann"},
                        {"insertedDateTime", written}, {"dirty", dirty}});
            return viRows.flush();
        };
        QVERIFY(viResult(9400010, "{fresh-vi-1}", "FRESH-VI", "2025-02-01 00:00:00.000", 0));
        QCOMPARE(field(kVtItems, "FRESH-VI", "Last Test Date"), QStringLiteral("2025-02-01 00:00:00.000"));
        QVERIFY(viResult(9400011, "{fresh-vi-2}", "FRESH-VI", "2025-03-01 00:00:00.000", 0));
        QCOMPARE(field(kVtItems, "FRESH-VI", "Last Test Date"), QStringLiteral("2025-03-01 00:00:00.000"));
        // A latest revision without a deleted mark counts; one naming the
        // other VT moves the result there.
        QVERIFY(viResult(9400012, "{fresh-vi-2}", "FRESH-VI", "2025-03-05 00:00:00.000", QVariant()));
        QCOMPARE(field(kVtItems, "FRESH-VI", "Last Test Date"), QStringLiteral("2025-03-05 00:00:00.000"));
        QVERIFY(viResult(9400013, "{fresh-vi-2}", "FRESH-VJ", "2025-03-06 00:00:00.000", 0));
        QCOMPARE(field(kVtItems, "FRESH-VI", "Last Test Date"), QStringLiteral("2025-02-01 00:00:00.000"));
        QCOMPARE(field(kVtItems, "FRESH-VJ", "Last Test Date"), QStringLiteral("2025-03-06 00:00:00.000"));
        // The earlier result marked deleted, then that mark deleted for good.
        QVERIFY(viResult(9400014, "{fresh-vi-1}", "FRESH-VI", "2025-02-02 00:00:00.000", 1));
        QCOMPARE(field(kVtItems, "FRESH-VI", "Last Test Date"), QString());
        db.deleteVtSequenceResult(9400014);
        QCOMPARE(field(kVtItems, "FRESH-VI", "Last Test Date"), QStringLiteral("2025-02-01 00:00:00.000"));
        // Its ratio row changed and removed; a new revision, marked deleted
        // and that mark deleted for good.
        QCOMPARE(sql("UPDATE \"VtRatio\" SET \"burdenClass\" = 'Z' WHERE \"vtKey\" = 9400001"), 0);
        QCOMPARE(field(kVtItems, "FRESH-VI", "Burden Class"), QStringLiteral("Z"));
        QCOMPARE(sql("DELETE FROM \"VtRatio\" WHERE \"vtKey\" = 9400001"), 0);
        QCOMPARE(field(kVtItems, "FRESH-VI", "Ratio"), QString());
        Vt vi2 = vi;
        vi2.recordKey = 9400003;
        vi2.vtModel = QStringLiteral("New");
        vi2.insertedDateTime = vi.insertedDateTime.addDays(5);
        viRatio.vtKey = vi2.recordKey;
        viRatio.priNoml = 7200;
        vi2.vtRatios = {viRatio};
        QCOMPARE(db.saveVt(vi2).errorCode, 0);
        QCOMPARE(field(kVtItems, "FRESH-VI", "Model"), QStringLiteral("New"));
        QCOMPARE(field(kVtItems, "FRESH-VI", "Ratio"), QStringLiteral("7200:120"));
        QCOMPARE(db.markAsDirty(db.getVt(QStringLiteral("FRESH-VI"))).errorCode, 0);
        QCOMPARE(listed(db, kVtItems, QStringLiteral("FRESH-VI")).size(), 0);
        const qint64 viMark = keyOf("SELECT \"recordKey\" FROM \"Vt\" WHERE \"vtSerial\" = 'FRESH-VI' AND \"dirty\" = 1");
        QVERIFY(viMark != 0);
        QCOMPARE(db.deleteVt(viMark).errorCode, 0);
        QCOMPARE(field(kVtItems, "FRESH-VI", "Model"), QStringLiteral("New"));
        QCOMPARE(field(kVtItems, "FRESH-VI", "Last Test Date"), QStringLiteral("2025-02-01 00:00:00.000"));
        const auto exec = [&db](const QString& sql) { return db.querySqlite3(SqlStatement(sql), nullptr).errorCode; };
        const auto cell = [&](const Listing& l, const QString& serial, const QString& column) {
            const KeyValueArray found = listed(db, l, serial);
            if (found.size() != 1 || found.first().contains(QStringLiteral("differs")))
                return QStringLiteral("%1 rows, or not the template's").arg(found.size());
            return found.first().value(column);
        };

        // The browser's meter site: the latest revisions of its site, its
        // meter and its results, its own revisions, mark-as-deleted and
        // hard deletes.
        Rows si(db);
        si.add(QStringLiteral("MeterStation"), {{"recordKey", 9300001}, {"meterStationId", "FRESH-ST"},
                                                {"siteName", "FRESH-SITE"}, {"meterSerial", "FRESH-STM"},
                                                {"ctSerialA", "FRESH-CTA"}, {"stationService", "4-Wire, Wye"},
                                                {"insertedBy", "Ann"}, {"insertedDateTime", "2025-01-01 00:00:00.000"},
                                                {"dirty", 0}});
        QVERIFY(si.flush());
        QCOMPARE(cell(kSiteItems, "FRESH-ST", "CT A Serial"), QStringLiteral("FRESH-CTA"));
        QCOMPARE(cell(kSiteItems, "FRESH-ST", "Site Name"), QString());
        QCOMPARE(cell(kSiteItems, "FRESH-ST", "Meter Serial"), QString());
        si.add(QStringLiteral("Site"), {{"recordKey", 9300002}, {"siteName", "FRESH-SITE"}, {"siteCity", "Zürich"},
                                        {"siteLocationCode", "LC-F"}, {"insertedBy", "Ann"},
                                        {"insertedDateTime", "2025-01-01 00:00:00.000"}, {"dirty", 0}});
        QVERIFY(si.flush());
        QCOMPARE(cell(kSiteItems, "FRESH-ST", "Location Code"), QStringLiteral("LC-F"));
        QCOMPARE(exec(QStringLiteral("UPDATE \"Site\" SET \"siteLocationCode\" = 'LC-G' WHERE \"recordKey\" = 9300002")), 0);
        QCOMPARE(cell(kSiteItems, "FRESH-ST", "Location Code"), QStringLiteral("LC-G"));
        si.add(QStringLiteral("Site"), {{"recordKey", 9300003}, {"siteName", "FRESH-SITE"}, {"insertedBy", "Ann"},
                                        {"insertedDateTime", "2025-01-02 00:00:00.000"}, {"dirty", 1}});
        QVERIFY(si.flush());
        QCOMPARE(cell(kSiteItems, "FRESH-ST", "Site Name"), QString());
        QCOMPARE(exec(QStringLiteral("DELETE FROM \"Site\" WHERE \"recordKey\" = 9300003")), 0);
        QCOMPARE(cell(kSiteItems, "FRESH-ST", "Site Address"), QStringLiteral("  Zürich   "));
        Meter stationMeter = newMeter(QStringLiteral("FRESH-STM"), 0);
        stationMeter.meterUtilitySerial = QStringLiteral("FRESH-UTIL");
        QCOMPARE(db.saveMeter(stationMeter).errorCode, 0);
        QCOMPARE(cell(kSiteItems, "FRESH-ST", "Utility Serial"), QStringLiteral("FRESH-UTIL"));
        QCOMPARE(db.markAsDirty(db.getMeter(QStringLiteral("FRESH-STM"))).errorCode, 0);
        QCOMPARE(cell(kSiteItems, "FRESH-ST", "Meter Serial"), QString());
        QCOMPARE(exec(QStringLiteral("DELETE FROM \"Meter\" WHERE \"meterSerial\" = 'FRESH-STM' AND \"dirty\" = 1")), 0);
        QCOMPARE(cell(kSiteItems, "FRESH-ST", "Meter Serial"), QStringLiteral("FRESH-STM"));
        si.add(QStringLiteral("MeterStationSequenceResult"),
               {{"recordKey", 9300010}, {"sequenceResultId", "{fresh-si}"}, {"meterStationId", "FRESH-ST"},
                {"endTime", "2025-02-01 00:00:00.000"}, {"insertedBy", "Ann"},
                {"insertedDateTime", "2025-02-01 00:00:00.000"}, {"dirty", 0}});
        QVERIFY(si.flush());
        QCOMPARE(cell(kSiteItems, "FRESH-ST", "Last Visit"), QStringLiteral("2025-02-01 00:00:00.000"));
        // One deleted revision takes the whole result out of the last visit.
        si.add(QStringLiteral("MeterStationSequenceResult"),
               {{"recordKey", 9300011}, {"sequenceResultId", "{fresh-si}"}, {"meterStationId", "FRESH-ST"},
                {"endTime", "2025-02-01 00:00:00.000"}, {"insertedBy", "Ann"},
                {"insertedDateTime", "2025-02-02 00:00:00.000"}, {"dirty", 1}});
        QVERIFY(si.flush());
        QCOMPARE(cell(kSiteItems, "FRESH-ST", "Last Visit"), QString());
        QCOMPARE(exec(QStringLiteral("DELETE FROM \"MeterStationSequenceResult\" WHERE \"recordKey\" = 9300011")), 0);
        QCOMPARE(cell(kSiteItems, "FRESH-ST", "Last Visit"), QStringLiteral("2025-02-01 00:00:00.000"));
        QCOMPARE(exec(QStringLiteral("UPDATE \"MeterStationSequenceResult\" SET \"endTime\" = '2025-02-05 00:00:00.000' "
                                     "WHERE \"recordKey\" = 9300010")),
                 0);
        QCOMPARE(cell(kSiteItems, "FRESH-ST", "Last Visit"), QStringLiteral("2025-02-05 00:00:00.000"));
        QCOMPARE(exec(QStringLiteral("DELETE FROM \"MeterStationSequenceResult\" WHERE \"recordKey\" = 9300010")), 0);
        QCOMPARE(cell(kSiteItems, "FRESH-ST", "Last Visit"), QString());
        si.add(QStringLiteral("MeterStation"), {{"recordKey", 9300004}, {"meterStationId", "FRESH-ST"},
                                                {"siteName", "FRESH-SITE"}, {"meterSerial", "FRESH-STM"},
                                                {"customerName", "Fresh Customer"}, {"stationService", "4-Wire, Wye"},
                                                {"insertedBy", "Ann"}, {"insertedDateTime", "2025-01-03 00:00:00.000"},
                                                {"dirty", 0}});
        QVERIFY(si.flush());
        QCOMPARE(cell(kSiteItems, "%fresh customer%", "Station ID"), QStringLiteral("FRESH-ST"));
        QCOMPARE(cell(kSiteItems, "FRESH-ST", "CT A Serial"), QString());
        KeyValueArray stationRows;
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("SELECT * FROM \"MeterStation\" WHERE \"recordKey\" = 9300004")),
                                 &stationRows)
                     .errorCode,
                 0);
        QCOMPARE(stationRows.size(), 1);
        QCOMPARE(db.markAsDirty(MeterStation(stationRows.first())).errorCode, 0);
        QCOMPARE(listed(db, kSiteItems, QStringLiteral("FRESH-ST")).size(), 0);
        QCOMPARE(exec(QStringLiteral("DELETE FROM \"MeterStation\" WHERE \"meterStationId\" = 'FRESH-ST' AND \"dirty\" = 1")), 0);
        QCOMPARE(cell(kSiteItems, "FRESH-ST", "Customer"), QStringLiteral("Fresh Customer"));
        QCOMPARE(exec(QStringLiteral("DELETE FROM \"MeterStation\" WHERE \"recordKey\" = 9300004")), 0);
        QCOMPARE(cell(kSiteItems, "FRESH-ST", "CT A Serial"), QStringLiteral("FRESH-CTA"));

        // The browser's EVSE charger: its ports, its site, the latest
        // revisions of its results, its own revisions and mark-as-deleted.
        Rows ch(db);
        ch.add(QStringLiteral("EvseCharger"), {{"recordKey", 9400001}, {"chargerSerial", "FRESH-CH"},
                                               {"chargerModel", "Fresh Model"}, {"chargerGfciRating", 20},
                                               {"siteName", "FRESH-SITE"}, {"insertedBy", "Ann"},
                                               {"insertedDateTime", "2025-01-01 00:00:00.000"}, {"dirty", 0}});
        QVERIFY(ch.flush());
        QCOMPARE(cell(kChargerItems, "FRESH-CH", "Location Code"), QStringLiteral("LC-G"));
        QCOMPARE(cell(kChargerItems, "FRESH-CH", "Number of Ports"), QString());
        for (int j = 0; j < 2; ++j)
            ch.add(QStringLiteral("EvsePort"), {{"evseChargerKey", 9400001}, {"portIndex", j}, {"portName", "Port A"},
                                                {"portType", "Type2"}});
        QVERIFY(ch.flush());
        QCOMPARE(cell(kChargerItems, "FRESH-CH", "Number of Ports"), QStringLiteral("2"));
        QCOMPARE(exec(QStringLiteral("DELETE FROM \"EvsePort\" WHERE \"evseChargerKey\" = 9400001 AND \"portIndex\" = 1")), 0);
        QCOMPARE(cell(kChargerItems, "FRESH-CH", "Number of Ports"), QStringLiteral("1"));
        QCOMPARE(exec(QStringLiteral("UPDATE \"EvsePort\" SET \"evseChargerKey\" = 9400099 WHERE \"evseChargerKey\" = 9400001")),
                 0);
        QCOMPARE(cell(kChargerItems, "FRESH-CH", "Number of Ports"), QString());
        QCOMPARE(exec(QStringLiteral("UPDATE \"EvsePort\" SET \"evseChargerKey\" = 9400001 WHERE \"evseChargerKey\" = 9400099")),
                 0);
        QCOMPARE(cell(kChargerItems, "FRESH-CH", "Number of Ports"), QStringLiteral("1"));
        ch.add(QStringLiteral("EvseSequenceResult"),
               {{"recordKey", 9400010}, {"sequenceResultId", "{fresh-ch}"}, {"evseChargerSerial", "FRESH-CH"},
                {"evsePortName", "Port A"}, {"endTime", "2025-03-09 00:00:00.000"}, {"insertedBy", "Ann"},
                {"insertedDateTime", "2025-03-01 00:00:00.000"}, {"dirty", 0}});
        QVERIFY(ch.flush());
        QCOMPARE(cell(kChargerItems, "FRESH-CH", "Latest Test Date"), QStringLiteral("2025-03-01 00:00:00.000"));
        // A revision of the result on another charger takes it away; gone
        // again, it comes back.
        ch.add(QStringLiteral("EvseSequenceResult"),
               {{"recordKey", 9400011}, {"sequenceResultId", "{fresh-ch}"}, {"evseChargerSerial", "EV-01"},
                {"evsePortName", "Port A"}, {"endTime", "2025-03-09 00:00:00.000"}, {"insertedBy", "Ann"},
                {"insertedDateTime", "2025-03-02 00:00:00.000"}, {"dirty", 0}});
        QVERIFY(ch.flush());
        QCOMPARE(cell(kChargerItems, "FRESH-CH", "Latest Test Date"), QString());
        QCOMPARE(exec(QStringLiteral("DELETE FROM \"EvseSequenceResult\" WHERE \"recordKey\" = 9400011")), 0);
        QCOMPARE(cell(kChargerItems, "FRESH-CH", "Latest Test Date"), QStringLiteral("2025-03-01 00:00:00.000"));
        ch.add(QStringLiteral("EvseSequenceResult"),
               {{"recordKey", 9400012}, {"sequenceResultId", "{fresh-ch}"}, {"evseChargerSerial", "FRESH-CH"},
                {"evsePortName", "Port A"}, {"endTime", "2025-03-09 00:00:00.000"}, {"insertedBy", "Ann"},
                {"insertedDateTime", "2025-03-03 00:00:00.000"}, {"dirty", 1}});
        QVERIFY(ch.flush());
        QCOMPARE(cell(kChargerItems, "FRESH-CH", "Latest Test Date"), QString());
        QCOMPARE(exec(QStringLiteral("UPDATE \"EvseSequenceResult\" SET \"dirty\" = 0 WHERE \"recordKey\" = 9400012")), 0);
        QCOMPARE(cell(kChargerItems, "FRESH-CH", "Latest Test Date"), QStringLiteral("2025-03-03 00:00:00.000"));
        // The site marked deleted empties the site columns of both items.
        ch.add(QStringLiteral("Site"), {{"recordKey", 9300005}, {"siteName", "FRESH-SITE"}, {"insertedBy", "Ann"},
                                        {"insertedDateTime", "2025-01-05 00:00:00.000"}, {"dirty", 1}});
        QVERIFY(ch.flush());
        QCOMPARE(cell(kChargerItems, "FRESH-CH", "Site Name"), QString());
        QCOMPARE(cell(kSiteItems, "FRESH-ST", "Site Name"), QString());
        // A revision without ports, then mark-as-deleted.
        ch.add(QStringLiteral("EvseCharger"), {{"recordKey", 9400002}, {"chargerSerial", "FRESH-CH"},
                                               {"chargerModel", "Fresh Model 2"}, {"chargerGfciRating", 20},
                                               {"insertedBy", "Ann"}, {"insertedDateTime", "2025-01-02 00:00:00.000"},
                                               {"dirty", 0}});
        QVERIFY(ch.flush());
        QCOMPARE(cell(kChargerItems, "FRESH-CH", "Number of Ports"), QString());
        QCOMPARE(cell(kChargerItems, "FRESH-CH", "Model"), QStringLiteral("Fresh Model 2"));
        KeyValueArray chargerRows;
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("SELECT * FROM \"EvseCharger\" WHERE \"recordKey\" = 9400002")),
                                 &chargerRows)
                     .errorCode,
                 0);
        QCOMPARE(chargerRows.size(), 1);
        QCOMPARE(db.markAsDirty(EvseCharger(chargerRows.first())).errorCode, 0);
        QCOMPARE(listed(db, kChargerItems, QStringLiteral("FRESH-CH")).size(), 0);
        QCOMPARE(exec(QStringLiteral("DELETE FROM \"EvseCharger\" WHERE \"chargerSerial\" = 'FRESH-CH' "
                                     "AND \"recordKey\" <> 9400001")),
                 0);
        QCOMPARE(cell(kChargerItems, "FRESH-CH", "Number of Ports"), QStringLiteral("1"));

        // And everything still as the templates list it.
        const QString difference = compare(db, kMeters, {"%%", "%fresh%", "%m%"}, false)
                                   + compare(db, kSites, {"%%", "%site%"}, false)
                                   + compare(db, kCts, {"%%", "%ct%"}, false)
                                   + compare(db, kVts, {"%%", "%vt%"}, false)
                                   + compare(db, kEvse, {"%%", "%ev%", "%site%"}, false)
                                   + compare(db, kMeterItems, {"%%", "%fresh%", "%m%"}, false)
                                   + compare(db, kCtItems, {"%%", "%fresh%", "%ci%"}, false)
                                   + compare(db, kVtItems, {"%%", "%fresh%", "%vi%"}, false)
                                   + compare(db, kSiteItems, {"%%", "%fresh%", "%site%"}, false)
                                   + compare(db, kChargerItems, {"%%", "%fresh%", "%site%"}, false);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // A file opened again after all this needs no refill.
        db.close();
        DatabaseHandle again(path);
        QCOMPARE(again.createLocalSearch().errorCode, 0);
        QVERIFY(compare(again, kMeters, {"%fresh%"}, false).isEmpty());
    }

    // A result the template lists twice (a ratio row saved twice, two
    // ports of one name) is listed twice, also when the twins differ, and
    // once again when one twin goes.
    // The texts of each new revision are found, and those of the one
    // before, gone from the index, no longer are.
    void textsAfterRevisions()
    {
        DatabaseHandle db(copies.nextCopy());
        QCOMPARE(db.createLocalSearch().errorCode, 0);
        Meter meter = newMeter(QStringLiteral("PACK-1"), 0);
        for (int i = 0; i < 8; ++i) {
            // Every listed text of the revision is new; those of the one
            // before, the last texts written, are gone.
            meter.recordKey = DatabaseHandle::generateRecordKey();
            meter.meterModel = QStringLiteral("Model-%1").arg(i);
            meter.meterManufacturer = QStringLiteral("Maker-%1").arg(i);
            meter.meterUtilitySerial = QStringLiteral("Util-%1").arg(i);
            meter.meterComSerial = QStringLiteral("Com-%1").arg(i);
            meter.insertedDateTime = meter.insertedDateTime.addSecs(60);
            QCOMPARE(db.saveMeter(meter).errorCode, 0);
            for (const QString& text : {QStringLiteral("Model-%1"), QStringLiteral("Maker-%1"),
                                        QStringLiteral("Util-%1"), QStringLiteral("Com-%1")}) {
                const KeyValueArray now = listed(db, kMeterItems, QLatin1Char('%') + text.arg(i) + QLatin1Char('%'));
                QCOMPARE(now.size(), 1);
                QCOMPARE(now.first().value(QStringLiteral("Meter Serial")), QStringLiteral("PACK-1"));
                if (i > 0)
                    QVERIFY(listed(db, kMeterItems, QLatin1Char('%') + text.arg(i - 1) + QLatin1Char('%')).isEmpty());
            }
        }
    }

    void twinRowsListedTwice()
    {
        DatabaseHandle db(copies.nextCopy());
        QCOMPARE(db.createLocalSearch().errorCode, 0);
        QCOMPARE(listed(db, kCts, QStringLiteral("CT-DUP")).size(), 6);
        QCOMPARE(listed(db, kVts, QStringLiteral("VT-DUP")).size(), 6);
        QCOMPARE(listed(db, kEvse, QStringLiteral("EV-DUP")).size(), 6);
        // Twins that differ: their order between themselves is the
        // template's to choose, so the rows are compared as sets.
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("UPDATE \"CtRatio\" SET \"accClass\" = '0.6' WHERE \"rowid\" = "
                                                             "(SELECT MAX(\"rowid\") FROM \"CtRatio\" WHERE \"accClass\" = '0.3' "
                                                             "AND \"ctKey\" = (SELECT \"recordKey\" FROM \"Ct\" "
                                                             "WHERE \"ctSerial\" = 'CT-DUP'))")),
                                 nullptr)
                     .errorCode,
                 0);
        DatabaseTableQuery local = queryOf(kCts, QStringLiteral("CT-DUP"), true);
        local.recordsPerPage = 100;
        DatabaseTableQuery part = local;
        part.localSearch = false;
        QCOMPARE(count(db, local), 6);
        QCOMPARE(count(db, part), 6);
        const auto sorted = [](KeyValueArray rows) {
            std::sort(rows.begin(), rows.end(), [](const KeyValues& a, const KeyValues& b) {
                return QStringList(a.values()).join(QLatin1Char('|')) < QStringList(b.values()).join(QLatin1Char('|'));
            });
            return rows;
        };
        const KeyValueArray rows = page(db, local);
        QCOMPARE(sorted(rows), sorted(page(db, part)));
        QSet<QString> classes;
        for (const KeyValues& row : rows)
            classes.insert(row.value(QStringLiteral("Accuracy Class")));
        QCOMPARE(classes, (QSet<QString>{QStringLiteral("0.3"), QStringLiteral("0.6")}));
        // One twin port removed.
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("DELETE FROM \"EvsePort\" WHERE \"portIndex\" = 1 AND "
                                                             "\"evseChargerKey\" = (SELECT \"recordKey\" FROM \"EvseCharger\" "
                                                             "WHERE \"chargerSerial\" = 'EV-DUP')")),
                                 nullptr)
                     .errorCode,
                 0);
        QCOMPARE(listed(db, kEvse, QStringLiteral("EV-DUP")).size(), 3);
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("DELETE FROM \"VtRatio\" WHERE \"rowid\" = (SELECT MAX(\"rowid\") "
                                                             "FROM \"VtRatio\" WHERE \"vtKey\" = (SELECT \"recordKey\" "
                                                             "FROM \"Vt\" WHERE \"vtSerial\" = 'VT-DUP'))")),
                                 nullptr)
                     .errorCode,
                 0);
        QCOMPARE(listed(db, kVts, QStringLiteral("VT-DUP")).size(), 3);
    }

    // A serial of every type a column may hold, written by an UPDATE
    // before the search file is made or after it: a BLOB matches no LIKE
    // (where SQLite's LIKE reads none), a number matches as its text, and
    // the search file lists what the template lists ('' the control).
    // Then one revision of a result of two moved to another serial (to
    // none, or to another item's), or a third one of that serial added:
    // the items list the result's last test as the template does, whose
    // GROUP BY takes the result's serial from its first revision.
    void valuesOfEveryTypeSameAsTheTemplates_data()
    {
        QTest::addColumn<QString>("listing");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("moved");
        const QVector<QPair<QString, QString>> values{{"empty blob", "X''"},
                                                      {"NUL blob", "X'00'"},
                                                      {"text blob", "CAST('M-1' AS BLOB)"},
                                                      {"integer", "421"},
                                                      {"real", "1.5"},
                                                      {"empty text", "''"}};
        for (const Listing* l : {&kMeters, &kCts, &kMeterItems}) {
            for (const auto& v : values) {
                for (const bool after : {false, true}) {
                    QTest::addRow("%s, %s, %s", qPrintable(l->name), qPrintable(v.first), after ? "after" : "before")
                        << l->name << v.second << after << QString();
                }
            }
        }
        for (const Listing* l : {&kMeterItems, &kCtItems, &kSiteItems}) {
            for (const char* revision : {"older", "newer", "added"}) {
                for (const auto& v : QVector<QPair<QString, QString>>{{"empty text", "''"}, {"the other item", "'MV-2'"}}) {
                    for (const bool after : {false, true}) {
                        const QString what = QLatin1String(revision) == QLatin1String("added")
                                                 ? QStringLiteral("revision added for")
                                                 : QStringLiteral("%1 revision moved to").arg(QLatin1String(revision));
                        QTest::addRow("%s, %s %s, %s", qPrintable(l->name), qPrintable(what), qPrintable(v.first),
                                      after ? "after" : "before")
                            << l->name << v.second << after << QString::fromLatin1(revision);
                    }
                }
            }
        }
        for (const auto& v : QVector<QPair<QString, QString>>{{"the other item", "'MV-2'"}, {"a new serial", "'MV-3'"}}) {
            for (const bool after : {false, true}) {
                QTest::addRow("%s, replaced by %s, %s", qPrintable(kMeterItems.name), qPrintable(v.first),
                              after ? "after" : "before")
                    << kMeterItems.name << v.second << after << QStringLiteral("replaced");
            }
        }
    }

    void valuesOfEveryTypeSameAsTheTemplates()
    {
        QFETCH(QString, listing);
        QFETCH(QString, value);
        QFETCH(bool, written);
        QFETCH(QString, moved);
        const Listing& l = listingNamed(listing);
        DatabaseHandle db(copies.nextCopy());
        // An item and its results.
        const bool ct = &l == &kCts || &l == &kCtItems;
        const bool station = &l == &kSiteItems;
        const QString item = ct ? QStringLiteral("Ct") : station ? QStringLiteral("MeterStation") : QStringLiteral("Meter");
        const QString column = ct ? QStringLiteral("ctSerial") : station ? QStringLiteral("meterStationId")
                                                                         : QStringLiteral("meterSerial");
        const QString results = item + QStringLiteral("SequenceResult");
        const QString serial = moved.isEmpty() ? (ct ? QStringLiteral("CT-03") : QStringLiteral("M-0003"))
                                               : QStringLiteral("MV-1");
        SqlBatch updates;
        if (moved.isEmpty()) {
            for (const QString& table : {item, results})
                updates << SqlStatement(QStringLiteral("UPDATE \"%1\" SET \"%2\" = %3 WHERE \"%2\" = ?").arg(table, column, value),
                                        {serial});
        } else {
            // Two items, a result each; MV-1's has a second revision, as
            // the program saves it, and one of the two moves.
            Rows two(db);
            for (int i = 0; i < 2 && moved == QLatin1String("replaced"); ++i) {
                const Meter meter = newMeter(QStringLiteral("MV-%1").arg(i + 1), 0);
                QCOMPARE(db.saveMeter(meter).errorCode, 0);
                for (int r = 0; r < (i == 0 ? 2 : 1); ++r)
                    QCOMPARE(db.saveMeterSequenceResult(newResult(meter, QStringLiteral("{MV-%1}").arg(i + 1), 100 - i + r))
                                 .errorCode,
                             0);
            }
            for (int i = 0; i < 2 && moved != QLatin1String("replaced"); ++i) {
                const QString name = QStringLiteral("MV-%1").arg(i + 1);
                two.add(item, {{"recordKey", 9500001 + i}, {column, name}, {"insertedBy", "Ann"},
                               {"insertedDateTime", "2021-05-01 00:00:00.000"}, {"dirty", 0}});
                for (int r = 0; r < (i == 0 ? 2 : 1); ++r)
                    two.add(results, {{"recordKey", 9500011 + 2 * i + r}, {"sequenceResultId", QStringLiteral("{%1}").arg(name)},
                                      {column, name}, {"endTime", QStringLiteral("2021-05-1%1 22:32").arg(6 - i)},
                                      {"insertedBy", "Ann"}, {"insertedDateTime", QStringLiteral("2021-05-20 0%1:00:00.000").arg(r)},
                                      {"dirty", 0}});
            }
            QVERIFY(moved == QLatin1String("replaced") || two.flush());
            if (moved == QLatin1String("older") || moved == QLatin1String("newer")) {
                updates << SqlStatement(QStringLiteral("UPDATE \"%1\" SET \"%2\" = %3 WHERE \"rowid\" = (SELECT %4(\"rowid\") "
                                                       "FROM \"%1\" WHERE \"%2\" = ?)")
                                            .arg(results, column, value, moved == QLatin1String("older") ? "MIN" : "MAX"),
                                        {serial});
            }
        }
        // Or a third revision, of the serial (the value's text) and ended
        // later; or MV-1 replaced by a new revision under that serial, its
        // results following it, as the browser's edit saves it.
        Rows added(db);
        const QString to = value.mid(1, value.size() - 2);
        if (moved == QLatin1String("added"))
            added.add(results, {{"recordKey", 9500019}, {"sequenceResultId", "{MV-1}"}, {column, to},
                                {"endTime", "2021-05-17 22:32"}, {"insertedBy", "Ann"},
                                {"insertedDateTime", "2021-05-20 02:00:00.000"}, {"dirty", 0}});
        const auto write = [&] {
            if (moved == QLatin1String("replaced")) {
                Meter renamed = db.getMeter(serial);
                renamed.recordKey = DatabaseHandle::generateRecordKey();
                renamed.meterSerial = to;
                return db.replaceWithNewRevision(db.getMeter(serial), renamed).errorCode == 0;
            }
            return updates.isEmpty() ? added.flush() : db.querySqlite3(updates, nullptr).errorCode == 0;
        };
        if (!written)
            QVERIFY(write());
        QCOMPARE(db.createLocalSearch().errorCode, 0);
        if (written)
            QVERIFY(write());
        KeyValueArray changed;
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("SELECT COUNT(*) AS \"n\" FROM \"%1\" WHERE \"%2\" = %3")
                                                  .arg(moved.isEmpty() ? item : results, column,
                                                       moved.isEmpty() ? value : QStringLiteral("'MV-1'"))),
                                 &changed)
                     .errorCode,
                 0);
        // Every row of the serial changed, or one of MV-1's two moved (none
        // when one was added; the item replaced marks its result deleted).
        if (moved.isEmpty())
            QVERIFY(changed.first().value(QStringLiteral("n")).toInt() > 0);
        else
            QCOMPARE(changed.first().value(QStringLiteral("n")).toInt(),
                     moved == QLatin1String("replaced") ? 3 : moved == QLatin1String("added") ? 2 : 1);
        const auto facts = factsReadOnce();
        const QString difference =
            compare(db, l, {"%", "%%", "%M-1%", "%-1%", "%.5%", "%_%", "M-1"}, false);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // A meter's searched texts but its serial share one column of the
    // trigram index: a text that runs from one of them into the next (one
    // after the other, across an empty text or one too short for a
    // trigram) is found in none, as LIKE finds it in no column; a text
    // that holds the index's separator is compared as a pattern.
    void textsApartInTheIndex()
    {
        DatabaseHandle db(copies.nextCopy());
        QCOMPARE(db.createLocalSearch().errorCode, 0);
        const QChar separator(0x1f);
        struct Texts
        {
            QString utility, comm, model;
        };
        const QVector<Texts> texts{{"U-XAB", "ABC-1", "M1"},
                                   {"V-YCD", "", "CDE-2"},
                                   {"W-ZEF", "EF", "EFG-3"},
                                   {"", "", QStringLiteral("SEP%1ARATED").arg(separator)}};
        for (int i = 0; i < texts.size(); ++i) {
            Meter meter = newMeter(QStringLiteral("GAP-%1").arg(i), i);
            meter.meterUtilitySerial = texts.at(i).utility;
            meter.meterComSerial = texts.at(i).comm;
            meter.meterModel = texts.at(i).model;
            QCOMPARE(db.saveMeter(meter).errorCode, 0);
        }
        QVERIFY(db.hasLocalSearch());
        const QStringList across{"%XABC%", "%xabc%", "%YCDE%", "%ZEFG%", "%ZEFEF%", "%B-1%"};
        const QStringList within{"%U-XAB%", "%ABC-1%", "%CDE-2%", "%EFG%", "%GAP-1%"};
        const QStringList separated{QStringLiteral("%P%1A%").arg(separator), QStringLiteral("%%1ARATED%").arg(separator),
                                    QStringLiteral("%P%1%").arg(separator), QStringLiteral("%SEP%1_R%").arg(separator),
                                    "%SEP%", "%ARATED%"};
        for (const QString& pattern : across) {
            QCOMPARE(count(db, queryOf(kMeterItems, pattern, false)), 0);
            // Asked of the index.
            QVERIFY(queryOf(kMeterItems, pattern, true).countStatement().sql.contains(QLatin1String("MATCH")));
        }
        for (const QString& pattern : within + separated)
            QVERIFY2(count(db, queryOf(kMeterItems, pattern, false)) > 0, qPrintable(pattern));
        const QString difference = compare(db, kMeterItems, across + within + separated, true);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // Made in the background a few items to a transaction, with saves,
    // revisions and deletions between the pieces (into kinds made, half
    // made and not begun): once whole, every listing is the template's, and
    // the pieces could be held while the file stayed searchable by the
    // templates alone.
    void madeAroundWrites()
    {
        const QString path = copies.nextCopy();
        LocalSearch::useSearchFile(path);
        DatabaseHandle db(path);
        SqliteTunables::setBuilderPieceAmount(5);
        BuilderHold::hold();
        BackgroundBuilder builder(path, LocalSearch::build());
        builder.start();
        const Meter early = newMeter(QStringLiteral("EARLY-1"), 0);
        QCOMPARE(db.saveMeter(early).errorCode, 0);
        int writes = 0;
        for (const int steps : {2, 3, 4, 6, 9, 14, 22}) {
            const qint64 from = BackgroundBuilder::stepsMade();
            BuilderHold::hold(steps);
            QTRY_VERIFY_WITH_TIMEOUT(BackgroundBuilder::stepsMade() == from + steps, 20000);
            QVERIFY(!db.hasLocalSearch());
            QVERIFY(builder.percent() >= 0 && builder.percent() < 100);
            const QString serial = QStringLiteral("MID-%1").arg(++writes);
            const Meter meter = newMeter(serial, writes);
            QCOMPARE(db.saveMeter(meter).errorCode, 0);
            QCOMPARE(db.saveMeterSequenceResult(newResult(meter, QStringLiteral("{mid-%1}").arg(writes), writes)).errorCode,
                     0);
            QCOMPARE(db.saveMeterSequenceResult(newResult(early, QStringLiteral("{early}"), 10 + writes)).errorCode, 0);
            QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("DELETE FROM \"CtTestResult\" WHERE \"rowid\" = "
                                                                 "(SELECT MIN(\"rowid\") FROM \"CtTestResult\")")),
                                     nullptr)
                         .errorCode,
                     0);
        }
        // The rest in pieces sized by their time, as users have it.
        SqliteTunables::setBuilderPieceAmount(0);
        BuilderHold::release();
        QTRY_VERIFY_WITH_TIMEOUT(db.hasLocalSearch(), 60000);
        // Pieces of 5 units: 60 of them left the making short of whole
        // (checked at each hold above). How long a piece holds the file is a
        // figure of bench_search_make, not a bound here.
        QCOMPARE(builder.percent(), 100);
        // Every row, and the texts written between the pieces where they are
        // listed (the other texts' ways are the equivalence test's).
        for (const Listing* l : kListings) {
            const bool meters = l == &kMeters || l == &kMeterItems;
            const QString difference =
                compare(db, *l, meters ? QStringList{"%%", "%mid%", "%early%"} : QStringList{"%%"}, false);
            QVERIFY2(difference.isEmpty(), qPrintable(l->name + QLatin1String(": ") + difference));
        }
        QCOMPARE(listed(db, kMeterItems, QStringLiteral("%MID-%")).size(), writes);
        QCOMPARE(listed(db, kMeters, QStringLiteral("%EARLY-1%")).size(), 1);
    }

    // A catch-up that fails drops the tables; a builder of the file makes
    // them again at once.
    void madeAgainAfterAFailedCatchUp()
    {
        const QString path = copies.nextCopy();
        LocalSearch::useSearchFile(path);
        DatabaseHandle db(path);
        BackgroundBuilder builder(path, LocalSearch::build());
        builder.start();
        QTRY_VERIFY_WITH_TIMEOUT(db.hasLocalSearch(), 60000);
        QCOMPARE(db.querySqlite3(SqlBatch{SqlStatement(QStringLiteral("DROP TABLE \"kelm_mr_row\""))}, nullptr).errorCode,
                 0);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Search tables dropped")));
        QCOMPARE(db.saveMeterSequenceResult(newResult(newMeter(QStringLiteral("M-0001"), 0), QStringLiteral("{again}"), 3))
                     .errorCode,
                 0);
        QTRY_VERIFY_WITH_TIMEOUT(db.hasLocalSearch(), 60000);
        const QString difference = compare(db, kMeters, {"%%", "%m%"}, false);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // A piece of the making writes the search file alone, under kelm.db's
    // read lock: a search read from the templates (kelm.db alone) goes on
    // beside the pieces, which commit meanwhile, and is never stopped or
    // held for them, nor are they paused for it.
    void piecesGoOnBesideATemplateSearch()
    {
        const QString path = copies.nextCopy();
        LocalSearch::useSearchFile(path);
        DatabaseHandle db(path);
        SqliteTunables::setBuilderPieceAmount(5);
        SqliteTunables::setBuilderSearchGraceMs(1);
        BuilderHold::hold();
        std::atomic<int> starts{0};
        SqliteTunables::setStatementHook([&starts](SqliteConnection&, const QString& sql) {
            if (sql.contains(QLatin1String("4000000000")))
                ++starts;
        });
        const auto restore = qScopeGuard([] {
            SqliteTunables::setStatementHook(nullptr);
            SqliteTunables::setBuilderPieceAmount(0);
            SqliteTunables::setBuilderSearchGraceMs(0);
            BuilderHold::release();
        });
        BackgroundBuilder builder(path, LocalSearch::build());
        builder.start();
        // The making under way, its first kind's tables made.
        qint64 from = BackgroundBuilder::stepsMade();
        BuilderHold::hold(3);
        QTRY_COMPARE_WITH_TIMEOUT(BackgroundBuilder::stepsMade(), from + 3, 20000);
        QVERIFY(builder.percent() >= 0 && builder.percent() < 100);

        // A count that runs until it is stopped, as a long one on the
        // templates of a large file.
        std::atomic<bool> stop{false};
        ErrorCodeString result;
        std::unique_ptr<QThread> reader(QThread::create([&] {
            SearchConnection search(path);
            search.setTablesWatch(search.structuresMade());
            search.setCancelCheck([&stop] { return stop.load(); });
            KeyValueArray rows;
            result = search.run(SqlStatement(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                                                            "FROM c WHERE x < 4000000000) SELECT (SELECT count(*) "
                                                            "FROM \"Meter\") + max(x) * 0 AS numRecords FROM c")),
                                &rows);
        }));
        reader->start();
        const auto joined = qScopeGuard([&] {
            stop = true;
            reader->wait();
        });
        SqliteConnection probe;
        probe.setYieldsToWriters(true);
        QCOMPARE(probe.open(path, true, false).errorCode, 0);
        QTRY_VERIFY_WITH_TIMEOUT(starts.load() == 1 && probe.readersBusy(), 10000);

        from = BackgroundBuilder::stepsMade();
        const qint64 waits = BackgroundBuilder::searchWaits();
        const qint64 pauses = BackgroundBuilder::searchPauses();
        BuilderHold::hold(6);
        QTRY_COMPARE_WITH_TIMEOUT(BackgroundBuilder::stepsMade(), from + 6, 20000);
        // Its one statement still runs: no piece stopped it, none waited
        // or paused for it.
        QCOMPARE(starts.load(), 1);
        QVERIFY(probe.readersBusy());
        QVERIFY(!reader->isFinished());
        QCOMPARE(BackgroundBuilder::searchWaits(), waits);
        QCOMPARE(BackgroundBuilder::searchPauses(), pauses);
        stop = true;
        QVERIFY(reader->wait(20000));
        QCOMPARE(result.errorCode, 1000 + SQLITE_INTERRUPT);
        QCOMPARE(starts.load(), 1);

        BuilderHold::release();
        QTRY_VERIFY_WITH_TIMEOUT(db.hasLocalSearch(), 60000);
        const QString difference = compare(db, kMeters, {"%%"}, false);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // The browser's kinds are made first, and each serves its searches once
    // made while the others are made: the meters' search reads the search
    // file (equal to its template) while a kind of results is not made.
    void aKindMadeServesItsSearchesWhileOthersAreMade()
    {
        const QString path = copies.nextCopy();
        LocalSearch::useSearchFile(path);
        DatabaseHandle db(path);
        SqliteTunables::setBuilderPieceAmount(5);
        BuilderHold::hold();
        const auto restore = qScopeGuard([] {
            SqliteTunables::setBuilderPieceAmount(0);
            BuilderHold::release();
        });
        BackgroundBuilder builder(path, LocalSearch::build());
        builder.start();
        const auto done = [&db](const QString& tag) {
            KeyValueArray rows;
            db.querySqlite3(SqlStatement(QStringLiteral("SELECT \"done\" FROM \"kelm_search\".\"kelm_search_make\" "
                                                        "WHERE \"tag\" = '%1'")
                                             .arg(tag)),
                            &rows);
            return rows.size() == 1 ? rows.first().value(QStringLiteral("done")).toInt() : -1;
        };
        // A piece at a time, until the meters are made.
        for (int piece = 0; piece < 2000 && done(QStringLiteral("mi")) != 2; ++piece) {
            const qint64 from = BackgroundBuilder::stepsMade();
            BuilderHold::hold(1);
            QTRY_COMPARE_WITH_TIMEOUT(BackgroundBuilder::stepsMade(), from + 1, 20000);
        }
        QCOMPARE(done(QStringLiteral("mi")), 2);
        QVERIFY(done(QStringLiteral("mr")) != 2);
        QVERIFY(!db.hasLocalSearch());
        // A save meanwhile reaches the meters' tables.
        QCOMPARE(db.saveMeter(newMeter(QStringLiteral("BESIDE-1"), 1)).errorCode, 0);

        SearchConnection search(path);
        QVERIFY(!search.hasLocalSearch());
        QVERIFY(search.mayHaveLocalSearch());
        KeyValueArray rows;
        const DatabaseTableQuery meters = queryOf(kMeterItems, QStringLiteral("%BESIDE%"), true);
        QCOMPARE(search.run(meters.countStatement(), &rows, true).errorCode, 0);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value(QStringLiteral("numRecords")), QStringLiteral("1"));
        // A kind not made yet: the template runs instead.
        const DatabaseTableQuery results = queryOf(kMeters, QStringLiteral("%%"), true);
        QCOMPARE(search.run(results.countStatement(), &rows, true).errorCode, int(LocalSearch::kNotConfirmed));
        const QString difference = compare(db, kMeterItems, {"%%", "%beside%", "%M-00%"}, false);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QVERIFY(builder.percent() < 100);
        // The same connections, whose schemas held the making's table, find
        // the file whole once the builder's connection ends the making.
        BuilderHold::release();
        QTRY_VERIFY_WITH_TIMEOUT(search.hasLocalSearch(), 60000);
        KeyValueArray whole;
        QCOMPARE(search.run(meters.countStatement(), &whole, true).errorCode, 0);
        QCOMPARE(whole.size(), 1);
        QCOMPARE(whole.first().value(QStringLiteral("numRecords")), QStringLiteral("1"));
    }

    // Rows written by something that did not keep the tables are folded in
    // at the next start.
    void refilledWhenStale()
    {
        const QString path = copies.nextCopy();
        {
            DatabaseHandle db(path);
            QCOMPARE(db.createLocalSearch().errorCode, 0);
        }
        {
            // Another program: no search tables kept.
            DatabaseHandle outside(path, false);
            outside.setDefensive(true);
            QCOMPARE(outside.querySqlite3(SqlBatch{DatabaseHandle::genInsertQuery(
                                              newResult(newMeter(QStringLiteral("M-0001"), 0), QStringLiteral("{late}"), 5))},
                                          nullptr)
                         .errorCode,
                     0);
        }
        DatabaseHandle db(path);
        QCOMPARE(db.createLocalSearch().errorCode, 0);
        QString difference = compare(db, kMeters, {"%%", "%m%"}, false);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // Tables of an older layout (rows numbered apart from their ranks)
        // are made again.
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("ALTER TABLE \"kelm_ct_row\" ADD COLUMN \"seq\" INTEGER")),
                                 nullptr)
                     .errorCode,
                 0);
        QCOMPARE(db.createLocalSearch().errorCode, 0);
        QVERIFY(db.getTableSchema(QStringLiteral("kelm_ct_row")).first().value(QStringLiteral("name")) == QLatin1String("rank"));
        for (const KeyValues& column : db.getTableSchema(QStringLiteral("kelm_ct_row")))
            QVERIFY(column.value(QStringLiteral("name")) != QLatin1String("seq"));
        difference = compare(db, kCts, {"%%", "%ct%", "%c_-0%"}, false);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // A save goes through when the search tables cannot follow it: they are
    // dropped, the next start makes them again.
    void saveKeptWhenTheTablesFail()
    {
        DatabaseHandle db(copies.nextCopy());
        QCOMPARE(db.createLocalSearch().errorCode, 0);
        QCOMPARE(db.querySqlite3(SqlBatch{SqlStatement(QStringLiteral("DROP TABLE \"kelm_mr_row\""))}, nullptr).errorCode,
                 0);
        QVERIFY(db.hasLocalSearch());
        const int before = db.getNumTableRecords(QStringLiteral("MeterSequenceResult"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Search tables dropped")));
        QCOMPARE(db.saveMeterSequenceResult(newResult(newMeter(QStringLiteral("M-0001"), 0), QStringLiteral("{kept}"), 3))
                     .errorCode,
                 0);
        QCOMPARE(db.getNumTableRecords(QStringLiteral("MeterSequenceResult")), before + 1);
        QVERIFY(!db.hasLocalSearch());
        QCOMPARE(db.createLocalSearch().errorCode, 0);
        QVERIFY(db.hasLocalSearch());
        const QString difference = compare(db, kMeters, {"%%", "%m%"}, false);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // A handle that made the search tables in one pass saves as one that
    // never made them: its saves prepare none of the search's statements
    // anew each time (a connection keeps those up to a bound, which the
    // making's own must not take).
    void savesAfterAMakingInOnePassPrepareNoMoreThanOthers()
    {
        QThread* const saving = QThread::currentThread();
        std::atomic<bool> counting{false};
        std::atomic<int> reads{0};
        // The reads a statement makes are authorized as it is prepared (the
        // hook is set before the connections open).
        SqliteTunables::setStatementHook([&](SqliteConnection&, const QString& sql) {
            if (counting.load() && QThread::currentThread() == saving && sql.startsWith(QLatin1String("read kelm_")))
                ++reads;
        });
        const auto unhook = qScopeGuard([] { SqliteTunables::setStatementHook(nullptr); });
        const QString path = copies.nextCopy();
        DatabaseHandle maker(path);
        QCOMPARE(maker.createLocalSearch().errorCode, 0);
        DatabaseHandle other(path);
        int prepared[2] = {0, 0};
        // Each saves after the other: the first saves of each warm up.
        for (int round = 0; round < 3; ++round) {
            for (int which = 0; which < 2; ++which) {
                DatabaseHandle& db = which == 0 ? maker : other;
                reads = 0;
                counting = round > 0;
                QCOMPARE(db.saveMeter(newMeter(QStringLiteral("M-PREP-%1-%2").arg(round).arg(which), 0)).errorCode, 0);
                counting = false;
                prepared[which] += reads.load();
            }
        }
        QVERIFY(maker.hasLocalSearch() && other.hasLocalSearch());
        QVERIFY2(prepared[0] <= prepared[1],
                 qPrintable(QStringLiteral("%1 reads prepared against %2").arg(prepared[0]).arg(prepared[1])));
    }

    // Copies that leave the machine carry none of the search tables, pass
    // the defensive open and hold every row of the items.
    void copiesLeaveWithoutThem()
    {
        const QString path = copies.nextCopy();
        DatabaseHandle db(path);
        QCOMPARE(db.createLocalSearch().errorCode, 0);
        const QString shared = copies.filePath(QStringLiteral("shared-%1.db").arg(QFileInfo(path).baseName()));
        QCOMPARE(db.backupDatabase(shared).errorCode, 0);
        QStringList tables;
        QCOMPARE(UntrustedDatabaseCheck::check(shared, &tables).errorCode, 0);
        QVERIFY(!tables.isEmpty());
        for (const QString& t : tables)
            QVERIFY2(!t.startsWith(QLatin1String("kelm_")), qPrintable(t));
        QVERIFY(tables.contains(QStringLiteral("MeterSequenceResult")));
        DatabaseHandle copy(shared);
        QVERIFY(!copy.hasLocalSearch());
        QCOMPARE(copy.getNumTableRecords(QStringLiteral("MeterSequenceResult")),
                 db.getNumTableRecords(QStringLiteral("MeterSequenceResult")));
        // Writes on a file without them make none.
        QCOMPARE(copy.saveMeter(newMeter(QStringLiteral("AWAY"), 0)).errorCode, 0);
        QVERIFY(!copy.hasLocalSearch());
        QCOMPARE(copy.initDatabase().errorCode, 0);
        QVERIFY(!copy.hasLocalSearch());
    }

    // A typed text in nearly every row and one in a few rows, both found
    // in the trigram index, list the template's rows.
    void broadAndNarrowTexts()
    {
        DatabaseHandle db(copies.nextCopy());
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("UPDATE \"Meter\" SET \"meterManufacturer\" = "
                                                             "CASE WHEN \"rowid\" % 50 = 0 THEN 'Other' ELSE 'Acme Works' END")),
                                 nullptr)
                     .errorCode,
                 0);
        QCOMPARE(db.createLocalSearch().errorCode, 0);
        const QString difference = compare(db, kMeterItems, {"%acme%", "%works%", "%other%", "%m-0001%"}, false);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QVERIFY(listed(db, kMeterItems, QStringLiteral("%acme%")).size() > 0);
    }

    // A pattern with a run of 3 characters or more is paged and counted
    // from that run's postings when they stand for few rows (a run in two
    // meters' rows), else from the rows (one in every other row): both are the
    // template's, with and without the run's rows in the page.
    void patternsBesideRareAndCommonRuns()
    {
        DatabaseHandle db(copies.nextCopy());
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("UPDATE \"Meter\" SET \"meterManufacturer\" = "
                                                             "CASE WHEN \"meterSerial\" IN (SELECT \"meterSerial\" FROM \"Meter\" GROUP BY "
                                                             "\"meterSerial\" HAVING MAX(\"insertedDateTime\") AND \"dirty\" = 0 "
                                                             "ORDER BY \"meterSerial\" LIMIT 2) "
                                                             "THEN 'Other' ELSE 'Acme Works' END")),
                                 nullptr)
                     .errorCode,
                 0);
        QCOMPARE(db.createLocalSearch().errorCode, 0);
        const QStringList rare{"%oth_r%", "%_THER", "%O%her%", "%other_%", "%th_r%zzz%"};
        const QStringList common{"%acm_ w%", "%ME WO_KS", "%cme%x%", "%e w_rks%"};
        const QString difference = compare(db, kMeterItems, rare + common, false);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QVERIFY(listed(db, kMeterItems, QStringLiteral("%oth_r%")).size() > 0);
        QVERIFY(listed(db, kMeterItems, QStringLiteral("%acm_ w%")).size() > 16 * listed(db, kMeterItems, QStringLiteral("%oth_r%")).size());
    }

    // Rows saved one by one into one place of the first order, each just
    // before the one saved last, use up the room between two ranks again
    // and again: the ranks stay in the order, the index's rowids with them,
    // and the first order's pages stay the template's.
    void ranksAfterCrowdedSaves()
    {
        DatabaseHandle db(copies.nextCopy());
        QCOMPARE(db.createLocalSearch().errorCode, 0);
        const auto ranksInOrder = [&db] {
            KeyValueArray rows;
            const ErrorCodeString e = db.querySqlite3(
                SqlStatement(QStringLiteral(
                    "SELECT COUNT(*) AS \"bad\", (SELECT COUNT(*) FROM \"kelm_mi_row\") AS \"all\" FROM (SELECT \"rank\", "
                    "LAG(\"rank\") OVER (ORDER BY \"Meter Serial\" DESC, \"recordKey\" ASC) AS \"before\" "
                    "FROM \"kelm_mi_row\") WHERE \"rank\" < -2305843009213693952 OR \"rank\" <= \"before\"")),
                &rows);
            return e.errorCode == 0 && rows.size() == 1 && rows.first().value("bad").toInt() == 0
                   && rows.first().value("all").toInt() > 20;
        };
        QVERIFY(ranksInOrder());
        for (int i = 0; i < 120; ++i) {
            QCOMPARE(db.saveMeter(newMeter(QStringLiteral("M-0050-%1").arg(i, 3, 10, QLatin1Char('0')), i)).errorCode, 0);
            if (i % 40 == 39) {
                QVERIFY2(ranksInOrder(), qPrintable(QString::number(i)));
            }
        }
        // A new revision of a row that was ranked again moves it.
        Meter moved = newMeter(QStringLiteral("M-0050-007"), 500);
        moved.meterManufacturer = QStringLiteral("Moved Works");
        QCOMPARE(db.saveMeter(moved).errorCode, 0);
        QVERIFY(ranksInOrder());
        QCOMPARE(listed(db, kMeterItems, QStringLiteral("%M-0050-%")).size(), 120);
        QCOMPARE(listed(db, kMeterItems, QStringLiteral("%moved works%")).size(), 1);
        const QString difference = compare(db, kMeterItems, {"%M-00%", "%0050-1%", "%M-0%", "%ved%"}, false);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // Saves whose items keep their rows' keys: a result of a stored meter
    // changes only the meter's last test; its meter marked as deleted and
    // saved again changes only the hidden mark of the result's row. Those
    // rows stay where they were, and every listing lists what its template
    // lists.
    void keptRowsSameAsTheTemplates()
    {
        DatabaseHandle db(copies.nextCopy());
        QCOMPARE(db.createLocalSearch().errorCode, 0);
        const auto text = [&db](const QString& sql) {
            KeyValueArray rows;
            const ErrorCodeString e = db.querySqlite3(SqlStatement(sql), &rows);
            return e.errorCode == 0 && rows.size() == 1 ? rows.first().value(QStringLiteral("v")) : QStringLiteral("?");
        };
        const QString serial = text(QStringLiteral("SELECT \"Meter Serial\" AS \"v\" FROM \"kelm_mi_row\" "
                                                   "WHERE \"hidden\" = 0 ORDER BY \"rank\" DESC LIMIT 1 OFFSET 3"));
        const Meter meter = db.getMeter(serial);
        QVERIFY2(meter.recordKey != 0, qPrintable(serial));
        const QString meterPlace = QStringLiteral("SELECT \"rank\" AS \"v\" FROM \"kelm_mi_row\" "
                                                  "WHERE \"recordKey\" = %1")
                                       .arg(meter.recordKey);
        const QString placed = text(meterPlace);
        const MeterSequenceResult result = newResult(meter, QStringLiteral("{kept-1}"), 5000000);
        QCOMPARE(db.saveMeterSequenceResult(result).errorCode, 0);
        QCOMPARE(text(meterPlace), placed);
        // Its texts are those of the new last test, as the trigram index
        // finds them (the rows found always sorted, never walked).
        const ScopedSearchCosts costs([](SearchCosts::Table& t) { t.sortUpTo = 1 << 30; });
        const QString lastTest = result.endTime.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        const KeyValueArray found = listed(db, kMeterItems, QLatin1Char('%') + lastTest + QLatin1Char('%'));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().value(QStringLiteral("Meter Serial")), serial);
        const QString resultRow = QStringLiteral("SELECT \"rank\" || '/' || \"hidden\" AS \"v\" "
                                                 "FROM \"kelm_mr_row\" WHERE \"meterSequenceResultKey\" = %1")
                                      .arg(result.recordKey);
        const QString resultPlaced = text(resultRow);
        QVERIFY2(resultPlaced.endsWith(QLatin1String("/0")), qPrintable(resultPlaced));
        QCOMPARE(db.markAsDirty(meter).errorCode, 0);
        QCOMPARE(text(resultRow), resultPlaced.chopped(1) + QLatin1Char('1'));
        Meter back = newMeter(serial, 0);
        back.insertedDateTime = QDateTime::currentDateTimeUtc().addSecs(60);
        const ErrorCodeString saved = db.saveMeter(back);
        QVERIFY2(saved.errorCode == 0, qPrintable(saved.toString()));
        QCOMPARE(text(resultRow), resultPlaced);
        // Texts that tell the ways of reading apart: the whole list, texts
        // read row by row (short, a wildcard inside), texts the trigram
        // index finds (the kept meter's serial and its new last test among
        // them) and one it finds nowhere.
        const QStringList ways{"%%", "%m%", "%M_00%", "%M-00%", "%zzz%", QLatin1Char('%') + serial + QLatin1Char('%'),
                               QLatin1Char('%') + lastTest + QLatin1Char('%')};
        for (const Listing* l : kListings) {
            const QString difference = compare(db, *l, ways, false);
            QVERIFY2(difference.isEmpty(), qPrintable(l->name + QStringLiteral(": ") + difference));
            QCOMPARE(ranksOutOfOrder(db, *l), 0);
        }
    }

    // A search's statements run again for another text of the same shape as
    // SQLite prepared them: none is compiled again after a bind (a LIKE of
    // a bound pattern in a WHERE can be, and a count's whole statement
    // takes milliseconds to compile). Counts with the listing's rows
    // unknown and known (few), and the first page.
    void statementsKeptForTheNextText_data()
    {
        QTest::addColumn<QString>("listing");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("next");
        for (const Listing* l : kListings) {
            QTest::newRow(qPrintable(l->name + " pattern")) << l->name << "%e_e%" << "%a_a%";
            QTest::newRow(qPrintable(l->name + " short")) << l->name << "%m%" << "%x%";
            QTest::newRow(qPrintable(l->name + " indexed")) << l->name << "%met%" << "%xyz%";
        }
    }

    void statementsKeptForTheNextText()
    {
        QFETCH(QString, listing);
        QFETCH(QString, first);
        QFETCH(QString, next);
        const ScopedSearchCosts costs(
            [](SearchCosts::Table& t) { t.rowsAlwaysScanned = SearchCosts::kRowsAlwaysScanned; });
        DatabaseHandle* made = seededSearch();
        QVERIFY(made);
        sqlite3* raw = upkeepConnection(made->getDbPath());
        QVERIFY(raw);
        const auto closing = qScopeGuard([raw] { sqlite3_close(raw); });
        const Listing& l = listingNamed(listing);
        const auto run = [raw](sqlite3_stmt* st, const SqlStatement& s) {
            sqlite3_reset(st);
            for (int i = 0; i < s.params.size(); ++i) {
                const QVariant& v = s.params.at(i);
                const QByteArray text = v.toString().toUtf8();
                const int rc = v.isNull() ? sqlite3_bind_null(st, i + 1)
                               : v.userType() == QMetaType::QString
                                   ? sqlite3_bind_text(st, i + 1, text.constData(), text.size(), SQLITE_TRANSIENT)
                                   : sqlite3_bind_int64(st, i + 1, v.toLongLong());
                if (rc != SQLITE_OK)
                    return false;
            }
            int rc = SQLITE_ROW;
            while (rc == SQLITE_ROW)
                rc = sqlite3_step(st);
            if (rc != SQLITE_DONE)
                qWarning("%s", sqlite3_errmsg(raw));
            return rc == SQLITE_DONE;
        };
        for (int which = 0; which < 3; ++which) {
            const auto statementOf = [&](const QString& pattern) {
                DatabaseTableQuery q = queryOf(l, pattern, true);
                if (which == 1)
                    q.facts.listed = 10;
                return which == 2 ? q.pageStatement() : q.countStatement();
            };
            const SqlStatement a = statementOf(first);
            const SqlStatement b = statementOf(next);
            QCOMPARE(b.sql, a.sql);
            sqlite3_stmt* st = nullptr;
            const QByteArray sql = a.sql.toUtf8();
            QVERIFY2(sqlite3_prepare_v2(raw, sql.constData(), sql.size(), &st, nullptr) == SQLITE_OK, sqlite3_errmsg(raw));
            const auto finalizing = qScopeGuard([st] { sqlite3_finalize(st); });
            QVERIFY(run(st, a));
            QVERIFY(run(st, b));
            QVERIFY(run(st, a));
            QVERIFY2(sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0) == 0,
                     qPrintable(QStringLiteral("statement %1 compiled again").arg(which)));
        }
    }

    // A table that shows another listing asks that listing's first count as
    // a new table would: the rows the last count gave were of the listing
    // before (few of them, the next count of that one reads every row).
    void anotherListingsCountKnowsNoRows()
    {
        const ScopedSearchCosts costs(
            [](SearchCosts::Table& t) { t.rowsAlwaysScanned = SearchCosts::kRowsAlwaysScanned; });
        DatabaseHandle* made = seededSearch();
        QVERIFY(made);
        const DatabaseTableQuery sites = queryOf(kSites, QStringLiteral("%m%"), true);
        KeyValueArray rows;
        QCOMPARE(made->querySqlite3(sites.countStatement(), &rows).errorCode, 0);
        QCOMPARE(rows.size(), 1);
        const DatabaseTableQuery counted = sites.counted(rows, rows.first().value(QStringLiteral("numRecords")).toLongLong());
        QVERIFY(counted.facts.listed > 0 && counted.facts.listed <= SearchCosts::kRowsAlwaysScanned);
        QVERIFY(counted.countStatement().sql != sites.countStatement().sql);
        const QString meters = queryOf(kMeters, QStringLiteral("%m%"), true).sqlTemplate;
        DatabaseTableQuery fresh = counted;
        fresh.sqlTemplate = meters;
        fresh.foundCount = fresh.facts.listed = -1;
        fresh.facts.orderTies = -1;
        fresh.facts.everyRow = -1;
        QCOMPARE(counted.forListing(meters).countStatement().sql, fresh.countStatement().sql);
        QCOMPARE(counted.forListing(sites.sqlTemplate).facts.listed, counted.facts.listed);
    }

    // The statements a search prepares ahead are those the next keystroke
    // asks: the text typed on by a letter of either case, a digit or a dash
    // finds its count among them (or is counted as the text before it), and
    // its first page when that comes before the count, before any count and
    // with the listing's rows known, few or many.
    void statementsAheadAreTheNextKeystrokes_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<qint64>("listed");
        for (const char* pattern : {"%%", "%M%", "%M-%", "%m-0%", "%ST-00%", "%Elm St%"}) {
            for (const qint64 listed : {qint64(-1), qint64(40), qint64(1000000)})
                QTest::addRow("%s, %lld rows", pattern, listed) << QString::fromLatin1(pattern) << listed;
        }
    }
    void statementsAheadAreTheNextKeystrokes()
    {
        QFETCH(QString, pattern);
        QFETCH(qint64, listed);
        const ScopedSearchCosts costs(
            [](SearchCosts::Table& t) { t.rowsAlwaysScanned = SearchCosts::kRowsAlwaysScanned; });
        for (const Listing* listing : {&kMeters, &kSites, &kMeterItems}) {
            DatabaseTableQuery q = queryOf(*listing, pattern, true);
            q.facts.listed = listed;
            QStringList ahead;
            for (const SqlStatement& statement : q.statementsAhead())
                ahead << statement.sql;
            QVERIFY(!ahead.contains(q.countStatement().sql));
            for (const char* typed : {"S", "x", "7", "-"}) {
                DatabaseTableQuery next = q;
                next.searchString.insert(next.searchString.size() - 1, QLatin1String(typed));
                const QString what = listing->name + QStringLiteral(": ") + next.searchString;
                const QString count = next.countStatement().sql;
                QVERIFY2(count == q.countStatement().sql || ahead.contains(count), qPrintable(what));
                if (!next.pageNeedsCount())
                    QVERIFY2(ahead.contains(next.counted(KeyValueArray(), -1).pageStatement().sql), qPrintable(what));
            }
        }
        // Nothing for an exact text, or a query the search tables do not answer.
        QVERIFY(queryOf(kMeters, QStringLiteral("M-0001"), true).statementsAhead().isEmpty());
        QVERIFY(queryOf(kMeters, pattern, false).statementsAhead().isEmpty());
    }

    // The rows made again are put beside the rows they replace through the
    // row table's key index, whatever its statistics say of the table of
    // new rows: never by reading the row table through.
    void keptRowsFoundByTheirKeys()
    {
        const QString path = copies.nextCopy();
        {
            DatabaseHandle db(path);
            QCOMPARE(db.createLocalSearch().errorCode, 0);
        }
        sqlite3* raw = upkeepConnection(path);
        QVERIFY(raw);
        const auto closing = qScopeGuard([raw] { sqlite3_close(raw); });
        for (const LocalSearch::Kind& k : LocalSearch::kinds()) {
            const QStringList lines = planLines(raw, SearchUpkeep::keptRowsPairing(k));
            const QString all = lines.join(QLatin1Char('\n'));
            QVERIFY2(lines.value(0).startsWith(QStringLiteral("SEARCH o USING INDEX %1 (").arg(k.keyIndex())), qPrintable(all));
            QVERIFY2(!all.contains(QLatin1String("BLOOM")) && !all.contains(QLatin1String("SCAN o")), qPrintable(all));
        }
    }

    // On statistics made while the file was small (before a first import),
    // the unranked rows of a save are found on the ranks' index, never by
    // reading the whole order.
    void unrankedRowsFoundOnSmallTablesStatistics()
    {
        const QString path = copies.nextCopy();
        {
            DatabaseHandle db(path);
            QCOMPARE(db.createLocalSearch().errorCode, 0);
        }
        {
            sqlite3* file = nullptr;
            QCOMPARE(sqlite3_open_v2(LocalSearch::searchFileOf(path).toUtf8().constData(), &file, SQLITE_OPEN_READWRITE,
                                     nullptr),
                     SQLITE_OK);
            const auto closing = qScopeGuard([file] { sqlite3_close(file); });
            QCOMPARE(sqlite3_exec(file,
                                  "DELETE FROM sqlite_stat1; INSERT INTO sqlite_stat1 (tbl, idx, stat) SELECT tbl_name, name, "
                                  "'1 1 1 1' FROM sqlite_master WHERE type = 'index' AND tbl_name LIKE 'kelm\\_%\\_row' ESCAPE '\\'",
                                  nullptr, nullptr, nullptr),
                     SQLITE_OK);
            QVERIFY(sqlite3_changes(file) > 0);
        }
        sqlite3* raw = upkeepConnection(path);
        QVERIFY(raw);
        const auto closing = qScopeGuard([raw] { sqlite3_close(raw); });
        for (const LocalSearch::Kind& k : LocalSearch::kinds()) {
            const QStringList unranked = planLines(raw, SearchRanks::unrankedRows(k));
            // Read from the table's start, up to a bound (not the order's
            // index, nor every row sorted).
            QVERIFY2(unranked.value(0) == QLatin1String("CO-ROUTINE x") && unranked.contains(QStringLiteral("SCAN ") + k.table("row"))
                         && !unranked.filter(QStringLiteral("USE TEMP B-TREE")).isEmpty()
                         && SearchRanks::unrankedRows(k).contains(QLatin1String("ORDER BY \"rank\" LIMIT")),
                     qPrintable(unranked.join(QLatin1Char('\n'))));
        }
    }

    // A save while meter results are being ranked, to the result whose row
    // was filled last (the highest rank waiting): the row made
    // again is listed where its new end time puts it, as the template
    // lists it, not in the place of the row it replaced.
    void rankedBesideAWrite_data()
    {
        QTest::addColumn<bool>("anew");
        QTest::newRow("end time updated") << false;
        QTest::newRow("deleted and saved anew") << true;
    }
    void rankedBesideAWrite()
    {
        QFETCH(bool, anew);
        const QString path = copies.filePath(QStringLiteral("ranked-%1.db").arg(anew));
        DatabaseHandle db(path);
        QCOMPARE(db.initDatabase().errorCode, 0);
        const Meter meter = newMeter(QStringLiteral("RANK-M"), 0);
        QCOMPARE(db.saveMeter(meter).errorCode, 0);
        // Their end times in days from 2021; two on another instrument,
        // which "%Vor%" does not find. The last one (the highest rank waiting)
        // is found third newest.
        const int days[] = {50, 40, 20, 110, 70, -15000, 105, 100, 30, 80, 60, 90};
        qint64 last = 0;
        for (int i = 0; i < 12; ++i) {
            MeterSequenceResult r = newResult(meter, QStringLiteral("{ranked-%1}").arg(i, 2, 10, QLatin1Char('0')), i);
            r.endTime = QDateTime(QDate(2021, 1, 1), QTime(0, 0), Qt::UTC).addDays(days[i]);
            r.startTime = r.endTime.addSecs(-45);
            if (i == 1 || i == 6)
                r.deviceModel = QStringLiteral("Trennic");
            QCOMPARE(db.saveMeterSequenceResult(r).errorCode, 0);
            last = r.recordKey;
        }
        const LocalSearch::Kind* results = SearchMakingPieces::kindTagged(QStringLiteral("mr"));
        QVERIFY(results);
        qint64 written = 0;
        qint64 rankedThen = -1;
        const ErrorCodeString made = SearchMakingPieces::make(path, 1, [&](const QString& ranking, qint64 ranked) {
            if (ranking != results->tag || written != 0)
                return ErrorCodeString();
            written = SearchMakingPieces::newestRowKey(db, *results);
            rankedThen = ranked;
            if (!anew)
                return SearchMakingPieces::moveRow(db, *results, written, 0);
            db.deleteMeterSequenceResult(written);
            MeterSequenceResult again = newResult(meter, QStringLiteral("{ranked-anew}"), 20);
            again.endTime = SearchMakingPieces::endTime(0);
            again.startTime = again.endTime.addSecs(-45);
            return db.saveMeterSequenceResult(again);
        });
        QCOMPARE(made.errorCode, 0);
        QVERIFY(db.hasLocalSearch());
        QCOMPARE(written, last);
        QCOMPARE(rankedThen, 0);
        DatabaseTableQuery local = queryOf(kMeters, QStringLiteral("%Vor%"), true);
        local.orderColumn = QStringLiteral("Date Performed");
        local.descending = true;
        DatabaseTableQuery part = local;
        part.localSearch = false;
        QVERIFY(local.pageStatement().sql.contains(QLatin1String("kelm_mr_fts")));
        QCOMPARE(count(db, part), 10);
        QCOMPARE(count(db, local), 10);
        const auto placeOf1990 = [](const KeyValueArray& rows) {
            for (int i = 0; i < rows.size(); ++i) {
                if (rows.at(i).value(QStringLiteral("Date Performed")).startsWith(QLatin1String("1990")))
                    return i + 1;
            }
            return 0;
        };
        const KeyValueArray expected = page(db, part);
        const KeyValueArray rows = page(db, local);
        QCOMPARE(placeOf1990(expected), 9);
        QVERIFY2(rows == expected, qPrintable(QStringLiteral("the template lists the 1990 row as row %1, the search as row %2")
                                                  .arg(placeOf1990(expected))
                                                  .arg(placeOf1990(rows))));
    }

    // A ranking begun by a version that spaced the ranks wider is begun
    // again, not gone on with: the ranks follow the order and the trigram
    // index finds every row at its rank.
    void rankingOfAnotherSpacingBegunAgain()
    {
        const QString path = copies.filePath(QStringLiteral("spacing.db"));
        DatabaseHandle db(path);
        QCOMPARE(db.initDatabase().errorCode, 0);
        for (int i = 0; i < 40; ++i)
            QCOMPARE(db.saveMeter(newMeter(QStringLiteral("SPACED-%1").arg(i, 2, 10, QLatin1Char('0')), i)).errorCode, 0);
        qint64 spacedAt = 0;
        const ErrorCodeString made = SearchMakingPieces::make(path, 1, [&](const QString& ranking, qint64 ranked) {
            if (ranking != QLatin1String("mi") || ranked == 0 || spacedAt != 0)
                return ErrorCodeString();
            spacedAt = ranked;
            sqlite3* file = nullptr;
            const bool spaced =
                sqlite3_open_v2(LocalSearch::searchFileOf(path).toUtf8().constData(), &file, SQLITE_OPEN_READWRITE, nullptr)
                    == SQLITE_OK
                && sqlite3_exec(file, "UPDATE \"kelm_mi_row\" SET \"rank\" = \"rank\" * 128 WHERE \"rank\" > -2305843009213693952",
                                nullptr, nullptr, nullptr)
                       == SQLITE_OK
                && sqlite3_changes(file) == ranked;
            sqlite3_close(file);
            return spaced ? ErrorCodeString() : ErrorCodeString(1, QStringLiteral("ranks not spaced"));
        });
        QCOMPARE(made.errorCode, 0);
        QVERIFY(spacedAt > 0 && spacedAt < 40);
        QVERIFY(db.hasLocalSearch());
        const auto value = [&db](const QString& sql) {
            KeyValueArray rows;
            return db.querySqlite3(SqlStatement(sql), &rows).errorCode == 0 && rows.size() == 1
                       ? rows.first().value(QStringLiteral("n")).toLongLong()
                       : -1;
        };
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) AS \"n\" FROM (SELECT \"rank\", LAG(\"rank\") OVER (ORDER BY "
                                      "\"Meter Serial\" DESC, \"recordKey\" ASC) AS \"before\" FROM \"kelm_mi_row\") "
                                      "WHERE \"rank\" < -2305843009213693952 OR \"rank\" <= \"before\"")),
                 0);
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) AS \"n\" FROM \"kelm_mi_fts\" f JOIN \"kelm_mi_row\" r ON r.\"rank\" = "
                                      "f.\"rowid\" WHERE \"kelm_mi_fts\" MATCH 'c0 : \"' || kelm_fold('SPACED-') || '\"'")),
                 40);
        const DatabaseTableQuery local = queryOf(kMeterItems, QStringLiteral("%SPACED-%"), true);
        DatabaseTableQuery part = local;
        part.localSearch = false;
        QCOMPARE(count(db, local), 40);
        QCOMPARE(page(db, local), page(db, part));
    }

    // kelm.db replaced by an older copy of itself, its search file left
    // beside it: the search file is not read but made again, from the
    // copy's rows.
    void remadeBesideAnOlderCopy()
    {
        const QString path = copies.nextCopy();
        const QString older = path + QStringLiteral(".older");
        {
            DatabaseHandle db(path);
            QCOMPARE(db.createLocalSearch().errorCode, 0);
            QCOMPARE(db.saveMeter(newMeter(QStringLiteral("PAIR-OLD"), 0)).errorCode, 0);
            db.close();
            QVERIFY(QFile::copy(path, older));
            QCOMPARE(db.saveMeter(newMeter(QStringLiteral("PAIR-NEW"), 1)).errorCode, 0);
            QVERIFY(db.hasLocalSearch());
            QCOMPARE(listed(db, kMeterItems, QStringLiteral("%PAIR-NEW%")).size(), 1);
        }
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::copy(older, path));
        QVERIFY(QFileInfo::exists(LocalSearch::searchFileOf(path)));
        DatabaseHandle db(path);
        QVERIFY(!db.hasLocalSearch());
        // A write meanwhile keeps them apart.
        QCOMPARE(db.saveMeter(newMeter(QStringLiteral("PAIR-LATE"), 2)).errorCode, 0);
        QVERIFY(!db.hasLocalSearch());
        QCOMPARE(db.createLocalSearch().errorCode, 0);
        QVERIFY(db.hasLocalSearch());
        QCOMPARE(listed(db, kMeterItems, QStringLiteral("%PAIR-NEW%")).size(), 0);
        QCOMPARE(listed(db, kMeterItems, QStringLiteral("%PAIR-OLD%")).size(), 1);
        QCOMPARE(listed(db, kMeterItems, QStringLiteral("%PAIR-LATE%")).size(), 1);
        const QString difference = compare(db, kMeterItems, {"%%", "%pair%"}, false)
                                   + compare(db, kMeters, {"%%", "%m%"}, false);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // A kelm.db of the previous version keeps the search tables inside
    // itself: it opens, its tables go, and it is searched with the same
    // rows from the search file.
    void previousVersionsFile()
    {
        const QString path = copies.nextCopy();
        {
            DatabaseHandle db(path);
            QCOMPARE(db.createLocalSearch().errorCode, 0);
        }
        // The same tables, moved into kelm.db itself.
        QVERIFY(moveSearchIntoMainFile(path));
        DatabaseHandle db(path);
        QVERIFY(!db.hasLocalSearch());
        QCOMPARE(db.saveMeter(newMeter(QStringLiteral("PREV-1"), 0)).errorCode, 0);
        QCOMPARE(db.createLocalSearch().errorCode, 0);
        QVERIFY(db.hasLocalSearch());
        KeyValueArray left;
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("SELECT \"name\" FROM main.sqlite_master "
                                                             "WHERE \"name\" GLOB 'kelm_*' AND \"name\" NOT GLOB 'kelm_idx_*'")),
                                 &left)
                     .errorCode,
                 0);
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.first().value(QStringLiteral("name")), QStringLiteral("kelm_search_pair"));
        for (const Listing* l : kListings) {
            const QString difference = compare(db, *l, {"%%", "%m%", "%prev%"}, false);
            QVERIFY2(difference.isEmpty(), qPrintable(l->name + QLatin1String(": ") + difference));
        }
        QCOMPARE(listed(db, kMeterItems, QStringLiteral("%PREV-1%")).size(), 1);
    }

    // A search connection opened before the search file was there sees
    // the tables once they are made.
    void searchConnectionFindsTheSearchFile()
    {
        const QString path = copies.nextCopy();
        LocalSearch::useSearchFile(path);
        SearchConnection search(path);
        QVERIFY(!search.hasLocalSearch());
        QVERIFY(!QFileInfo::exists(LocalSearch::searchFileOf(path)));
        DatabaseHandle db(path);
        QCOMPARE(db.createLocalSearch().errorCode, 0);
        QVERIFY(search.hasLocalSearch());
        KeyValueArray rows;
        QCOMPARE(search.run(SqlStatement(QStringLiteral("SELECT COUNT(*) AS \"n\" FROM \"kelm_mi_row\"")), &rows).errorCode,
                 0);
        QCOMPARE(rows.size(), 1);
        QVERIFY(rows.first().value(QStringLiteral("n")).toInt() > 0);
    }

    // A search's log line names the way that answered its count and its
    // page, and their time, and each look that chose a way.
    void searchLogNamesItsWay_data()
    {
        QTest::addColumn<QString>("pattern");
        // The order's column; "" for the listing's first order (its ranks').
        QTest::addColumn<QString>("order");
        QTest::addColumn<bool>("local");
        // Every row shown and in the date range (deleted items included, all
        // dates).
        QTest::addColumn<bool>("everyRow");
        // What the last count told: the listing's rows and the rows without
        // a first text (-1 unknown).
        QTest::addColumn<qint64>("listed");
        QTest::addColumn<qint64>("firstMisses");
        // Whether every row counted at the last count (-1 unknown).
        QTest::addColumn<int>("everyRowTold");
        QTest::addColumn<QString>("countWay");
        QTest::addColumn<QString>("pageWay");
        // The ways logged before the count's or the page's that chose it, or
        // gave up (as their own lines name them): the way of every row
        // counting where some row does not, a look at the postings, a walk.
        QTest::addColumn<QStringList>("before");
        // Written to kelm.db before the search tables are made.
        QTest::addColumn<QString>("written");
        // The listing's facts are read first (none known), and logged.
        QTest::addColumn<bool>("facts");
        // The page asked before the count, which is not known then.
        QTest::addColumn<bool>("pageFirst");
        // The postings of a run read at once before a look at them (0: as
        // the program reads them).
        QTest::addColumn<qint64>("readAtOnce");
        const QString postingsLook = QStringLiteral("look at the postings");
        const qint64 unknown = -1;
        QTest::newRow("indexed text, first order") << "%M-00%" << "" << true << false << unknown << unknown << -1
                                                   << "count by index, rows tested" << "page of postings"
                                                   << QStringList{"count by index"} << QString() << true << false << qint64(0);
        QTest::newRow("indexed text, every row") << "%M-00%" << "" << true << true << unknown << unknown << -1
                                                 << "count by index" << "page of postings" << QStringList() << QString() << true << false << qint64(0);
        // The walk of a share of the order's rows does not hold the page.
        QTest::newRow("indexed text, other order") << "%M-00%" << "Performed By" << true << false << unknown << unknown << -1
                                                   << "count by index, rows tested" << "page sorted"
                                                   << QStringList{"count by index", "page walked first"} << QString() << true << false << qint64(0);
        // Of many matches: the texts read in turn once the walk gave up.
        QTest::newRow("indexed text of many matches") << "%M-0%" << "Performed By" << true << false << unknown << unknown << -1
                                                      << "count by index, rows tested" << "page sorted from the texts, rows tested"
                                                      << QStringList{"count by index", "page walked first"} << QString() << true << false << qint64(0);
        QTest::newRow("indexed text of many matches, every row")
            << "%M-0%" << "Performed By" << true << true << unknown << unknown << -1 << "count by index"
            << "page sorted from the texts" << QStringList{"page walked first", "look at every row"} << QString() << true << false << qint64(0);
        QTest::newRow("short text") << "%M%" << "" << true << false << unknown << unknown << -1 << "count by scan, rows tested"
                                    << "page walked or scanned" << QStringList{"count by scan"} << QString() << true << false << qint64(0);
        // The last count found some row that did not count: no look.
        QTest::newRow("short text, rows tested before") << "%M%" << "" << true << false << unknown << unknown << 0
                                                        << "count by scan, rows tested" << "page walked or scanned"
                                                        << QStringList() << QString() << true << false << qint64(0);
        QTest::newRow("short text, every row") << "%M%" << "" << true << true << unknown << unknown << -1 << "count by scan"
                                               << "page walked or scanned" << QStringList() << QString() << true << false << qint64(0);
        // The listing held few rows at the last count: all are read.
        QTest::newRow("short text, few rows") << "%M%" << "" << true << false << qint64(100) << unknown << -1
                                              << "count of few rows, rows tested" << "page walked or scanned"
                                              << QStringList{"count of few rows"} << QString() << false << false << qint64(0);
        QTest::newRow("short text, few rows, every row") << "%M%" << "" << true << true << qint64(100) << unknown << -1
                                                         << "count of few rows" << "page walked or scanned"
                                                         << QStringList() << QString() << false << false << qint64(0);
        // In another order, the walk of a share of the order's rows, and
        // where its matches do not fill the page, every match sorted; of
        // every row where the listing held few.
        QTest::newRow("short text, other order") << "%Qu%" << "Performed By" << true << false << unknown << unknown << -1
                                                 << "count by scan, rows tested" << "page scanned, rows tested"
                                                 << QStringList{"count by scan", "page walked ahead of the scan"}
                                                 << "UPDATE \"MeterSequenceResult\" SET \"insertedBy\" = 'Quirinus' "
                                                    "WHERE \"rowid\" IN (SELECT \"rowid\" FROM \"MeterSequenceResult\" "
                                                    "ORDER BY \"rowid\" DESC LIMIT 3)" << true << false << qint64(0);
        QTest::newRow("short text, other order, few rows")
            << "%M%" << "Performed By" << true << false << qint64(100) << unknown << -1 << "count of few rows, rows tested"
            << "page walked whole ahead of the scan" << QStringList{"count of few rows"} << QString() << true << false << qint64(0);
        QTest::newRow("short text, other order, few rows unfilled")
            << "%Qu%" << "Performed By" << true << false << qint64(100) << unknown << -1 << "count of few rows, rows tested"
            << "page scanned, rows tested" << QStringList{"count of few rows", "page walked whole ahead of the scan"}
            << "UPDATE \"MeterSequenceResult\" SET \"insertedBy\" = 'Quirinus' "
               "WHERE \"rowid\" IN (SELECT \"rowid\" FROM \"MeterSequenceResult\" ORDER BY \"rowid\" DESC LIMIT 3)" << true << false << qint64(0);
        // Every row counts: a look says so, and the texts alone are compared.
        QTest::newRow("short text, other order, every row")
            << "%Qu%" << "Performed By" << true << true << unknown << unknown << -1 << "count by scan" << "page scanned"
            << QStringList{"page walked ahead of the scan", "look at every row"}
            << "UPDATE \"MeterSequenceResult\" SET \"insertedBy\" = 'Quirinus' "
               "WHERE \"rowid\" IN (SELECT \"rowid\" FROM \"MeterSequenceResult\" ORDER BY \"rowid\" DESC LIMIT 3)" << true << false << qint64(0);
        // The postings of a pattern's run are many: the count of them and
        // the page of them in the ranks' order, which read them at once,
        // give up, and a look at them finds them many. Or few: the count and
        // the page read them. So whether the page comes first or not.
        QTest::newRow("pattern of a common run")
            << "%M-010_%" << "" << true << false << unknown << unknown << -1 << "count by scan, rows tested"
            << "page walked or scanned"
            << QStringList{"count of postings", postingsLook, "count by scan", "page of the run's postings", postingsLook}
            << QString() << true << false << qint64(0);
        QTest::newRow("pattern of a rare run") << "%Quirin_s%" << "" << true << false << unknown << unknown << -1
                                               << "count of postings" << "page of the run's postings" << QStringList()
                                               << "UPDATE \"MeterSequenceResult\" SET \"insertedBy\" = 'Quirinus' "
                                                  "WHERE \"rowid\" IN (SELECT \"rowid\" FROM \"MeterSequenceResult\" "
                                                  "ORDER BY \"rowid\" DESC LIMIT 3)" << true << false << qint64(0);
        QTest::newRow("pattern of a rare run, page first")
            << "%Quirin_s%" << "" << true << false << unknown << unknown << -1 << "count of postings"
            << "page of the run's postings" << QStringList()
            << "UPDATE \"MeterSequenceResult\" SET \"insertedBy\" = 'Quirinus' WHERE \"rowid\" IN (SELECT \"rowid\" FROM "
               "\"MeterSequenceResult\" ORDER BY \"rowid\" DESC LIMIT 3)" << true << true << qint64(0);
        QTest::newRow("pattern of a common run, page first")
            << "%M-010_%" << "" << true << false << unknown << unknown << -1 << "count by scan, rows tested"
            << "page walked or scanned"
            << QStringList{"page of the run's postings", postingsLook, "count of postings", postingsLook, "count by scan"}
            << QString() << true << true << qint64(0);
        // More postings than are read at once, and few: a look at them, then
        // their count and their page.
        QTest::newRow("pattern of a rare run, more than read at once")
            << "%Quirin_s%" << "" << true << false << unknown << unknown << -1 << "count of postings"
            << "page of the run's postings"
            << QStringList{"count of postings", postingsLook, "page of the run's postings", postingsLook}
            << "UPDATE \"MeterSequenceResult\" SET \"insertedBy\" = 'Quirinus' WHERE \"rowid\" IN (SELECT \"rowid\" FROM "
               "\"MeterSequenceResult\" ORDER BY \"rowid\" DESC LIMIT 3)" << true << false << qint64(2);
        QTest::newRow("every text") << "%%" << "" << true << false << unknown << unknown << -1 << "count of all, rows tested"
                                    << "page walked" << QStringList{"count of all"} << QString() << false << false << qint64(0);
        QTest::newRow("every text, every row") << "%%" << "" << true << true << unknown << unknown << -1 << "count of all"
                                               << "page walked" << QStringList() << QString() << false << false << qint64(0);
        // The last count of "%" found many rows without a first text.
        QTest::newRow("every text by the texts") << "%%" << "" << true << false << qint64(100000) << qint64(10000) << -1
                                                 << "count of all by the texts, rows tested" << "page walked"
                                                 << QStringList{"count of all by the texts"} << QString() << false << false << qint64(0);
        QTest::newRow("every text by the texts, every row")
            << "%%" << "" << true << true << qint64(100000) << qint64(10000) << -1 << "count of all by the texts"
            << "page walked" << QStringList() << QString() << false << false << qint64(0);
        // A short text in another order than the first: the page too is
        // chosen from the facts.
        QTest::newRow("short text of the file's own rows, other order")
            << "%M%" << "Performed By" << true << false << unknown << unknown << -1 << "count by scan, rows tested"
            << "page scanned, rows tested" << QStringList{"count by scan", "page walked ahead of the scan"} << QString()
            << true << false << qint64(0);
        QTest::newRow("no search tables") << "%M-00%" << "" << false << false << unknown << unknown << -1
                                          << "count of the template" << "page of the template" << QStringList() << QString() << false << false << qint64(0);
    }
    void searchLogNamesItsWay()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, order);
        QFETCH(bool, local);
        QFETCH(bool, everyRow);
        QFETCH(qint64, listed);
        QFETCH(qint64, firstMisses);
        QFETCH(int, everyRowTold);
        QFETCH(QString, countWay);
        QFETCH(QString, pageWay);
        QFETCH(QStringList, before);
        QFETCH(QString, written);
        QFETCH(bool, facts);
        QFETCH(bool, pageFirst);
        QFETCH(qint64, readAtOnce);
        const ScopedSearchCosts atOnce([&](SearchCosts::Table& t) {
            if (readAtOnce > 0)
                t.postingsReadAtOnce = readAtOnce;
        });
        const QString path = copies.nextCopy();
        if (local) {
            DatabaseHandle db(path);
            if (!written.isEmpty())
                QCOMPARE(db.querySqlite3(SqlStatement(written), nullptr).errorCode, 0);
            QCOMPARE(db.createLocalSearch().errorCode, 0);
        }
        DatabaseTableQuery asked = everyRow ? everyRowOf(kMeters, pattern, false) : queryOf(kMeters, pattern, false);
        const LocalSearch::Kind* kind = LocalSearch::kindForTemplate(asked.sqlTemplate);
        QVERIFY(kind);
        asked.orderColumn = order.isEmpty() ? kind->rankColumn : order;
        const ScopedSearchCosts scanned([&](SearchCosts::Table& t) {
            if (listed >= 0)
                t.rowsAlwaysScanned = SearchCosts::kRowsAlwaysScanned;
        });
        asked.facts.listed = listed;
        asked.facts.firstMisses = firstMisses;
        asked.facts.everyRow = everyRowTold;
        SearchRunner::Request request;
        request.pageFirst = pageFirst;
        // As the table asks: the facts first where they are wanted.
        request.prepare = [asked](SearchRunner::Request& r, bool localSearch) {
            DatabaseTableQuery q = asked;
            q.localSearch = localSearch;
            const auto fill = [](SearchRunner::Request& r, const DatabaseTableQuery& q) {
                r.count = q.countStatement();
                r.page = [q](const KeyValueArray& counted) {
                    if (counted.isEmpty())
                        return q.pageStatement();
                    const qint64 found = counted.value(0).value(QStringLiteral("numRecords")).toLongLong();
                    return q.counted(counted, found).pageStatement();
                };
            };
            r.facts = q.factsStatement();
            if (r.facts.isEmpty())
                fill(r, q);
            else
                r.withFacts = [fill, q](SearchRunner::Request& r, const KeyValueArray& told) { fill(r, q.withFacts(told)); };
        };
        QStringList ways{countWay, pageWay};
        ways << before;
        if (facts)
            ways << QStringLiteral("facts of the listing");
        for (const QString& way : ways)
            QTest::ignoreMessage(QtInfoMsg,
                                 QRegularExpression(QStringLiteral("^Search way \"%1\": [0-9]+\\.[0-9]{2} ms, [0-9]+ rows$")
                                                        .arg(QRegularExpression::escape(way))));
        SearchRunner runner(path);
        QSignalSpy finished(&runner, &SearchRunner::finished);
        runner.submit(request);
        // The page's result, and the count's after it where the page came first.
        QTRY_VERIFY_WITH_TIMEOUT(finished.size() == (pageFirst ? 2 : 1), 20000);
        const auto result = finished.first().first().value<SearchRunner::Result>();
        QCOMPARE(result.error.errorCode, 0);
        QVERIFY(result.paged && !result.rows.isEmpty());
        QCOMPARE(result.statement.way, pageWay);
        if (pageFirst) {
            const auto counted = finished.last().first().value<SearchRunner::Result>();
            QCOMPARE(counted.error.errorCode, 0);
            QCOMPARE(counted.statement.way, countWay);
            QCOMPARE(counted.countRows.size(), 1);
        }
        // The facts' one row came back with the result, for the table to
        // keep: the sample and the columns of few texts.
        QCOMPARE(result.facts.size(), facts ? 1 : 0);
        if (facts) {
            const DatabaseTableQuery kept = asked.withFacts(result.facts);
            QVERIFY(kept.facts.sampled && !kept.facts.sample.isEmpty() && kept.facts.valuedColumns >= 0);
        }
    }

    // Without the tables (another file, or before they are made) and for
    // settings they do not cover, the template runs as it stands.
    void templateWithoutTables()
    {
        DatabaseHandle db(copies.nextCopy());
        QVERIFY(!db.hasLocalSearch());
        DatabaseTableQuery q = queryOf(kMeters, "%M%", db.hasLocalSearch());
        QVERIFY(!q.countStatement().sql.contains(QLatin1String("kelm_")));
        QVERIFY(count(db, q) > 0);
        QCOMPARE(db.createLocalSearch().errorCode, 0);
        q.localSearch = db.hasLocalSearch();
        QVERIFY(q.countStatement().sql.contains(QLatin1String("kelm_")));
        q.sqlTemplate += QLatin1Char(' ');
        QVERIFY(!q.countStatement().sql.contains(QLatin1String("kelm_")));
    }
};

KELM_TEST_GUILESS_MAIN(TestLocalSearchTables)
#include "tst_localsearchtables.moc"
