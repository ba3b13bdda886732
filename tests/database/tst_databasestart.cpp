#include "database/DatabaseHandle.h"
#include "database/DatabaseStart.h"
#include "core/OwnFolder.h"
#include "database/search/LocalSearch.h"
#include "support/IntegrityCheck.h"
#include "support/KilledWriter.h"
#include "support/TestMain.h"
#include "support/sync/SyncFixtures.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Kind = DatabaseStart::Kind;

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::NotAJournal: return QStringLiteral("not a journal");
    case Kind::JournalSetAside: return QStringLiteral("journal set aside");
    case Kind::JournalsFailed: return QStringLiteral("journals failed");
    case Kind::SuperJournalRemoved: return QStringLiteral("super-journal removed");
    case Kind::SchemaFound: return QStringLiteral("schema");
    case Kind::Checked: return QStringLiteral("checked");
    case Kind::ReadFailed: return QStringLiteral("read failed");
    case Kind::SearchFile: return QStringLiteral("search file");
    case Kind::Archived: return QStringLiteral("archived");
    case Kind::ArchiveFailed: return QStringLiteral("archive failed");
    case Kind::SetAside: return QStringLiteral("set aside");
    case Kind::SetAsideFailed: return QStringLiteral("set aside failed");
    case Kind::Initialised: return QStringLiteral("initialised");
    case Kind::NoIndexes: return QStringLiteral("no indexes");
    }
    return QString();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

int count(const QString& path, const char* sql)
{
    QString error;
    const QStringList rows = DatabaseContent::rows(path, sql, &error);
    return error.isEmpty() && rows.size() == 1 ? rows.first().toInt() : -1;
}

// A data folder with kelm.db and Archives.
struct DataFolder
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("kelm.db"));
    const QString archives = dir.filePath(QStringLiteral("Archives"));
    DataFolder() { OwnFolder::make(archives); }
    QStringList archived() const { return QDir(archives).entryList(QDir::Files | QDir::System | QDir::Hidden); }
};

// kelm.db of the current schema with 20 meters and 3000 markers (pages
// enough that a killed writer spills into the file), a copy of it as
// `older`, then 10 meters more.
bool makeDatabase(const QString& path, const QString& older)
{
    DatabaseHandle db(path);
    bool made = db.initDatabase().isOk()
                && db.querySqlite3(QStringLiteral("CREATE TABLE Marker (x INTEGER); WITH RECURSIVE n(i) AS (SELECT 1 "
                                                  "UNION ALL SELECT i + 1 FROM n WHERE i < 3000) INSERT INTO Marker "
                                                  "SELECT i FROM n;"),
                                   nullptr)
                       .isOk();
    for (int i = 0; made && i < 20; ++i)
        made = db.saveMeter(SyncFixtures::meter(QStringLiteral("KEPT-%1").arg(i), i)).isOk();
    db.close();
    made = made && QFile::copy(path, older);
    for (int i = 0; made && i < 10; ++i)
        made = db.saveMeter(SyncFixtures::meter(QStringLiteral("LATER-%1").arg(i), 30 + i)).isOk();
    return made;
}

} // namespace

