/*
 * Builds the databases, the CSV file, the preference sets and the export rows that the cut-off
 * works start from, and reads results back for comparison. A source database and its kelm.db
 * partner are filled from the same meter or site object, so the keys inside a source result also
 * fit the kelm.db it is later saved to. Record keys are generated anew on every call, so a check
 * has to compare with records read from the fixture files, not with records built a second time.
 * Import serials and result ids carry zero-padded numbers, so their text order is their order of
 * creation.
 */
#include "CutoffFixtures.h"

#include "database/SqlTemplate.h"
#include "support/sync/SyncFixtures.h"

#include <QDebug>
#include <QFile>

#include <algorithm>

namespace {

// Turns a database answer into a bool that callers can chain with || and &&, and logs the failed
// step under `what`. Without the log a failed fixture would reach the test as a bare false.
bool ok(const ErrorCodeString& e, const char* what)
{
    if (e.errorCode == 0)
        return true;
    qWarning().noquote() << "cut-off fixture:" << what << e.toString();
    return false;
}

qint64 newKey()
{
    return DatabaseHandle::generateRecordKey();
}

// One fixed UTC time for the stamped records: they start at 09:30 and end 900 seconds later, at
// 09:45, whatever the machine's clock or time zone.
const QDateTime kWhen(QDate(2026, 2, 3), QTime(9, 30), Qt::UTC);

// Fills the fields that visit, CT and VT results have in common; R needs members of these names.
// It also gives the record its key, so it has to run before child rows take that key as their
// parent's, as visit does with ct.recordKey and r.recordKey.
template <class R>
void stamp(R& r, const QString& id)
{
    r.recordKey = newKey();
    r.sequenceResultId = id;
    r.sequenceName = QStringLiteral("Visit");
    r.deviceModel = QStringLiteral("Trennic T1");
    r.deviceSerial = QStringLiteral("T-1");
    r.userName = QStringLiteral("Ann");
    r.insertedBy = QStringLiteral("Ann");
    r.startTime = kWhen;
    r.endTime = kWhen.addSecs(900);
    r.insertedDateTime = kWhen;
}

Ct siteCt(int phase)
{
    Ct c;
    c.recordKey = newKey();
    c.ctSerial = QStringLiteral("CUT-CT-%1").arg(phase);
    c.ctModel = QStringLiteral("Window");
    c.ctManufacturer = QStringLiteral("Acme");
    // The ratio points back to its CT by key, so recordKey must be set before this line. first()
    // needs a non-empty list, so this relies on a new Ct coming with a ratio in place.
    c.ctRatios.first().ctKey = c.recordKey;
    c.ctRatios.first().priNoml = 200;
    c.ctRatios.first().secNoml = 5;
    c.ctRatios.first().accClass = QStringLiteral("0.3");
    return c;
}

Vt siteVt(int phase)
{
    Vt v;
    v.recordKey = newKey();
    v.vtSerial = QStringLiteral("CUT-VT-%1").arg(phase);
    v.vtRatios.first().vtKey = v.recordKey;
    return v;
}

MeterStation site()
{
    MeterStation s;
    s.recordKey = newKey();
    s.meterStationId = QStringLiteral("CUT-SITE");
    s.site.recordKey = newKey();
    s.site.siteName = QStringLiteral("Cut-off substation");
    s.meter = SyncFixtures::meter(QStringLiteral("CUT-SITE-M"), 1);
    // The index p is the phase. visit uses the same index to link its CT and VT results to these
    // records by key and serial.
    for (int p = 0; p < 3; ++p) {
        s.ct[p] = siteCt(p);
        s.vt[p] = siteVt(p);
    }
    return s;
}

// A visit with a meter result of 10 tests, a CT result of two tests on
// each phase, a VT result on each phase and two site scans of six channels.
MeterStationSequenceResult visit(const MeterStation& s, int index)
{
    MeterStationSequenceResult r;
    // Two digits with a leading zero, because siteResults sorts these ids as text: visit 3 becomes
    // {cut-site-03}. The CT and VT ids below go without padding, as nothing here sorts by them.
    stamp(r, QStringLiteral("{cut-site-%1}").arg(index, 2, 10, QLatin1Char('0')));
    r.meterStationKey = s.recordKey;
    r.meterStationId = s.meterStationId;
    r.service = QStringLiteral("4-Wire, Wye");
    r.meterSequenceResult = SyncFixtures::result(s.meter, 10 + index, 10);
    for (int p = 0; p < 3; ++p) {
        CtSequenceResult& ct = r.ctSequenceResult[p];
        stamp(ct, QStringLiteral("{cut-ct-%1-%2}").arg(index).arg(p));
        ct.ctKey = s.ct[p].recordKey;
        ct.ctSerial = s.ct[p].ctSerial;
        ct.ctPriNoml = 200;
        ct.ctSecNoml = 5;
        // Two tests with two measurements on each of three phases make 12 CT measurements a visit.
        // The number does not depend on `index`: the test's row check needs every visit to bring
        // the same number of rows.
        for (int t = 0; t < 2; ++t) {
            CtTestResult test;
            test.recordKey = newKey();
            test.ctSequenceResultKey = ct.recordKey;
            test.testType = TestSetup::CtRatioAndBurden;
            test.testIndex = t;
            test.passed = true;
            for (int m = 0; m < 2; ++m) {
                CtBurdenAndRatioMeasurement measurement;
                measurement.recordKey = newKey();
                measurement.ctTestResultKey = test.recordKey;
                measurement.priCurrent = 100 + m;
                measurement.secCurrent = 2.5;
                measurement.targetBurden = 0.5;
                measurement.rcf = 1.001;
                test.burdenAndRatioMeasurements.append(measurement);
            }
            ct.results.append(test);
        }
        VtSequenceResult& vt = r.vtSequenceResult[p];
        stamp(vt, QStringLiteral("{cut-vt-%1-%2}").arg(index).arg(p));
        vt.vtKey = s.vt[p].recordKey;
        vt.vtSerial = s.vt[p].vtSerial;
        VtTestResult test;
        test.recordKey = newKey();
        test.vtSequenceResultKey = vt.recordKey;
        test.testType = TestSetup::VtVerification;
        // Test indexes run across the kinds of test: the CT tests take 0 and 1, this one 3, and
        // the site scans below 4 and 5.
        test.testIndex = 3;
        vt.results = {test};
    }
    for (int i = 0; i < 2; ++i) {
        SiteScanTestResult scan;
        scan.recordKey = newKey();
        scan.meterStationSequenceResultKey = r.recordKey;
        scan.testType = TestSetup::SiteScanSimple;
        scan.testIndex = 4 + i;
        scan.metrologyResult.recordKey = newKey();
        for (int channel = 0; channel < 6; ++channel) {
            SiteScanChanResult c;
            c.recordKey = newKey();
            c.siteScanTestResultKey = scan.recordKey;
            c.channelNumber = channel;
            c.channelType = channel < 3 ? SiteScanChanResult::Voltage : SiteScanChanResult::Current;
            c.rms = channel < 3 ? 120.0 : 5.0;
            scan.chanResults.append(c);
        }
        r.ssResults.append(scan);
    }
    return r;
}

template <class R>
void sortById(QVector<R>& results)
{
    // Ids are compared as text, so numbers in them must have equal width: {cut-result-02} sorts
    // before {cut-result-10}, while an unpadded 2 would land after 10.
    std::sort(results.begin(), results.end(),
              [](const R& a, const R& b) { return a.sequenceResultId < b.sequenceResultId; });
}

} // namespace

