/*
 * Runs the preferences saving code, the database backup and the meter field ordering against real
 * files in a temporary folder, without opening a dialog. The save tests fill a form from default
 * preferences, change some fields, call save and then look at both the returned preferences and
 * what is on disk. The backup tests build small SQLite databases, copy them and open the copies to
 * count rows and check integrity. The remaining tests feed tables of values to static functions
 * and compare the answers. Test functions share nothing but the temporary folder member, which is
 * replaced before each run, so the order in which they run does not matter.
 */
#include "app/KelmPreferences_1_0_3.h"
#include "database/DatabaseHandle.h"
#include "support/TestMain.h"
#include "support/sync/LeavingCopyCheck.h"
#include "support/sync/SyncFixtures.h"
#include "ui/shell/DatabaseBackup.h"
#include "ui/shell/MeterFieldOrder.h"
#include "ui/shell/PreferencesSave.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

namespace {
// Makes missing parent folders first and replaces earlier content, since WriteOnly truncates. A
// failing QVERIFY returns from this helper and not from the test that called it, though the test
// is still marked as failed.
void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// A missing file and an empty one both give an empty array, so a caller that needs to tell them
// apart has to compare with known content.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A database file with one table of pairs.
void makeDatabase(const QString& path)
{
    // This creates the parent folder and a zero-length file, which SQLite accepts as an empty
    // database.
    writeFile(path, QByteArray());
    DatabaseHandle db(path);
    QCOMPARE(db.querySqlite3(QStringLiteral("CREATE TABLE pairs (n INTEGER)"), nullptr).errorCode, 0);
    // Both rows go in as one batch. The tests rely on this starting count: 2 rows in a fresh copy,
    // 3 after one more insert.
    QCOMPARE(db.querySqlite3(SqlBatch{SqlStatement(QStringLiteral("INSERT INTO pairs VALUES (1)")),
                                      SqlStatement(QStringLiteral("INSERT INTO pairs VALUES (2)"))},
                             nullptr)
                 .errorCode,
             0);
}

// Row count and integrity of a database file; -1 when it cannot be read.
int checkedRowCount(const QString& path)
{
    DatabaseHandle db(path, true);
    KeyValueArray rows;
    if (db.querySqlite3(QStringLiteral("PRAGMA integrity_check"), &rows).errorCode != 0 || rows.size() != 1
        || rows[0].first() != QLatin1String("ok"))
        return -1;
    rows.clear();
    if (db.querySqlite3(QStringLiteral("SELECT COUNT(*) AS c FROM pairs"), &rows).errorCode != 0)
        return -1;
    // The alias c in the query is the key looked up here. A damaged file has already returned -1,
    // so 0 means a readable table without rows.
    return rows.value(0).value(QStringLiteral("c")).toInt();
}

// The form as the dialog reads it from unchanged default preferences.
PreferencesFormValues formOf(const KelmPreferences& p)
{
    PreferencesFormValues form;
    // The form holds pairs of family number and ticked state, in an order that is not numeric.
    // Support is asked of the preferences, so the form starts out agreeing with them.
    for (int family : {2, 3, 0, 1, 4, 5})
        form.supportedDevices.append({family, p.isDeviceSupported(family)});
    // The form carries colours by name while the preferences hold numbers, so saving has to
    // translate them: "Green" comes out as 2 in the first test.
    form.phaseAColorName = QStringLiteral("Red");
    form.phaseBColorName = QStringLiteral("Yellow");
    form.phaseCColorName = QStringLiteral("Blue");
    form.networkSharedDbPath = p.networkSharedDbPath;
    form.exportPath = p.exportPath;
    form.meterWidgetsOrder = p.meterWidgetsOrder;
    form.nomMeterSN = p.nomMeterSN;
    form.nomUtilitySerial = p.nomUtilitySerial;
    form.nomCommSerial = p.nomCommSerial;
    form.nomSite = p.nomSite;
    form.nomLocID = p.nomLocID;
    form.nomLocCode = p.nomLocCode;
    form.currentLanguage = p.currentLanguage;
    return form;
}
} // namespace

