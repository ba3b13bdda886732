#include "database/DatabaseHandle.h"
#include "records/DbText.h"
#include "records/Sequence.h"
#include "support/TemplateDatabaseCopies.h"
#include "support/TestMain.h"

#include <QtTest>

namespace {

const QDateTime t0 = QDateTime(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC);

SynthWaveform harmonic(const QString& name, qint64 key, const QDateTime& at)
{
    SynthWaveform w;
    w.recordKey = key;
    w.insertedBy = QStringLiteral("ann");
    w.insertedDateTime = at;
    w.waveformName = name;
    w.waveformDataType = SynthWaveform::Harmonic;
    w.waveformChannelType = SynthWaveform::Current;
    w.waveformHarmonics[1] = Complex(100.0, 0.0);
    w.waveformHarmonics[3] = Complex(20.0, 30.0);
    return w;
}

// One sequence revision with one test whose waveform set-up names `ib` on Ib.
bool seedSequence(DatabaseHandle& db, qint64 key, const QString& name, Sequence::SEQUENCE_DEVICE_TYPE type,
                  int minutes, bool dirty, const QString& ib)
{
    const QString at = toDbText(t0.addSecs(60 * minutes));
    const SqlBatch batch{
        SqlStatement(QStringLiteral("INSERT INTO Sequence (recordKey, sequenceName, deviceType, service, insertedBy, "
                                    "insertedDateTime, dirty) VALUES (?, ?, ?, 'Universal', 'ann', ?, ?)"),
                     {key, name, sequenceDeviceTypeToDbText(type), at, dirty ? 1 : 0}),
        SqlStatement(QStringLiteral("INSERT INTO WfgSetup (recordKey, rmsIb, waveformIb, insertedBy, insertedDateTime, "
                                    "dirty) VALUES (?, 2.5, ?, 'ann', ?, 0)"),
                     {key + 1, ib, at}),
        SqlStatement(QStringLiteral("INSERT INTO TestSetup (recordKey, sequenceKey, testIndex, testType, wfgSetupName, "
                                    "wfgSetupKey, insertedBy, insertedDateTime, dirty) "
                                    "VALUES (?, ?, 0, 'MeterAccuracy', 'ADV', ?, 'ann', ?, 0)"),
                     {key + 2, key, key + 1, at})};
    return db.querySqlite3(batch, nullptr).errorCode == 0;
}

struct Row
{
    QDateTime at;
    bool dirty = false;
};

// The rows of a name, newest first.
QVector<Row> rowsOf(DatabaseHandle& db, const QString& name)
{
    KeyValueArray rows;
    db.querySqlite3(SqlStatement(QStringLiteral("SELECT insertedDateTime, dirty FROM SynthWaveform WHERE waveformName = "
                                                "? ORDER BY insertedDateTime DESC"),
                                 {name}),
                    &rows);
    QVector<Row> out;
    for (const KeyValues& r : rows) {
        Row row;
        fromDbText(r.value(QStringLiteral("insertedDateTime")), row.at);
        row.dirty = r.value(QStringLiteral("dirty")).toInt() != 0;
        out.append(row);
    }
    return out;
}

} // namespace

class TestWaveformLibraryDb : public QObject
{
    Q_OBJECT

    TemplateDatabaseCopies copies;

private slots:
    void initTestCase() { QVERIFY(copies.prepare()); }

    // Which sequences hold a waveform in use.
    void inUse_data()
    {
        QTest::addColumn<QString>("waveform");
        QTest::addColumn<bool>("used");
        // Against the sequences that inUse() seeds.
        QTest::newRow("named on Ib") << "W1" << true;
        QTest::newRow("ABC is not ABCD") << "ABC" << false;
        QTest::newRow("a quote in the name") << "Wave'1" << true;
        QTest::newRow("case counts") << "w1" << false;
        QTest::newRow("newest revision dirty") << "Gone" << false;
        QTest::newRow("older revision only") << "Old" << false;
        QTest::newRow("same name, other type dirty") << "Shared" << true;
        QTest::newRow("built-in default") << "Builtin" << false;
    }

    void inUse()
    {
        QFETCH(QString, waveform);
        QFETCH(bool, used);
        DatabaseHandle db(copies.nextCopy());
        using S = Sequence;
        QVERIFY(seedSequence(db, 100, "A", S::VorelThreePhase, 1, false, "W1"));
        QVERIFY(seedSequence(db, 110, "B", S::Quibex, 1, false, "ABCD"));
        QVERIFY(seedSequence(db, 120, "C", S::VorelSeriesParallel, 1, false, "Wave'1"));
        // D: its newest revision is a deletion.
        QVERIFY(seedSequence(db, 130, "D", S::VorelThreePhase, 1, false, "Gone"));
        QVERIFY(seedSequence(db, 140, "D", S::VorelThreePhase, 2, true, "Gone"));
        // E: the newest revision names another waveform.
        QVERIFY(seedSequence(db, 150, "E", S::VorelThreePhase, 1, false, "Old"));
        QVERIFY(seedSequence(db, 160, "E", S::VorelThreePhase, 2, false, "New"));
        // F: deleted as a Quibex sequence later than the current Vorel F.
        QVERIFY(seedSequence(db, 170, "F", S::VorelThreePhase, 1, false, "Shared"));
        QVERIFY(seedSequence(db, 180, "F", S::Quibex, 2, true, "Shared"));
        QVERIFY(seedSequence(db, -190, "G", S::VorelThreePhase, 1, false, "Builtin"));

        bool inUse = !used;
        QCOMPARE(db.isSynthWaveformUsedInAnySequence(waveform, &inUse).errorCode, 0);
        QCOMPARE(inUse, used);
    }

