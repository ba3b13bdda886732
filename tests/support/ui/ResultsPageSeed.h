/*
 * Builds linked records in memory and saves them through one DatabaseHandle, keeping the keys a
 * test needs to find them again. The small static builders each make one record with a fresh key,
 * and the result builders copy their parent's key and serial into it; fill() calls them in order,
 * saving meters, CTs, the station and the charger before the results that name them. Keys are made
 * here before saving, so they can be linked and remembered without reading anything back. The key
 * members mean something only after fill() returned true.
 */
#pragma once

#include "database/DatabaseHandle.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QVector>

// A kelm.db with saved sequence results of every kind for the results page:
// meters with serials that exercise the search (quote, "%", "_"), results
// on both sides of a local midnight, Fennick and site-instrument CT results,
// a Trennic site visit with two revisions of its meter result, and an EVSE
// result. Times are given in local time.
struct ResultsPageSeed
{
    QString path;
    // By meter serial: the key of its latest result.
    QMap<QString, qint64> meterKeys;
    // The visit itself; the next two members are the key and the sequence id of its newer meter
    // result, and the id is shared with the earlier revision.
    qint64 siteKey = 0;
    qint64 siteMeterKey = 0;
    QString siteMeterId;
    // In the order saved: the result of 1 June 2024, then that of 2 June.
    QVector<qint64> fennickCtKeys;
    // The result of the first of the visit's three CTs only.
    qint64 siteCtKey = 0;
    qint64 evseKey = 0;

