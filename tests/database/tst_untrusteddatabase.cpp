/*
 * Builds SQLite files in a temporary folder, sound, damaged or hostile, and pins which of them
 * UntrustedDatabaseCheck accepts, with what code and text it refuses the rest, and that their
 * bytes stay the same. The later tests put the limits on a defensive DatabaseHandle and on
 * MissingRowsCopy as well. Files are prepared through a plain handle in a block of its own, so
 * that it is gone before the bytes are read or a limit is tested. The limits are set through
 * static SqliteTunables calls and outlive a test, so a scope guard puts them back even when a
 * QVERIFY or QCOMPARE returns early.
 */
#include "database/sqlite/SqliteTunables.h"
#include "database/DatabaseHandle.h"
#include "database/sqlite/DefensiveLimits.h"
#include "database/search/LocalSearch.h"
#include "database/sharedfile/MissingRowsCopy.h"
#include "database/sharedfile/UntrustedDatabaseCheck.h"
#include "support/TestMain.h"
#include "support/sync/HostileDatabase.h"
#include "support/sync/SyncFixtures.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Says how check() prepares its file: no file at all, zero bytes, 8192 bytes of 'x', or a filled
// table with part of one page overwritten. None leaves the database as the row's SQL made it.
enum class Damage { None, Missing, Empty, NotADatabase, BrokenPage };

// A file that can't be opened reads as empty bytes, so a missing file compares equal before and
// after; check() therefore tests its existence separately.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

// QTest keeps column values in a QVariant, which needs this for the enum. It must stand at global
// scope, outside the unnamed namespace, and before addColumn and QFETCH use the type.
Q_DECLARE_METATYPE(Damage)

class TestUntrustedDatabase : public QObject
{
    Q_OBJECT
private slots:
    // A code of 0 means accepted, and tables then holds the expected names in order; -1 stands for
    // some code above 1000. For a refusal, text is only a part of the message, and an empty one
    // matches whatever it says.
    void check_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("tables");

