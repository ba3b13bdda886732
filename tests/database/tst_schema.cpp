/*
 * Runs DatabaseHandle against real SQLite files in one temporary directory: creating, upgrading,
 * refusing, archiving, setting aside and replacing them. The set-up builds a template database
 * with initDatabase; later tests either query that template or copy it, so none of them alters it.
 * Upgrades start from SQL scripts of earlier schemas, and the outcome is measured against the
 * template, so creation and upgrade have to agree. Where a call must leave a file alone, the test
 * reads the raw bytes before and after and compares them. Handles are often confined to a block so
 * that their connection is gone before the file is read or opened again.
 */
#include "database/DatabaseHandle.h"
#include "support/DatabaseContent.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Gives the SQL script that builds a database of the given version: "4.1.1r" reads
// Schema_4.1.1r.sql from the fixture directory set at build time. A file that can't be opened
// gives a null string, which upgradeSteps turns into a failure through isEmpty().
QString fixture(const QString& version)
{
    QFile f(QDir(QStringLiteral(KELM_DATABASE_FIXTURES)).filePath(QStringLiteral("Schema_%1.sql").arg(version)));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// Hands back just the rows; the error code of querySqlite3 is not passed on. Callers that use
// first() on the result therefore need a statement that yields at least one row.
KeyValueArray query(DatabaseHandle& db, const QString& sql)
{
    KeyValueArray rows;
    db.querySqlite3(sql, &rows);
    return rows;
}

// Maps each object's name to the CREATE text SQLite stores for it. Two maps compare equal whatever
// order the objects were created in, but the text itself has to match to the letter, spacing
// included.
QMap<QString, QString> schemaOf(DatabaseHandle& db)
{
    QMap<QString, QString> tables;
    for (const KeyValues& row : query(db, QStringLiteral("SELECT name, sql FROM sqlite_master")))
        tables.insert(row.value(QStringLiteral("name")), row.value(QStringLiteral("sql")));
    return tables;
}

// A value for each column, so that every link names a stored row (all keys 7).
QString valueFor(const QString& column, const QString& type)
{
    // The two names are tested before the type, so these columns get their fixed text instead of
    // the general one at the end.
    if (column == QLatin1String("wfgSetupName"))
        return QStringLiteral("'ADV'");
    if (column == QLatin1String("wfgTargetName"))
        return QStringLiteral("'FL'");
    if (type == QLatin1String("INTEGER"))
        return QStringLiteral("7");
    if (type == QLatin1String("REAL"))
        return QStringLiteral("1.5");
    if (type == QLatin1String("DATETIME"))
        return QStringLiteral("'2024-01-01 00:00:00.000'");
    // Text carries its own column's name, so ctSerial holds 't ctSerial' and a value that an
    // upgrade puts in another text column no longer matches.
    return QStringLiteral("'t ") + column + QLatin1Char('\'');
}

} // namespace