// Holds the save, backup and field order tests. The path helpers work from the current temporary
// folder, so they may be called only after init has made it. A function ending in _data supplies
// rows for the test of the same name, and init runs again for each row.
class TestPreferences : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    QString appData() const { return dir->filePath(QStringLiteral("app")); }
    // Unlike the application folder, this one is not created by init, so a default report folder
    // below it can appear only if save makes the missing parents too.
    QString documents() const { return dir->filePath(QStringLiteral("docs")); }
    // Builds a new object per call, so what one save leaves for the next in these tests lies on
    // disk or in the variables passed in.
    PreferencesSave files() const { return PreferencesSave(appData(), documents()); }

private slots:
    void init()
    {
        // Assigning a new QTemporaryDir destroys the previous one, which deletes its folder and
        // all the files the last test left.
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        QVERIFY(QDir().mkpath(appData()));
    }

    // Saves twice from the same edited preferences: once with most fields changed, once with both
    // export paths emptied.
    void saveMapsTheFormAndMakesFolders()
    {
        KelmPreferences edited;
        PreferencesFormValues form = formOf(edited);
        // Families 2 and 4 are switched off, so they must turn up in the unsupported list and the
        // other four in the supported one.
        form.supportedDevices = {{2, false}, {3, true}, {0, true}, {1, true}, {4, false}, {5, true}};
        form.phaseAColorName = QStringLiteral("Green");
        // The blanks around the path must be trimmed and a slash added at the end: "
        // .../out/reports " is saved as ".../out/reports/".
        form.exportPath = QStringLiteral("  ") + dir->filePath(QStringLiteral("out/reports")) + QStringLiteral(" ");
        form.meterWidgetsOrder = QStringList{QStringLiteral("Utility Serial"), QStringLiteral("Meter SN"),
                                             QStringLiteral("Comm Serial")};
        form.nomSite = QStringLiteral("  Yard ");
        form.transparencyShown = true;
        form.transparencyPercent = 35;
        form.datFileExportPath = dir->filePath(QStringLiteral("dat/east"));
        form.mtrSearchBasis = 3;
        form.vrMtrViewType = 1;

        KelmPreferences saved;
        // The edited preferences and the form are inputs; the result arrives through the pointer,
        // and the return value tells whether saving worked.
        const ErrorCodeString result = files().save(edited, form, &saved);
        // Comparing texts instead of asking isOk() puts the actual error message into the test log
        // when this fails.
        QCOMPARE(result.toString(), ErrorCodeString().toString());
        // The saved order is not the order of the form: the form lists 1 before 5, the result has
        // 5 before 1. Comparing the whole vector pins that order down.
        QCOMPARE(saved.supportedDevices, (QVector<int>{3, 0, 5, 1}));
        QCOMPARE(saved.unsupportedDevices, (QVector<int>{2, 4}));
        QCOMPARE(saved.phaseAColor, 2);
        QCOMPARE(saved.exportPath, dir->filePath(QStringLiteral("out/reports/")));
        QVERIFY(QFileInfo(saved.exportPath).isDir());
        QCOMPARE(saved.meterWidgetsOrder, form.meterWidgetsOrder);
        QCOMPARE(saved.nomSite, QStringLiteral("Yard"));
        // The form counts transparency and the preferences store opacity: 35 percent becomes (100
        // - 35) / 100 = 0.65. QCOMPARE compares doubles with a small tolerance.
        QCOMPARE(saved.logoTransparency, 0.65);
        QCOMPARE(saved.datFileExportPath, form.datFileExportPath);
        QVERIFY(QFileInfo(form.datFileExportPath).isDir());
        QCOMPARE(saved.mtrSearchBasis, 3);
        QCOMPARE(saved.vrMtrViewType, 1);

        // An empty export path is the default folder, created.
        form.exportPath.clear();
        form.datFileExportPath.clear();
        QVERIFY(files().save(edited, form, &saved).isOk());
        QCOMPARE(saved.exportPath, QDir(documents()).filePath(QStringLiteral("KELM-Reports/")));
        QVERIFY(QFileInfo(saved.exportPath).isDir());
        // The variable still held the path from the first save, so this shows that an empty field
        // gives the value of the edited preferences and not a leftover.
        QCOMPARE(saved.datFileExportPath, edited.datFileExportPath);
    }

    // Each row breaks one step; the folders of the steps before it stay,
    // nothing after it is written, and the preferences stay as they were.
    void refusedSaveStopsHalfWay_data()
    {
        // The key names the input to spoil, the message is the full error text with its code in
        // front, and the flag tells whether saving got past making the export folder.
        QTest::addColumn<QString>("broken");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("exportFolderMade");
        QTest::newRow("shared folder missing")
            << "shared" << "10004: The new Network Database File path that was provided does not exist" << false;
        // The flag is about the folder "exports", while this row points the form at
        // "blocker/exports", so "exports" is not made here either.
        QTest::newRow("export folder cannot be made")
            << "export" << "10004: The new Export path that was provided does not exist" << false;
        QTest::newRow("nomenclature too wide") << "wide" << "10004: Nomenclature values are too long" << true;
        QTest::newRow("validation") << "colors" << "10004: Colors should be unique across phases" << true;
        QTest::newRow("empty nomenclature after trimming")
            << "empty" << "10004: Nomenclature values can not be Empty" << true;
    }

    void refusedSaveStopsHalfWay()
    {
        QFETCH(QString, broken);
        QFETCH(QString, message);
        QFETCH(bool, exportFolderMade);

        // A database, a logo, a shared folder and a DAT path are all set up properly. Any later
        // step that ran in spite of the refusal would then leave a visible trace.
        makeDatabase(QDir(appData()).filePath(QStringLiteral("kelm.db")));
        writeFile(dir->filePath(QStringLiteral("logo.png")), "picture");
        const QString shared = dir->filePath(QStringLiteral("shared"));
        QVERIFY(QDir().mkpath(shared));
        // A plain file where a parent folder is needed makes creating "blocker/exports" fail
        // without touching permissions.
        writeFile(dir->filePath(QStringLiteral("blocker")), "a file, not a folder");

        KelmPreferences edited;
        PreferencesFormValues form = formOf(edited);
        form.exportPath = dir->filePath(QStringLiteral("exports"));
        form.networkSharedDbPath = shared;
        form.logoPath = dir->filePath(QStringLiteral("logo.png"));
        form.datFileExportPath = dir->filePath(QStringLiteral("dat"));
        // One input is spoiled per row. The last branch takes any key not named above it, so a new
        // row needs its own branch before it. The three blanks there count as empty once trimmed.
        if (broken == QLatin1String("shared"))
            form.networkSharedDbPath = dir->filePath(QStringLiteral("nowhere"));
        else if (broken == QLatin1String("export"))
            form.exportPath = dir->filePath(QStringLiteral("blocker/exports"));
        else if (broken == QLatin1String("wide"))
            form.nomenclatureTooLong = true;
        else if (broken == QLatin1String("colors"))
            form.phaseCColorName = QStringLiteral("Red");
        else
            form.nomLocCode = QStringLiteral("   ");

        KelmPreferences saved;
        // A marker that a successful save would replace; finding it afterwards proves that a
        // refused save does not write to the output at all.
        saved.userName = QStringLiteral("untouched");
        const ErrorCodeString result = files().save(edited, form, &saved);
        QCOMPARE(result.toString(), message);
        QCOMPARE(saved.userName, QStringLiteral("untouched"));
        QCOMPARE(QFileInfo(dir->filePath(QStringLiteral("exports"))).isDir(), exportFolderMade);
        // The logo, the shared database and the DAT folder belong to the steps after the checks,
        // so none of them may exist in any row.
        QCOMPARE(files().existingLogoFile(), QString());
        QVERIFY(!QFileInfo::exists(QDir(shared).filePath(QStringLiteral("kelmNetworkShared.db"))));
        QVERIFY(!QFileInfo::exists(form.datFileExportPath));
    }

    // Goes through four saves on one shared folder. The row counts tell which state of the local
    // database the shared file was copied from.
    void sharedFolderGetsACopyOnce()
    {
        const QString local = QDir(appData()).filePath(QStringLiteral("kelm.db"));
        makeDatabase(local);
        const QString shared = dir->filePath(QStringLiteral("share"));
        QVERIFY(QDir().mkpath(shared));
        const QString sharedFile = QDir(shared).filePath(QStringLiteral("kelmNetworkShared.db"));

        KelmPreferences edited;
        PreferencesFormValues form = formOf(edited);
        KelmPreferences saved;

        // Empty: no copy anywhere.
        QVERIFY(files().save(edited, form, &saved).isOk());
        QCOMPARE(saved.networkSharedDbPath, QString());

        // The trailing blanks must not end up in the saved path or in the folder that is searched.
        form.networkSharedDbPath = shared + QStringLiteral("  ");
        QVERIFY(files().save(edited, form, &saved).isOk());
        QCOMPARE(saved.networkSharedDbPath, shared);
        QCOMPARE(checkedRowCount(sharedFile), 2);

        // An existing shared database is never overwritten.
        DatabaseHandle(local).querySqlite3(QStringLiteral("INSERT INTO pairs VALUES (3)"), nullptr);
        // The local file now has 3 rows, so a shared count still at 2 shows that the second save
        // left the existing copy alone.
        QVERIFY(files().save(edited, form, &saved).isOk());
        QCOMPARE(checkedRowCount(sharedFile), 2);

        // A setting naming the file itself is the file, checked through its folder.
        QVERIFY(QFile::remove(sharedFile));
        form.networkSharedDbPath = sharedFile;
        QVERIFY(files().save(edited, form, &saved).isOk());
        QCOMPARE(checkedRowCount(sharedFile), 3);
        // One plain file in the folder shows that the file name in the setting was not taken for a
        // folder to copy into.
        QCOMPARE(QDir(shared).entryList(QDir::Files), QStringList{QStringLiteral("kelmNetworkShared.db")});
        // The name is recognised only in its exact spelling. With a capital K the path counts as a
        // folder, and the usual file name is added to it.
        QCOMPARE(PreferencesSave::sharedDatabaseFile(QStringLiteral("/x/KelmNetworkShared.db")),
                 QStringLiteral("/x/KelmNetworkShared.db/kelmNetworkShared.db"));
    }

    // The stored name is fixed and just the ending follows the chosen file: lower case, with jpeg
    // shortened to jpg. Only the last suffix counts, so "logo.v2.bmp" gives ".bmp", and an ending
    // outside the known kinds becomes ".png".
    void logoFileNames_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("stored");
        QTest::newRow("png") << "company.png" << "user-report-logo.png";
        QTest::newRow("capital PNG") << "COMPANY.PNG" << "user-report-logo.png";
        QTest::newRow("jpeg") << "photo.jpeg" << "user-report-logo.jpg";
        QTest::newRow("capital JPEG") << "photo.JPEG" << "user-report-logo.jpg";
        QTest::newRow("Jpg") << "photo.Jpg" << "user-report-logo.jpg";
        QTest::newRow("bmp") << "logo.v2.bmp" << "user-report-logo.bmp";
        QTest::newRow("other picture kind") << "logo.img" << "user-report-logo.png";
    }

    void logoFileNames()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, stored);
        const PreferencesSave f = files();
        // Older logos of the other kinds go.
        writeFile(f.storedLogoFile(QStringLiteral(".png")), "old png");
        // These leftovers are plain text and not pictures, so reading a real image back at the end
        // also proves that a leftover with the same name was replaced.
        writeFile(f.storedLogoFile(QStringLiteral(".bmp")), "old bmp");

        QImage picture(8, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        const QString source = dir->filePath(chosen);
        // QImage has no format called IMG, so that row writes BMP data under the unusual ending.
        // In the other rows the suffix itself names the format.
        const char* format = chosen.endsWith(QLatin1String("img")) ? "BMP" : nullptr;
        // The temporary byte array lives until the end of the full expression, so the pointer into
        // it is still valid while the picture is saved.
        QVERIFY(picture.save(source, format ? format : QFileInfo(chosen).suffix().toUpper().toLatin1().constData()));

        KelmPreferences edited;
        PreferencesFormValues form = formOf(edited);
        form.logoPath = source;
        KelmPreferences saved;
        QVERIFY(f.save(edited, form, &saved).isOk());
        // The list must hold exactly one file, which checks the new name and the removal of the
        // other kinds at once.
        QCOMPARE(QDir(f.logoFolder()).entryList(QDir::Files), QStringList{stored});
        const QImage back(QDir(f.logoFolder()).filePath(stored));
        QCOMPARE(back.size(), QSize(8, 4));
    }

    // The saves build on each other: the logo that survives the first two is the one the last has
    // to delete.
    void logoKeptRemovedOrKeptOnFailure()
    {
        const PreferencesSave f = files();
        const QString jpg = f.storedLogoFile(QStringLiteral(".jpg"));
        // This is not a real picture, so the first save can succeed with the same bytes only if it
        // leaves the file alone.
        writeFile(jpg, "stored");
        KelmPreferences edited;
        PreferencesFormValues form = formOf(edited);
        KelmPreferences saved;

        // The stored file itself: nothing copied, nothing deleted.
        form.logoPath = jpg;
        QVERIFY(f.save(edited, form, &saved).isOk());
        QCOMPARE(readFile(jpg), QByteArray("stored"));

        // A chosen file gone by SAVE: the stored logo stays, no stray file.
        form.logoPath = dir->filePath(QStringLiteral("gone.png"));
        // Saving still reports success when the chosen picture cannot be found; the missing logo
        // is not treated as an error.
        QVERIFY(f.save(edited, form, &saved).isOk());
        QCOMPARE(QDir(f.logoFolder()).entryList(QDir::Files), QStringList{QStringLiteral("user-report-logo.jpg")});

        // No logo: all three go.
        writeFile(f.storedLogoFile(QStringLiteral(".bmp")), "b");
        // An empty path means that no logo is wanted. The extra .bmp written above shows that the
        // clean-up covers other kinds besides the .jpg.
        form.logoPath.clear();
        QVERIFY(f.save(edited, form, &saved).isOk());
        QCOMPARE(QDir(f.logoFolder()).entryList(QDir::Files), QStringList());
        QCOMPARE(f.existingLogoFile(), QString());
    }

    // The share shown is 100 minus the stored opacity in percent, rounded and then lowered to a
    // multiple of 5. A stored 0.37 gives 63 and shows as 60, which would be saved back as 0.4, so
    // a value off the 5 percent steps does not survive a round trip.
    void transparency_data()
    {
        QTest::addColumn<double>("stored");
        QTest::addColumn<int>("shown");
        QTest::newRow("0.5") << 0.5 << 50;
        QTest::newRow("0.37 rounds to 63, lowered to 60") << 0.37 << 60;
        QTest::newRow("1.0") << 1.0 << 0;
        QTest::newRow("0.05") << 0.05 << 95;
        QTest::newRow("0.33 gives 67, lowered to 65") << 0.33 << 65;
        QTest::newRow("0.12 gives 88, lowered to 85") << 0.12 << 85;
    }

    void transparency()
    {
        QFETCH(double, stored);
        QFETCH(int, shown);
        QCOMPARE(PreferencesSave::shownTransparencyPercent(stored), shown);
        QCOMPARE(PreferencesSave::savedTransparency(true, shown), (100 - shown) / 100.0);
        // When transparency is not offered, the percentage is ignored and the logo is saved as
        // fully opaque.
        QCOMPARE(PreferencesSave::savedTransparency(false, shown), 1.0);
        QCOMPARE(PreferencesSave::isWatermarkPosition(0) || PreferencesSave::isWatermarkPosition(2), false);
        QVERIFY(PreferencesSave::isWatermarkPosition(1) && PreferencesSave::isWatermarkPosition(5));
    }

    // ---- backup ----

    void backupFileNames_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("name");
        QTest::newRow("morning") << QDateTime(QDate(2026, 3, 5), QTime(7, 8, 9)) << "kelm_backup_05-March-2026-070809.db";
        QTest::newRow("evening, 24-hour clock")
            << QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58)) << "kelm_backup_31-December-2025-235958.db";
        QTest::newRow("midnight") << QDateTime(QDate(2024, 2, 29), QTime(0, 0, 0)) << "kelm_backup_29-February-2024-000000.db";
    }

    void backupFileNames()
    {
        QFETCH(QDateTime, when);
        QFETCH(QString, name);
        QCOMPARE(DatabaseBackup::fileName(when), name);
    }

    // All attempts use the same moment and therefore the same target name, which lets the later
    // steps run into a file that already exists.
    void backupOutcomes()
    {
        const QString source = QDir(appData()).filePath(QStringLiteral("kelm.db"));
        const QString folder = dir->filePath(QStringLiteral("backups"));
        QVERIFY(QDir().mkpath(folder));
        const QDateTime when(QDate(2026, 1, 2), QTime(3, 4, 5));
        // Built before the source file exists and used for all the steps below, so the source has
        // to be looked at on each backup and not once at construction.
        const DatabaseBackup backup(source);

        // The source is missing in both of these calls, yet an empty folder gives Nothing. The
        // folder is therefore looked at before the source.
        QCOMPARE(int(backup.backupTo(QString(), when).outcome), int(DatabaseBackup::Outcome::Nothing));
        QCOMPARE(int(backup.backupTo(folder, when).outcome), int(DatabaseBackup::Outcome::MissingSource));

        // Not a database: the copy fails and leaves nothing behind.
        writeFile(source, QByteArray(4096, 'x'));
        DatabaseBackup::Result result = backup.backupTo(folder, when);
        QCOMPARE(int(result.outcome), int(DatabaseBackup::Outcome::Failed));
        QVERIFY(!result.error.isEmpty());
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());

        QVERIFY(QFile::remove(source));
        makeDatabase(source);
        result = backup.backupTo(folder, when);
        QCOMPARE(int(result.outcome), int(DatabaseBackup::Outcome::Done));
        QCOMPARE(result.target, QDir(folder).filePath(QStringLiteral("kelm_backup_02-January-2026-030405.db")));
        QCOMPARE(checkedRowCount(result.target), 2);

        // The same second again: refused, the first copy untouched.
        DatabaseHandle(source).querySqlite3(QStringLiteral("INSERT INTO pairs VALUES (3)"), nullptr);
        // The source has 3 rows by now. If the refused backup had replaced the first copy, the
        // count below would be 3 and not 2.
        result = backup.backupTo(folder, when);
        QCOMPARE(int(result.outcome), int(DatabaseBackup::Outcome::Failed));
        QVERIFY2(result.error.contains(QLatin1String("exists")), qPrintable(result.error));
        // The target path is filled in even for this failed result, which is why it can be used to
        // open the earlier copy.
        QCOMPARE(checkedRowCount(result.target), 2);
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);

        // A folder that does not exist.
        QCOMPARE(int(backup.backupTo(dir->filePath(QStringLiteral("none/here")), when).outcome),
                 int(DatabaseBackup::Outcome::Failed));
    }

    // A backup of kelm.db with its search tables holds every meter and
    // result and nothing of the searches; kelm.db keeps them.
    void backupLeavesTheSearchesBehind()
    {
        const QString source = QDir(appData()).filePath(QStringLiteral("kelm.db"));
        QVERIFY(SyncFixtures::make(SyncFixtures::Kind::Current, source));
        DatabaseHandle db(source);
        QVector<MeterSequenceResult> results;
        // Makes meters BK-1 to BK-3 with one saved sequence result apiece. The last argument, 2,
        // is the number of single results expected back from the copy further down.
        for (int i = 1; i <= 3; ++i) {
            const Meter meter = SyncFixtures::meter(QStringLiteral("BK-%1").arg(i), i);
            results.append(SyncFixtures::result(meter, 10 + i, 2));
            QCOMPARE(db.saveMeter(meter).errorCode, 0);
            QCOMPARE(db.saveMeterSequenceResult(results.last()).errorCode, 0);
        }
        // The search tables are made after the meters are saved, and their presence is confirmed,
        // as otherwise their absence from the copy would prove nothing.
        QCOMPARE(db.createLocalSearch().errorCode, 0);
        QVERIFY(db.hasLocalSearch());

        const QString folder = dir->filePath(QStringLiteral("backups"));
        QVERIFY(QDir().mkpath(folder));
        const DatabaseBackup::Result result =
            DatabaseBackup(source).backupTo(folder, QDateTime(QDate(2026, 4, 1), QTime(9, 30)));
        QCOMPARE(int(result.outcome), int(DatabaseBackup::Outcome::Done));
        // The check returns its findings as text, so an empty string is the good outcome and
        // anything else is printed in the log.
        const QString problems = LeavingCopyCheck::problems(result.target, {folder});
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
        // The backup must be the only file left in the folder, so nothing temporary may stay
        // beside it.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(result.target).fileName()});

        DatabaseHandle copy(result.target, true);
        copy.setDefensive(true);
        for (const MeterSequenceResult& r : qAsConst(results))
            QCOMPARE(copy.getMeterSequenceResult(r.recordKey).results.size(), 2);
        QCOMPARE(copy.getNumTableRecords(QStringLiteral("Meter")), db.getNumTableRecords(QStringLiteral("Meter")));
        // The source handle has stayed open throughout; asking it again shows that the search
        // tables were left out of the copy and not dropped from the original.
        QVERIFY(db.hasLocalSearch());
    }

    // Another thread writes pairs of rows, one transaction each, while the
    // backups are taken: every copy is sound and holds whole pairs only.
    void backupWhileAnotherThreadWrites()
    {
        const QString source = QDir(appData()).filePath(QStringLiteral("kelm.db"));
        makeDatabase(source);
        const QString folder = dir->filePath(QStringLiteral("backups"));
        QVERIFY(QDir().mkpath(folder));

        // These three are shared between the test thread and the writer, hence the atomic types:
        // one tells the writer to stop, the others count its good and failed transactions.
        QAtomicInt stop(0);
        QAtomicInt transactions(0);
        QAtomicInt failures(0);
        std::unique_ptr<QThread> writer(QThread::create([&] {
            // The writer opens its own handle inside its thread, so no database connection is
            // shared between the two threads.
            DatabaseHandle db(source);
            const SqlBatch pair{SqlStatement(QStringLiteral("INSERT INTO pairs VALUES (1)")),
                                SqlStatement(QStringLiteral("INSERT INTO pairs VALUES (2)"))};
            while (!stop.loadAcquire()) {
                if (db.querySqlite3(pair, nullptr).errorCode == 0)
                    transactions.fetchAndAddOrdered(1);
                else
                    failures.fetchAndAddOrdered(1);
            }
        }));
        writer->start();
        // Waits until writing is well under way, so that even the first backup meets a busy
        // database.
        QTRY_VERIFY(transactions.loadAcquire() > 20);

        const DatabaseBackup backup(source);
        QVector<int> counts;
        for (int i = 0; i < 8; ++i) {
            const int before = transactions.loadAcquire();
            // The loop counter serves as the seconds, so the names run from 100000 to 100007 and
            // no backup is refused for an existing target.
            const DatabaseBackup::Result result =
                backup.backupTo(folder, QDateTime(QDate(2026, 1, 1), QTime(10, 0, i)));
            QCOMPARE(int(result.outcome), int(DatabaseBackup::Outcome::Done));
            const int rows = checkedRowCount(result.target);
            // The table starts with 2 rows and a transaction adds 2, so a consistent copy has an
            // even count. An odd one would mean that half a transaction was copied.
            QVERIFY2(rows > 0 && rows % 2 == 0, qPrintable(QString::number(rows)));
            counts.append(rows);
            // Waits for a transaction newer than the number noted before the backup, so the
            // database keeps growing from round to round.
            QTRY_VERIFY(transactions.loadAcquire() > before);
        }
        // The writer is stopped and waited for before its failures are read, so that number is
        // final.
        stop.storeRelease(1);
        writer->wait();
        QCOMPARE(failures.loadAcquire(), 0);
        // Neighbouring copies may hold the same count, because the awaited transaction can already
        // be in the copy just made. Over eight rounds growth is certain, so the first and last are
        // compared.
        QVERIFY(counts.last() > counts.first());
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 8);
    }

    // ---- meter serial fields ----

    void meterFieldChoices()
    {
        KelmPreferences p;
        p.meterWidgetsOrder = QStringList{QStringLiteral("Meter SN"), QStringLiteral("Comm Serial"),
                                          QStringLiteral("Utility Serial")};
        // Relabels a single field. Its text to show becomes "Badge" while its default label stays
        // "Meter SN", which is the name used to identify it.
        p.nomMeterSN = QStringLiteral("Badge");
        const MeterFieldOrder order(p);
        // Joins the shown and the default label as "Badge=Meter SN", so one list comparison covers
        // both names and the order.
        const auto labels = [](const QVector<MeterFieldOrder::Field>& fields) {
            QStringList list;
            for (const auto& f : fields)
                list.append(f.label + QLatin1Char('=') + f.defaultLabel);
            return list;
        };
        QCOMPARE(labels(order.fields()), (QStringList{QStringLiteral("Badge=Meter SN"), QStringLiteral("Comm Serial=Comm Serial"),
                                                      QStringLiteral("Utility Serial=Utility Serial")}));
        // Fields are excluded by default label, not by the text shown: passing "Meter SN" is what
        // removes "Badge". The rest keep their order.
        QCOMPARE(labels(order.choicesWithout({QStringLiteral("Utility Serial")})),
                 (QStringList{QStringLiteral("Badge=Meter SN"), QStringLiteral("Comm Serial=Comm Serial")}));
        QCOMPARE(labels(order.choicesWithout({QStringLiteral("Utility Serial"), QStringLiteral("Meter SN")})),
                 QStringList{QStringLiteral("Comm Serial=Comm Serial")});
    }

    // A stored 3 means that the basis follows the first field: Comm Serial shows as 2, Utility
    // Serial as 1 and an unknown name as 0. Values outside the table, such as 7 or -1, also show
    // as 0.
    void searchBasis_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("shown");
        QTest::newRow("meter") << 0 << "Comm Serial" << 0;
        QTest::newRow("comm") << 2 << "Meter SN" << 2;
        QTest::newRow("top is comm") << 3 << "Comm Serial" << 2;
        QTest::newRow("top is utility") << 3 << "Utility Serial" << 1;
        QTest::newRow("top is unknown") << 3 << "Serial" << 0;
        QTest::newRow("outside the table") << 7 << "Utility Serial" << 0;
        QTest::newRow("negative") << -1 << "Utility Serial" << 0;
    }

    void searchBasis()
    {
        QFETCH(int, stored);
        QFETCH(QString, first);
        QFETCH(int, shown);
        KelmPreferences p;
        p.mtrSearchBasis = stored;
        // The second and third names are fillers, as the answer depends on the first entry alone.
        p.meterWidgetsOrder = QStringList{first, QStringLiteral("a"), QStringLiteral("b")};
        QCOMPARE(MeterFieldOrder::shownSearchBasis(p), shown);
        // With the top option on, 3 is saved whatever is shown. Saving the shown number would lose
        // the link to the first field.
        QCOMPARE(MeterFieldOrder::savedSearchBasis(true, shown), 3);
        QCOMPARE(MeterFieldOrder::savedSearchBasis(false, shown), shown);
    }

    // The row label carries a colon that the basis text lacks, so they need not be equal. Case
    // counts, and a relabelled row such as "Badge:" no longer matches.
    void searchIconRows()
    {
        QVERIFY(MeterFieldOrder::rowShowsSearchIcon(QStringLiteral("Meter SN:"), QStringLiteral("Meter SN")));
        QVERIFY(!MeterFieldOrder::rowShowsSearchIcon(QStringLiteral("meter SN:"), QStringLiteral("Meter SN")));
        QVERIFY(!MeterFieldOrder::rowShowsSearchIcon(QStringLiteral("Badge:"), QStringLiteral("Meter SN")));
    }
};

// A class with Q_OBJECT in a .cpp file needs its moc output included after the class, as done
// below. No widgets are made in these tests, so QGuiApplication is enough.
KELM_TEST_MAIN_IMPL(QGuiApplication, TestPreferences)
#include "tst_preferences.moc"
