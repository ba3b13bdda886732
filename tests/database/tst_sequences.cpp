/*
 * Checks how sequences, their tests and the waveforms behind them are stored and looked up, on a
 * new database file for each test. initDatabase fills in the built-in rows, which have negative
 * keys, and the tests add their own records with generated keys beside them. Lookups by name go to
 * the latest revision and find nothing when that one is dirty, while lookups by key still reach
 * the older rows. The time zone is set once before any database is made, because the expected
 * times of the built-in rows depend on it.
 */
#include "database/DatabaseHandle.h"
#include "records/Sequence.h"
#include "records/SynthWaveform.h"
#include "records/TestSetup.h"
#include "records/WfgSetup.h"
#include "support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>

namespace {

// Values for insertedBy, insertedDateTime and dirty, in that order, to be pasted into raw INSERT
// statements whose column lists end with these three.
const QString kRev = QStringLiteral("'u', '2024-01-01 00:00:00.000', 0");

// fromString yields a local time. setTimeSpec relabels the same clock reading as UTC, where a
// conversion would shift it by five hours in the zone set for these tests: "2024-01-01
// 00:00:00.000" stays midnight.
QDateTime utc(const QString& text)
{
    QDateTime t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    t.setTimeSpec(Qt::UTC);
    return t;
}

// A valid drive-only Vorel sequence.
Sequence driveSequence(const QString& name, const QString& time, const QString& service = QStringLiteral("Universal"))
{
    Sequence s;
    s.recordKey = DatabaseHandle::generateRecordKey();
    s.sequenceName = name;
    s.deviceType = Sequence::VorelSeriesParallel;
    s.service = service;
    s.tolerance = 0.5;
    s.insertedDateTime = utc(time);
    // The first pass makes "FL" with index 1, the second "LL" with index 0. So setups[0] here is
    // the test that comes back as the second one after a read.
    for (int i = 0; i < 2; ++i) {
        TestSetup t;
        t.recordKey = DatabaseHandle::generateRecordKey();
        t.sequenceKey = s.recordKey;
        t.testIndex = 1 - i; // stored out of order
        t.testType = TestSetup::MeterDrive;
        t.wfgSetupName = i == 0 ? QStringLiteral("FL") : QStringLiteral("LL");
        t.mtTag = t.getDefaultTag();
        t.mtTargetSeconds = 10;
        s.setups.append(t);
    }
    return s;
}

// The load names in the order read, with the EVSE test name standing in where a test has no load
// name.
QStringList names(const QVector<TestSetup>& tests)
{
    QStringList out;
    for (const TestSetup& t : tests)
        out.append(t.wfgSetupName.isEmpty() ? t.evseSimTestName : t.wfgSetupName);
    return out;
}

} // namespace