QString CutoffFixtures::importSerial(int index)
{
    // Index 7 gives CUT-00007. The CSV writer and the test's import check both call this, so the
    // format can change in one place; five digits cover the indexes up to 19999.
    return QStringLiteral("CUT-%1").arg(index, 5, 10, QLatin1Char('0'));
}

bool CutoffFixtures::writeImportCsv(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray text = "meterSerialNumber,meterForm,meterKh,meterManufacturer,meterNotes\n";
    // The note names the batch by integer division: rows 0 to 999 say batch 0, row 1000 starts
    // batch 1 and row 19999 ends batch 19.
    for (int i = 0; i < kImportMeters; ++i)
        text += importSerial(i).toUtf8() + ",2S,7.2,Acme,\"batch " + QByteArray::number(i / kImportBatch) + "\"\n";
    return file.write(text) == text.size();
}

bool CutoffFixtures::makeEmptyKelm(const QString& path)
{
    return SyncFixtures::make(SyncFixtures::Kind::Current, path);
}

bool CutoffFixtures::makeResultFiles(const QString& sourcePath, const QString& kelmPath)
{
    if (!makeEmptyKelm(sourcePath) || !makeEmptyKelm(kelmPath))
        return false;
    // Made once and saved to both files. A second call for kelm.db could bring another key, and
    // the source's results would then point to a meter that kelm.db does not have.
    const Meter meter = SyncFixtures::meter(QStringLiteral("CUT-RESULT-M"), 1);
    DatabaseHandle source(sourcePath);
    DatabaseHandle kelm(kelmPath);
    if (!ok(source.saveMeter(meter), "source meter") || !ok(kelm.saveMeter(meter), "kelm.db meter"))
        return false;
    for (int i = 0; i < kResults; ++i) {
        MeterSequenceResult r = SyncFixtures::result(meter, 10 + i, kResultTests);
        // Replaces the id that SyncFixtures gave with one that sorts in the order of this loop,
        // which is the order meterResults returns.
        r.sequenceResultId = QStringLiteral("{cut-result-%1}").arg(i, 2, 10, QLatin1Char('0'));
        if (!ok(source.saveMeterSequenceResult(r), "source result"))
            return false;
    }
    return true;
}

