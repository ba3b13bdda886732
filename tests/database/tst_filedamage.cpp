#include "database/DatabaseHandle.h"
#include "database/FileDamage.h"
#include "database/search/LocalSearch.h"
#include "database/sqlite/BackgroundBuilder.h"
#include "database/sqlite/SqliteConnection.h"
#include "support/DamagedFiles.h"
#include "support/IntegrityCheck.h"
#include "support/TestMain.h"
#include "support/sync/SyncFixtures.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(DamagedFiles::Kind)

namespace {

using Kind = DamagedFiles::Kind;

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// What the watch of a file was told.
struct Told
{
    QMutex mutex;
    QAtomicInt times;
    ErrorCodeString last;
    FileDamage::Told callback()
    {
        return [this](const ErrorCodeString& damage) {
            QMutexLocker lock(&mutex);
            last = damage;
            times.ref();
        };
    }
};

} // namespace

class TestFileDamage : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString path;

private slots:
    void init()
    {
        path = QDir(dir.path()).filePath(QStringLiteral("kelm-%1.db").arg(QTest::currentDataTag()).replace(' ', '-'));
        QFile::remove(path);
    }

    void cleanup() { FileDamage::unwatch(this); }

    // The start's own writes (the built-in sequences, the clean-up) touch
    // no row of a damaged file: damage the clean-up would act on is
    // returned, and the file stays byte for byte; a sound file that stands
    // as the start leaves it is not written either, so it is not checked.
    void startWritesNothingOfADamagedFile_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("told");
        QTest::newRow("sound") << false << Kind::NeighbourLeaf << false;
        QTest::newRow("a Meter leaf holding its neighbour") << true << Kind::NeighbourLeaf << true;
        // Pages the quick check passes: the clean-up would delete the ten
        // results of the meters the leaf lost.
        QTest::newRow("a lost write of the Meter table's last leaf") << true << Kind::LostMeterLeaf << true;
        // Damage that nothing of the start reads.
        QTest::newRow("a zeroed leaf of the serials' index") << true << Kind::ZeroedIndexLeaf << false;
        QTest::newRow("a free-list trunk counting too many leaves") << true << Kind::FreeListCount << false;
    }

    void startWritesNothingOfADamagedFile()
    {
        QFETCH(bool, damaged);
        QFETCH(Kind, kind);
        QFETCH(bool, told);
        QVERIFY(DamagedFiles::makeSound(path, 300, kind == Kind::FreeListCount));
        if (damaged)
            QVERIFY(DamagedFiles::damage(path, kind));
        const QByteArray before = bytesOf(path);

        DatabaseHandle db(path);
        const ErrorCodeString result = db.initDatabase();
        db.close();
        QCOMPARE(DatabaseHandle::failedRead(result) == DatabaseHandle::FailedRead::Damaged, told);
        if (told)
            QVERIFY2(result.errorString.contains(QLatin1String("the check of the whole file found")),
                     qPrintable(result.toString()));
        else
            QCOMPARE(result.errorCode, 0);
        if (kind == Kind::LostMeterLeaf)
            QVERIFY2(result.errorString.contains(QLatin1String("wrong # of entries in index kelm_idx_Meter_")),
                     qPrintable(result.toString()));
        QVERIFY(bytesOf(path) == before);
    }

    // The start's indexes made on a file whose free list names pages in
    // use would write over rows: the damage is returned, and nothing is
    // made. Indexes that stand are not made again, and nothing is written.
    // A table whose other indexes count rows its leaves lost passes the
    // quick check: a new index of it is not made either.
    void newIndexesOnADamagedFreeList_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("dropped");
        QTest::newRow("an index to make") << Kind::FreeListHoldsResults << true;
        QTest::newRow("every index standing") << Kind::FreeListHoldsResults << false;
        QTest::newRow("an index to make, a lost write of the Meter table's last leaf") << Kind::LostMeterLeaf << true;
    }

    void newIndexesOnADamagedFreeList()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, dropped);
        QVERIFY(DamagedFiles::makeSound(path, 300, true));
        if (dropped)
            QVERIFY(DatabaseHandle(path).querySqlite3(QStringLiteral("DROP INDEX kelm_idx_Meter_meterSerial"), nullptr).isOk());
        QVERIFY(DamagedFiles::damage(path, kind));
        const QByteArray before = bytesOf(path);

        DatabaseHandle db(path);
        const ErrorCodeString made = db.createLocalIndexes();
        db.close();
        QCOMPARE(DatabaseHandle::failedRead(made) == DatabaseHandle::FailedRead::Damaged, dropped);
        QCOMPARE(made.errorCode == 0, !dropped);
        QVERIFY(bytesOf(path) == before);
    }

    // The built-in sequences a start finds changed are written again, and
    // what the clean-up removes goes, in the start's one transaction.
    void startMendsWhatItOwns()
    {
        QVERIFY(DamagedFiles::makeSound(path, 3, false));
        DatabaseHandle db(path);
        QVERIFY(db.querySqlite3(QStringLiteral("UPDATE TestSetup SET mtTargetPulses = 99 WHERE sequenceKey = -1; "
                                               "DELETE FROM Meter WHERE meterSerial = 'KEPT-00001'"),
                                nullptr)
                    .isOk());
        QCOMPARE(db.initDatabase().errorCode, 0);
        QCOMPARE(db.getSequence(-1).setups.first().mtTargetPulses, 5);
        QCOMPARE(db.getNumTableRecords(QStringLiteral("MeterSequenceResult")), 2);
        db.close();
        QCOMPARE(IntegrityCheck::of(path), QStringLiteral("ok"));
    }

    // Damage a save meets is checked against the file and told once; the
    // save returns the damage, and so does every later one, without the
    // file being checked again. A save's own failure is no damage.
    void savesMeetingDamage_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("a free-list trunk counting too many leaves") << true;
        QTest::newRow("a sound file, a save's own conflict") << false;
    }

    void savesMeetingDamage()
    {
        QFETCH(bool, damaged);
        QVERIFY(DamagedFiles::makeSound(path, 300, true));
        if (damaged)
            QVERIFY(DamagedFiles::damage(path, Kind::FreeListCount));
        const QByteArray before = bytesOf(path);
        Told told;
        FileDamage::watch(this, path, told.callback());

        DatabaseHandle db(path);
        for (int save = 0; save < 3; ++save) {
            ErrorCodeString result;
            if (damaged) {
                result = db.saveMeters(DamagedFiles::largeMeters(QStringLiteral("NEW%1").arg(save), 20));
                QCOMPARE(DatabaseHandle::failedRead(result), DatabaseHandle::FailedRead::Damaged);
                QVERIFY2(result.errorString.contains(QLatin1String("the check of its pages found")),
                         qPrintable(result.toString()));
            } else {
                // The stored meter under its key with other values.
                Meter other = db.getMeter(QStringLiteral("KEPT-00007"));
                other.meterNotes = QStringLiteral("other");
                result = db.saveMeter(other);
                QCOMPARE(result.errorCode, 1019);
            }
        }
        db.close();
        QCOMPARE(told.times.loadAcquire(), damaged ? 1 : 0);
        if (damaged) {
            QMutexLocker lock(&told.mutex);
            QVERIFY(told.last.errorString.contains(QLatin1String("freelist")));
        }
        QVERIFY(bytesOf(path) == before);
    }

    // A failure that may be damage, on a file whose pages pass the quick
    // check: the integrity check of the tables it names (a statement's, a
    // constraint's), or of the whole file where it names none of the
    // file's, says whether it is.
    void damageBehindAFailure_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("found"); // empty: no damage
        const QString search = QStringLiteral("Search tables: database disk image is malformed in INSERT INTO "
                                              "temp.\"kelm_ls_mi_items\" (\"item\", \"rid\") SELECT \"s\", \"r\" "
                                              "FROM (SELECT \"meterSerial\" AS \"s\", \"recordKey\" AS \"r\" FROM \"%1\"");
        QTest::newRow("a lost Meter leaf, a statement reading Meter")
            << Kind::LostMeterLeaf << 1011 << search.arg(QStringLiteral("Meter"))
            << "the check of Meter found: wrong # of entries in index kelm_idx_Meter_";
        QTest::newRow("a lost Meter leaf, a statement reading CT alone")
            << Kind::LostMeterLeaf << 1011 << search.arg(QStringLiteral("Ct")) << "";
        QTest::newRow("a lost index leaf, no table named")
            << Kind::LostSerialIndexLeaf << 1011 << "database disk image is malformed"
            << "the check of the whole file found: row ";
        QTest::newRow("a lost index leaf, a derived table's constraint")
            << Kind::LostSerialIndexLeaf << 1019 << "NOT NULL constraint failed: kelm_ls_pend.item"
            << "missing from index kelm_idx_Meter_meterSerial";
        QTest::newRow("a lost index leaf, a constraint of the user's table")
            << Kind::LostSerialIndexLeaf << 1019 << "UNIQUE constraint failed: Meter.meterSerial" << "";
        QTest::newRow("a sound file") << Kind(-1) << 1011 << search.arg(QStringLiteral("Meter")) << "";
    }

    void damageBehindAFailure()
    {
        QFETCH(Kind, kind);
        QFETCH(int, code);
        QFETCH(QString, failure);
        QFETCH(QString, found);
        QVERIFY(DamagedFiles::makeSound(path, 300, false));
        if (kind != Kind(-1))
            QVERIFY(DamagedFiles::damage(path, kind));
        SqliteConnection db;
        QVERIFY(db.open(path, true, false).isOk());
        QVERIFY(db.quickCheck().isOk());
        const ErrorCodeString damage = FileDamage::of(ErrorCodeString(code, failure), db);
        QCOMPARE(damage.errorCode, found.isEmpty() ? 0 : 1011);
        QVERIFY2(damage.errorString.contains(found), qPrintable(damage.toString()));
    }

    // An index lacking ten meters' rows passes the quick check, and the
    // reads through it meet nothing; the delete of one of those meters
    // does: it is told as damage, once, and writes nothing.
    void deleteMeetsAnIndexLackingItsRow()
    {
        QVERIFY(DamagedFiles::makeSound(path, 300, false));
        QVERIFY(DamagedFiles::damage(path, Kind::LostSerialIndexLeaf));
        const QByteArray before = bytesOf(path);
        const qint64 key = DatabaseContent::rows(path,
                                                 "SELECT recordKey FROM Meter NOT INDEXED WHERE meterSerial = 'LOST-0'",
                                                 nullptr)
                               .value(0)
                               .toLongLong();
        QVERIFY(key != 0);
        Told told;
        FileDamage::watch(this, path, told.callback());

        DatabaseHandle db(path);
        const ErrorCodeString result = db.deleteMeter(key);
        db.close();
        QCOMPARE(DatabaseHandle::failedRead(result), DatabaseHandle::FailedRead::Damaged);
        QVERIFY2(result.errorString.contains(QLatin1String("missing from index kelm_idx_Meter_meterSerial")),
                 qPrintable(result.toString()));
        QCOMPARE(told.times.loadAcquire(), 1);
        QVERIFY(bytesOf(path) == before);
    }

    // The making of the search tables on a file whose index gives NULL
    // serials fails on a constraint of its own tables, and on one whose
    // Meter leaf lost rows its indexes hold, on a row that is not there:
    // the checks find the damage, and the making stops.
    void makingMeetsDamage_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("a zeroed leaf of the serials' index") << Kind::ZeroedIndexLeaf;
        QTest::newRow("a lost write of the Meter table's last leaf") << Kind::LostMeterLeaf;
    }

    void makingMeetsDamage()
    {
        QFETCH(Kind, kind);
        QVERIFY(DamagedFiles::makeSound(path, 300, false));
        QVERIFY(DamagedFiles::damage(path, kind));
        const QStringList rows = DamagedFiles::userRows(path);
        QVERIFY(rows.size() > 600);
        LocalSearch::useSearchFile(path);
        int times = 0;
        const ErrorCodeString damage = DamagedFiles::metByMaking(path, &times);
        QCOMPARE(times, 1);
        QCOMPARE(DatabaseHandle::failedRead(damage), DatabaseHandle::FailedRead::Damaged);
        // The making's own tables aside, every row stays.
        QCOMPARE(DamagedFiles::userRows(path), rows);
    }
};

KELM_TEST_GUILESS_MAIN(TestFileDamage)
#include "tst_filedamage.moc"
