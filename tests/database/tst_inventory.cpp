/*
 * Checks how DatabaseHandle saves, finds, lists and searches meters, CTs, sites, EVSE chargers,
 * meter stations and waveform names. The helpers at the top build valid records with fixed January
 * 2020 stamps, so the tests and not the clock decide which revision is newer. A test saves such
 * records through the handle, reads them back by key, identity or text, and now and then edits
 * rows with raw SQL to reach states the save calls are not used for. Handle and database are
 * renewed around every test function and data row, so row counts start from the template and
 * nothing carries over.
 */
#include "database/DatabaseHandle.h"
#include "support/TemplateDatabaseCopies.h"
#include "instruments/tables/MeterFormPreset.h"
#include "records/EvsePortType.h"
#include "support/TestMain.h"

#include <QFile>
#include <QSet>
#include <QtTest>

#include <memory>

namespace {

// The text is first parsed as local time and then relabelled as UTC, which keeps the clock
// reading: "2020-01-03 00:00:00.000" becomes midnight UTC in any time zone of the machine. Text
// that does not fit the pattern gives an invalid QDateTime, not an error.
QDateTime utc(const QString& text)
{
    QDateTime t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    t.setTimeSpec(Qt::UTC);
    return t;
}

// The day is padded to two digits because the parse pattern expects "dd": day(3) is 2020-01-03.
// Values from 1 to 31 are valid, and a greater d means a newer revision.
QDateTime day(int d)
{
    return utc(QStringLiteral("2020-01-%1 00:00:00.000").arg(d, 2, 10, QLatin1Char('0')));
}

// A key of 0 asks for a generated one. Tests pass their own key only where the order of keys
// decides the result.
Meter meter(const QString& serial, int d, qint64 key = 0)
{
    Meter m;
    m.recordKey = key ? key : DatabaseHandle::generateRecordKey();
    m.meterSerial = serial;
    m.insertedBy = QStringLiteral("u");
    m.insertedDateTime = day(d);
    return m;
}

Ct ct(const QString& serial, qint64 key = 0)
{
    Ct c;
    c.recordKey = key ? key : DatabaseHandle::generateRecordKey();
    c.ctSerial = serial;
    c.insertedBy = QStringLiteral("u");
    c.insertedDateTime = day(1);
    // Emptied first, so that the record holds exactly the three ratios added below.
    c.ctRatios.clear();
    // The order is deliberately not ascending: the list holds index 2, 0, 1 with priNoml 300, 100,
    // 200. The tests of sorted reads, and of a batch that compares a CT with its stored row,
    // depend on this.
    for (int index : {2, 0, 1}) {
        CtRatio r;
        r.ctKey = c.recordKey;
        r.ctRatioIndex = index;
        r.priNoml = 100.0 * (index + 1);
        c.ctRatios.append(r);
    }
    return c;
}

// A new key is generated at each call, so two sites of the same name are still two records.
Site site(const QString& name, double latitude = 0.0, double longitude = 0.0)
{
    Site s;
    s.recordKey = DatabaseHandle::generateRecordKey();
    s.siteName = name;
    s.insertedBy = QStringLiteral("u");
    s.insertedDateTime = day(1);
    s.siteLatitude = latitude;
    s.siteLongitude = longitude;
    return s;
}

EvseCharger charger(const QString& serial)
{
    EvseCharger c;
    c.recordKey = DatabaseHandle::generateRecordKey();
    c.chargerSerial = serial;
    c.insertedBy = QStringLiteral("u");
    c.insertedDateTime = day(1);
    c.site = site(QStringLiteral("charger site"));
    c.ports.clear();
    // Port i has index i and the name P0, P1 or P2, which lets a read be checked for order as well
    // as for number. Each port carries the charger's key as the link to its parent.
    for (int i = 0; i < 3; ++i) {
        EvsePort p(i, QStringLiteral("P%1").arg(i), allEvsePortTypes().first());
        p.evseChargerKey = c.recordKey;
        c.ports.append(p);
    }
    return c;
}

// The station is stamped day 2 and its meter, site and CTs day 1. All three CTs are filled in
// whatever the form; whether they become rows of their own is left to the save.
MeterStation station(const QString& id, int form)
{
    MeterStation s;
    s.recordKey = DatabaseHandle::generateRecordKey();
    s.meterStationId = id;
    s.insertedBy = QStringLiteral("u");
    s.insertedDateTime = day(2);
    s.site = site(id + QStringLiteral(" site"));
    s.meter = meter(id + QStringLiteral(" meter"), 1);
    s.meter.meterForm = form;
    // Takes the first service of the form's preset, so the form has to be one whose preset lists
    // at least one: first() must not be called on an empty list.
    s.stationService = getMeterFormPreset(static_cast<quint8>(form)).services.first().name;
    for (int phase = 0; phase < 3; ++phase)
        s.ct[phase] = ct(id + QStringLiteral(" ct") + QString::number(phase));
    return s;
}

} // namespace