bool CutoffFixtures::makeSiteFiles(const QString& sourcePath, const QString& kelmPath)
{
    if (!makeEmptyKelm(sourcePath) || !makeEmptyKelm(kelmPath))
        return false;
    // One site object for both files, so its keys agree in them. The visits go to the source
    // alone, which leaves kelm.db with the site but without results.
    const MeterStation s = site();
    for (const QString& path : {sourcePath, kelmPath}) {
        DatabaseHandle db(path);
        if (!ok(db.saveMeter(s.meter), "site meter"))
            return false;
        for (int p = 0; p < 3; ++p) {
            if (!ok(db.saveCt(s.ct[p]), "site CT") || !ok(db.saveVt(s.vt[p]), "site VT"))
                return false;
        }
        if (!ok(db.saveMeterStation(s), "site"))
            return false;
    }
    DatabaseHandle source(sourcePath);
    for (int i = 0; i < kSiteResults; ++i) {
        if (!ok(source.saveMeterStationSequenceResult(visit(s, i)), "source site result"))
            return false;
    }
    return true;
}

bool CutoffFixtures::makeDeviceDatabase(const QString& path)
{
    if (!makeEmptyKelm(path))
        return false;
    QVector<Meter> meters;
    QVector<MeterSequenceResult> results;
    for (int i = 0; i < kSyncMeters; ++i) {
        // Each result is made from the meter just appended, so the two lists run in parallel and
        // every meter has exactly one result.
        meters.append(SyncFixtures::meter(QStringLiteral("CUT-SYNC-%1").arg(i, 3, 10, QLatin1Char('0')), 1));
        results.append(SyncFixtures::result(meters.last(), 5, kSyncTests));
    }
    DatabaseHandle db(path);
    return ok(db.saveMeters(meters), "device meters") && ok(db.saveMeterSequenceResult(results), "device results");
}