        const QString base = QStringLiteral("CREATE TABLE Meter(recordKey INTEGER PRIMARY KEY, meterSerial TEXT);"
                                            "INSERT INTO Meter VALUES(1, 'A');");
        QTest::newRow("plain tables") << base + QStringLiteral("CREATE TABLE Ct(recordKey INTEGER);")
                                      << Damage::None << 0 << QString()
                                      << QStringList{QStringLiteral("Meter"), QStringLiteral("Ct")};
        // UNIQUE makes SQLite add an automatic index, so this file has a named index and an
        // unnamed one. Neither may show up among the tables.
        QTest::newRow("indexes are ignored")
            << base + QStringLiteral("CREATE INDEX other_idx ON Meter(meterSerial);"
                                     "CREATE TABLE U(a TEXT UNIQUE);")
            << Damage::None << 0 << QString() << QStringList{QStringLiteral("Meter"), QStringLiteral("U")};
        // AUTOINCREMENT creates sqlite_sequence and ANALYZE creates sqlite_stat1. Both are real
        // tables of the schema, yet the list may hold only the two that the SQL names itself.
        QTest::newRow("sqlite_ tables are ignored")
            << base + QStringLiteral("CREATE TABLE Seq(id INTEGER PRIMARY KEY AUTOINCREMENT);"
                                     "INSERT INTO Seq DEFAULT VALUES; ANALYZE;")
            << Damage::None << 0 << QString() << QStringList{QStringLiteral("Meter"), QStringLiteral("Seq")};
        // SQLite takes a file of zero bytes as a database without tables, so this one is accepted
        // with an empty list.
        QTest::newRow("empty file") << QString() << Damage::Empty << 0 << QString() << QStringList();
        // Only the words of the schema count, not quoted names or texts.
        QTest::newRow("literal defaults and a column named check")
            << base + QStringLiteral("CREATE TABLE D(a TEXT DEFAULT 'it''s (x)', b INTEGER DEFAULT -1, "
                                     "c REAL DEFAULT 2.5e3, d BLOB DEFAULT x'00ff', e DEFAULT NULL, "
                                     "f TEXT DEFAULT CURRENT_TIMESTAMP, \"check\" TEXT DEFAULT 'CHECK(1)');"
                                     "CREATE INDEX kelm_idx_D_a ON D(a, \"check\");")
            << Damage::None << 0 << QString() << QStringList{QStringLiteral("Meter"), QStringLiteral("D")};
        // The defaults of a table hold at most 64 bytes of schema text
        // together, whatever their kind.
        QTest::newRow("defaults of 64 bytes")
            << base + QStringLiteral("CREATE TABLE D(a TEXT DEFAULT '%1');"
                                     "CREATE TABLE E(a INTEGER, b BLOB DEFAULT x'%2');"
                                     "CREATE TABLE F(a REAL DEFAULT -1.%3e10, b TEXT DEFAULT '%4');")
                          .arg(QString(62, 't'), QString(60, 'f'), QString(26, '1'), QString(30, 't'))
            << Damage::None << 0 << QString()
            << QStringList{QStringLiteral("Meter"), QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F")};
        // The quotes count: 63 letters and 2 quotes make 65 bytes, where the 62 letters of the
        // accepted row make exactly 64. A single default over the limit is reported by its column.
        QTest::newRow("text default of 65 bytes")
            << base + QStringLiteral("CREATE TABLE D(a TEXT DEFAULT '%1');").arg(QString(63, 't')) << Damage::None
            << 1023 << QStringLiteral("default of more than 64 bytes of \"D.a\"") << QStringList();
        // The prefix, two quotes and 62 digits make 65 bytes. Hex digits come in pairs, so a blob
        // literal has an odd length: 63 bytes is the longest that passes, and 64 can't be reached.
        QTest::newRow("blob default of 65 bytes")
            << base + QStringLiteral("CREATE TABLE D(a INTEGER, b BLOB DEFAULT X'%1');").arg(QString(62, 'a'))
            << Damage::None << 1023 << QStringLiteral("default of more than 64 bytes of \"D.b\"") << QStringList();
        QTest::newRow("number default of 65 bytes")
            << base + QStringLiteral("CREATE TABLE D(a REAL DEFAULT %1);").arg(QString(65, '9')) << Damage::None
            << 1023 << QStringLiteral("default of more than 64 bytes of \"D.a\"") << QStringList();
        // The literals take 32 and 33 bytes, so each passes alone and only their sum of 65 is
        // over. The message names the table, since no single column is at fault.
        QTest::newRow("defaults of 65 bytes in a table")
            << base + QStringLiteral("CREATE TABLE D(a TEXT DEFAULT '%1', b INTEGER, c TEXT DEFAULT '%2');")
                          .arg(QString(30, 't'), QString(31, 't'))
            << Damage::None << 1023 << QStringLiteral("defaults of more than 64 bytes in \"D\"") << QStringList();
        // Refused for its form, not its length: the text in parentheses is far below 64 bytes and
        // its value is constant.
        QTest::newRow("default expression")
            << base + QStringLiteral("CREATE TABLE D(a INTEGER DEFAULT (1 + 2));") << Damage::None << 1023
            << QStringLiteral("default expression of \"D.a\"") << QStringList();
        QTest::newRow("stored generated column")
            << base + QStringLiteral("CREATE TABLE G(a INTEGER, b INTEGER GENERATED ALWAYS AS (a * 2) STORED);")
            << Damage::None << 1023 << QStringLiteral("generated column \"G.b\"") << QStringList();
        // The keyword counts in lower case too, with a comment holding the same word before it.
        // The quoted column named check in an accepted row above is the counterpart.
        QTest::newRow("column check constraint")
            << base + QStringLiteral("CREATE TABLE C(a INTEGER /* CHECK */ check (a > 0));") << Damage::None << 1023
            << QStringLiteral("check constraint of \"C\"") << QStringList();

        QTest::newRow("trigger") << base + QStringLiteral("CREATE TRIGGER t AFTER INSERT ON Meter BEGIN "
                                                          "DELETE FROM Meter; END;")
                                 << Damage::None << 1023 << QStringLiteral("trigger \"t\"") << QStringList();
        QTest::newRow("view") << base + QStringLiteral("CREATE VIEW v AS SELECT * FROM Meter;") << Damage::None
                              << 1023 << QStringLiteral("view \"v\"") << QStringList();
        // Needs an SQLite build with the rtree module; without it the setup statement in check()
        // fails before the file is checked. The module also creates ordinary tables to store its
        // data, but the refusal must name the virtual table itself.
        QTest::newRow("virtual table") << base + QStringLiteral("CREATE VIRTUAL TABLE r USING rtree(id, x0, x1);")
                                       << Damage::None << 1023 << QStringLiteral("virtual table \"r\"")
                                       << QStringList();
        QTest::newRow("missing file") << QString() << Damage::Missing << 101
                                      << QStringLiteral("Database does not exist") << QStringList();
        QTest::newRow("not a database") << QString() << Damage::NotADatabase << 1026
                                        << QStringLiteral("not a database") << QStringList();
        // Which error SQLite reports for the damage is left open. The row only demands a code
        // above 1000, a message that isn't empty, and no tables.
        QTest::newRow("broken page") << base << Damage::BrokenPage << -1 << QString() << QStringList();
    }