    static QDateTime local(int y, int m, int d, int h, int min)
    {
        return QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime);
    }

    // Fills the fields that the meter, CT, visit and EVSE results have in common, which is why it
    // is a template. Callers run it before they build child records, because those copy the
    // recordKey set here. The run is ten minutes long and counts as inserted when it ended: an end
    // at 12:00 gives a start at 11:50.
    template <typename R>
    static void stamp(R& r, const QString& id, const QString& model, const QDateTime& end)
    {
        r.recordKey = DatabaseHandle::generateRecordKey();
        r.sequenceResultId = id;
        r.sequenceName = QStringLiteral("Standard");
        r.deviceModel = model;
        r.deviceSerial = QStringLiteral("D-1");
        r.userName = QStringLiteral("Ann");
        r.insertedBy = QStringLiteral("Ann");
        r.startTime = end.addSecs(-600);
        r.endTime = end;
        r.insertedDateTime = end;
    }

    // sequenceKey must be the recordKey of the result that will hold this test; index tells apart
    // the tests of one result.
    static MeterTestResult meterTest(int index, qint64 sequenceKey)
    {
        MeterTestResult t;
        t.recordKey = DatabaseHandle::generateRecordKey();
        t.meterSequenceResultKey = sequenceKey;
        t.testType = TestSetup::MeterAccuracy;
        t.testIndex = index;
        t.tag = QStringLiteral("FL");
        t.wfgTargetName = QStringLiteral("FL");
        t.percentError = 0.12;
        t.passed = true;
        return t;
    }

    static Meter meter(const QString& serial)
    {
        Meter m;
        m.recordKey = DatabaseHandle::generateRecordKey();
        m.meterSerial = serial;
        m.insertedDateTime = local(2024, 1, 1, 8, 0);
        return m;
    }

    static MeterSequenceResult meterResult(const Meter& m, const QString& model, const QDateTime& end, bool passed)
    {
        MeterSequenceResult r;
        // The id comes from a second generated key, not from recordKey, so a copy can take a new
        // recordKey and still keep its id.
        stamp(r, QStringLiteral("{m-%1}").arg(DatabaseHandle::generateRecordKey()), model, end);
        r.meterKey = m.recordKey;
        r.meterSerial = m.meterSerial;
        r.service = QStringLiteral("4-Wire, Wye");
        r.socketSerial = QStringLiteral("SK-1");
        r.tolerance = 0.5;
        r.averageError = 0.12;
        r.passed = passed;
        // Both tests take r.recordKey, so this has to follow stamp().
        r.results = {meterTest(0, r.recordKey), meterTest(1, r.recordKey)};
        return r;
    }

    static Ct ct(const QString& serial)
    {
        Ct c;
        c.recordKey = DatabaseHandle::generateRecordKey();
        c.ctSerial = serial;
        c.ctModel = QStringLiteral("Window");
        c.ctManufacturer = QStringLiteral("Acme");
        // Relies on a new Ct already having one ratio, which is filled in place and tied to the
        // CT's key.
        c.ctRatios.first().ctKey = c.recordKey;
        c.ctRatios.first().priNoml = 200;
        c.ctRatios.first().secNoml = 5;
        c.ctRatios.first().accClass = QStringLiteral("0.3");
        return c;
    }

    static CtSequenceResult ctResult(const Ct& c, const QString& model, const QDateTime& end)
    {
        CtSequenceResult r;
        stamp(r, QStringLiteral("{c-%1}").arg(DatabaseHandle::generateRecordKey()), model, end);
        r.ctKey = c.recordKey;
        r.ctSerial = c.ctSerial;
        r.ctPriNoml = 200;
        r.ctSecNoml = 5;
        CtTestResult t;
        t.recordKey = DatabaseHandle::generateRecordKey();
        t.ctSequenceResultKey = r.recordKey;
        t.testType = TestSetup::CtRatioAndBurden;
        t.accClassMultiplier = 1;
        t.probeWindings = 1;
        t.passed = true;
        CtBurdenAndRatioMeasurement m;
        m.ctTestResultKey = t.recordKey;
        m.priCurrent = 100;
        // Fits the 200 to 5 ratio set above: 100 / 40 = 2.5.
        m.secCurrent = 2.5;
        m.targetBurden = 0.5;
        m.rcf = 1.001;
        t.burdenAndRatioMeasurements.append(m);
        r.results = {t};
        return r;
    }

    // Fills the database at `dbPath` (created when missing).
    bool fill(const QString& dbPath)
    {
        path = dbPath;
        DatabaseHandle db(dbPath);
        // Nothing is seeded when the database cannot be set up, and the members other than path
        // keep their values.
        if (db.initDatabase().errorCode != 0)
            return false;
        bool ok = true;
        // A failed save is logged and remembered but does not stop the seeding, so one run shows
        // every save that failed; fill() returns false at the end.
        const auto check = [&ok](const ErrorCodeString& e) {
            if (e.errorCode != 0) {
                qWarning("seed: %s", qPrintable(e.toString()));
                ok = false;
            }
        };

        // Meter results, newest last; M-2's two are a minute either side of
        // the local midnight between 1 and 2 May 2024.
        const QList<std::pair<QString, QDateTime>> meters{
            {QStringLiteral("M-1"), local(2024, 5, 1, 23, 59)},  {QStringLiteral("M-2"), local(2024, 5, 2, 0, 1)},
            {QStringLiteral("O'Brien-7"), local(2024, 4, 1, 9, 0)}, {QStringLiteral("50%-A"), local(2024, 3, 1, 9, 0)},
            {QStringLiteral("X_Y"), local(2024, 2, 1, 9, 0)},     {QStringLiteral("XzY"), local(2024, 1, 2, 9, 0)}};
        bool passed = true;
        // The verdict flips with each meter: M-1 passes, M-2 fails, O'Brien-7 passes, and so on to
        // XzY, which fails. X_Y and XzY differ only where an unescaped "_" in a LIKE pattern would
        // match both.
        for (const auto& m : meters) {
            const Meter rec = meter(m.first);
            check(db.saveMeter(rec));
            const MeterSequenceResult r = meterResult(rec, QStringLiteral("Vorel 3"), m.second, passed);
            passed = !passed;
            check(db.saveMeterSequenceResult(r));
            // Only the meters of this list get an entry; the station's meter ST-1-M is reached
            // through siteMeterKey instead.
            meterKeys.insert(m.first, r.recordKey);
        }

        // Fennick CT results and a site visit of the site instrument.
        const Ct f1 = ct(QStringLiteral("CT-F1"));
        check(db.saveCt(f1));
        for (int i = 0; i < 2; ++i) {
            // Both results belong to the same CT, one day apart.
            const CtSequenceResult r = ctResult(f1, QStringLiteral("Fennick F1"), local(2024, 6, 1 + i, 10, 0));
            check(db.saveCtSequenceResult(r));
            fennickCtKeys.append(r.recordKey);
        }

        MeterStation station;
        station.recordKey = DatabaseHandle::generateRecordKey();
        station.meterStationId = QStringLiteral("ST-1");
        station.site.recordKey = DatabaseHandle::generateRecordKey();
        station.site.siteName = QStringLiteral("Main Substation");
        station.site.siteAddress = QStringLiteral("12 Elm Road");
        station.site.siteLocationCode = QStringLiteral("LC-9");
        station.meter = meter(QStringLiteral("ST-1-M"));
        for (int p = 0; p < 3; ++p) {
            // The serials come out as CT-SA, CT-SB and CT-SC.
            station.ct[p] = ct(QStringLiteral("CT-S") + QChar('A' + p));
            check(db.saveCt(station.ct[p]));
        }
        check(db.saveMeter(station.meter));
        // The station goes in after the meter and the CTs it holds.
        check(db.saveMeterStation(station));

        MeterStationSequenceResult visit;
        stamp(visit, QStringLiteral("{site-1}"), QStringLiteral("CAT. 7281"), local(2024, 7, 1, 12, 0));
        visit.meterStationKey = station.recordKey;
        visit.meterStationId = station.meterStationId;
        visit.service = QStringLiteral("4-Wire, Wye");
        // The meter result ends at 11:00 and the CT results at 11:30, so each part has a time
        // different from the visit's 12:00.
        visit.meterSequenceResult =
            meterResult(station.meter, QStringLiteral("CAT. 7281"), local(2024, 7, 1, 11, 0), true);
        for (int p = 0; p < 3; ++p)
            visit.ctSequenceResult[p] = ctResult(station.ct[p], QStringLiteral("CAT. 7281"), local(2024, 7, 1, 11, 30));
        SiteScanTestResult scan;
        scan.recordKey = DatabaseHandle::generateRecordKey();
        scan.meterStationSequenceResultKey = visit.recordKey;
        scan.testType = TestSetup::SiteScanSimple;
        scan.testIndex = 2;
        for (int channel = 0; channel < 2; ++channel) {
            SiteScanChanResult chan;
            chan.recordKey = DatabaseHandle::generateRecordKey();
            // Each channel points to the scan and the scan to the visit, so both parent keys have
            // to exist before the children are made.
            chan.siteScanTestResultKey = scan.recordKey;
            chan.channelNumber = channel;
            chan.channelType = SiteScanChanResult::Voltage;
            chan.rms = 120;
            scan.chanResults.append(chan);
        }
        visit.ssResults = {scan};
        // The meter result, the three CT results and the scan are handed over inside the visit;
        // none of them is saved by a call of its own here.
        check(db.saveMeterStationSequenceResult(QVector<MeterStationSequenceResult>{visit}));
        siteKey = visit.recordKey;
        siteMeterKey = visit.meterSequenceResult.recordKey;
        siteMeterId = visit.meterSequenceResult.sequenceResultId;
        siteCtKey = visit.ctSequenceResult[0].recordKey;

        // An earlier revision of the visit's meter result.
        MeterSequenceResult earlier = visit.meterSequenceResult;
        // The copy keeps the sequenceResultId and gets its own recordKey, which makes it a second
        // revision of one result. Its insertion time moves from 11:00 to 10:59 while startTime and
        // endTime stay equal, so only insertedDateTime orders the two.
        earlier.recordKey = DatabaseHandle::generateRecordKey();
        earlier.insertedDateTime = earlier.insertedDateTime.addSecs(-60);
        // The copied tests still carry the keys of the newer revision; each needs a new one and
        // the new parent. Changing them leaves the visit's own tests alone, since the vector
        // detaches.
        for (MeterTestResult& t : earlier.results) {
            t.recordKey = DatabaseHandle::generateRecordKey();
            t.meterSequenceResultKey = earlier.recordKey;
        }
        // Saved after the newer revision, so the order of saving is the reverse of the insertion
        // times and a lookup that took the last one saved would find the wrong revision.
        check(db.saveMeterSequenceResult(earlier));

        EvseCharger charger;
        charger.recordKey = DatabaseHandle::generateRecordKey();
        charger.chargerSerial = QStringLiteral("EV-1");
        // The same site record as the station's, key included, so the charger and the station
        // share one site.
        charger.site = station.site;
        charger.ports = {EvsePort(0, QStringLiteral("Left"), EvsePortCcs1Dc)};
        // The port is made without its charger's key, so the link is set afterwards.
        charger.ports.first().evseChargerKey = charger.recordKey;
        check(db.saveEvseCharger(charger));
        EvseSequenceResult evse;
        stamp(evse, QStringLiteral("{evse-1}"), QStringLiteral("Dallix D1"), local(2024, 8, 1, 12, 0));
        evse.evseChargerKey = charger.recordKey;
        evse.evseChargerSerial = charger.chargerSerial;
        // The name of the charger's one port; the result names its port by this text.
        evse.evsePortName = QStringLiteral("Left");
        EvseTestResult t;
        t.recordKey = DatabaseHandle::generateRecordKey();
        t.evseSequenceResultKey = evse.recordKey;
        t.testType = TestSetup::EvseSimulation;
        t.simTestName = QStringLiteral("FL");
        t.tolerance = 2;
        t.passed = true;
        evse.results = {t};
        check(db.saveEvseSequenceResult(evse));
        evseKey = evse.recordKey;
        return ok;
    }
};