QVector<MeterSequenceResult> CutoffFixtures::meterResults(DatabaseHandle& db)
{
    // Reads every record by key and then sorts by id, so callers do not depend on the order in
    // which getAllKeys lists the keys.
    QVector<MeterSequenceResult> results;
    for (qint64 key : db.getAllKeys(QStringLiteral("MeterSequenceResult")))
        results.append(db.getMeterSequenceResult(key));
    sortById(results);
    return results;
}

QVector<MeterStationSequenceResult> CutoffFixtures::siteResults(DatabaseHandle& db)
{
    QVector<MeterStationSequenceResult> results;
    for (qint64 key : db.getAllKeys(QStringLiteral("MeterStationSequenceResult")))
        results.append(db.getMeterStationSequenceResult(key));
    sortById(results);
    return results;
}

const QStringList& CutoffFixtures::resultTables()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. A result table left out of this list would escape the row check, and rows without
    // their result could stay in it unnoticed.
    static const QStringList tables{
        QStringLiteral("MeterSequenceResult"), QStringLiteral("MeterTestResult"),
        QStringLiteral("MetrologyResult"), QStringLiteral("WfgTarget"),
        QStringLiteral("MeterStationSequenceResult"), QStringLiteral("CtSequenceResult"),
        QStringLiteral("CtTestResult"), QStringLiteral("CtBurdenAndRatioMeasurement"),
        QStringLiteral("VtSequenceResult"), QStringLiteral("VtTestResult"),
        QStringLiteral("VtBurdenAndRatioMeasurement"), QStringLiteral("SiteScanTestResult"),
        QStringLiteral("SiteScanChanResult")};
    return tables;
}

int CutoffFixtures::rowCount(DatabaseHandle& db, const QString& table)
{
    KeyValueArray rows;
    // A table name cannot be bound as an SQL parameter, so it goes into the text as a quoted
    // identifier. The alias n is the name under which the count is read below.
    const ErrorCodeString r =
        db.querySqlite3(QStringLiteral("SELECT COUNT(*) AS n FROM %1").arg(SqlTemplate::quoteIdentifier(table)), &rows);
    if (r.errorCode != 0 || rows.isEmpty())
        return -1;
    return rows.first().value(QStringLiteral("n")).toInt();
}

KelmPreferences CutoffFixtures::preferences(bool newSet)
{
    KelmPreferences prefs;
    // The two sets differ in the user name, the view type and the search basis, so they never
    // compare equal and a check can tell which one a file holds.
    prefs.userName = newSet ? QStringLiteral("Bea Newset") : QStringLiteral("Al Oldset");
    prefs.vrMtrViewType = newSet ? KelmPreferences::completeView : KelmPreferences::minimalView;
    prefs.mtrSearchBasis = newSet ? KelmPreferences::searchViaUtilSN : KelmPreferences::searchViaMeterSN;
    // As a file gives it back: with the written revision.
    return KelmPreferences(prefs.toJson());
}

QVector<QMap<QString, QString>> CutoffFixtures::exportRows()
{
    QVector<QMap<QString, QString>> rows;
    // The rows keep the first order for both exports; `second` turns round only the serial list.
    for (const QString& serial : exportSerials(false))
        rows.append({{QStringLiteral("Meter Number"), serial},
                     {QStringLiteral("Remarks"), QStringLiteral("cut-off ") + serial},
                     {QStringLiteral("Manufactured Date"), QStringLiteral("2026-01-02")}});
    return rows;
}

QStringList CutoffFixtures::exportSerials(bool second)
{
    QStringList serials;
    for (int i = 0; i < kExportMeters; ++i)
        serials.append(QStringLiteral("EXP-%1").arg(i, 4, 10, QLatin1Char('0')));
    // The second export has the same serials from EXP-0199 down to EXP-0000. Same content in
    // another order lets the test tell two whole files apart.
    if (second)
        std::reverse(serials.begin(), serials.end());
    return serials;
}