    // Each update leaves its revision current and newer than its mark, also
    // when the updates come within one millisecond.
    void quickUpdatesStayOrdered()
    {
        DatabaseHandle db(copies.nextCopy());
        // Stored "in the future": the stamps must still go past it.
        SynthWaveform current = harmonic("W", 1, QDateTime::currentDateTimeUtc().addSecs(3600));
        QCOMPARE(db.saveSynthWaveform(current).errorCode, 0);
        for (int i = 0; i < 20; ++i) {
            SynthWaveform next = current;
            next.recordKey = DatabaseHandle::generateRecordKey();
            next.waveformHarmonics[3] = Complex(21.0 + i, 30.0);
            QCOMPARE(db.updateSynthWaveform(current, next).errorCode, 0);
            const QVector<Row> rows = rowsOf(db, "W");
            QCOMPARE(rows.size(), 1 + 2 * (i + 1));
            QVERIFY(!rows.at(0).dirty);
            QVERIFY(rows.at(1).dirty);
            QVERIFY2(rows.at(0).at > rows.at(1).at, qPrintable(QString::number(i)));
            QVERIFY(rows.at(1).at > current.insertedDateTime);
            QCOMPARE(rows.at(0).at, next.insertedDateTime);
            const SynthWaveform stored = db.getSynthWaveform("W");
            QCOMPARE(stored.recordKey, next.recordKey);
            QCOMPARE(stored.waveformHarmonics[3].real, 21.0 + i);
            current = next;
        }
    }

    // A rename: the old name is hidden, the new one current, even when the
    // new name was deleted once with a later stamp.
    void renameHidesTheOldName()
    {
        DatabaseHandle db(copies.nextCopy());
        const SynthWaveform a = harmonic("A", 1, t0);
        SynthWaveform deletedB = harmonic("B", 2, QDateTime::currentDateTimeUtc().addSecs(600));
        deletedB.dirty = true;
        QCOMPARE(db.saveSynthWaveform(a).errorCode, 0);
        QCOMPARE(db.saveSynthWaveform(deletedB).errorCode, 0);
        SynthWaveform b = a;
        b.recordKey = 3;
        b.waveformName = "B";
        QCOMPARE(db.updateSynthWaveform(a, b).errorCode, 0);
        QVERIFY(db.getSynthWaveform("A").waveformName.isEmpty());
        QCOMPARE(db.getSynthWaveform("B").recordKey, qint64(3));
        QCOMPARE(db.getAllSynthWaveformNames(), QStringList{"B"});
    }

    // A refused revision or a failing write stores nothing.
    void failedUpdateStoresNothing()
    {
        DatabaseHandle db(copies.nextCopy());
        const SynthWaveform a = harmonic("A", 1, t0);
        QCOMPARE(db.saveSynthWaveform(a).errorCode, 0);

        SynthWaveform invalid = a;
        invalid.recordKey = 2;
        invalid.waveformData = QVector<double>(512, 1.0); // samples on a Harmonic record
        QVERIFY(db.updateSynthWaveform(a, invalid).errorCode != 0);
        QCOMPARE(rowsOf(db, "A").size(), 1);

        QCOMPARE(db.querySqlite3(QStringLiteral("CREATE TRIGGER noMarks BEFORE INSERT ON SynthWaveform "
                                                "WHEN NEW.dirty = 1 BEGIN SELECT RAISE(ABORT, 'no marks'); END;"),
                                 nullptr)
                     .errorCode,
                 0);
        SynthWaveform next = a;
        next.recordKey = 3;
        next.waveformName = "A2";
        QVERIFY(db.updateSynthWaveform(a, next).errorCode != 0);
        QCOMPARE(rowsOf(db, "A").size(), 1);
        QCOMPARE(rowsOf(db, "A2").size(), 0);
        QCOMPARE(db.getSynthWaveform("A").recordKey, qint64(1));

        QCOMPARE(db.querySqlite3(QStringLiteral("DROP TRIGGER noMarks;"), nullptr).errorCode, 0);
        QCOMPARE(db.updateSynthWaveform(a, next).errorCode, 0);
        QCOMPARE(db.getAllSynthWaveformNames(), QStringList{"A2"});
    }
};

KELM_TEST_GUILESS_MAIN(TestWaveformLibraryDb)
#include "tst_waveformlibrarydb.moc"