class TestSequences : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The built-in rows hold local midnight of 1 January 1970.
        qputenv("TZ", "EST5");
        // "EST5" is five hours behind UTC with no daylight saving, so local midnight is 05:00 UTC,
        // the time expected below. tzset makes the C library take up the changed variable, and
        // this has to happen before init() creates the first database.
        tzset();
    }

    void init()
    {
        // The directory is shared by all the tests, so the counter gives each one its own file:
        // s1.db, s2.db and so on.
        static int n = 0;
        path = dir.filePath(QStringLiteral("s%1.db").arg(++n));
        db.reset(new DatabaseHandle(path));
        QCOMPARE(db->initDatabase(), ErrorCodeString());
    }
    // Runs after a failed test too, so the handle is gone before the next one is opened.
    void cleanup() { db.reset(); }

    void builtInsOfTheTemplate()
    {
        KeyValueArray rows;
        // Equal minimum and maximum mean that all 18 rows carry one time, and a list of distinct
        // authors without a comma means one author.
        db->querySqlite3(QStringLiteral("SELECT count(*) AS n, min(insertedDateTime) AS t0, max(insertedDateTime) AS t1,"
                                        " group_concat(DISTINCT insertedBy) AS who FROM Sequence"),
                         &rows);
        QCOMPARE(rows.first().value("n"), QStringLiteral("18"));
        QCOMPARE(rows.first().value("t0"), QStringLiteral("1970-01-01 05:00:00.000"));
        QCOMPARE(rows.first().value("t1"), QStringLiteral("1970-01-01 05:00:00.000"));
        QCOMPARE(rows.first().value("who"), QStringLiteral("Orvane"));
        QCOMPARE(db->getNumTableRecords(QStringLiteral("TestSetup")), 61);
        // The filter value is passed as text. The keys are expected in ascending order, so the
        // test with key -10 comes last.
        QCOMPARE(db->getAllKeys(QStringLiteral("TestSetup"), QStringLiteral("sequenceKey"), QStringLiteral("-1")),
                 (QVector<qint64>{-12, -11, -10}));

        // The tests do not follow the order of the name: CL is second in the name, but its
        // accuracy test is at index 2, after the scan and the ratio test.
        const Sequence cat = db->getSequence(-5);
        QCOMPARE(cat.sequenceName, QStringLiteral("DEFAULT SEQ SS, CL, RwB, FL, LL, PF"));
        QVector<int> types;
        for (const TestSetup& t : cat.setups)
            types.append(t.testType);
        QCOMPARE(types, (QVector<int>{TestSetup::SiteScanSimple, TestSetup::CtRatioAndBurden, TestSetup::MeterAccuracy,
                                      TestSetup::MeterAccuracy, TestSetup::MeterAccuracy, TestSetup::MeterAccuracy}));
        QCOMPARE(cat.setups.at(2).mtTag, QStringLiteral("CL ACC"));
        QCOMPARE(cat.setups.at(2).mtTargetPulses, 3);
        QCOMPARE(cat.setups.at(3).mtWeight, 3.0);
        QCOMPARE(names(db->getSequence(-15).setups), (QStringList{"LL", "FL"}));
        QCOMPARE(names(db->getSequence(-17).setups), (QStringList{"ADV", "LL", "FL"}));
        // Index 1 is the "LL" entry of the list above. The target current is stored with its sign.
        QCOMPARE(db->getSequence(-17).setups.at(1).evseSimTargetCurrent, -60.0);
        QCOMPARE(db->getSequence(-12).setups.at(2).mtTargetPulses, 1); // PF of set B
        QCOMPARE(db->getSequence(-2).setups.at(1).mtTag, QStringLiteral("LL DRIVE"));
    }

    void templateHoldsTheBuiltIns()
    {
        // A copy of the template that initDatabase is not run on, so the counts come from the
        // template itself and not from a rebuild.
        const QString copy = dir.filePath(QStringLiteral("template-copy.db"));
        QVERIFY(QFile::copy(DatabaseHandle::templateDatabasePath(), copy));
        // QFile::copy carries the permissions over, so a read-only template would give a read-only
        // copy.
        QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        DatabaseHandle t(copy, true);
        QCOMPARE(t.getSchemaVersion(), DatabaseHandle::CURRENT_SCHEMA_VERSION);
        KeyValueArray rows;
        t.querySqlite3(QStringLiteral("SELECT (SELECT count(*) FROM Sequence) AS s, (SELECT count(*) FROM TestSetup) AS t,"
                                      " (SELECT group_concat(DISTINCT insertedDateTime) FROM TestSetup) AS time,"
                                      " (SELECT group_concat(DISTINCT insertedBy) FROM Sequence) AS who"),
                       &rows);
        // The whole row is compared as text, so a second time or author among the rows would show
        // up as a longer list.
        QCOMPARE(rows.first(), (KeyValues{{"s", "18"}, {"t", "61"}, {"time", "1970-01-01 05:00:00.000"},
                                          {"who", "Orvane"}}));
    }

    void rebuildIsIdempotentAndUserRevisionsWin()
    {
        KeyValueArray before;
        // Taken before any user record exists, so these are the built-in tests alone.
        db->querySqlite3(QStringLiteral("SELECT * FROM TestSetup ORDER BY recordKey"), &before);

        // A user's revision of a built-in sequence: same name and device type, but new keys for it
        // and its tests. The time is cleared, since the copy would otherwise keep the 1970 stamp
        // and tie with the built-in row.
        Sequence mine = db->getSequence(-1);
        mine.recordKey = DatabaseHandle::generateRecordKey();
        mine.insertedDateTime = QDateTime();
        mine.tolerance = 1.0;
        for (TestSetup& t : mine.setups) {
            t.recordKey = DatabaseHandle::generateRecordKey();
            t.sequenceKey = mine.recordKey;
            t.insertedDateTime = QDateTime();
        }
        QCOMPARE(db->saveSequence(mine), ErrorCodeString());
        // Rows that look like a built-in sequence of the past: negative keys that are not in the
        // present set. The single arg() fills both places marked %1.
        db->querySqlite3(QStringLiteral("INSERT INTO Sequence(recordKey, sequenceName, deviceType, service, insertedBy,"
                                        " insertedDateTime, dirty) VALUES(-14, 'old', 'W7180', 'AC', %1);"
                                        "INSERT INTO TestSetup(recordKey, sequenceKey, testType, insertedBy,"
                                        " insertedDateTime, dirty) VALUES(-140, -14, 'EvseSimulation', %1);")
                             .arg(kRev),
                         nullptr);

        // The first call has the stale rows to remove, the second finds nothing left to change.
        // Both must end in the same state.
        QCOMPARE(db->initDatabase(), ErrorCodeString());
        QCOMPARE(db->initDatabase(), ErrorCodeString());
        KeyValueArray after;
        // The key filter leaves out the user's tests, whose generated keys are not negative. The
        // stale test -140 would pass the filter, so equality with the earlier rows also proves
        // that it was removed.
        db->querySqlite3(QStringLiteral("SELECT * FROM TestSetup WHERE recordKey < 0 ORDER BY recordKey"), &after);
        QCOMPARE(after, before);
        QCOMPARE(db->getSequence(-14).recordKey, qint64(0));
        QCOMPARE(db->getSequence(QStringLiteral("DEFAULT SEQ FL, LL, PF ACCURACY - SP"), Sequence::VorelSeriesParallel)
                     .recordKey,
                 mine.recordKey);
        // A lookup by key is not diverted to the user's newer revision, and the built-in row keeps
        // its 0.5 beside the user's 1.0.
        QCOMPARE(db->getSequence(-1).tolerance, 0.5);
    }

    void namesKeysAndRevisions()
    {
        const Sequence a1 = driveSequence(QStringLiteral("A"), QStringLiteral("2024-01-01 00:00:00.000"));
        // A later revision of "A" under another service. It decides where the name is listed, so
        // "A" must disappear from the "Universal" names although its January revision was stored
        // there.
        Sequence a2 = driveSequence(QStringLiteral("A"), QStringLiteral("2024-02-01 00:00:00.000"),
                                    QStringLiteral("SP 3-Wire, Residential"));
        // The apostrophe would end a quoted SQL string early if the name were pasted in unescaped.
        Sequence b = driveSequence(QStringLiteral("B'x"), QStringLiteral("2024-01-05 00:00:00.000"));
        Sequence gone = driveSequence(QStringLiteral("C"), QStringLiteral("2024-01-01 00:00:00.000"));
        // The deletion of "C": a dirty revision with its own key, a later time and no tests. It
        // hides the name, but the row it retires stays readable by key.
        Sequence goneMark = gone;
        goneMark.recordKey = DatabaseHandle::generateRecordKey();
        goneMark.dirty = true;
        goneMark.insertedDateTime = utc(QStringLiteral("2024-03-01 00:00:00.000"));
        goneMark.setups.clear();
        QCOMPARE(db->saveSequence(QVector<Sequence>{a1, a2, b, gone, goneMark}), ErrorCodeString());
        // The same name under another device type is another sequence.
        Sequence other = b;
        // New keys throughout, for the tests as well: a stored key that comes back with different
        // content is refused, as reusedKeyIsAnError shows.
        other.recordKey = DatabaseHandle::generateRecordKey();
        other.deviceType = Sequence::VorelThreePhase;
        for (TestSetup& t : other.setups) {
            t.recordKey = DatabaseHandle::generateRecordKey();
            t.sequenceKey = other.recordKey;
        }
        QCOMPARE(db->saveSequence(other), ErrorCodeString());

        QStringList sp = db->getAllSequenceNames(Sequence::VorelSeriesParallel);
        QVERIFY(sp.contains("A") && sp.contains("B'x") && !sp.contains("C"));
        QVERIFY(!db->getAllSequenceNames(QStringLiteral("Universal"), Sequence::VorelSeriesParallel).contains("A"));
        QVERIFY(db->getAllSequenceNames(QStringLiteral("SP 3-Wire, Residential"), Sequence::VorelSeriesParallel)
                    .contains("A"));
        QVERIFY(db->getAllSequenceNamesByPassComp(QStringLiteral("Universal"), Sequence::VorelSeriesParallel)
                    .contains("B'x"));
        QVERIFY(!db->getAllSequenceNamesByPassComp(QStringLiteral("Universal"), Sequence::VorelSeriesParallel)
                     .contains(QStringLiteral("DEFAULT SEQ FL, LL, PF ACCURACY - SP")));
        QVERIFY(db->getAllSequenceNamesByPassComp(QStringLiteral("Universal"), Sequence::W7180).isEmpty());

        QCOMPARE(db->getSequence(QStringLiteral("A"), Sequence::VorelSeriesParallel).recordKey, a2.recordKey);
        QCOMPARE(db->getSequence(QStringLiteral("C"), Sequence::VorelSeriesParallel).recordKey, qint64(0));
        QCOMPARE(db->getSequence(gone.recordKey).recordKey, gone.recordKey);
        QCOMPARE(db->getSequence(QStringLiteral("B'x"), Sequence::VorelThreePhase).recordKey, other.recordKey);
        const QVector<qint64> keys = db->getRecordKeysOfLatestSequences(Sequence::VorelSeriesParallel);
        QVERIFY(keys.contains(a2.recordKey) && !keys.contains(a1.recordKey) && !keys.contains(gone.recordKey));
        // "A" of February is later than "B'x" of 5 January. The mark of "C" from March would stand
        // after both, so this also shows that marks are not listed.
        QCOMPARE(keys.last(), a2.recordKey); // oldest first

        const Sequence read = db->getSequence(b.recordKey);
        QCOMPARE(read.setups.size(), 2);
        // driveSequence stored this test second but gave it index 0, so the read goes by testIndex
        // and not by the order of saving.
        QCOMPARE(read.setups.first().testIndex, 0);
        QCOMPARE(read.setups.first().wfgSetupName, QStringLiteral("LL"));
        // Saving the same object again writes nothing and succeeds.
        QCOMPARE(db->saveSequence(b), ErrorCodeString());
        QCOMPARE(db->getAllKeys(QStringLiteral("TestSetup"), QStringLiteral("sequenceKey"),
                                QString::number(b.recordKey))
                     .size(),
                 2);
        // The expected warning has to be announced before the call that logs it, and the test
        // fails if it does not come. An empty list is an error here, not a save of nothing.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("1111: Empty SQL string")));
        QCOMPARE(db->saveSequence(QVector<Sequence>()).errorCode, 1111);
    }

    void reusedKeyIsAnError()
    {
        Sequence a = driveSequence(QStringLiteral("A"), QStringLiteral("2024-01-01 00:00:00.000"));
        QCOMPARE(db->saveSequence(a), ErrorCodeString());
        Sequence clash = driveSequence(QStringLiteral("Other"), QStringLiteral("2024-01-02 00:00:00.000"));
        clash.recordKey = a.recordKey;
        // The tests point to the stored sequence but keep their own fresh keys, so the clash is in
        // the Sequence row alone. If they were written in spite of it, "A" would have four tests
        // instead of two.
        for (TestSetup& t : clash.setups)
            t.sequenceKey = a.recordKey;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("1019")));
        QCOMPARE(db->saveSequence(clash).errorCode, 1019);
        QCOMPARE(db->getSequence(a.recordKey).sequenceName, QStringLiteral("A"));
        QCOMPARE(db->getAllKeys(QStringLiteral("TestSetup"), QStringLiteral("sequenceKey"),
                                QString::number(a.recordKey))
                     .size(),
                 2);
    }

    void advancedSetupsAndWaveforms()
    {
        SynthWaveform wave;
        wave.recordKey = DatabaseHandle::generateRecordKey();
        wave.waveformName = QStringLiteral("my current");
        wave.waveformDataType = SynthWaveform::Harmonic;
        wave.waveformChannelType = SynthWaveform::Current;
        wave.waveformHarmonics[1] = Complex(100.0, 0.0);
        wave.waveformHarmonics[3] = Complex(20.0, 10.0);
        QCOMPARE(db->saveSynthWaveform(wave), ErrorCodeString());
        QCOMPARE(db->getAllSynthWaveformNames(), QStringList{"my current"});
        QCOMPARE(db->getSynthWaveform(QStringLiteral("my current")).recordKey, wave.recordKey);
        QCOMPARE(db->getSynthWaveform(wave.recordKey, true).recordKey, wave.recordKey);

        // Only the Ia channel gets a named waveform. The setup refers to it by name, so the
        // waveform is saved first.
        WfgSetup setup;
        setup.recordKey = DatabaseHandle::generateRecordKey();
        setup.rmsVa = 120;
        setup.rmsIa = 2.5;
        setup.waveformIa = wave;
        Sequence s = driveSequence(QStringLiteral("adv"), QStringLiteral("2024-01-01 00:00:00.000"));
        s.deviceType = Sequence::VorelThreePhase;
        s.service = QStringLiteral("4-Wire, Wye");
        // setups[0] has testIndex 1, which is why it is found at position 1 after the read.
        s.setups[0].wfgSetupName = QStringLiteral("ADV");
        s.setups[0].wfgSetup = setup;
        QCOMPARE(db->saveSequence(s), ErrorCodeString());
        // One key for two tests: the plain "LL" test stores no WfgSetup row.
        QCOMPARE(db->getAllKeys(QStringLiteral("WfgSetup")), QVector<qint64>{setup.recordKey});
        // A name on a silent channel is ignored.
        QCOMPARE(db->querySqlite3(QStringLiteral("UPDATE WfgSetup SET rmsIb = 0, waveformIb = 'does not exist'"), nullptr)
                     .errorCode,
                 0);
        // If the name on the silent channel were looked up, it would not be found and the test
        // list would come back empty, as it does for the deleted waveform below.
        Sequence read = db->getSequence(s.recordKey);
        QCOMPARE(read.setups.size(), 2);
        const TestSetup& adv = read.setups.at(1);
        QCOMPARE(adv.wfgSetup.recordKey, setup.recordKey);
        QCOMPARE(adv.wfgSetup.waveformIa.waveformChannelType, SynthWaveform::Current);
        QCOMPARE(adv.wfgSetup.waveformIb.waveformName, QString());

        // A deleted waveform empties the whole test list of the sequence.
        SynthWaveform mark = wave;
        mark.recordKey = DatabaseHandle::generateRecordKey();
        mark.dirty = true;
        // Sixty seconds ahead, so the mark is the latest revision even though the waveform was
        // saved just a moment ago.
        mark.insertedDateTime = QDateTime::currentDateTimeUtc().addSecs(60);
        QCOMPARE(db->saveSynthWaveform(mark), ErrorCodeString());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Failed to find in data SynthWaveform")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Found bad MeterTestSetup")));
        read = db->getSequence(s.recordKey);
        QCOMPARE(read.recordKey, s.recordKey);
        // The "LL" test does not use the waveform, yet it is dropped too. The sequence record
        // itself is still returned with its key.
        QVERIFY(read.setups.isEmpty());
        // With true, a waveform whose name has since been deleted is not found. With false, the
        // row is returned whatever came after it.
        QCOMPARE(db->getSynthWaveform(wave.recordKey, true).recordKey, qint64(0));
        QCOMPARE(db->getSynthWaveform(wave.recordKey, false).recordKey, wave.recordKey);
    }

private:
    // Members are destroyed in reverse order, so the handle closes before the directory deletes
    // its files.
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<DatabaseHandle> db;
};

KELM_TEST_GUILESS_MAIN(TestSequences)
#include "tst_sequences.moc"