// Qt Test finds the private slots by name: initTestCase runs once, init and cleanup run around
// each test function and, where there is a _data function, around each of its rows.
class TestInventory : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(databases.prepare());
    }
    void init()
    {
        path = databases.nextCopy();
        // A failure here ends init before a handle is made, and Qt Test then skips the test
        // function.
        QVERIFY(!path.isEmpty());
        db.reset(new DatabaseHandle(path));
    }
    // Runs after a failed test too, so the handle on the old copy is gone before init takes the
    // next one.
    void cleanup() { db.reset(); }

    void meterRevisions()
    {
        // Two revisions of modificationNum 0, then a newer one of 1 that is dirty.
        Meter a = meter(QStringLiteral("it's_%"), 1);
        // The three revisions share a serial with a quote and both LIKE wildcards. The other meter
        // differs from it by one character and must stay out of the counts below.
        Meter b = meter(a.meterSerial, 2);
        Meter c = meter(a.meterSerial, 3);
        c.modificationNum = 1;
        c.dirty = true;
        Meter other = meter(QStringLiteral("itXs_%"), 1);
        for (const Meter& m : {a, b, c, other})
            QCOMPARE(db->saveMeter(m).errorCode, 0);

        // With false the key names exactly one row, even a dirty one. With true it leads to the
        // latest row of the same serial and modificationNum: a gives b, while c is alone under
        // number 1 and dirty, so nothing comes back.
        QCOMPARE(db->getMeter(c.recordKey, false).recordKey, c.recordKey);
        QCOMPARE(db->getMeter(a.recordKey, true).recordKey, b.recordKey);
        QCOMPARE(db->getMeter(c.recordKey, true).recordKey, qint64(0));
        // The latest revision by serial is c. It is dirty, so the meter counts as gone; the read
        // does not fall back to the clean b. The list of revisions still holds all three, with c
        // first.
        QCOMPARE(db->getMeter(a.meterSerial).recordKey, qint64(0));
        QCOMPARE(db->getMeter(other.meterSerial).recordKey, other.recordKey);
        QCOMPARE(db->getAllRevisionsOfMeter(a.meterSerial).size(), 3);
        QCOMPARE(db->getAllRevisionsOfMeter(a.meterSerial).first().recordKey, c.recordKey);
        QCOMPARE(db->getAllMeterSerials(), QStringList{other.meterSerial});
        QCOMPARE(db->getRecordKeysOfLatestMeters(), QVector<long long int>{other.recordKey});
    }

    // Both revisions carry the same stamp, so the key decides and the smaller one is the latest,
    // here 100 although it is saved second.
    void latestEqualTimesSmallerKey()
    {
        Meter big = meter(QStringLiteral("M"), 1, 900);
        Meter small = meter(QStringLiteral("M"), 1, 100);
        QCOMPARE(db->saveMeters({big, small}).errorCode, 0);
        QCOMPARE(db->getMeter(QStringLiteral("M")).recordKey, qint64(100));
    }

    // Rows saved in one millisecond, keys not in the order of saving or of
    // the identities: the listings order them by key after the stamp.
    void sharedStampsInKeyOrder_data()
    {
        QTest::addColumn<QString>("listing");
        QTest::addColumn<QVector<qint64>>("keys");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("listed");
        // Saved as a=30, b=10, c=20. In ascending key order the names read b, c, a, which is
        // neither the order of saving nor that of the names.
        const QVector<qint64> keys{30, 10, 20};
        const QStringList items{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        const QStringList oneItem{QStringLiteral("M"), QStringLiteral("M"), QStringLiteral("M")};
        QTest::newRow("waveform names, oldest first") << "waveforms" << keys << items << QStringList{"b", "c", "a"};
        QTest::newRow("latest meters, oldest first") << "latest meters" << keys << items
                                                     << QStringList{"10", "20", "30"};
        QTest::newRow("revisions of a meter, newest first") << "revisions" << keys << oneItem
                                                            << QStringList{"30", "20", "10"};
        QTest::newRow("revisions of meters, newest first") << "revisions of serials" << keys << oneItem
                                                           << QStringList{"30", "20", "10"};
        // On a tie the latest revision is the one with the smallest key, 10, while the
        // newest-first lists of the same rows begin with 30. The head of such a list is therefore
        // not the latest revision when stamps are equal.
        QTest::newRow("latest under a key's modification number") << "latest of key" << keys << oneItem
                                                                  << QStringList{"10"};
    }
    void sharedStampsInKeyOrder()
    {
        QFETCH(QString, listing);
        QFETCH(QVector<qint64>, keys);
        QFETCH(QStringList, ids);
        QFETCH(QStringList, listed);
        for (int i = 0; i < keys.size(); ++i) {
            if (listing == QLatin1String("waveforms")) {
                SynthWaveform wave;
                wave.recordKey = keys[i];
                wave.waveformName = ids[i];
                wave.waveformDataType = SynthWaveform::Harmonic;
                wave.waveformChannelType = SynthWaveform::Current;
                wave.waveformHarmonics[1] = Complex(100.0, 0.0);
                wave.insertedBy = QStringLiteral("u");
                wave.insertedDateTime = day(1);
                QCOMPARE(db->saveSynthWaveform(wave).errorCode, 0);
            } else {
                QCOMPARE(db->saveMeter(meter(ids[i], 1, keys[i])).errorCode, 0);
            }
        }
        // Names and keys are both gathered as strings, so one comparison at the end serves all
        // five listings.
        QStringList got;
        const auto addKeys = [&got](const QVector<Meter>& meters) {
            for (const Meter& m : meters)
                got.append(QString::number(m.recordKey));
        };
        if (listing == QLatin1String("waveforms")) {
            got = db->getAllSynthWaveformNames();
        } else if (listing == QLatin1String("latest meters")) {
            for (long long int key : db->getRecordKeysOfLatestMeters())
                got.append(QString::number(key));
        } else if (listing == QLatin1String("revisions")) {
            addKeys(db->getAllRevisionsOfMeter(ids.first()));
        } else if (listing == QLatin1String("revisions of serials")) {
            // value() gives an empty list for a serial missing from the hash, so a missing entry
            // shows up as a failed comparison.
            addKeys(db->getAllRevisionsOfMeters({ids.first()}).value(ids.first()));
        } else {
            // Asked with key 30, the first saved, and expected to answer with 10: the key only
            // picks the serial and the modification number.
            got.append(QString::number(db->getMeter(keys.first(), true).recordKey));
        }
        QCOMPARE(got, listed);
    }

    // The reads of many serials give what the reads of one serial give:
    // a dirty latest revision, equal times, quotes, more serials than one
    // statement takes, and a serial without rows.
    void metersOfManySerials()
    {
        Meter a = meter(QStringLiteral("it's_%"), 1);
        Meter c = meter(a.meterSerial, 3);
        c.dirty = true;
        QVector<Meter> meters{a, meter(a.meterSerial, 2), c, meter(QStringLiteral("M"), 1, 900),
                              meter(QStringLiteral("M"), 1, 100)};
        // Serial Si gets day 1 + i % 5, so day 5 at the latest. The day 6 revisions added next are
        // then the newest for every seventh serial: S7 has day 3 and day 6.
        for (int i = 0; i < 600; ++i)
            meters.append(meter(QStringLiteral("S%1").arg(i), 1 + i % 5));
        for (int i = 0; i < 600; i += 7)
            meters.append(meter(QStringLiteral("S%1").arg(i), 6));
        QCOMPARE(db->saveMeters(meters).errorCode, 0);
        QStringList serials{QStringLiteral("none"), a.meterSerial, QStringLiteral("M")};
        // Asked in descending order, unlike the order of saving.
        for (int i = 599; i >= 0; --i)
            serials.append(QStringLiteral("S%1").arg(i));

        const QHash<QString, Meter> current = db->getMeters(serials);
        const QHash<QString, QVector<Meter>> revisions = db->getAllRevisionsOfMeters(serials);
        // 603 serials are asked. "none" has no rows and is missing from both hashes; the serial
        // with the dirty latest revision is missing only from the current meters. That leaves 601
        // current meters and 602 lists of revisions.
        QCOMPARE(current.size(), 601);
        QCOMPARE(revisions.size(), 602);
        for (const QString& serial : qAsConst(serials)) {
            // For a serial missing from the hash, value() gives a default Meter, which has to
            // equal the empty answer of the single read.
            QCOMPARE(current.value(serial), db->getMeter(serial));
            // Keys are compared as ordered lists, so the batch read must return the revisions in
            // the same order as the single read, not just the same set.
            QVector<qint64> many;
            for (const Meter& m : revisions.value(serial))
                many.append(m.recordKey);
            QVector<qint64> one;
            for (const Meter& m : db->getAllRevisionsOfMeter(serial))
                one.append(m.recordKey);
            QCOMPARE(many, one);
        }
        QCOMPARE(current.value(QStringLiteral("M")).recordKey, qint64(100));
        QVERIFY(!current.contains(a.meterSerial));

        // Of the serials asked, what the whole list holds.
        const QStringList all = db->getAllMeterSerials();
        QSet<QString> expected(all.begin(), all.end());
        expected.intersect(QSet<QString>(serials.begin(), serials.end()));
        QCOMPARE(expected.size(), 601);
        QCOMPARE(db->storedIdentities(QStringLiteral("Meter"), QStringLiteral("meterSerial"), serials), expected);
        // An empty list of serials asks for nothing and gets nothing; it does not mean all
        // serials.
        QVERIFY(db->storedIdentities(QStringLiteral("Meter"), QStringLiteral("meterSerial"), {}).isEmpty());
    }

    // Shows that the two lookups treat superseded rows differently: findMeter may return an older
    // revision that holds the value, while getMeterFieldList looks at the latest revision of each
    // serial.
    void findMeterByColumn()
    {
        Meter a1 = meter(QStringLiteral("A"), 1);
        a1.meterUtilitySerial = QStringLiteral("U1");
        Meter a2 = meter(QStringLiteral("A"), 2);
        a2.meterUtilitySerial = QStringLiteral("U2");
        Meter b = meter(QStringLiteral("B"), 0 + 1);
        // Moved to 2019 so that b is older than a1. Both hold U1, and findMeter picks the newer
        // row, a1, even though a2 has superseded it.
        b.insertedDateTime = utc(QStringLiteral("2019-01-01 00:00:00.000"));
        b.meterUtilitySerial = QStringLiteral("U1");
        QCOMPARE(db->saveMeters({a1, a2, b}).errorCode, 0);
        QCOMPARE(db->findMeter(QStringLiteral("meterUtilitySerial"), QStringLiteral("U1")).recordKey, a1.recordKey);
        // Serial A is stored, so the empty answers come from the column name alone: it has to
        // match exactly, case included, and text that is not a column name finds nothing.
        QCOMPARE(db->findMeter(QStringLiteral("MeterSerial"), QStringLiteral("A")).recordKey, qint64(0));
        QCOMPARE(db->findMeter(QStringLiteral("meterSerial) OR (1"), QStringLiteral("A")).recordKey, qint64(0));
        QCOMPARE(db->getMeterFieldList(QStringLiteral("meterUtilitySerial"), {}),
                 (QStringList{QStringLiteral("U1"), QStringLiteral("U2")}));
        // Only B remains, because the latest revision of A holds U2.
        QCOMPARE(db->getMeterFieldList(QStringLiteral("meterSerial"),
                                       {{QStringLiteral("meterUtilitySerial"), QStringLiteral("U1")}}),
                 QStringList{QStringLiteral("B")});
        // An unknown column in the filter gives an empty list; the condition is not dropped to
        // return every value.
        QCOMPARE(db->getMeterFieldList(QStringLiteral("meterForm"), {{QStringLiteral("nope"), QStringLiteral("1")}}),
                 QStringList());
    }

    void siteNamesLikeAreLiteral()
    {
        for (const QString& name : {QStringLiteral("a_b"), QStringLiteral("axb"), QStringLiteral("50%"),
                                    QStringLiteral("500"), QStringLiteral("o'k\\")}) {
            Site s = site(name);
            // The site is inserted with the generated statement itself, without a charger or
            // station around it.
            QCOMPARE(db->querySqlite3(SqlBatch{DatabaseHandle::genInsertQuery(s)}, nullptr).errorCode, 0);
        }
        // Each search text would match more names if it were read as a LIKE pattern: "_" and "%"
        // would both find all five. As plain characters each finds one, and a null text finds all.
        QCOMPARE(db->getAllSiteNamesLike(QStringLiteral("_")), QStringList{QStringLiteral("a_b")});
        QCOMPARE(db->getAllSiteNamesLike(QStringLiteral("%")), QStringList{QStringLiteral("50%")});
        QCOMPARE(db->getAllSiteNamesLike(QStringLiteral("'k\\")), QStringList{QStringLiteral("o'k\\")});
        QCOMPARE(db->getAllSiteNamesLike(QString()).size(), 5);
        QCOMPARE(db->getSite(QStringLiteral("o'k\\")).siteName, QStringLiteral("o'k\\"));
    }

    void ctRatiosSortedAndNeverDoubled()
    {
        const Ct c = ct(QStringLiteral("C'1"));
        QCOMPARE(db->saveCt(c).errorCode, 0);
        QCOMPARE(db->saveCt(c).errorCode, 0);
        // The second save reports success but adds nothing, so there are three ratio rows and not
        // six.
        QCOMPARE(db->getNumTableRecords(QStringLiteral("CtRatio")), 3);
        const Ct read = db->getCt(c.ctSerial);
        QCOMPARE(read.recordKey, c.recordKey);
        QCOMPARE(read.ctRatios.size(), 3);
        // The ratios went in as 2, 0, 1 and come back as 0, 1, 2.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(read.ctRatios[i].ctRatioIndex, i);
        QCOMPARE(db->getAllCtSerials(), QStringList{c.ctSerial});

        // A row without ratios reads as nothing.
        QCOMPARE(db->querySqlite3(QStringLiteral("DELETE FROM CtRatio"), nullptr).errorCode, 0);
        QCOMPARE(db->getCt(c.recordKey, false).recordKey, qint64(0));
        // Saving again does not give the stored parent new ratio rows.
        QCOMPARE(db->saveCt(c).errorCode, 0);
        QCOMPARE(db->getNumTableRecords(QStringLiteral("CtRatio")), 0);
    }

    // Batch saves first compare the records with what is stored. Known rows are passed over, a key
    // already stored with different content refuses the batch, and a batch with nothing left to
    // write gets a code of its own.
    void batchSavesWithExistenceCheck()
    {
        const Meter stored = meter(QStringLiteral("S1"), 1);
        QCOMPARE(db->saveMeter(stored).errorCode, 0);
        Meter noSerial = meter(QString(), 1);
        const Meter fresh = meter(QStringLiteral("S2"), 1);
        // One meter is already stored and the other has no serial, so nothing is left to save.
        // With a new meter added the same two are passed over without an error, and the table ends
        // with two rows.
        QCOMPARE(db->saveMeters({stored, noSerial}).errorCode, 1111);
        QCOMPARE(db->saveMeters({stored, noSerial}).errorString, QStringLiteral("No new Meters to save"));
        QCOMPARE(db->saveMeters({stored, noSerial, fresh}).errorCode, 0);
        QCOMPARE(db->getNumTableRecords(QStringLiteral("Meter")), 2);

        const Ct first = ct(QStringLiteral("C1"));
        const Ct storedCt = ct(QStringLiteral("C2"));
        QCOMPARE(db->saveCt(storedCt).errorCode, 0);
        Ct conflicting = storedCt;
        conflicting.ctModel = QStringLiteral("other");
        // The valid new CT stands before the conflicting one, and it must not be stored either:
        // the batch goes in as a whole or not at all.
        const ErrorCodeString r = db->saveCt(QVector<Ct>{first, conflicting});
        QCOMPARE(r.errorCode, 3);
        QCOMPARE(r.errorString, QStringLiteral("CT Serial C2 : Ct with the same recordKey exists"));
        QCOMPARE(db->getCt(first.recordKey, false).recordKey, qint64(0));

        // Ratios in another order than the stored (ascending) one differ.
        QCOMPARE(db->saveCt(QVector<Ct>{storedCt}).errorCode, 3);
        // What was read back has its ratios in stored order, so it equals the row and counts as
        // nothing new. The original, with order 2, 0, 1 under the same key, is a conflict here,
        // although the save of a single CT accepts the same record twice.
        Ct sorted = db->getCt(storedCt.recordKey, false);
        QCOMPARE(db->saveCt(QVector<Ct>{sorted}).errorCode, 1111);

        Ct invalid = ct(QStringLiteral("C3"));
        invalid.ctRatios.clear();
        // A CT without ratios fails validation and stops the batch, again with the valid one
        // before it left unsaved.
        const ErrorCodeString bad = db->saveCt(QVector<Ct>{first, invalid});
        QCOMPARE(bad.errorCode, 3);
        QVERIFY(bad.errorString.startsWith(QStringLiteral("CT Serial C3 : Invalid Ct entry - ")));
        QCOMPARE(db->getCt(first.recordKey, false).recordKey, qint64(0));
    }

    void chargerPortsAndSite()
    {
        const EvseCharger c = charger(QStringLiteral("E_1"));
        QCOMPARE(db->saveEvseCharger(c).errorCode, 0);
        // Unlike the batch saves of meters and CTs, a batch holding only a stored charger reports
        // success. The count of ports shows that nothing was added twice.
        QCOMPARE(db->saveEvseCharger(QVector<EvseCharger>{c}).errorCode, 0);
        QCOMPARE(db->getNumTableRecords(QStringLiteral("EvsePort")), 3);
        const EvseCharger read = db->getEvseCharger(QStringLiteral("E_1"));
        QCOMPARE(read.recordKey, c.recordKey);
        QCOMPARE(read.site.siteName, QStringLiteral("charger site"));
        QCOMPARE(read.ports.size(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(read.ports[i].portName, QStringLiteral("P%1").arg(i));
        QCOMPARE(db->getAllEvseChargerSerials(), QStringList{QStringLiteral("E_1")});
        QCOMPARE(db->getAllRevisionsOfEvseCharger(QStringLiteral("E_1")).size(), 1);
        // Read as a LIKE pattern, "E%1" would match E_1. The serial is compared literally, so
        // there are no revisions.
        QCOMPARE(db->getAllRevisionsOfEvseCharger(QStringLiteral("E%1")).size(), 0);
        QCOMPARE(db->getRecordKeysOfLatestEvseChargers(), QVector<long long int>{c.recordKey});
        QCOMPARE(db->saveEvseCharger(QVector<EvseCharger>()).errorCode, 1111);

        QCOMPARE(db->querySqlite3(QStringLiteral("DELETE FROM EvsePort"), nullptr).errorCode, 0);
        // A charger whose ports are gone reads as empty, as a CT without ratios does.
        QCOMPARE(db->getEvseCharger(c.recordKey, false).recordKey, qint64(0));
    }

    void meterStationParts()
    {
        MeterStation transformerRated = station(QStringLiteral("MS'1"), 9);
        QCOMPARE(transformerRated.validate(true).errorCode, 0);
        QCOMPARE(db->saveMeterStation(transformerRated).errorCode, 0);
        QCOMPARE(db->saveMeterStation(transformerRated).errorCode, 0);
        QCOMPARE(db->getNumTableRecords(QStringLiteral("Ct")), 3);
        // Three CTs with three ratios each, stored once although the station was saved twice.
        QCOMPARE(db->getNumTableRecords(QStringLiteral("CtRatio")), 9);
        const MeterStation read = db->getMeterStation(QStringLiteral("MS'1"), false);
        QCOMPARE(read.recordKey, transformerRated.recordKey);
        QCOMPARE(read.meter.meterSerial, transformerRated.meter.meterSerial);
        QCOMPARE(read.site.siteName, transformerRated.site.siteName);
        QCOMPARE(read.ct[1].ctRatios.size(), 3);
        QVERIFY(db->isMeterUsedAtAnyMeterStation(transformerRated.meter.meterSerial));
        QVERIFY(db->isCtUsedAtAnyMeterStation(QStringLiteral("MS'1 ct2")));
        QVERIFY(!db->isCtUsedAtAnyMeterStation(QStringLiteral("MS'1 ct%")));
        QCOMPARE(db->getMeterStationIdByMeterSerial(transformerRated.meter.meterSerial), QStringLiteral("MS'1"));
        QCOMPARE(db->getAllRevisionsOfMeterStation(QStringLiteral("MS'1")).size(), 1);

        MeterStation selfContained = station(QStringLiteral("MS2"), 2);
        QCOMPARE(selfContained.validate(true).errorCode, 0);
        QCOMPARE(db->saveMeterStation(selfContained).errorCode, 0);
        // The form 2 station adds no CT rows, so the count stays at the three of the form 9
        // station. Its read still gives the serial of the CT, without a row in Ct to take it from.
        QCOMPARE(db->getNumTableRecords(QStringLiteral("Ct")), 3);
        const MeterStation second = db->getMeterStation(selfContained.recordKey, false);
        QCOMPARE(second.recordKey, selfContained.recordKey);
        QCOMPARE(second.ct[0].ctSerial, QStringLiteral("MS2 ct0"));
        QVERIFY(second.ct[0].ctModel.isEmpty());
        QCOMPARE(db->getAllMeterStationIds(), (QStringList{QStringLiteral("MS'1"), QStringLiteral("MS2")}));

        // The newest revision dirty: gone unless asked for with dirty ones.
        MeterStation deleted = selfContained;
        // A new key and a later day make the copy a further revision of MS2 instead of the same
        // row again. Its meter, site and CTs keep their keys.
        deleted.recordKey = DatabaseHandle::generateRecordKey();
        deleted.insertedDateTime = day(3);
        deleted.dirty = true;
        QCOMPARE(db->saveMeterStation(deleted).errorCode, 0);
        QCOMPARE(db->getMeterStation(QStringLiteral("MS2"), false).recordKey, qint64(0));
        QCOMPARE(db->getMeterStation(QStringLiteral("MS2"), true).recordKey, deleted.recordKey);
        // Use of a meter follows the latest revision of the station. Once that is dirty the meter
        // counts as free, even though the older clean revision still names it.
        QVERIFY(!db->isMeterUsedAtAnyMeterStation(selfContained.meter.meterSerial));
        QCOMPARE(db->getAllMeterSerialsThatBelongsToAStation(), QStringList{transformerRated.meter.meterSerial});
        QCOMPARE(db->getMeterSerialsAtStations({QStringLiteral("none"), selfContained.meter.meterSerial,
                                                transformerRated.meter.meterSerial}),
                 QSet<QString>{transformerRated.meter.meterSerial});
        QCOMPARE(db->storedIdentities(QStringLiteral("MeterStation"), QStringLiteral("meterStationId"),
                                      {QStringLiteral("MS2"), QStringLiteral("MS'1"), QStringLiteral("MS%")}),
                 QSet<QString>{QStringLiteral("MS'1")});

        // A CT key naming no row empties the read.
        QCOMPARE(db->querySqlite3(SqlStatement(QStringLiteral("DELETE FROM Ct WHERE recordKey = ?"),
                                               {transformerRated.ct[1].recordKey}),
                                  nullptr)
                     .errorCode,
                 0);
        // Only the second of the three CTs was deleted, yet the whole station reads as empty and
        // leaves the list of revisions too. This step comes last because MS'1 can no longer be
        // read afterwards.
        QCOMPARE(db->getMeterStation(transformerRated.recordKey, false).recordKey, qint64(0));
        QCOMPARE(db->getAllRevisionsOfMeterStation(QStringLiteral("MS'1")).size(), 0);
    }

    void coordinateSearch()
    {
        const SqlStatement q = DatabaseHandle::genCoordinateQuery(QStringLiteral("MeterStation"),
                                                                  QStringLiteral("meterStationId"), 0.0, 10.0, 110.574);
        // At latitude 0 a distance of 110.574 spans one degree of latitude each way, from -1 to 1.
        // In longitude it spans about 0.9933 degrees, so the lower edge around 10 is near 9.0067.
        // The tolerance allows for that rounded figure.
        QCOMPARE(q.params.size(), 6);
        QCOMPARE(q.params[0].toDouble(), -1.0);
        QCOMPARE(q.params[1].toDouble(), 1.0);
        QVERIFY(qAbs(q.params[2].toDouble() - (10.0 - 0.99330)) < 1e-4);

        // Seen from latitude 45.0, near is 0.1 degrees off, about 11 in the unit of the distance,
        // and far is 1.5 degrees off, about 166. A search distance of 50 separates them.
        MeterStation near = station(QStringLiteral("near"), 2);
        near.site.siteLatitude = 45.1;
        near.site.siteLongitude = -73.5;
        MeterStation far = station(QStringLiteral("far"), 2);
        far.site.siteLatitude = 46.5;
        far.site.siteLongitude = -73.5;
        QCOMPARE(db->saveMeterStation(QVector<MeterStation>{near, far}).errorCode, 0);
        QCOMPARE(db->getAllMeterStationIdsByCoordinates(45.0, -73.5, 50.0), QStringList{QStringLiteral("near")});
        QCOMPARE(db->querySqlite3(QStringLiteral("UPDATE Site SET dirty = 1"), nullptr).errorCode, 0);
        // The stations themselves are still clean; a dirty site is enough to take them out of the
        // search.
        QCOMPARE(db->getAllMeterStationIdsByCoordinates(45.0, -73.5, 50.0), QStringList());
    }

    void valueListsAndTextSearches()
    {
        Meter a = meter(QStringLiteral("A"), 1);
        a.meterManufacturer = QStringLiteral("Acme_1");
        a.meterFunctionalityCode = QStringLiteral("F1");
        Meter aNewer = meter(QStringLiteral("A"), 2);
        aNewer.meterManufacturer = QStringLiteral("Newer");
        Meter b = meter(QStringLiteral("B"), 1);
        b.meterManufacturer = QStringLiteral("ACMEX1");
        Meter c = meter(QStringLiteral("C"), 1);
        c.meterManufacturer = QStringLiteral("o'acme_1");
        QCOMPARE(db->saveMeters({a, aNewer, b, c}).errorCode, 0);
        // F1 stands only in the superseded revision of A and is still listed, so this list covers
        // every revision. The manufacturer search below covers the latest ones only.
        QCOMPARE(db->getAllUniqueMeterFunctionalityCodes(), (QStringList{QString(), QStringLiteral("F1")}));
        // "Acme_1" is superseded by "Newer", and "ACMEX1" would match only if the underscore were
        // a wildcard. That leaves one name.
        QStringList found = db->searchMeterManufacturers(QStringLiteral("acme_"));
        QCOMPARE(found, QStringList{QStringLiteral("o'acme_1")});
        found = db->searchMeterManufacturers(QString());
        // Sorted because the order of the names is not what is checked here.
        found.sort();
        QCOMPARE(found, (QStringList{QStringLiteral("ACMEX1"), QStringLiteral("Newer"), QStringLiteral("o'acme_1")}));
        QCOMPARE(db->searchMeterManufacturers(QStringLiteral("'")), QStringList{QStringLiteral("o'acme_1")});
        QVERIFY(db->searchTestReason(QStringLiteral("no such reason")).isEmpty());
    }

    // The manufacturers of the latest revisions, walked in their lookup
    // index, are those the grouping of every meter's revisions gives (read
    // where the index is not there): superseded, dirty and tied revisions,
    // NULL and empty names, wildcards and quotes in the text, empty dates
    // and dates that are no number.
    void manufacturersOfTheLatestRevisions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("names");
        QTest::newRow("every name") << QString() << 7;
        // Acme of serial B, ACMEX1 and o'acme_1: the search ignores case and finds the text
        // anywhere in the name.
        QTest::newRow("a piece of several") << "acme" << 3;
        QTest::newRow("a wildcard as itself") << "acme_" << 1;
        // Serials Q and Q2 both carry o'acme_1, so a name shared by several meters is listed once.
        QTest::newRow("a quote") << "'" << 1;
        QTest::newRow("a percent sign") << "%" << 0;
        QTest::newRow("a name only superseded revisions hold") << "Gone" << 0;
        QTest::newRow("the name of a dirty latest revision") << "Dirty" << 0;
        QTest::newRow("a tie, the smaller key") << "Tie" << 1;
        QTest::newRow("no name") << "zz" << 0;
        QTest::newRow("an empty latest date") << "Empty date" << 0;
        QTest::newRow("a latest date that is no number") << "Odd date" << 0;
        // The text fits both "Undated Co" and "Dated Co". The revision with the empty date is the
        // older one, so only "Dated Co" counts.
        QTest::newRow("an older revision without a date") << "ated Co" << 1;
    }

    void manufacturersOfTheLatestRevisions()
    {
        QFETCH(QString, text);
        QFETCH(int, names);
        const auto made = [](const QString& serial, int d, const QString& manufacturer, bool dirty = false) {
            Meter m = meter(serial, d);
            m.meterManufacturer = manufacturer;
            m.dirty = dirty;
            return m;
        };
        Meter tieSmall = made(QStringLiteral("T"), 4, QStringLiteral("Tie small"));
        Meter tieBig = made(QStringLiteral("T"), 4, QStringLiteral("Tie big"));
        // Generated keys are not assumed to rise, so they are swapped where needed to give "Tie
        // small" the smaller key. The other one stands first in the batch, so the order of saving
        // cannot explain the result.
        if (tieBig.recordKey < tieSmall.recordKey)
            std::swap(tieSmall.recordKey, tieBig.recordKey);
        const QVector<Meter> meters{
            made(QStringLiteral("A"), 1, QStringLiteral("Acme")), made(QStringLiteral("A"), 2, QStringLiteral("Zeta")),
            made(QStringLiteral("B"), 3, QStringLiteral("Acme")), made(QStringLiteral("C"), 1, QStringLiteral("Gone")),
            made(QStringLiteral("C"), 5, QStringLiteral("Zeta")), made(QStringLiteral("D"), 1, QStringLiteral("Kept")),
            made(QStringLiteral("D"), 2, QStringLiteral("Dirty Co"), true), tieBig, tieSmall,
            made(QStringLiteral("N"), 1, QStringLiteral("Null before")), made(QStringLiteral("N"), 2, QStringLiteral("x")),
            made(QStringLiteral("E"), 1, QString()), made(QStringLiteral("W"), 1, QStringLiteral("ACMEX1")),
            made(QStringLiteral("Q"), 1, QStringLiteral("o'acme_1")), made(QStringLiteral("Q2"), 1, QStringLiteral("o'acme_1")),
            made(QStringLiteral("ED"), 1, QStringLiteral("Empty date Co")), made(QStringLiteral("OD"), 1, QStringLiteral("Older Co")),
            made(QStringLiteral("OD"), 2, QStringLiteral("Odd date Co")), made(QStringLiteral("UD"), 1, QStringLiteral("Undated Co")),
            made(QStringLiteral("UD"), 2, QStringLiteral("Dated Co")),
        };
        QCOMPARE(db->saveMeters(meters).errorCode, 0);
        // Each update finds its row by a name or serial used for just that purpose: 'x' marks the
        // revision of N that becomes NULL, while its older "Null before" stays as a superseded
        // name.
        QCOMPARE(db->querySqlite3(QStringLiteral("UPDATE Meter SET meterManufacturer = NULL WHERE meterSerial = 'N' "
                                                 "AND meterManufacturer = 'x'; UPDATE Meter SET meterManufacturer = '' "
                                                 "WHERE meterSerial = 'E'; UPDATE Meter SET insertedDateTime = '' WHERE "
                                                 "meterManufacturer IN ('Empty date Co', 'Undated Co'); UPDATE Meter SET "
                                                 "insertedDateTime = 'n/a' WHERE meterManufacturer = 'Odd date Co'"),
                                  nullptr)
                     .errorCode,
                 0);
        QCOMPARE(db->createLocalIndexes().errorCode, 0);
        KeyValueArray index;
        QCOMPARE(db->querySqlite3(QStringLiteral("SELECT name FROM sqlite_master WHERE name = "
                                                 "'kelm_idx_Meter_meterManufacturer'"),
                                  &index)
                     .errorCode,
                 0);
        // The index has to be there for the first search; without it both searches would take the
        // same way and their agreement would prove nothing.
        QCOMPARE(index.size(), 1);
        const QStringList walked = db->searchMeterManufacturers(text);
        // With the index gone, the same call has to work out the names by grouping, on unchanged
        // rows.
        QCOMPARE(db->querySqlite3(QStringLiteral("DROP INDEX kelm_idx_Meter_meterManufacturer"), nullptr).errorCode, 0);
        QStringList grouped = db->searchMeterManufacturers(text);
        // Only the second list is sorted. The comparison therefore also requires the walk along
        // the index to give the names in ascending order and without repeats.
        grouped.sort();
        QCOMPARE(walked, grouped);
        QCOMPARE(walked.size(), names);
    }

private:
    // Members are destroyed in reverse order, so a handle still open goes before the copies that
    // hold its file.
    TemplateDatabaseCopies databases;
    QString path;
    std::unique_ptr<DatabaseHandle> db;
};

// The class has Q_OBJECT and is declared in a source file, so its moc output must be included
// after it.
KELM_TEST_GUILESS_MAIN(TestInventory)
#include "tst_inventory.moc"