// Qt Test calls initTestCase first and runs no test if it fails. A slot ending in _data supplies
// the rows for the slot of the same name. The tests share the directory but use different file
// names, so they don't depend on each other's results.
class TestSchema : public QObject
{
    Q_OBJECT
private slots:
    // Builds the template that the other tests copy or compare with, which is why its creation is
    // checked here before anything relies on it.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        templatePath = dir.filePath(QStringLiteral("fresh.db"));
        DatabaseHandle db(templatePath);
        QCOMPARE(db.initDatabase().errorCode, 0);
    }

    void creationFromNothing_data()
    {
        QTest::addColumn<bool>("emptyFile");
        QTest::newRow("missing file") << false;
        QTest::newRow("file of 0 bytes") << true;
    }
    void creationFromNothing()
    {
        QFETCH(bool, emptyFile);
        const QString path = dir.filePath(QStringLiteral("new-%1.db").arg(emptyFile));
        // Opening for writing creates the file, and the temporary QFile closes it at the end of
        // the statement. SQLite accepts a file of 0 bytes as an empty database, so both rows have
        // to end in the same full schema.
        if (emptyFile)
            QFile(path).open(QIODevice::WriteOnly);
        DatabaseHandle db(path);
        QCOMPARE(db.initDatabase(), ErrorCodeString());
        QCOMPARE(db.getSchemaVersion(), DatabaseHandle::CURRENT_SCHEMA_VERSION);
        QCOMPARE(db.getDbName(), QStringLiteral("Vorel"));
        // The new file is the user's alone.
        QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup
                                             | QFileDevice::WriteGroup),
                 QFileDevice::Permissions());
    }

    void theTablesOfSchema4112r()
    {
        // Table and column counts of the current schema.
        const QMap<QString, int> expected{
            {"Version", 2}, {"Site", 18}, {"Meter", 31}, {"Ct", 14}, {"CtRatio", 10}, {"Vt", 14}, {"VtRatio", 6},
            {"MeterStation", 37}, {"EvseCharger", 17}, {"EvsePort", 4}, {"MeterLibrary", 24}, {"CtLibrary", 7},
            {"CtLibraryRatio", 8}, {"VtLibrary", 7}, {"VtLibraryRatio", 6}, {"EvseChargerLibrary", 9},
            {"EvseChargerLibraryPort", 4}, {"LocationCodeLibrary", 5}, {"CompanyVehicleLibrary", 9},
            {"SynthWaveform", 8}, {"Sequence", 12}, {"TestSetup", 28}, {"WfgSetup", 22}, {"WfgTarget", 22},
            {"MeterSequenceResult", 26}, {"MeterTestResult", 36}, {"MetrologyResult", 43}, {"CtSequenceResult", 27},
            {"CtTestResult", 21}, {"CtBurdenAndRatioMeasurement", 14}, {"VtSequenceResult", 27}, {"VtTestResult", 17},
            {"VtBurdenAndRatioMeasurement", 14}, {"MeterStationSequenceResult", 37}, {"SiteScanTestResult", 11},
            {"SiteScanChanResult", 19}, {"EvseSequenceResult", 24}, {"EvseTestResult", 38}, {"Tag", 5},
            {"ItemTag", 7}, {"User", 10}};
        DatabaseHandle db(templatePath, true);
        // SQLite also lists the indexes it makes by itself for UNIQUE and for most non-integer
        // primary keys, so a count of 0 rules those out along with declared indexes, views and
        // triggers.
        QCOMPARE(query(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type != 'table'")).size(), 0);
        QStringList names = db.getTableNames();
        names.sort();
        QStringList expectedNames = expected.keys();
        expectedNames.sort();
        // Both lists are sorted, so a missing or an extra table fails here while the order of
        // creation plays no part.
        QCOMPARE(names, expectedNames);
        int keyed = 0;
        int revisioned = 0;
        for (const QString& table : names) {
            const KeyValueArray columns = db.getTableSchema(table);
            QCOMPARE(columns.size(), expected.value(table));
            // No column may declare a default. A statement that leaves a column out thus stores
            // NULL there, and an upgrade that adds a column has to fill it explicitly if it wants
            // another value.
            for (const KeyValues& c : columns)
                QVERIFY(c.value(QStringLiteral("dflt_value")).isNull());
            const KeyValues first = columns.first();
            // Counts the tables that open with an INTEGER recordKey that is both NOT NULL and the
            // primary key. 33 of the 41 tables do, and the total catches a table that loses or
            // gains that form.
            if (first.value("name") == "recordKey" && first.value("pk") == "1" && first.value("notnull") == "1"
                && first.value("type") == "INTEGER")
                ++keyed;
            // Counts the tables that end in insertedBy, insertedDateTime, dirty, in that order.
            // The size test comes first because Version has 2 columns, for which size() - 3 would
            // be the index -1.
            if (columns.size() >= 3 && columns.last().value("name") == "dirty"
                && columns.at(columns.size() - 2).value("name") == "insertedDateTime"
                && columns.at(columns.size() - 2).value("type") == "DATETIME"
                && columns.at(columns.size() - 3).value("name") == "insertedBy")
                ++revisioned;
        }
        QCOMPARE(keyed, 33);
        QCOMPARE(revisioned, 34);
        // Spot checks of order, types and links.
        QCOMPARE(db.getColumnNames(QStringLiteral("CtTestResult")).mid(12, 6),
                 (QStringList{"nameplateRatioPrimary", "nameplateRatioSecondary", "testBurden", "testSecondary",
                              "passed", "testError"}));
        QCOMPARE(db.getTableSchema(QStringLiteral("VtLibrary")).at(3).value("type"), QStringLiteral("REAL"));
        const KeyValueArray links = query(db, QStringLiteral("SELECT * FROM pragma_foreign_key_list('MeterStation')"));
        QCOMPARE(links.size(), 8);
        QCOMPARE(query(db, QStringLiteral("PRAGMA page_size")).first().first(), QStringLiteral("4096"));
        // The schema version lives in the Version table; SQLite's own user_version stays at its
        // initial 0.
        QCOMPARE(query(db, QStringLiteral("PRAGMA user_version")).first().first(), QStringLiteral("0"));
    }

    void upgradeSteps_data()
    {
        QTest::addColumn<QString>("version");
        for (const char* v : {"4.1.1r", "4.1.2r", "4.1.3A", "4.1.3B", "4.1.3r", "4.1.4r", "4.1.5r", "4.1.6r",
                              "4.1.7r", "4.1.8r", "4.1.9r", "4.1.10r", "4.1.11r"})
            QTest::newRow(v) << QString::fromLatin1(v);
    }
    // Builds a database of an earlier schema, stores one row in each table but Version, and lets
    // initDatabase upgrade it. The result must have the template's schema, and the stored values
    // must still be there.
    void upgradeSteps()
    {
        QFETCH(QString, version);
        const QString path = dir.filePath(QStringLiteral("from-%1.db").arg(version));
        QFile(path).open(QIODevice::WriteOnly);
        const QString script = fixture(version);
        QVERIFY(!script.isEmpty());
        QMap<QString, KeyValues> stored;
        {
            DatabaseHandle db(path);
            QCOMPARE(db.querySqlite3(script, nullptr).errorCode, 0);
            QCOMPARE(db.getSchemaVersion(), Version::fromString(version));
            QString inserts;
            for (const QString& table : db.getTableNames()) {
                // The script has already filled Version, as the check of getSchemaVersion above
                // shows; a made-up row would put a false version beside the real one.
                if (table == QLatin1String("Version"))
                    continue;
                QStringList values;
                // The INSERT names no columns, so it needs one value per column in table order,
                // which is the order the table's schema is walked in.
                for (const KeyValues& c : db.getTableSchema(table))
                    values.append(valueFor(c.value("name"), c.value("type")));
                inserts += QStringLiteral("INSERT INTO \"%1\" VALUES(%2);\n").arg(table, values.join(", "));
            }
            QCOMPARE(db.querySqlite3(inserts, nullptr).errorCode, 0);
            // Records are read back through the handle instead of kept as SQL text, so the later
            // comparison is between values as the database returned them before and after the
            // upgrade.
            for (const QString& table : db.getTableNames())
                stored.insert(table, db.getTableRecords(table, -1, 0).value(0));
        }
        DatabaseHandle db(path);
        QCOMPARE(db.initDatabase(), ErrorCodeString());
        QCOMPARE(db.getSchemaVersion(), DatabaseHandle::CURRENT_SCHEMA_VERSION);
        DatabaseHandle fresh(templatePath, true);
        // Compares the stored CREATE texts, so an upgraded table has to read exactly like a newly
        // created one. The same columns in another order or with other spacing would fail.
        QCOMPARE(schemaOf(db), schemaOf(fresh));

        // Every value of every row is carried across.
        const QMap<QString, QString> renamed{{"CustomWaveformLibrary", "SynthWaveform"}};
        for (auto it = stored.constBegin(); it != stored.constEnd(); ++it) {
            if (it.key() == QLatin1String("Version"))
                continue;
            // A table that isn't in the map keeps its own name: CustomWaveformLibrary is looked up
            // as SynthWaveform, Meter as Meter.
            const QString table = renamed.value(it.key(), it.key());
            // Picks a single row per table. For Sequence and TestSetup the condition recordKey > 0
            // passes over any row with a key of 0 or below and so finds the inserted one, whose
            // key is 7.
            KeyValueArray now = query(db, QStringLiteral("SELECT * FROM \"%1\" WHERE rowid IN (SELECT rowid FROM \"%1\" "
                                                         "WHERE %2 LIMIT 1)")
                                              .arg(table, table == "Sequence" || table == "TestSetup"
                                                              ? QStringLiteral("recordKey > 0")
                                                              : QStringLiteral("1")));
            QVERIFY2(now.size() == 1, qPrintable(table));
            // Walks the columns the old table had, so columns added by the upgrade are not looked
            // at here; valuesOfNewColumns checks a number of those. An old column that vanished or
            // was renamed fails, because its name finds no value.
            for (auto c = it.value().constBegin(); c != it.value().constEnd(); ++c) {
                // This column becomes a whole number. Where the old type is REAL, valueFor stored
                // 1.5 and int() cuts it to 1, so the upgrade must yield "1"; an INTEGER 7 stays
                // "7".
                if (c.key() == QLatin1String("vtDefaultRatioIndex") && table == QLatin1String("Vt"))
                    QCOMPARE(now.first().value(c.key()), QString::number(int(c.value().toDouble())));
                else if (c.key() == QLatin1String("tolType") || c.key() == QLatin1String("evseTolType"))
                    continue;
                else
                    QVERIFY2(now.first().value(c.key()) == c.value(), qPrintable(table + "." + c.key()));
            }
        }
    }

    // Upgrades hand-picked rows from the earliest supported schema and checks what the upgrade
    // puts in columns that are new or change type. Known inputs are needed here, since the uniform
    // values of upgradeSteps don't exercise the separate cases.
    void valuesOfNewColumns()
    {
        const QString path = dir.filePath(QStringLiteral("values.db"));
        QFile(path).open(QIODevice::WriteOnly);
        DatabaseHandle db(path);
        QCOMPARE(db.querySqlite3(fixture(QStringLiteral("4.1.1r")), nullptr).errorCode, 0);
        // Fills the closing insertedBy, insertedDateTime and dirty columns; a single arg() call
        // replaces each %1 in the script. The inserts without a column list rely on the column
        // order of 4.1.1r.
        const QString rev = QStringLiteral("'u', '2024-01-01 00:00:00.000', 0");
        QCOMPARE(db.querySqlite3(
                     QStringLiteral(
                         "INSERT INTO Ct VALUES(1, 'ct', '', '', 0, 0, '', 0, 0, '', 0, %1);"
                         "INSERT INTO CtRatio VALUES(1, 0, 100, 5, '0.3', 'B-0.5', 4, 1);"
                         "INSERT INTO CtRatio VALUES(1, 1, 200, 5, '0.3', 'B-1.8', 4, 1);"
                         "INSERT INTO Vt VALUES(2, 'vt', '', '', 2.0, 0, '', 0, 0, '', 0, %1);"
                         "INSERT INTO Meter(recordKey, meterSerial, meterForm, meterBase, meterKh, meterKt, meterClass,"
                         " meterTA, meterAccuracyClass, insertedBy, insertedDateTime, dirty)"
                         " VALUES(3, 'm', 9, 'S', 1.8, 1.8, 20, 2.5, 1, %1);"
                         "INSERT INTO EvseTestResult(recordKey, evseSequenceResultKey, testIndex, testIteration, testType,"
                         " tolType, insertedBy, insertedDateTime, dirty) VALUES(4, 0, 0, 0, 'x', 'acceptance', %1),"
                         " (5, 0, 1, 0, 'x', 'Maintenance', %1);"
                         "INSERT INTO TestSetup(recordKey, sequenceKey, testType, evseTolType, insertedBy,"
                         " insertedDateTime, dirty) VALUES(6, 0, 'x', 'Maintenance', %1), (7, 0, 'x', 'Acceptance', %1),"
                         " (8, 0, 'x', NULL, %1);"
                         "INSERT INTO CtSequenceResult(recordKey, sequenceResultId, ctKey, ctSerial, sequenceName,"
                         " deviceSerial, deviceModel, deviceSoftwareRev, deviceCalDate, userName, startTime, endTime,"
                         " insertedBy, insertedDateTime, dirty) VALUES(10, 'r', 1, 'ct', 's', 'd', 'm', 'v', '', 'u',"
                         " '', '', %1);"
                         "INSERT INTO CtTestResult(recordKey, ctSequenceResultKey, testType, insertedBy, insertedDateTime,"
                         " dirty) VALUES(9, 10, 'x', %1);")
                         .arg(rev),
                     nullptr)
                     .errorCode,
                 0);
        QCOMPARE(db.initDatabase(), ErrorCodeString());
        // The old ratio row has one burden class, which must fill both ends of the new range:
        // 'B-0.5' gives B-0.5,B-0.5. A NULL at either end would make the whole joined text NULL
        // and fail.
        QCOMPARE(query(db, QStringLiteral("SELECT minBurdenClass || ',' || maxBurdenClass AS b FROM CtRatio ORDER BY "
                                          "ctRatioIndex")),
                 (KeyValueArray{{{"b", "B-0.5,B-0.5"}}, {{"b", "B-1.8,B-1.8"}}}));
        // typeof shows the storage class, so the old 2.0 must really be stored as the integer 2
        // and not merely print like one.
        QCOMPARE(query(db, QStringLiteral("SELECT vtDefaultRatioIndex, typeof(vtDefaultRatioIndex) AS t FROM Vt")).first(),
                 (KeyValues{{"vtDefaultRatioIndex", "2"}, {"t", "integer"}}));
        QCOMPARE(query(db, QStringLiteral("SELECT multiplier, meterFunctionalityCode FROM Meter")).first(),
                 (KeyValues{{"multiplier", "1"}, {"meterFunctionalityCode", QString()}}));
        // Row 4 has 'acceptance' and gives 1.0, row 5 has 'Maintenance' and gives 2.0. The
        // lower-case spelling here and the capital in TestSetup show that case makes no difference
        // for acceptance.
        QCOMPARE(query(db, QStringLiteral("SELECT group_concat(tolerance) AS t FROM EvseTestResult")).first().value("t"),
                 QStringLiteral("1.0,2.0"));
        // Rows 6, 7 and 8 hold 'Maintenance', 'Acceptance' and NULL, which become 2.0, 1.0 and
        // 0.0. The condition on recordKey keeps any row with a key of 0 or below out of the list.
        QCOMPARE(query(db, QStringLiteral("SELECT group_concat(evseTolerance) AS t FROM TestSetup WHERE recordKey > 0"))
                     .first()
                     .value("t"),
                 QStringLiteral("2.0,1.0,0.0"));
        // quote() makes the difference visible between an empty text, shown as '', and a NULL,
        // shown as NULL. In the other three columns a NULL would turn the whole joined text into
        // NULL.
        QCOMPARE(query(db, QStringLiteral("SELECT nameplateRatioPrimary || ',' || nameplateRatioSecondary || ',' || "
                                          "quote(testBurden) || ',' || testSecondary AS v FROM CtTestResult"))
                     .first()
                     .value("v"),
                 QStringLiteral("0,0,'',0.0"));
    }

    void filesThatAreNotUpgraded_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no version table") << QStringLiteral("CREATE TABLE Other(x);")
                                          << QStringLiteral("holds no schema version");
        QTest::newRow("older release") << QStringLiteral("CREATE TABLE Versions(schemaVersion TEXT);"
                                                         "INSERT INTO Versions VALUES('1.1.3');")
                                       << QStringLiteral("1.1.3r is older than 4.1.1r");
        // 4.1.1r is the oldest schema that can be upgraded, so 4.0.1r is refused although its
        // Version table has the usual name.
        QTest::newRow("4.0.1r") << QStringLiteral("CREATE TABLE Version(schemaVersion TEXT, dbName TEXT);"
                                                  "INSERT INTO Version VALUES('4.0.1r', 'Vorel');")
                                << QStringLiteral("4.0.1r is older than 4.1.1r");
        QTest::newRow("newer schema") << QStringLiteral("UPDATE Version SET schemaVersion = '5.0.0r';")
                                      << QStringLiteral("5.0.0r is newer than 4.1.12r");
        // Carries the number of the current schema but another letter, so it counts neither as
        // older nor as newer and gets a reason of its own.
        QTest::newRow("4.1.12A") << QStringLiteral("UPDATE Version SET schemaVersion = '4.1.12A';")
                                 << QStringLiteral("no upgrade from schema 4.1.12A");
    }
    // A file that initDatabase refuses must come out as it went in, in its bytes and in its
    // permissions, with the reason named in the error text.
    void filesThatAreNotUpgraded()
    {
        QFETCH(QString, setup);
        QFETCH(QString, reason);
        const QString path = dir.filePath(QStringLiteral("refused-%1.db").arg(QTest::currentDataTag()));
        // The start of the script picks the file: an UPDATE needs a complete database and gets a
        // copy of the template, while the others build their tables in an empty file.
        if (setup.startsWith(QLatin1String("UPDATE"))) {
            QVERIFY(QFile::copy(templatePath, path));
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            // A row of a user that a clean-up or rebuild would touch.
            setup += QStringLiteral("DELETE FROM Sequence WHERE recordKey = -1;");
        } else {
            QFile(path).open(QIODevice::WriteOnly);
        }
        {
            DatabaseHandle db(path);
            QCOMPARE(db.querySqlite3(setup, nullptr).errorCode, 0);
        }
        // Group read access is given on purpose. A database made by initDatabase is closed to the
        // group, so if a refused file were treated like a new one, the last check would show it.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
        const QByteArray before = readAll(path);
        DatabaseHandle db(path);
        const ErrorCodeString r = db.initDatabase();
        // Each row expects the same code and the same opening words; only the reason tells the
        // cases apart.
        QCOMPARE(r.errorCode, 1114);
        QVERIFY2(r.errorString.startsWith(QStringLiteral("Unknown schema. Can't update")), qPrintable(r.errorString));
        QVERIFY2(r.errorString.contains(reason), qPrintable(r.errorString));
        db.close();
        QCOMPARE(readAll(path), before);
        // Qt keeps four bits each for owner, user, group and others. The mask 0x0777 drops the
        // owner's and keeps the other three, which is why the expected value is written with
        // ReadUser and WriteUser.
        QCOMPARE(QFile::permissions(path) & 0x0777,
                 QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup);
    }

    // The archive is an online backup: the same content, private to the
    // user; a file SQLite cannot open as a database is copied as its bytes
    // stand, and that is said.
    void archiving_data()
    {
        QTest::addColumn<bool>("database");
        QTest::newRow("a database") << true;
        QTest::newRow("no database") << false;
    }
    void archiving()
    {
        QFETCH(bool, database);
        const QString path = dir.filePath(QStringLiteral("archived-%1.db").arg(database));
        if (database) {
            QVERIFY(QFile::copy(templatePath, path));
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        } else {
            QFile junk(path);
            QVERIFY(junk.open(QIODevice::WriteOnly));
            // A run of 'j' lacks the header that every SQLite file begins with, so this can't be
            // opened as a database and has to take the path of the plain copy.
            junk.write(QByteArray(4096, 'j'));
        }
        const QString before = DatabaseContent::of(path);
        const QByteArray bytes = readAll(path);
        DatabaseHandle db(path);
        QString archived;
        // Starts as true so that the database row proves the call sets it to false.
        bool plain = true;
        QCOMPARE(db.archiveDatabase(dir.filePath(QStringLiteral("Archives")), &archived, &plain), ErrorCodeString());
        QVERIFY(QFileInfo(archived).fileName().startsWith(QStringLiteral("archiveDb-")));
        QCOMPARE(plain, !database);
        // A backup made through SQLite need not match its source byte for byte, so the content is
        // compared; a plain copy has to match in every byte.
        if (database)
            QCOMPARE(DatabaseContent::of(archived), before);
        else
            QCOMPARE(readAll(archived), bytes);
        QCOMPARE(readAll(path), bytes);
        QCOMPARE(QFile::permissions(archived) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());
    }

    // A file of an unknown schema is moved, with what SQLite would take for
    // its journal (beside it under a name SQLite pairs with nothing), and
    // nothing of it is deleted.
    void settingAside()
    {
        const QString path = dir.filePath(QStringLiteral("aside.db"));
        QVERIFY(QFile::copy(templatePath, path));
        const QByteArray bytes = readAll(path);
        DatabaseHandle db(path);
        // Reads the version before the journal exists. With a file of that name beside the
        // database, SQLite could take it for the remains of a broken-off transaction and act on it
        // during the read.
        QCOMPARE(db.getSchemaVersion(), DatabaseHandle::CURRENT_SCHEMA_VERSION);
        QFile journal(path + QStringLiteral("-journal"));
        QVERIFY(journal.open(QIODevice::WriteOnly));
        journal.write("journal");
        journal.close();
        QString aside;
        QCOMPARE(db.setAsideDatabase(dir.filePath(QStringLiteral("Archives")), &aside), ErrorCodeString());
        QVERIFY(QFileInfo(aside).fileName().startsWith(QStringLiteral("unknownDb-")));
        QCOMPARE(readAll(aside), bytes);
        // chopped(3) takes off the ".db" ending, so the journal of unknownDb-x.db is looked for as
        // unknownDb-x.journal.
        QCOMPARE(readAll(aside.chopped(3) + QStringLiteral(".journal")), QByteArray("journal"));
        QVERIFY(!QFileInfo::exists(aside + QStringLiteral("-journal")));
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!QFileInfo::exists(path + QStringLiteral("-journal")));
    }

    // A version read that could not be made is no answer: no "no schema",
    // and initDatabase gives the read's own error and changes nothing.
    void versionReadThatFails()
    {
        const QString path = dir.filePath(QStringLiteral("held.db"));
        QVERIFY(QFile::copy(templatePath, path));
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // Begins with an error already set, so the successful read below has to clear it and can't
        // pass by leaving it untouched.
        ErrorCodeString failed(7, QStringLiteral("not cleared"));
        {
            DatabaseHandle db(path);
            QCOMPARE(db.getSchemaVersion(&failed), DatabaseHandle::CURRENT_SCHEMA_VERSION);
            QCOMPARE(failed, ErrorCodeString());
        }
        const QByteArray bytes = readAll(path);
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
        // The exclusive transaction stays open, which keeps other connections from reading. The
        // small UPDATE has not been committed, and its new name shows later whose data the handle
        // reads.
        QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE; UPDATE Version SET dbName = 'theirs';", nullptr, nullptr,
                              nullptr),
                 SQLITE_OK);
        DatabaseHandle db(path);
        QCOMPARE(db.getSchemaVersion(&failed), Version());
        // SQLite's result codes are reported with 1000 added, so SQLITE_BUSY, which is 5, arrives
        // as 1005.
        QCOMPARE(failed.errorCode, 1000 + SQLITE_BUSY);
        QCOMPARE(DatabaseHandle::failedRead(failed), DatabaseHandle::FailedRead::Held);
        QCOMPARE(db.initDatabase().errorCode, 1000 + SQLITE_BUSY);
        QCOMPARE(readAll(path), bytes);
        QCOMPARE(sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
        // The same handle reads again once the lock is gone, so a failed read leaves no lasting
        // mark on it, and the error from before is cleared.
        QCOMPARE(db.getSchemaVersion(&failed), DatabaseHandle::CURRENT_SCHEMA_VERSION);
        QCOMPARE(failed, ErrorCodeString());
        QCOMPARE(db.getDbName(), QStringLiteral("theirs"));
    }

    // Replaces a database's content with that of another file given as bytes. Input that is no
    // database must give an error and leave the target as it was.
    void verifySetDatabase()
    {
        const QString path = dir.filePath(QStringLiteral("target.db"));
        QVERIFY(QFile::copy(templatePath, path));
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        DatabaseHandle db(path);
        const QByteArray before = readAll(path);
        QVERIFY(db.verifySetDatabase(QByteArray(5000, 'x')).errorCode != 0);
        QCOMPARE(readAll(path), before);

        const QString other = dir.filePath(QStringLiteral("other.db"));
        QFile(other).open(QIODevice::WriteOnly);
        {
            // The block ends this connection before the file's bytes are read for the replacement
            // below.
            DatabaseHandle o(other);
            o.querySqlite3(QStringLiteral("CREATE TABLE X(y); INSERT INTO X VALUES(42);"), nullptr);
        }
        // The new content has no Version table and is still accepted, so the check does not ask
        // for a known schema. The query that follows uses the same handle, which must see the new
        // content without being opened again.
        QCOMPARE(db.verifySetDatabase(readAll(other)), ErrorCodeString());
        QCOMPARE(query(db, QStringLiteral("SELECT y FROM X")).first().value("y"), QStringLiteral("42"));
    }

private:
    // Removes the directory and all the files in it when the test object is destroyed, so handles
    // local to a test are closed by then.
    QTemporaryDir dir;
    // Set once by initTestCase. Tests that need to change a database copy this file first, since
    // later tests compare with it.
    QString templatePath;
};

// The class is declared in a .cpp file, so the output of moc has to be included after it; without
// that the code Q_OBJECT calls for would be missing at link time.
KELM_TEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