class TestDatabaseStart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { LocalSearch::registerSearch(); }

    // kelm.db as killed writers and damage leave it. Each row ends with the
    // steps the start took, what Archives holds (the names' beginnings),
    // the meters kelm.db holds (-1: the start stopped, and the file and
    // its journal are as they were), and the killed transaction never in it.
    void start_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("archived");
        QTest::addColumn<int>("meters");
        QTest::newRow("its own hot journal")
            << "own" << QStringList{"search file", "checked", "schema", "initialised"} << QStringList() << 30;
        QTest::newRow("its own hot journal, page 1 unchanged")
            << "own, in place" << QStringList{"search file", "checked", "schema", "initialised"} << QStringList() << 30;
        QTest::newRow("a journal beside a missing kelm.db")
            << "missing" << QStringList{"search file", "journal set aside", "initialised"}
            << QStringList{"orphanJournal-"} << 0;
        QTest::newRow("a journal beside an empty kelm.db")
            << "empty"
            << QStringList{"search file", "journal set aside", "schema", "archived", "initialised", "set aside",
                           "initialised"}
            << QStringList{"archiveDb-", "orphanJournal-", "unknownDb-"} << 0;
        QTest::newRow("a -wal beside a missing kelm.db")
            << "wal" << QStringList{"search file", "journal set aside", "initialised"} << QStringList{"orphanWal-"}
            << 0;
        QTest::newRow("a journal beside an older copy of kelm.db")
            << "older copy" << QStringList{"search file", "journal set aside", "schema", "initialised"}
            << QStringList{"foreignJournal-"} << 20;
        // Damage: SQLite's header with a page size that is no power of two;
        // the Meter table's root page of a kind SQLite has none of, which
        // the lookup indexes read.
        QTest::newRow("a header page SQLite refuses")
            << "refused header" << QStringList{"search file", "read failed"} << QStringList() << -1;
        QTest::newRow("a damaged page")
            << "damaged page" << QStringList{"search file", "schema", "initialised", "read failed"} << QStringList()
            << -1;
        QTest::newRow("no SQLite database")
            << "junk"
            << QStringList{"search file", "schema", "archived", "initialised", "set aside", "initialised"}
            << QStringList{"archiveDb-", "unknownDb-"} << 0;
    }

    void start()
    {
        QFETCH(QString, fixture);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, archived);
        QFETCH(int, meters);
        DataFolder folder;
        const QString path = folder.db;
        const QString older = folder.dir.filePath(QStringLiteral("older.db"));
        const bool wal = fixture == QLatin1String("wal");
        const QString journal = path + (wal ? QStringLiteral("-wal") : QStringLiteral("-journal"));
        if (fixture == QLatin1String("junk")) {
            QVERIFY(writeFile(path, QByteArray(4096, 'j')));
        } else {
            QVERIFY(makeDatabase(path, older));
        }
        if (fixture.startsWith(QLatin1String("own")) || fixture == QLatin1String("missing") || wal
            || fixture == QLatin1String("empty") || fixture == QLatin1String("older copy")) {
            QVERIFY(KilledWriter::run(path,
                                      fixture == QLatin1String("own, in place")
                                          ? QStringLiteral("UPDATE Marker SET x = -x")
                                          : QStringLiteral("UPDATE Meter SET meterSerial = meterSerial || 'X';"
                                                           "INSERT INTO Marker SELECT x + 100000 FROM Marker"),
                                      wal));
            QVERIFY(wal ? QFileInfo(journal).size() > 0 : KilledWriter::hotLooking(journal));
        }
        if (fixture == QLatin1String("missing") || wal)
            QVERIFY(QFile::remove(path));
        if (fixture == QLatin1String("empty"))
            QVERIFY(QFile::resize(path, 0));
        if (fixture == QLatin1String("older copy")) {
            QVERIFY(QFile::remove(path));
            QVERIFY(QFile::rename(older, path));
        }
        int damagedAt = -1;
        if (fixture == QLatin1String("refused header") || fixture == QLatin1String("damaged page")) {
            QByteArray bytes = readFile(path);
            if (fixture == QLatin1String("refused header")) {
                bytes[16] = 0x03;
                bytes[17] = 0x00;
            } else {
                const int root = count(path, "SELECT rootpage FROM sqlite_master WHERE name = 'Meter'");
                QVERIFY(root > 1);
                damagedAt = (root - 1) * ((uchar(bytes.at(16)) << 8) | uchar(bytes.at(17)));
                bytes[damagedAt] = 0x07;
            }
            QVERIFY(writeFile(path, bytes));
        }
        const QByteArray before = readFile(path);
        const QByteArray journalBefore = readFile(journal);

        QVector<DatabaseStart::Step> found;
        {
            DatabaseHandle db(path);
            found = DatabaseStart::run(db, folder.archives);
        }
        QStringList kinds;
        for (const DatabaseStart::Step& step : qAsConst(found))
            kinds << kindName(step.kind);
        QCOMPARE(kinds, steps);

        QStringList names = folder.archived();
        names.sort();
        QCOMPARE(names.size(), archived.size());
        for (int i = 0; i < names.size(); ++i)
            QVERIFY2(names.at(i).startsWith(archived.at(i)), qPrintable(names.join(QLatin1Char(' '))));
        for (const DatabaseStart::Step& step : qAsConst(found)) {
            if (!step.to.isEmpty())
                QVERIFY2(QFileInfo(step.to).isFile() && QFileInfo(step.to).path() == folder.archives,
                         qPrintable(step.to));
            // A journal set aside is the one found, byte for byte.
            if (step.kind == Kind::JournalSetAside) {
                QCOMPARE(step.path, journal);
                QCOMPARE(readFile(step.to), journalBefore);
                QCOMPARE(step.why, fixture == QLatin1String("older copy") ? ForeignJournals::Why::OtherFile
                                                                          : ForeignJournals::Why::NoDatabase);
            }
            if (step.kind == Kind::SetAside)
                QCOMPARE(step.sqliteHeader, fixture != QLatin1String("junk"));
            if (step.kind == Kind::Archived)
                QCOMPARE(step.plainCopy, fixture == QLatin1String("junk"));
        }
        if (fixture == QLatin1String("junk"))
            for (const DatabaseStart::Step& step : qAsConst(found))
                if (step.kind == Kind::SetAside || step.kind == Kind::Archived)
                    QCOMPARE(readFile(step.to), before);

        if (meters < 0) {
            // The built-in sequences are written before the meters are
            // read: the damage stays as it was found.
            if (damagedAt >= 0)
                QCOMPARE(readFile(path).at(damagedAt), '\x07');
            else
                QCOMPARE(readFile(path), before);
            QCOMPARE(readFile(journal), journalBefore);
            return;
        }
        QCOMPARE(IntegrityCheck::of(path), QStringLiteral("ok"));
        QCOMPARE(count(path, "SELECT count(*) FROM Meter"), meters);
        QCOMPARE(count(path, "SELECT count(*) FROM Meter WHERE meterSerial LIKE '%X'"), 0);
        QCOMPARE(count(path, "SELECT count(*) FROM Marker WHERE x > 0"), meters > 0 ? 3000 : -1);
        QCOMPARE(count(path, "SELECT count(*) FROM Marker"), meters > 0 ? 3000 : -1);
    }
};

KELM_TEST_GUILESS_MAIN(TestDatabaseStart)
#include "tst_databasestart.moc"