    // Every refusal has a text, the file is never written, and nothing of it
    // runs: the trigger row keeps the table as it was.
    void check()
    {
        QFETCH(QString, sql);
        QFETCH(Damage, damage);
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(QStringList, tables);

        // The row's tag becomes the file name, since all rows share one folder and a file left by
        // an earlier row must not be reused.
        const QString path = dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_') + ".db");
        if (damage != Damage::Missing) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (damage == Damage::NotADatabase)
                f.write(QByteArray(8192, 'x'));
        }
        if (!sql.isEmpty()) {
            // Big enough that page 2 is a b-tree page of Meter.
            DatabaseHandle db(path);
            QCOMPARE(db.querySqlite3(sql, nullptr).errorCode, 0);
            if (damage == Damage::BrokenPage) {
                QString fill;
                // Key 1 is taken by the base SQL, so the loop adds keys 2 to 399. These 398 rows
                // of 40 letters hold 15,920 bytes of text, which takes the file past the 3 * 4096
                // = 12,288 bytes required below.
                for (int i = 2; i < 400; ++i)
                    fill += QStringLiteral("INSERT INTO Meter VALUES(%1, '%2');").arg(i).arg(QString(40, 'm'));
                QCOMPARE(db.querySqlite3(fill, nullptr).errorCode, 0);
            }
        }
        if (damage == Damage::BrokenPage) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.size() > 3 * 4096);
            // With pages of 4096 bytes, offset 8200 is on the third page, just behind the 8-byte
            // header of a leaf page, where the cell pointers start. The 64 bytes become 32
            // pointers of 0x7f7f = 32,639, far outside the page. The first page stays whole, so
            // the schema can still be read and the damage shows only in the table's content.
            f.seek(2 * 4096 + 8);
            f.write(QByteArray(64, '\x7f'));
        }
        const QByteArray before = readAll(path);

        // The leftover entry proves that check() resets the list: a refusal must leave it empty,
        // and a success must leave just the file's tables.
        QStringList found{QStringLiteral("stale")};
        const ErrorCodeString result = UntrustedDatabaseCheck::check(path, &found);
        if (code < 0)
            QVERIFY2(result.errorCode > 1000, qPrintable(result.toString()));
        else
            QCOMPARE(result.errorCode, code);
        if (result.errorCode != 0) {
            QVERIFY(!result.errorString.isEmpty());
            QVERIFY2(result.errorString.contains(text), qPrintable(result.errorString));
            QVERIFY(found.isEmpty());
        } else {
            QCOMPARE(found, tables);
        }
        QCOMPARE(readAll(path), before);
        QCOMPARE(QFile::exists(path), damage != Damage::Missing);
    }

    // Each file would take minutes to check (2000 rows, 100 MB per row): a
    // refusal from the schema answers at once, and the file is not written.
    void hostileSchema_data()
    {
        HostileDatabase::addRows();
    }
    void hostileSchema()
    {
        QFETCH(HostileDatabase::Kind, kind);
        // A small bound keeps the over-long file small; the others run under
        // the program's own bound, which their 100 MB texts stay below.
        if (kind == HostileDatabase::Kind::LongValue)
            SqliteTunables::setDefensiveValueBytes(64 * 1024);
        // Set for all kinds, not only the one that changed the bound, as 0 returns to the
        // program's own value. It has to come before the first QVERIFY, which leaves the function
        // on failure.
        const auto restore = qScopeGuard([] { SqliteTunables::setDefensiveValueBytes(0); });
        const QString path = dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_') + ".db");
        QVERIFY(SyncFixtures::make(SyncFixtures::Kind::Current, path));
        QVERIFY(HostileDatabase::add(kind, path));
        const QByteArray before = readAll(path);

        QStringList found;
        const ErrorCodeString result = UntrustedDatabaseCheck::check(path, &found);
        // Compared whole rather than by a part, so the wording and the object named in the refusal
        // are both fixed for each kind.
        QCOMPARE(result.errorString, QStringLiteral("Database refused: it holds the ") + HostileDatabase::refusal(kind));
        QCOMPARE(result.errorCode, 1023);
        QVERIFY(found.isEmpty());
        QCOMPARE(readAll(path), before);
    }

    // The program's own files pass: a plain kelm.db and its copies. Its
    // search tables hold a partial index, which is named when refused.
    void ownFiles()
    {
        const QString path = dir.filePath(QStringLiteral("own.db"));
        QVERIFY(SyncFixtures::make(SyncFixtures::Kind::Current, path));
        QStringList found;
        // Comparing the texts instead of the codes makes a failure print the reason for the
        // refusal.
        QCOMPARE(UntrustedDatabaseCheck::check(path, &found).toString(), ErrorCodeString().toString());
        QVERIFY(found.contains(QStringLiteral("Meter")));

        const QString older = dir.filePath(QStringLiteral("older.db"));
        QVERIFY(SyncFixtures::make(SyncFixtures::Kind::Older, older));
        QCOMPARE(UntrustedDatabaseCheck::check(older).toString(), ErrorCodeString().toString());

        // The search tables are in a file of their own, which is refused as
        // an outside file; kelm.db itself still passes.
        {
            DatabaseHandle db(path);
            QCOMPARE(db.createLocalSearch().errorCode, 0);
        }
        QCOMPARE(UntrustedDatabaseCheck::check(path).toString(), ErrorCodeString().toString());
        const ErrorCodeString searched = UntrustedDatabaseCheck::check(LocalSearch::searchFileOf(path));
        QCOMPARE(searched.errorCode, 1023);
        // The prefix ends inside the quoted name, so the test holds whichever of the search tables
        // is met first.
        QVERIFY2(searched.errorString.startsWith(QStringLiteral("Database refused: it holds the virtual table \"kelm_")),
                 qPrintable(searched.errorString));
    }

    // A check that runs out of its steps ends, in the check and on a
    // defensive connection alike.
    void budget()
    {
        const QString path = dir.filePath(QStringLiteral("budget.db"));
        QVERIFY(SyncFixtures::make(SyncFixtures::Kind::Current, path));
        // With 0 steps even a small, sound file runs out of budget; -1 returns to the program's
        // own budget.
        SqliteTunables::setCheckSteps(0);
        const auto restore = qScopeGuard([] { SqliteTunables::setCheckSteps(-1); });
        const ErrorCodeString result = UntrustedDatabaseCheck::check(path);
        QCOMPARE(result.errorCode, 1009);
        QVERIFY2(result.errorString.startsWith(QStringLiteral("Database refused: checking it takes longer")),
                 qPrintable(result.errorString));

        DatabaseHandle db(path, true);
        db.setDefensive(true);
        // The statement reads no table, so the error can't come from its own work. It shows that a
        // refused file is reported by the first query on the handle, which is where callers must
        // look for it.
        const ErrorCodeString opened = db.querySqlite3(QStringLiteral("SELECT 1"), nullptr);
        QCOMPARE(opened.errorCode, 1009);
        QVERIFY2(opened.errorString.contains(QStringLiteral("it takes longer than a file of this size may take")),
                 qPrintable(opened.errorString));
        db.close();

        // A new handle on the same file now succeeds, which proves that the budget caused the
        // refusal and not the file. The guard repeats this reset later without effect.
        SqliteTunables::setCheckSteps(-1);
        DatabaseHandle again(path, true);
        again.setDefensive(true);
        QCOMPARE(again.querySqlite3(QStringLiteral("SELECT 1"), nullptr).errorCode, 0);
    }

    // A defensive connection reads no value, nor makes one, past the bound.
    void valueBound()
    {
        const QString path = dir.filePath(QStringLiteral("bound.db"));
        {
            QFile made(path);
            QVERIFY(made.open(QIODevice::WriteOnly));
        }
        {
            // SQLite's printf repeats a character by its precision, so this stores a text of
            // 70,000 bytes. It has to be written before the bound of 65,536 bytes is set.
            DatabaseHandle db(path);
            QCOMPARE(db.querySqlite3(QStringLiteral("CREATE TABLE T(v TEXT); INSERT INTO T VALUES(printf('%.*c', 70000, 'v'));"),
                                     nullptr)
                         .errorCode,
                     0);
        }
        SqliteTunables::setDefensiveValueBytes(64 * 1024);
        const auto restore = qScopeGuard([] { SqliteTunables::setDefensiveValueBytes(0); });
        DatabaseHandle outside(path, true);
        outside.setDefensive(true);
        // QTest also fails the test if this warning doesn't come, so the line checks that the
        // failed read is logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("DB_ERR")));
        // 18 is SQLite's SQLITE_TOOBIG, raised by 1000 as in the other codes here. Only the
        // statement fails: the next query on the same connection is answered.
        QCOMPARE(outside.querySqlite3(QStringLiteral("SELECT v FROM T"), nullptr).errorCode, 1000 + 18);
        KeyValueArray rows;
        QCOMPARE(outside.querySqlite3(QStringLiteral("SELECT length(printf('%.*c', 70000, 'x')) AS n"), &rows).errorCode, 0);
        // The query succeeds, but its length is empty and not 70000, since the over-long text
        // wasn't made. A caller can't tell this case by the error code.
        QCOMPARE(rows.first().value(QStringLiteral("n")), QString());
    }

    // The longest value the program stores, a picture sent in one 64 MiB
    // frame (48 MiB, 64 MiB as Base64), passes at the program's own bound.
    void largestPicturePasses()
    {
        const QString path = dir.filePath(QStringLiteral("picture.db"));
        QVERIFY(SyncFixtures::make(SyncFixtures::Kind::Current, path));
        Meter meter = SyncFixtures::meter(QStringLiteral("PICTURE-1"), 1);
        meter.meterImage = QByteArray(48 * 1024 * 1024, '\x89');
        {
            DatabaseHandle db(path);
            QCOMPARE(db.saveMeter(meter).errorCode, 0);
        }
        QCOMPARE(UntrustedDatabaseCheck::check(path).toString(), ErrorCodeString().toString());
        DatabaseHandle outside(path, true);
        outside.setDefensive(true);
        // Passing the check isn't enough: the picture must also come back through a defensive
        // connection with all its bytes.
        QVERIFY(outside.getMeter(QStringLiteral("PICTURE-1")).meterImage == meter.meterImage);
    }

    // The copy of a file's missing rows runs within its bounds: a copy over
    // its steps or with a value over the longest allowed fails, and leaves
    // the target as it was.
    void missingRowsCopyBounds_data()
    {
        QTest::addColumn<qint64>("steps"); // -1: the program's own budget
        QTest::addColumn<int>("valueBytes");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("within its bounds") << qint64(-1) << 0 << 0 << QString();
        // The %1 stays in the text until the test runs, because the size of the source isn't known
        // while the rows are set up.
        QTest::newRow("over its steps") << qint64(0) << 0 << 1009
                                        << QStringLiteral("Copying its rows takes longer than a file of %1 bytes may take");
        QTest::newRow("over-long value") << qint64(-1) << 64 * 1024 << 1018 << QStringLiteral("too big");
    }
    void missingRowsCopyBounds()
    {
        QFETCH(qint64, steps);
        QFETCH(int, valueBytes);
        QFETCH(int, code);
        QFETCH(QString, text);
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_');
        const QString source = dir.filePath(tag + QStringLiteral("-source.db"));
        const QString target = dir.filePath(tag + QStringLiteral("-target.db"));
        QVERIFY(SyncFixtures::make(SyncFixtures::Kind::Current, source));
        QVERIFY(SyncFixtures::make(SyncFixtures::Kind::Current, target));
        {
            // 2000 meters, one with a picture of 70,000 bytes.
            DatabaseHandle db(source);
            // Adds keys 5001 to 7000. Both files start from the same fixture, so these are the
            // rows the target lacks, and the count below relies on the fixture not having them.
            // The picture of 70,000 bytes in row 5001 is over the 65,536 of the last data row but
            // within the program's own bound.
            QCOMPARE(db.querySqlite3(QStringLiteral(
                                         "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 2000) "
                                         "INSERT INTO \"Meter\"(\"recordKey\", \"meterSerial\", \"meterForm\", "
                                         "\"meterBase\", \"meterKh\", \"meterKt\", \"meterClass\", \"meterTA\", "
                                         "\"meterAccuracyClass\", \"insertedBy\", \"insertedDateTime\") "
                                         "SELECT 5000 + k, 'COPIED-' || k, 9, 'S', 7.2, 1.0, 20, 2.5, 0.2, 'tech', "
                                         "'2024-01-01 00:00:00.000' FROM n;"
                                         "UPDATE \"Meter\" SET \"meterImage\" = zeroblob(70000) WHERE \"recordKey\" = 5001;"),
                                     nullptr)
                         .errorCode,
                     0);
        }
        // Set only now, so that the limits act on the copy and not on building the source.
        SqliteTunables::setCopySteps(steps);
        SqliteTunables::setDefensiveValueBytes(valueBytes);
        const auto restore = qScopeGuard([] {
            SqliteTunables::setCopySteps(-1);
            SqliteTunables::setDefensiveValueBytes(0);
        });
        // Opens a new handle for each count, so the number comes from the file as the copy left
        // it, and no handle of the test is open during the copy.
        const auto meters = [&target]() {
            DatabaseHandle db(target, true);
            KeyValueArray rows;
            db.querySqlite3(QStringLiteral("SELECT COUNT(*) AS n FROM \"Meter\""), &rows);
            return rows.value(0).value(QStringLiteral("n")).toInt();
        };
        const int before = meters();
        const QByteArray sourceBytes = readAll(source);

        const ErrorCodeString result = MissingRowsCopy::copy(target, source);
        QCOMPARE(result.errorCode, code);
        text.replace(QLatin1String("%1"), QString::number(sourceBytes.size()));
        QVERIFY2(result.errorString.contains(text), qPrintable(result.errorString));
        // All or nothing: one over-long value in a single row must also keep the other 1999 rows
        // out of the target.
        QCOMPARE(meters(), before + (code == 0 ? 2000 : 0));
        QCOMPARE(readAll(source), sourceBytes);
    }

private:
    // Shared by all tests and removed with the test object, so each file in it needs a name of its
    // own.
    QTemporaryDir dir;
};

KELM_TEST_GUILESS_MAIN(TestUntrustedDatabase)
#include "tst_untrusteddatabase.moc"
