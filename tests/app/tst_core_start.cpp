/*
 * Runs the core's start, its handling of preferences and prompts, and its move from an old folder
 * against real files, then checks what is left on disk. A typical test puts a state into the data
 * folder, constructs a `Harness`, whose constructor wires a window double to a core and runs the
 * start in the test thread, and then reads status, published preferences and files. Requests go
 * out as signals of the window, and their answers come back through a `Reply` that the test awaits
 * in the event loop. `init` empties the data folder before each test row, so whatever a start is
 * to find must be made inside the test, before its `Harness`. Environment variables, the builder's
 * hold and its piece amount belong to the process, so a test that changes them has to put them
 * back or rely on `init`.
 */
#include "database/sqlite/SqliteTunables.h"
#include "support/BuilderHold.h"
#include "app/KelmCore.h"
#include "app/KelmCoreWiring.h"
#include "app/KelmPreferencesFile.h"
#include "core/OwnFolder.h"
#include "database/sqlite/BackgroundBuilder.h"
#include "database/sqlite/BuildProgress.h"
#include "database/search/LocalSearch.h"
#include "database/search/SearchConnection.h"
#include "support/DamagedFiles.h"
#include "support/DatabaseContent.h"
#include "support/IntegrityCheck.h"
#include "support/KilledWriter.h"
#include "support/LogCapture.h"
#include "support/OtherWriter.h"
#include "support/sync/SyncFixtures.h"
#include "ui/database/DatabaseTableQuery.h"
#include "support/TestMain.h"
#include "support/WithoutFileOverride.h"
#include "support/app/FakeMainWindow.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

// Reaches the members of the core that the tests need beyond its public calls. `status` and
// `prefs` return references into the core itself, so an assignment through them changes the core
// at once, with no signal, check or file write in between; neither reference may be used after the
// core is deleted.
struct KelmCoreTestAccess
{
    // Runs the start as a plain call in the caller's thread, so its outcome can be read as soon as
    // it returns. What the start leaves to the background, such as the making of the search
    // tables, goes on after that and has to be awaited.
    static void initialize(KelmCore& core) { core._initialize(); }
    // Runs the move from the old folders alone, without the rest of the start. The folders the
    // move writes into are therefore made by the tests that call it.
    static void migrate(KelmCore& core) { core.migrateFromOldPaths(); }
    static KelmStatus& status(KelmCore& core) { return core.status; }
    static bool timerActive(const KelmCore& core) { return core.stateMachineTimer.isActive(); }
    static KelmPreferences_1_0_3& prefs(KelmCore& core) { return core.prefs; }
};

namespace {

// What the popup of an accepted play says of the way back.
QString goBackWords()
{
    // The data rows of `existingDatabase` and its final check share these words. The check looks
    // for them as a whole element of the `told` list, so a row that spelled them differently would
    // silently skip the test of the two paths named in the way back.
    return QStringLiteral("as it was before: quit the program, then copy");
}

QString appData(const QString& name = QString())
{
    // Asks the core for its folder at each call and keeps no copy, so paths follow a change of
    // XDG_DATA_HOME made in the middle of a test. With an empty name the folder itself is
    // returned, otherwise the path of that name in it.
    const QDir dir(KelmCore::appDataPath());
    return name.isEmpty() ? dir.path() : dir.filePath(name);
}

QByteArray readFile(const QString& path)
{
    // A file that cannot be opened reads as no bytes, so an expected content that is not empty
    // also proves that the file exists, while an empty result does not tell a missing file from an
    // empty one. Opening a FIFO this way would block, which is why callers look at the kind of a
    // name first where one may stand.
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& data)
{
    // Makes the parent folders too, so callers can name a nested path in one step. What was in the
    // file is cut off. A failed `QVERIFY` here ends only this helper: the test is marked as failed
    // but its next line still runs.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

QString fixture(const QString& version)
{
    // The folder of the scripts comes from the build as a macro. A version is used as it is
    // written in the file name: "4.1.1r" reads Schema_4.1.1r.sql. A missing script gives an empty
    // string.
    return QString::fromUtf8(
        readFile(QDir(QStringLiteral(KELM_DATABASE_FIXTURES)).filePath(QStringLiteral("Schema_%1.sql").arg(version))));
}

QStringList archives()
{
    // Lists files alone, sorted by name as QDir does by default. Callers depend on that order when
    // they take the first or last of a pair. A missing Archives folder also gives an empty list,
    // so tests that need the folder check for it apart from this.
    return QDir(appData(QStringLiteral("Archives"))).entryList(QDir::Files);
}

DeviceId unit(OrvaneDevice::ORVANE_DEVICE_TYPE type, const QString& ip)
{
    // Both text fields come from the number of the type, so two ids of one type made here differ
    // in their address alone. `clearFullSyncPopupFlag` uses that to show that the address takes
    // part in finding a device.
    return DeviceId(type, QStringLiteral("M%1").arg(int(type)), QStringLiteral("S%1").arg(int(type)), ip);
}

// A reply posted back to the test thread.
struct Reply
{
    // Stays false until the callback has run. Tests wait for it with `QTRY_VERIFY`, which keeps
    // the event loop turning; without that a posted reply would not be delivered to this thread.
    bool arrived = false;
    ErrorCodeString result;
    // The returned function holds a bare pointer to this object, so the `Reply` must outlive the
    // answer. Waiting for `arrived` before the scope ends keeps to that. One `Reply` serves one
    // request, since `arrived` is not cleared again.
    eLambda callback()
    {
        return [this](ErrorCodeString r) {
            arrived = true;
            result = r;
        };
    }
};

// The core in the test thread, driven by the window's double through direct
// connections (the slots see the window as sender and post their replies).
struct Harness
{
    // Declared before the window, so that the window is destroyed first and the core after it. As
    // a `unique_ptr` the core can also be ended early with `reset()`, which lets a test look at
    // the files left after the shut-down while the window is still there.
    std::unique_ptr<KelmCore> core{new KelmCore()};
    FakeMainWindow window;
    Harness()
    {
        // The wiring has to come before the start: the start publishes the preferences, and tests
        // expect the window to hold exactly one set of them as soon as the constructor returns.
        wireCoreToMainWindow(core.get(), &window);
        KelmCoreTestAccess::initialize(*core);
    }
    // Refers to the live core, so nothing may call it after `core.reset()`. Tests that need the
    // prompt after that copy its kind and text first.
    KelmStatus& status() { return KelmCoreTestAccess::status(*core); }
};

// The browser's meters whose serial has `text`, as its page searches them
// (from the search tables once whole, else with the template); `local`
// tells which ran.
QStringList meterSerials(const QString& text, bool* local)
{
    // Opens its own connection for each call, so the answer shows what a reader of the file sees
    // now, also while a builder is at work on it.
    SearchConnection search(appData(QStringLiteral("kelm.db")));
    DatabaseTableQuery q;
    // This flag decides between the two ways to search: the statement uses the search tables when
    // they are whole, else the template read from the script on the next line. Both are filled in,
    // since the choice is made in `pageStatement`.
    q.localSearch = search.hasLocalSearch();
    q.sqlTemplate = SqlScripts::read(DatabaseHandle::dbTableScriptPath() + QStringLiteral("searchMeter.sql"));
    q.queryColumns = QStringList{QStringLiteral("Meter Serial")};
    q.orderColumn = QStringLiteral("Meter Serial");
    // The text is looked for anywhere in the serial. "OLD-0" becomes "%OLD-0%", which among the
    // serials OLD-00 to OLD-29 matches OLD-00 to OLD-09, ten rows.
    q.searchString = QLatin1Char('%') + text + QLatin1Char('%');
    // The range of thirty years is there to keep the date filter from deciding the result; the
    // fixture meters are meant to be chosen by their serial alone.
    q.startDate = QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
    q.endDate = QDateTime(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC);
    // Which way ran is read from the SQL text itself: the search tables have names with "kelm_" in
    // them, so finding it there shows that the local search was taken and not just that it was
    // available.
    const SqlStatement page = q.pageStatement();
    *local = page.sql.contains(QLatin1String("kelm_"));
    KeyValueArray rows;
    // A failed search returns one made-up entry in place of an empty list. A comparison with the
    // expected serials then fails with a readable word, and a check for no rows cannot pass by
    // mistake.
    if (search.run(page, &rows).errorCode != 0)
        return {QStringLiteral("(failed)")};
    QStringList serials;
    for (const KeyValues& row : qAsConst(rows))
        serials << row.value(QStringLiteral("Meter Serial"));
    return serials;
}

// A folder of the user's, outside the data folder: what a link in the
// data folder may lead to.
struct Documents
{
    // Its files are deleted with the object, so a `Documents` has to be declared before a
    // `Harness` that might reach it, and live until the last `whole()`.
    QTemporaryDir dir;
    Documents()
    {
        // One file at the top and one in a subfolder: code that followed a link and emptied only
        // the first level would lose the first, a recursive removal would lose both.
        writeFile(dir.filePath(QStringLiteral("letter.txt")), "Dear");
        writeFile(dir.filePath(QStringLiteral("taxes/2025.txt")), "owed");
    }
    QString path() const { return dir.path(); }
    // Compares the content of both files, so a deleted, emptied or overwritten one is noticed. A
    // name added to the folder is not; a test that cares for that compares the listing as well.
    bool whole() const
    {
        return readFile(dir.filePath(QStringLiteral("letter.txt"))) == "Dear"
               && readFile(dir.filePath(QStringLiteral("taxes/2025.txt"))) == "owed";
    }
};

// The kind of a name by lstat: "link", "fifo", "folder", "file" or "missing".
QString kindOf(const QString& path)
{
    // `lstat` looks at the name itself and does not follow it, so a link is reported as a link
    // even when its target is gone. Any failure of the call counts as "missing".
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("missing");
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("link");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("fifo");
    // Whatever is neither a link, a FIFO nor a folder is called "file". That is enough for the
    // things `makeThing` puts down.
    return S_ISDIR(st.st_mode) ? QStringLiteral("folder") : QStringLiteral("file");
}

// Puts `kind` at `path`: a link to `target`, a FIFO, a file or a folder of
// another user (root only).
bool makeThing(const QString& kind, const QString& path, const QString& target)
{
    // Returns false when the thing could not be made or the kind is unknown, so callers wrap it in
    // `QVERIFY`. `target` matters for "link" alone. The words for a link, a FIFO and a file are
    // the ones `kindOf` gives back, which lets a test compare a kept thing with the kind it asked
    // for.
    const QByteArray name = QFile::encodeName(path);
    if (kind == QLatin1String("link"))
        return QFile::link(target, path);
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(name.constData(), 0600) == 0;
    if (kind == QLatin1String("file")) {
        writeFile(path, "mine");
        return true;
    }
    // The folder is made by writing a file into it, under a name of the program's own pattern.
    // Then the folder alone changes its owner; the file keeps the owner who wrote it. A later
    // check reads this file to show that a folder set aside kept its content.
    if (kind == QLatin1String("other's folder")) {
        writeFile(QDir(path).filePath(QStringLiteral("tmpDb-1.db")), "theirs");
        return ::chown(name.constData(), 4242, 4242) == 0;
    }
    return false;
}

// kelm.db set to WAL mode by another program, which then closed it.
bool toWal(const QString& path)
{
    // SQLite keeps WAL mode in the header of the file, so it outlasts this connection. Closing the
    // last connection writes the log back and removes the -wal and -shm, so what remains is a file
    // that says WAL with neither beside it, ready for a test to put its own there.
    sqlite3* db = nullptr;
    const bool set = sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK
                     && sqlite3_exec(db, "PRAGMA journal_mode = WAL;", nullptr, nullptr, nullptr) == SQLITE_OK;
    // The handle is closed even when the open failed, since SQLite gives out one in that case too
    // and it has to be released.
    sqlite3_close(db);
    return set;
}

// XDG_DATA_HOME set so that the data folder, <root>/ddd.../ddd.../Kelmworks,
// is `bytes` long; the folder made.
void setLongDataFolder(const QString& root, int bytes)
{
    // Grows the path by folders until it has the wanted size, counted in UTF-8 bytes and not in
    // characters. For 480 bytes, "/Kelmworks" takes 10, so the part before it has to be 470 bytes
    // long.
    QString home = root;
    const int wanted = bytes - int(qstrlen("/Kelmworks"));
    // Each round adds a slash and at most 100 letters, which keeps every folder name well under
    // the usual limit of 255 bytes. From a root of 20 bytes towards 470 the path grows to 121,
    // 222, 323 and 424; the last round has 46 left and adds the slash and 45 letters.
    while (home.toUtf8().size() < wanted)
        home += QLatin1Char('/') + QString(qMin(100, wanted - home.toUtf8().size() - 1), QLatin1Char('d'));
    QDir().mkpath(home + QStringLiteral("/Kelmworks"));
    // Set for the whole process, so the caller needs a scope guard that puts the old value back.
    // Otherwise `init` would clean the long folder, not the usual one, for the tests that follow.
    qputenv("XDG_DATA_HOME", QFile::encodeName(home));
}

// A data folder the user cannot write, where Archives cannot be made (what
// stands at its name would be set aside); a start as a user who is not
// root meets it so (WithoutFileOverride).
struct UnwritableDataFolder
{
    // The name is taken once, at construction, so the destructor gives the rights back to the same
    // folder whatever happens to the environment in between.
    const QByteArray name = QFile::encodeName(appData());
    // Mode 0500 still lets the owner list the folder and read files in it, such as userPrefs.json,
    // but not make, rename or remove a name there. Root is not bound by it, hence the
    // `WithoutFileOverride` that callers hold while the core starts.
    UnwritableDataFolder() { ::chmod(name.constData(), 0500); }
    // The write right has to come back, or the next `init` could not empty the folder when the
    // tests run as a plain user.
    ~UnwritableDataFolder() { ::chmod(name.constData(), 0700); }
};

// kelm.db of an older schema ("4.x.yr", from its fixture script), or the
// current one changed by `sql`.
bool makeDatabase(const QString& path, const QString& sql)
{
    // Three cases in one argument: a text that starts with "4." names a fixture script, an empty
    // text gives the current schema as it is, and anything else is SQL run on top of the current
    // schema. A change that itself began with "4." would be taken for a version.
    DatabaseHandle db(path);
    if (sql.startsWith(QLatin1String("4."))) {
        // Leaves a file of no bytes, which SQLite takes as an empty database. The fixture script
        // then builds the old schema from nothing, with no table of the current one in the way.
        QFile(path).open(QIODevice::WriteOnly);
        return db.querySqlite3(fixture(sql), nullptr).errorCode == 0;
    }
    return db.initDatabase().errorCode == 0 && (sql.isEmpty() || db.querySqlite3(sql, nullptr).errorCode == 0);
}

QStringList setAside(const QString& name)
{
    // `QDir::System` is needed besides `AllEntries`: without it QDir leaves out FIFOs, and a FIFO
    // set aside would look as if it had vanished.
    return QDir(appData()).entryList({name + QStringLiteral(".foreign-*")}, QDir::AllEntries | QDir::System);
}

} // namespace

// Lets the enum travel through a QVariant, which the data column and `QFETCH` of
// `damageMetStopsTheUse` need. It has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(DamagedFiles::Kind)

class TestCoreStart : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test. The types have to be known to Qt before a core is started
    // in its own thread, since queued signals copy their arguments by registered type.
    void initTestCase()
    {
        registerKelmCoreMetaTypes();
    }

    void init()
    {
        // Runs before each test and each data row. The folder goes with all that an earlier row
        // left, including set-aside things and archives, so counts of files in later checks start
        // from nothing.
        QDir(appData()).removeRecursively();
        QDir().mkpath(appData());
        // `migration` and its neighbours set this variable and do not clear it themselves. Left in
        // place it would make a later start look for an old folder that has already been deleted.
        qunsetenv("KELM_OLD_INSTALL_DIR");
        // A failed check returns from a test at once, so its own release may not have run. Both
        // settings are undone here as well; otherwise the builder would stay stopped, or keep its
        // small pieces, in the tests that follow.
        BuilderHold::release();
        SqliteTunables::setBuilderPieceAmount(0);
    }

    // The login does not wait for the search tables of a file without them:
    // the core is ready while their making is held, searches answer from
    // the template meanwhile, and a save made during the making is in the
    // tables once they are whole.
    void readyWhileTheSearchTablesAreMade()
    {
        {
            // The handle lives in a block of its own, so it is closed before the core opens the
            // file.
            DatabaseHandle db(appData(QStringLiteral("kelm.db")));
            QCOMPARE(db.initDatabase().errorCode, 0);
            // The serials are padded to two digits, OLD-00 to OLD-29, so that the search for
            // "OLD-0" has a fixed answer of ten.
            for (int i = 0; i < 30; ++i)
                QCOMPARE(db.saveMeter(SyncFixtures::meter(QStringLiteral("OLD-%1").arg(i, 2, 10, QLatin1Char('0')), i)).errorCode,
                         0);
            // Makes sure of the starting point: a file with meters but without search tables. If
            // `initDatabase` came to make them, the rest of this test would show nothing.
            QVERIFY(!db.hasLocalSearch());
        }
        // Both settings must be in force before the core starts, since the start sets the builder
        // going. Set later, the tables might be whole before the first check.
        BuilderHold::hold();
        // Four rows to a piece, so that the 30 meters need several steps and the test can stop
        // between two of them.
        SqliteTunables::setBuilderPieceAmount(4);
        const QString name = LocalSearch::build().name;
        Harness h;
        QVERIFY(h.core->initializationError().isOk());
        bool local = true;
        // The start has returned and the builder has made no step yet. The ten rows come from the
        // template, which the flag on the next line confirms.
        QCOMPARE(meterSerials(QStringLiteral("OLD-0"), &local).size(), 10);
        QVERIFY(!local);

        // Piece by piece, until the browser's meters are half made.
        DatabaseHandle db(appData(QStringLiteral("kelm.db")));
        // Reads the builder's own record in the file, so it shows what has been committed. No
        // matching row, as before that table's turn, counts as nothing made.
        const auto metersMade = [&db] {
            KeyValueArray rows;
            db.querySqlite3(QStringLiteral("SELECT \"made\" FROM \"kelm_search_make\" WHERE \"tag\" = 'mi' AND \"done\" = 1"),
                            &rows);
            return rows.isEmpty() ? 0 : rows.first().value(QStringLiteral("made")).toInt();
        };
        // Lets the builder go one step at a time. The count of steps is read before the step is
        // allowed, so the wait for exactly one more cannot be met by an earlier step nor miss a
        // quick one. The loop ends at the first step that made rows of this table.
        while (metersMade() == 0) {
            const qint64 from = BackgroundBuilder::stepsMade();
            BuilderHold::hold(1);
            QTRY_VERIFY_WITH_TIMEOUT(BackgroundBuilder::stepsMade() == from + 1, 20000);
        }
        // The first step that made rows made one piece, so the count is the piece amount of 4,
        // with 26 of the 30 meters still to come.
        QCOMPARE(metersMade(), 4);
        // Progress has to be a real value below the end here. A negative number or 100 would tell
        // the user that nothing is being made, or that it is done, while the tables are still
        // partial.
        const int percent = BuildProgress::instance().percent(name);
        QVERIFY2(percent >= 0 && percent < 100, qPrintable(QString::number(percent)));
        QVERIFY(!db.hasLocalSearch());
        // Saved while the tables are half made: one new meter and one serial that exists already.
        // The first must not be lost when the builder ends, and the second must not appear twice,
        // which the count of 30 for "OLD-" shows at the end.
        QCOMPARE(db.saveMeter(SyncFixtures::meter(QStringLiteral("NEW-1"), 40)).errorCode, 0);
        QCOMPARE(db.saveMeter(SyncFixtures::meter(QStringLiteral("OLD-29"), 41)).errorCode, 0);
        // The new meter is found at once, still through the template, so a search during the
        // making misses no save.
        QCOMPARE(meterSerials(QStringLiteral("NEW-"), &local), QStringList{QStringLiteral("NEW-1")});
        QVERIFY(!local);

        // The hold goes first and then the small piece amount, and the builder runs on to the end
        // by itself.
        BuilderHold::release();
        SqliteTunables::setBuilderPieceAmount(0);
        QTRY_VERIFY_WITH_TIMEOUT(db.hasLocalSearch(), 60000);
        // Waited for apart from the tables, because the progress is reported from another place
        // than the file and may reach 100 a moment later.
        QTRY_COMPARE(BuildProgress::instance().percent(name), 100);
        QCOMPARE(meterSerials(QStringLiteral("NEW-"), &local), QStringList{QStringLiteral("NEW-1")});
        QVERIFY(local);
        // Thirty, not 31: the second save of OLD-29 during the making left one row for that serial
        // in the tables.
        QCOMPARE(meterSerials(QStringLiteral("OLD-"), &local).size(), 30);
        QVERIFY(local);
    }

    void firstStart()
    {
        // The data folder is empty at this point, so everything checked below was made by the
        // start itself.
        Harness h;
        QVERIFY(h.core->initializationError().isOk());
        QVERIFY(QFileInfo(appData(QStringLiteral("Archives"))).isDir());
        QVERIFY(QFileInfo(appData(QStringLiteral("Temp"))).isDir());
        // The folder exists but holds nothing, since there was no earlier file to keep a copy of.
        QVERIFY(archives().isEmpty());
        DatabaseHandle db(appData(QStringLiteral("kelm.db")));
        QCOMPARE(db.getSchemaVersion(), DatabaseHandle::CURRENT_SCHEMA_VERSION);
        QVERIFY(KelmCoreTestAccess::timerActive(*h.core));
        // Published exactly once during the start, and with the default user as its author too,
        // though no preferences file was there to read.
        QCOMPARE(h.window.preferences.size(), 1);
        QCOMPARE(h.window.preferences.first().userName, KelmPreferences().userName);
        QCOMPARE(h.window.preferences.first().insertedBy, KelmPreferences().userName);
        // Kind 0 means that no popup is open. A first start has nothing to tell the user.
        QCOMPARE(h.status().promptKind, 0);
        QVERIFY(h.status().vorelDevices.isEmpty() && h.status().trennicDevices.isEmpty());

        // Nothing changed: the defaults are not written out.
        h.core.reset();
        QVERIFY(!QFile::exists(appData(QStringLiteral("userPrefs.json"))));
        // Temp goes with the core, not with the next start. It was seen to exist above, so its
        // absence here is the work of the shut-down.
        QVERIFY(!QFileInfo::exists(appData(QStringLiteral("Temp"))));
    }

    // What stands at Temp's name and is not a folder of the user's own is
    // never followed nor emptied: a link loses its name alone, anything
    // else is set aside (and the popup after the login says why and where
    // to), and a real folder is made. In the folder only the program's own
    // names go, at start and at the end.
    void tempFolderNeverFollowed_data()
    {
        // The values are the words of `makeThing`, except "own", which stands for a real folder of
        // the user that the test fills by itself.
        QTest::addColumn<QString>("kind");
        QTest::newRow("link to Documents") << "link";
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("file") << "file";
        QTest::newRow("another user's folder") << "other's folder";
        QTest::newRow("own folder") << "own";
    }

    void tempFolderNeverFollowed()
    {
        QFETCH(QString, kind);
        // Giving a folder to another user takes root. Without it the row is skipped, so that a
        // missing privilege does not count as a failure.
        if (kind == QLatin1String("other's folder") && ::geteuid() != 0)
            QSKIP("Only root makes a folder of another user");
        Documents documents;
        const QString temp = appData(QStringLiteral("Temp"));
        if (kind == QLatin1String("own")) {
            // Names of the program's patterns are mixed with two that must stay: notes.txt, which
            // fits no pattern, and keep/tmpDb-19.db, which fits one but lies a level down. The
            // second shows that the cleaning does not go into subfolders.
            for (const char* name : {"tmpDb-17.db", "tmpDb-17.db-journal", "tmpDb-18.db.Ab12Cd", "kelmLockFile.lck",
                                     "VorelSomPackage-5.tar.gz", "uploadScript-5.src", "pw-5", "DB_Schema.png",
                                     "notes.txt", "keep/tmpDb-19.db"})
                writeFile(QDir(temp).filePath(QLatin1String(name)), "x");
            // A link with one of the program's names inside the real folder. The name is expected
            // to go, yet the letter it leads to has to stay, which `documents.whole()` checks
            // after the start.
            QVERIFY(QFile::link(QDir(documents.path()).filePath(QStringLiteral("letter.txt")),
                                QDir(temp).filePath(QStringLiteral("tmpDb-20.db"))));
        } else {
            QVERIFY(makeThing(kind, temp, documents.path()));
        }

        // Held by pointer so that the test can end the core in the middle, after it has changed
        // Temp once more.
        auto h = std::make_unique<Harness>();
        QVERIFY(h->core->initializationError().isOk());
        QVERIFY(documents.whole());
        QVERIFY2(OwnFolder::isOwn(temp), qPrintable(OwnFolder::problem(temp)));
        // The message about what was set aside waits for the login, so the test has to send one
        // before it reads the popup.
        Reply login;
        emit h->window.setNewPreferences(h->window.preferences.first(), login.callback());
        QTRY_VERIFY(login.arrived);
        // Kind 3 is the info popup. With another kind the text is left empty, so the message
        // expected for a FIFO, a file or a foreign folder would then be missed by the check below.
        const QString said = h->status().promptKind == 3 ? h->status().promptText : QString();
        const QStringList aside = setAside(QStringLiteral("Temp"));
        // These two cases are quiet. Of the link only the name is lost and nothing is kept, and
        // the user's own folder is used as it stands, so there is neither a set-aside name nor a
        // sentence about Temp.
        if (kind == QLatin1String("link") || kind == QLatin1String("own")) {
            QVERIFY(aside.isEmpty());
            QVERIFY2(!said.contains(QDir::toNativeSeparators(temp)), qPrintable(said));
        } else {
            QCOMPARE(aside.size(), 1);
            const QString kept = appData(aside.first());
            const QString why = kind == QLatin1String("other's folder") ? QStringLiteral("it belongs to another user")
                                                                        : QStringLiteral("it is not a folder");
            // The whole sentence is compared, with the old path, the reason and the new path in
            // it. The new path comes from the listing on disk, so the popup must name the place
            // where the thing really is.
            QVERIFY2(said.contains(QStringLiteral("%1 was no folder of the program's own (%2): it was moved to %3, and "
                                                  "a new folder was made in its place.")
                                       .arg(QDir::toNativeSeparators(temp), why, QDir::toNativeSeparators(kept))),
                     qPrintable(said));
            // What was set aside is still of its own kind: a FIFO was moved and not read or
            // copied. A foreign folder is reported as "folder", since `kindOf` does not look at
            // owners.
            QCOMPARE(kindOf(kept), kind == QLatin1String("other's folder") ? QStringLiteral("folder") : kind);
            if (kind == QLatin1String("file"))
                QCOMPARE(readFile(kept), QByteArray("mine"));
            if (kind == QLatin1String("other's folder"))
                QCOMPARE(readFile(QDir(kept).filePath(QStringLiteral("tmpDb-1.db"))), QByteArray("theirs"));
        }
        // In the order QDir sorts them, since the two lists are compared entry by entry.
        const QStringList userNames = {QStringLiteral("keep"), QStringLiteral("notes.txt")};
        // For the kinds other than "own" the listing must be empty, which shows that a fresh
        // folder stands there and that nothing of the old one was carried over.
        QCOMPARE(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                 kind == QLatin1String("own") ? userNames : QStringList());
        if (kind == QLatin1String("own"))
            QCOMPARE(readFile(QDir(temp).filePath(QStringLiteral("keep/tmpDb-19.db"))), QByteArray("x"));

        // A link put there while the program runs is not followed at the end.
        if (kind == QLatin1String("link")) {
            // `rmdir` removes an empty folder only, so this step also relies on the listing just
            // checked. The link then takes the place of the folder the core made.
            QVERIFY(QDir().rmdir(temp));
            QVERIFY(QFile::link(documents.path(), temp));
        }
        // Ending the core cleans Temp a second time. The link must go as a name while Documents
        // stays whole, though the core had found a real folder of its own there earlier.
        h.reset();
        QVERIFY(documents.whole());
        // The folder survives because the user's files are still in it. In the other cases nothing
        // is left to keep it for, and the name is gone.
        if (kind == QLatin1String("own"))
            QCOMPARE(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), userNames);
        else
            QCOMPARE(kindOf(temp), QStringLiteral("missing"));
    }

    // A commit killed before its journals named its super-journal leaves
    // one that SQLite never removes; the next start does.
    void staleSuperJournalRemovedAtStart()
    {
        // The file holds what SQLite writes into such a list: the name of a journal, ended by a
        // zero byte. The journal it names does not exist, so no commit depends on the list and it
        // can go.
        const QString stale = appData(QStringLiteral("kelm.db-mj1A2B3C9D4"));
        writeFile(stale, appData(QStringLiteral("kelm.db-journal")).toUtf8() + '\0');
        Harness h;
        QVERIFY(h.core->initializationError().isOk());
        QVERIFY(!QFile::exists(stale));
    }

    // What the start cannot read stops it with code 103 and a message that
    // names the cause: what stands at the journal's name and is no journal
    // (a FIFO would hang every read), another program that holds kelm.db, a
    // journal of an unfinished commit that cannot be opened, a data path
    // too long for SQLite; and what the file guard found: kelm.db a link,
    // the user's own kelm.db read-only (told apart from another user's), a
    // shared-memory file of kelm.db's WAL that is another user's, a journal
    // with a second name. Each with the advice that fits (the words, "|"
    // between them). kelm.db and its journal stay byte for byte, and
    // nothing is archived, replaced or made in their place: once the cause
    // is gone, every meter is there, with what the other program committed.
    void unreadableDatabaseStopsTheStart_data()
    {
        // `cause` picks the setup, the undoing and the expected state in the test. `word` is split
        // at "|", and each part has to be in the popup by itself, so a row can ask for both the
        // reason and the advice without fixing the text between them.
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("word");
        QTest::newRow("a FIFO at the journal's name") << "fifo" << "is not a file (a FIFO)";
        QTest::newRow("a folder at the journal's name") << "folder" << "is not a file (a folder)";
        QTest::newRow("another program holds kelm.db") << "held" << "another program holds it";
        QTest::newRow("a journal the user cannot open") << "journal" << "cannot be opened";
        QTest::newRow("a data path of 500 bytes") << "long path 500" << "cannot hold the database";
        // The search file's journal would pass SQLite's limit by a byte.
        QTest::newRow("a data path of 490 bytes") << "long path 490" << "cannot hold the database";
        // The text says "(to " because the popup names the target of the link too; the test sets
        // that target as the path to look for.
        QTest::newRow("kelm.db a link to the file elsewhere")
            << "link" << "it is a link (to |put the file itself at that name in place of the link";
        QTest::newRow("the user's own kelm.db, read-only")
            << "read-only" << "Cannot write the database|it can only be read|make it writable";
        QTest::newRow("kelm.db in WAL mode, another user's -shm")
            << "shm" << "its shared-memory file|is another user's file, and cannot be opened|Give it back to your user";
        // kelm.db in rollback mode: what stands at a -wal's name is no file
        // of its WAL.
        QTest::newRow("a FIFO at the -wal's name") << "wal fifo" << "it is not in WAL mode, and|it is a FIFO";
        QTest::newRow("a link at the -wal's name") << "wal link" << "it is not in WAL mode, and|it is a link (to|Move it away";
        // A commit of kelm.db and its search file cut off, then the data
        // folder moved: the journal names its list of journals in the folder
        // of old, and that list stands beside kelm.db.
        QTest::newRow("a commit cut off, then the data folder moved")
            << "moved folder" << "where the data folder was then|move the data folder back to";
        QTest::newRow("a hot journal with a second name")
            << "second name" << "the file has another name too|remove the other name|Do not delete it";
        // Damage: SQLite's header with a header page it refuses (here a
        // page size that is no power of two), a table's page.
        QTest::newRow("a header page SQLite refuses") << "refused header" << "it is damaged";
        QTest::newRow("a damaged page") << "damaged page" << "it is damaged";
        // As the row before, but with the lookup indexes made in advance. The start then has no
        // need to read the meters for them, and the damage is met later, by the making of the
        // search tables.
        QTest::newRow("a damaged page the search making meets") << "damaged page, indexed" << "it is damaged";
    }

    void unreadableDatabaseStopsTheStart()
    {
        QFETCH(QString, cause);
        QFETCH(QString, word);
        // Not constant: the rows with a long path move the file, and the path changes with it
        // until the cause is undone.
        QString path = appData(QStringLiteral("kelm.db"));
        {
            DatabaseHandle db(path);
            QCOMPARE(db.initDatabase().errorCode, 0);
            // Forty meters, the number looked for again once the cause is gone. The handle is
            // closed with the block, so nothing of this process holds the file when the cause is
            // set up.
            for (int i = 0; i < 40; ++i)
                QCOMPARE(db.saveMeter(SyncFixtures::meter(QStringLiteral("KEPT-%1").arg(i), i)).errorCode, 0);
        }
        const QString shortPath = path;
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        // Put back by a guard because a failed check returns from the test at once, and the
        // variable would then point later tests at a deleted folder.
        const auto restoreHome = qScopeGuard([&dataHome] { qputenv("XDG_DATA_HOME", dataHome); });
        QTemporaryDir longRoot;
        // The path the popup has to contain. It starts as kelm.db, and the causes that concern
        // another name, such as a journal, a log or a folder, put theirs here.
        QString named = path;
        const bool longPath = cause.startsWith(QLatin1String("long path"));
        if (longPath) {
            // The number is the third word of the cause: "long path 490" gives 490. The check of
            // the size after it shows that the core really uses the folder of that length.
            const int bytes = cause.section(QLatin1Char(' '), 2).toInt();
            setLongDataFolder(longRoot.path(), bytes);
            QCOMPARE(KelmCore::appDataPath().toUtf8().size(), bytes);
            path = appData(QStringLiteral("kelm.db"));
            // The filled database moves to the long path, so the refusal is about a file with
            // content and not about an empty folder.
            QVERIFY(QFile::rename(shortPath, path));
            named = appData();
        }
        const QString journal = path + QStringLiteral("-journal");
        const QByteArray journalName = QFile::encodeName(journal);
        const bool root = ::geteuid() == 0;
        if (cause == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(journalName.constData(), 0600), 0);
        if (cause == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(journal));
        // A commit cut off halfway: its journal is hot.
        if (cause == QLatin1String("journal") || cause == QLatin1String("second name"))
            QVERIFY(KilledWriter::cutOff(path));
        const QString wal = path + QStringLiteral("-wal");
        QTemporaryDir elsewhere;
        if (cause == QLatin1String("wal fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(wal).constData(), 0600), 0);
        // The link leads to a real file with content outside the data folder, so a start that
        // followed it would find something to read there.
        if (cause == QLatin1String("wal link")) {
            writeFile(elsewhere.filePath(QStringLiteral("log")), QByteArray(4096, 'w'));
            QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("log")), wal));
            named = wal;
        }
        if (cause == QLatin1String("wal fifo"))
            named = wal;
        // A sibling of the data folder that stands for the place it had before. It lies outside
        // what `init` empties, hence the guard that removes it.
        const QString oldFolder = QFileInfo(appData()).path() + QStringLiteral("/Kelmworks-before");
        const QString superName = QStringLiteral("kelm.db-mj1A2B3C9D4");
        const auto removeOldFolder = qScopeGuard([&oldFolder] { QDir(oldFolder).removeRecursively(); });
        if (cause == QLatin1String("moved folder")) {
            QVERIFY(KilledWriter::cutOff(path));
            // Comes after the cut-off write, since it works on the journal that this left. From
            // here on the journal refers to a folder that is no longer there.
            QVERIFY(KilledWriter::movedWithSuperJournal(path, oldFolder, superName));
            named = QDir::toNativeSeparators(oldFolder);
        }
        const QString real = elsewhere.filePath(QStringLiteral("kelm.db"));
        // The database itself moves away and the link takes its name. `named` becomes the target,
        // so the popup must tell the user where the file really is.
        if (cause == QLatin1String("link")) {
            QVERIFY(QFile::rename(path, real));
            QVERIFY(QFile::link(real, path));
            named = real;
        }
        if (cause == QLatin1String("read-only"))
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0444), 0);
        const QString secondName = elsewhere.filePath(QStringLiteral("kept"));
        if (cause == QLatin1String("second name")) {
            // A hard link: the same journal under a second name in another folder. Such links do
            // not cross file systems, so the temporary folder and the data folder have to be on
            // the same one for this row.
            QCOMPARE(::link(journalName.constData(), QFile::encodeName(secondName).constData()), 0);
            named = journal;
        }
        const QByteArray shmName = QFile::encodeName(path + QStringLiteral("-shm"));
        // The log mode is set first and the file placed after it, because closing the connection
        // in `toWal` removes the side files. Mode 0600 with another owner leaves the user under
        // test no way to open it.
        if (cause == QLatin1String("shm")) {
            if (!root)
                QSKIP("Another user's file needs root to be made");
            QVERIFY(toWal(path));
            // Left by another user's program that had it open.
            writeFile(path + QStringLiteral("-shm"), QByteArray(32768, '\0'));
            QCOMPARE(::chmod(shmName.constData(), 0600), 0);
            QCOMPARE(::chown(shmName.constData(), 65534, 65534), 0);
            named = path + QStringLiteral("-shm");
        }
        // Damage, mended once the start has refused it.
        QByteArray whole;
        // Stays -1 unless a page of the Meter table was damaged. The check after the start uses it
        // to choose between comparing one byte and comparing the whole file.
        int damagedAt = -1;
        const bool damage = cause.startsWith(QLatin1String("damaged page")) || cause == QLatin1String("refused header");
        if (damage) {
            // Made at every start, so that only the making reads the meters.
            if (cause == QLatin1String("damaged page, indexed")) {
                DatabaseHandle db(path);
                QCOMPARE(db.createLocalIndexes().errorCode, 0);
            }
            QByteArray damaged = readFile(path);
            if (cause == QLatin1String("refused header")) {
                // Bytes 16 and 17 of the header are the page size, high byte first. 0x03 and 0x00
                // give 768, which lies between 512 and 1024 and is no size SQLite accepts.
                damaged[16] = 0x03;
                damaged[17] = 0x00;
            } else {
                // The Meter table's root page: a kind of page SQLite has none of.
                const QStringList root =
                    DatabaseContent::rows(path, "SELECT rootpage FROM sqlite_master WHERE name = 'Meter'", nullptr);
                QCOMPARE(root.size(), 1);
                // The same two bytes read back: 0x10 and 0x00 give 4096. The size is taken from
                // the file, so the offset stays right if the pages ever get another size.
                const int pageSize = (uchar(damaged.at(16)) << 8) | uchar(damaged.at(17));
                // SQLite numbers its pages from 1, so page N starts at N - 1 page sizes. With
                // pages of 4096 bytes, root page 5 would start at byte 16384.
                damagedAt = (root.first().trimmed().toInt() - 1) * pageSize;
                damaged[damagedAt] = 0x07;
            }
            // Kept before the damage is written, so that the test can mend the file at the end and
            // show that the meters were still there.
            whole = readFile(path);
            writeFile(path, damaged);
        }
        QProcess other;
        // Ends the helper process also when a check fails while it still holds the lock. Declared
        // after `other`, the guard runs before the process object is destroyed.
        const auto stopOther = qScopeGuard([&other] {
            if (other.state() != QProcess::NotRunning) {
                other.kill();
                other.waitForFinished(10000);
            }
        });
        if (cause == QLatin1String("held")) {
            // An exclusive lock keeps out readers too, so the start cannot even look at the file.
            // The wait after it is needed because the helper takes the lock in its own time.
            OtherWriter::start(other, path, "EXCLUSIVE", QStringLiteral("other program"));
            QVERIFY(OtherWriter::held(other, 20000));
        }
        // Read after all setup, so it holds the damage or the half-written commit as well. What
        // the start must leave alone is the file in that state.
        const QByteArray before = readFile(path);
        // Never opened where a FIFO stands.
        const bool journalFile = kindOf(journal) == QLatin1String("file");
        // The journal is compared later byte for byte. It still has to be readable at this point,
        // and the rights are taken from it only in the next step.
        const QByteArray journalBefore = journalFile ? readFile(journal) : QByteArray();
        // Mode 0 shuts out its owner as well, so the case also works without root. With root the
        // file gets another owner too.
        if (cause == QLatin1String("journal")) {
            // Another user's (as after a run under sudo), which this one
            // cannot open.
            if (root)
                QCOMPARE(::chown(journalName.constData(), 4242, 4242), 0);
            QCOMPARE(::chmod(journalName.constData(), 0), 0);
            named = journal;
        }

        {
            // Root reads every file: as a user, the thread cannot open the
            // journal of another.
            std::unique_ptr<WithoutFileOverride> asUser;
            // These three causes are questions of rights, and root would pass them all. The start
            // has to run with that power dropped.
            if ((cause == QLatin1String("journal") || cause == QLatin1String("read-only") || cause == QLatin1String("shm")) && root)
                asUser = std::make_unique<WithoutFileOverride>();
            Harness h;
            // Dropped only for the start. The checks and repairs that follow need root's rights
            // again to read the foreign files and to give them back.
            asUser.reset();
            // The making of the search tables meets its damage after the start.
            QTRY_COMPARE_WITH_TIMEOUT(h.core->initializationError().errorCode, 103, 20000);
            // Kind 4 is the error popup.
            QCOMPARE(h.status().promptKind, 4);
            bool said = h.status().promptText.contains(QDir::toNativeSeparators(named));
            // All parts must be in one popup together with the path. The result is gathered first,
            // so a failure prints the full text once.
            for (const QString& part : word.split(QLatin1Char('|')))
                said = said && h.status().promptText.contains(part);
            QVERIFY2(said, qPrintable(h.status().promptText));
        }
        // The start rebuilds its built-in sequences before it reads the
        // meters: the damage stays as it was found.
        if (damagedAt >= 0)
            QCOMPARE(readFile(path).at(damagedAt), '\x07');
        else
            QCOMPARE(readFile(path), before);
        // The owner and then the mode are given back before the journal is looked at, since the
        // comparison below has to open it.
        if (cause == QLatin1String("journal")) {
            if (root)
                QCOMPARE(::chown(journalName.constData(), ::geteuid(), ::getegid()), 0);
            QCOMPARE(::chmod(journalName.constData(), 0600), 0);
        }
        // The start may neither remove what stands at the journal's name nor make a journal where
        // there was none.
        QCOMPARE(kindOf(journal), cause == QLatin1String("fifo")     ? QStringLiteral("fifo")
                                  : cause == QLatin1String("folder") ? QStringLiteral("folder")
                                  : journalFile                      ? QStringLiteral("file")
                                                                     : QStringLiteral("missing"));
        if (journalFile)
            QCOMPARE(readFile(journal), journalBefore);
        // Nothing was copied away. A start that refuses the file leaves it in place and does not
        // make an archive of it.
        QVERIFY(archives().isEmpty());
        // Nor was anything made in a data folder SQLite cannot use: no
        // folder, no search file, no meter-code file.
        if (longPath)
            QCOMPARE(QDir(appData()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                     QStringList{QStringLiteral("kelm.db")});

        // The cause gone: the other program commits, the journal (the
        // user's again) rolls its commit back, the data folder is where it was.
        if (cause == QLatin1String("held")) {
            // A line on its input is what the helper waits for; it then commits and ends. Its tag
            // is looked for at the end, which shows that the refused start had not got in the way
            // of that commit.
            other.write("\n");
            QVERIFY(other.waitForFinished(20000));
            QCOMPARE(other.exitCode(), 0);
        }
        // The name must be cleared before the database is opened below, because opening a FIFO
        // would block there as well.
        if (cause == QLatin1String("fifo"))
            QVERIFY(QFile::remove(journal));
        // The space after "wal" picks the two rows with something at the -wal's name. For the
        // link, only the link is removed, not the file it leads to.
        if (cause.startsWith(QLatin1String("wal ")))
            QVERIFY(QFile::remove(wal));
        // The data folder back where the journal's list was: the commit
        // rolls back whole.
        if (cause == QLatin1String("moved folder")) {
            // The list of journals is still there after the start. Had the start taken it for a
            // stale one and removed it, the cut-off commit could no longer be recognised as
            // unfinished.
            QCOMPARE(kindOf(appData(superName)), QStringLiteral("file"));
            QVERIFY(QDir().mkpath(oldFolder));
            QVERIFY(QFile::rename(appData(superName), QDir(oldFolder).filePath(superName)));
        }
        if (cause == QLatin1String("folder"))
            QVERIFY(QDir().rmdir(journal));
        // The file moves first, while `path` still names the long place. The environment and
        // `path` follow, so that the checks below see the usual folder.
        if (longPath) {
            QVERIFY(QFile::rename(path, shortPath));
            qputenv("XDG_DATA_HOME", dataHome);
            path = shortPath;
        }
        if (cause == QLatin1String("link")) {
            // Still a link after the start, so the core did not replace it with a file of its own.
            // Then the real file takes its name back.
            QCOMPARE(kindOf(path), QStringLiteral("link"));
            QVERIFY(QFile::remove(path));
            QVERIFY(QFile::rename(real, path));
        }
        if (cause == QLatin1String("read-only")) {
            struct stat st;
            QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
            // The mode is unchanged: the start did not make the file writable by itself. The four
            // octal digits leave out the bits for the kind of file.
            QCOMPARE(st.st_mode & 07777, mode_t(0444));
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0600), 0);
        }
        if (cause == QLatin1String("shm")) {
            // Still the other user's file, so the start neither removed nor remade it. Then it is
            // given to the user, which is the advice the popup gave.
            QCOMPARE(QFileInfo(path + QStringLiteral("-shm")).ownerId(), 65534u);
            QCOMPARE(::chown(shmName.constData(), ::geteuid(), ::getegid()), 0);
        }
        if (cause == QLatin1String("second name"))
            QVERIFY(QFile::remove(secondName));
        // The copy from before the damage goes back, so this count shows the file and not a
        // repair.
        if (damage)
            writeFile(path, whole);
        DatabaseHandle db(path);
        // Opening the file here is what plays a hot journal back, now that its cause is gone.
        const QStringList serials = db.getAllMeterSerials();
        QCOMPARE(serials.size(), 40);
        // A commit cut off is rolled back whole.
        QVERIFY(serials.filter(QRegularExpression(QStringLiteral("X$"))).isEmpty());
        QCOMPARE(IntegrityCheck::of(path), QStringLiteral("ok"));
        // Tag 555 is the one the other program writes. Where it took no part the tag is not there
        // and its name is empty.
        QCOMPARE(db.getTag(555).tagName, cause == QLatin1String("held") ? QStringLiteral("other program") : QString());
    }

    // Damage that reads do not raise: the start's own writes, the making
    // of the search tables or a save meets it, and the damaged box stops
    // the use of the file, once; no row of the user's goes.
    void damageMetStopsTheUse_data()
    {
        // `metBy` says who runs into the damage: "start" must have failed when the constructor
        // returns, "making" fails a little later in the background, and "save" fails only when the
        // test itself writes.
        QTest::addColumn<DamagedFiles::Kind>("kind");
        QTest::addColumn<QString>("metBy");
        QTest::newRow("a Meter leaf holding its neighbour") << DamagedFiles::Kind::NeighbourLeaf << "start";
        QTest::newRow("a lost write of the Meter table's last leaf") << DamagedFiles::Kind::LostMeterLeaf << "start";
        QTest::newRow("a zeroed leaf of the serials' index") << DamagedFiles::Kind::ZeroedIndexLeaf << "making";
        QTest::newRow("a free-list trunk counting too many leaves") << DamagedFiles::Kind::FreeListCount << "save";
    }

    void damageMetStopsTheUse()
    {
        QFETCH(DamagedFiles::Kind, kind);
        QFETCH(QString, metBy);
        const QString path = appData(QStringLiteral("kelm.db"));
        const bool save = metBy == QLatin1String("save");
        // The third argument is true for the "save" row alone, the one whose damage lies in the
        // list of free pages.
        QVERIFY(DamagedFiles::makeSound(path, 300, save));
        // Whole before the damage: the making has nothing to write.
        if (save) {
            // The search tables are made before the damage, so that the builder finds them whole
            // at the start. Otherwise it would write to the file and could meet the damage before
            // the save does.
            LocalSearch::useSearchFile(path);
            QCOMPARE(DatabaseHandle(path).createLocalSearch().errorCode, 0);
        }
        QVERIFY(DamagedFiles::damage(path, kind));
        // Read after the damage on purpose: this is what can still be read at that point, and the
        // start or the save may not reduce it.
        const QStringList rows = DamagedFiles::userRows(path);
        // A sanity check of the base. With an empty or short list the final comparison would pass
        // without showing anything.
        QVERIFY(rows.size() > 600);

        Harness h;
        // Looks for the error popup, its reason and the path together. It is a function because
        // the popup may come after the call that caused it, and the test then asks again until it
        // is there.
        const auto box = [&h] {
            return h.status().promptKind == 4 && h.status().promptText.contains(QLatin1String("it is damaged"))
                   && h.status().promptText.contains(QDir::toNativeSeparators(appData(QStringLiteral("kelm.db"))));
        };
        if (metBy == QLatin1String("start"))
            QCOMPARE(h.core->initializationError().errorCode, 103);
        if (save) {
            // The builder has to be done before the save, so that the save is the one to meet the
            // damage. The checks after it show that the start itself raised no error.
            QTRY_COMPARE_WITH_TIMEOUT(BuildProgress::instance().percent(LocalSearch::build().name), 100, 20000);
            QVERIFY(h.core->initializationError().isOk());
            QCOMPARE(h.status().promptKind, 0);
            // As an import saves them: more than the file's free room holds.
            DatabaseHandle db(path);
            QVector<Meter> meters;
            for (int i = 0; i < 20; ++i) {
                // Each meter carries notes of 3000 characters, so the 20 of them need at least
                // 60,000 bytes. That forces SQLite to take new pages and so to read the damaged
                // list of free ones.
                meters << SyncFixtures::meter(QStringLiteral("NEW-%1").arg(i), 500 + i);
                meters.last().meterNotes = QString(3000, QLatin1Char('n'));
            }
            QCOMPARE(DatabaseHandle::failedRead(db.saveMeters(meters)), DatabaseHandle::FailedRead::Damaged);
            QTRY_VERIFY_WITH_TIMEOUT(box(), 20000);
            // A later save fails with the damage too, and the box stays one.
            h.status().promptKind = 0;
            // The popup was cleared by hand just before, so a second report would show. The
            // pending events are run first, since a posted report would otherwise still be on its
            // way.
            QCOMPARE(DatabaseHandle::failedRead(db.saveMeters(meters)), DatabaseHandle::FailedRead::Damaged);
            QCoreApplication::processEvents();
            QCOMPARE(h.status().promptKind, 0);
        }
        // Also for the save: an error met long after a good start becomes the core's
        // initialization error, so what is refused after a failed start is refused from then on as
        // well.
        QTRY_COMPARE_WITH_TIMEOUT(h.core->initializationError().errorCode, 103, 20000);
        if (!save)
            QVERIFY2(box(), qPrintable(h.status().promptText));
        // The core is ended before the rows are read again, so its last writes count too and
        // nothing else has the file open.
        h.core.reset();
        QCOMPARE(DamagedFiles::userRows(path), rows);
    }

    // kelm.db left in WAL mode beside a shared-memory file of another user
    // that this one can only read: the log says why it stays in WAL mode
    // for a while (not "another connection"), naming that file; the start
    // goes on with every meter.
    void walBesideAnotherUsersShm()
    {
        if (::geteuid() != 0)
            QSKIP("Another user's file needs root to be made");
        const QString path = appData(QStringLiteral("kelm.db"));
        {
            DatabaseHandle db(path);
            QCOMPARE(db.initDatabase().errorCode, 0);
            for (int i = 0; i < 40; ++i)
                QCOMPARE(db.saveMeter(SyncFixtures::meter(QStringLiteral("KEPT-%1").arg(i), i)).errorCode, 0);
        }
        // The mode is set before the file is placed, since the closing connection would take the
        // -shm with it.
        QVERIFY(toWal(path));
        const QString shm = path + QStringLiteral("-shm");
        writeFile(shm, QByteArray(32768, '\0'));
        // Mode 0644 lets this user read the file but not write it. The "shm" row of
        // `unreadableDatabaseStopsTheStart` has 0600, which cannot be opened at all and stops the
        // start; here the start must go on.
        QCOMPARE(::chmod(QFile::encodeName(shm).constData(), 0644), 0);
        QCOMPARE(::chown(QFile::encodeName(shm).constData(), 65534, 65534), 0);
        // Made before the core, so that it catches what the start logs.
        LogCapture log;
        {
            std::unique_ptr<WithoutFileOverride> asUser = std::make_unique<WithoutFileOverride>();
            Harness h;
            // The core has started as the plain user. Root's rights are taken back once that is
            // done, before the block ends.
            asUser.reset();
            QCOMPARE(h.core->initializationError().errorCode, 0);
        }
        const QStringList said = log.messages().filter(QStringLiteral("cannot be set back to a rollback journal"));
        // Exactly one message, so the reason is neither lost nor repeated at each try.
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().contains(QStringLiteral("Refused %1: it is another user's file, and can only be read")
                                           .arg(QDir::toNativeSeparators(shm))),
                 qPrintable(said.first()));
        QVERIFY(!log.contains(QStringLiteral("another connection")));
        DatabaseHandle db(path);
        QCOMPARE(db.getAllMeterSerials().size(), 40);
        QCOMPARE(IntegrityCheck::of(path), QStringLiteral("ok"));
    }

    // A kelm.db of another schema is archived through SQLite's backup (as its
    // bytes only where SQLite cannot open it as a database); one this
    // program cannot upgrade is then set aside beside the archive, never
    // deleted, and a new one made. A hot journal, left by another program
    // killed in a write transaction, is played only into the file it was
    // written for: beside a missing or empty kelm.db, or beside an older
    // copy put in its place, it is set aside, and the file is used as it
    // stands. One popup says what was set aside, why and where it went.
    void existingDatabase_data()
    {
        // `told` holds pieces of text that must all be in the popup, and an empty list means that
        // no popup may come at all. `journal` names a setup of the test and is empty for the rows
        // that are about the schema alone.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("archived");
        QTest::addColumn<bool>("setAside");
        QTest::addColumn<QString>("journal");
        QTest::addColumn<QStringList>("told");
        QTest::newRow("current") << QString() << false << false << QString() << QStringList();
        // Archived but not set aside: the old file is copied first and then upgraded in place, so
        // the content the user knew stays at kelm.db.
        QTest::newRow("older") << QStringLiteral("4.1.1r") << true << false << QString()
                               << QStringList{"was of schema 4.1.1r, older than this program's 4.1.12r: it was "
                                              "upgraded, and a copy of it as it was is kept as"};
        // Both flags are true where the program cannot upgrade the file: a copy is made, then the
        // file itself is moved as well, and a new one takes its name.
        QTest::newRow("unknown newer") << QStringLiteral("UPDATE Version SET schemaVersion = '5.0.0r';") << true << true
                                       << QString()
                                       << QStringList{"is of schema 5.0.0r, newer than this program's 4.1.12r: the "
                                                      "program that wrote it opens it. It was moved to"};
        QTest::newRow("no schema version") << QStringLiteral("DROP TABLE Version;") << true << true << QString()
                                           << QStringList{"holds no schema version: it is no database of this "
                                                          "program. It was moved to"};
        QTest::newRow("no database") << QStringLiteral("junk") << true << true << QString()
                                     << QStringList{"is no SQLite database (its first bytes are not SQLite's "
                                                    "header). It was moved to"};
        // The killed transaction changes every meter and grows the file
        // (page 1 is in its journal), or changes rows in place (page 1 is
        // not).
        QTest::newRow("its own hot journal") << QString() << false << false << "own" << QStringList();
        // Nothing but its size ties a journal without a record of page 1 to
        // the file: it is played, once the file and the journal are kept.
        const QString untied = QStringLiteral("holds an unfinished change that nothing ties to");
        // The pieces for a journal that is played although nothing proves it fits. A row adds
        // `goBack` where the popup must also tell how to undo the play.
        const QString undone = QStringLiteral("so that a wrong play can be undone");
        const QString goBack = goBackWords();
        // Killed once its commit had written page 1 (the change counter one
        // up): nothing tells it from another file one commit on, so it is
        // kept, played and checked.
        QTest::newRow("its own hot journal, page 1 written by its commit")
            << QString() << false << false << "own, page 1 written"
            << QStringList{untied, "its record of the file's first page is of the change before the file's last one",
                           undone, goBack};
        QTest::newRow("its own hot journal, page 1 unchanged") << QString() << false << false << "own, in place"
                                                               << QStringList{untied, undone, goBack};
        // Without `goBack`, so the row fixes only that the journal is called untied and that
        // copies were kept.
        QTest::newRow("its own untied journal put back after two later commits")
            << QString() << false << false << "own, put back" << QStringList{untied, undone};
        QTest::newRow("the untied journal of a newer file beside an older copy")
            << QString() << false << false << "untied newer" << QStringList{untied, undone};
        // Both copies made one commit since they parted: one change counter,
        // but another page 1.
        QTest::newRow("a journal with page 1 of a copy with the same change counter")
            << QString() << false << false << "twin"
            << QStringList{"holds an unfinished change of another database, not of", "was opened as it is"};
        // kelm.db's header says rollback: a -wal beside it is another file's.
        const QString otherWal = QStringLiteral("is a write-ahead log, but");
        QTest::newRow("the -wal of a copy beside kelm.db in rollback mode")
            << QString() << false << false << "copy wal" << QStringList{otherWal, "its shared-memory file to"};
        QTest::newRow("another database's -wal beside kelm.db in rollback mode")
            << QString() << false << false << "other wal" << QStringList{otherWal, "not in WAL mode"};
        // This program never leaves kelm.db in WAL mode: a -wal beside a
        // header that says WAL is another tool's, kept before it is read,
        // and undone where the file it makes is no database of this
        // program.
        QTest::newRow("its own -wal")
            << QString() << false << false << "own wal"
            << QStringList{"was in WAL mode, which this program never leaves it in", "its shared-memory file as",
                           "so that a wrong log can be undone", goBack};
        QTest::newRow("another database's -wal beside kelm.db in WAL mode")
            << QString() << false << false << "other wal, WAL mode"
            << QStringList{"The file they made failed the check", "was put back as it was before, from",
                           "The log is another database's; it was kept as"};
        // A copy's journal whose play leaves a damaged file: put back, and
        // the check's finding said in words (its lines are in the log).
        QTest::newRow("a copy's journal, 1,500 rows deleted since")
            << QString() << false << false << "deleted since"
            << QStringList{"The file its play made failed the check (it is damaged: the check of the whole file "
                           "found faults in it, which the log lists)",
                           "was put back as it was before, from", "The file as it made it was kept as"};
        // No index check could notice this without an index, so the test makes the lookup indexes
        // for this row before the serials change.
        QTest::newRow("a copy's journal, five serials changed since")
            << QString() << false << false << "serials changed since"
            << QStringList{"The file its play made failed the check (it is damaged: the check of the whole file "
                           "found faults in it, which the log lists)",
                           "was put back as it was before, from", "The file as it made it was kept as"};
        const QString orphan = QStringLiteral("was left by an unfinished change of a database that is no longer "
                                              "there");
        // `archived` is false, as there is no kelm.db to copy. In the next row the file exists
        // with no bytes, and it is archived and moved like one without a schema version.
        QTest::newRow("a journal beside a missing kelm.db") << QString() << false << false << "missing"
                                                            << QStringList{orphan};
        QTest::newRow("a journal beside an empty kelm.db")
            << QString() << true << true << "empty"
            << QStringList{orphan, "was empty. It was moved to"};
        QTest::newRow("a -wal beside a missing kelm.db") << QString() << false << false << "wal" << QStringList{orphan};
        QTest::newRow("a journal beside an older copy of kelm.db")
            << QString() << false << false << "older copy"
            << QStringList{"holds an unfinished change of another database, not of", "was opened as it is"};
    }

    void existingDatabase()
    {
        QFETCH(QString, sql);
        QFETCH(bool, archived);
        QFETCH(bool, setAside);
        QFETCH(QString, journal);
        QFETCH(QStringList, told);
        const QString path = appData(QStringLiteral("kelm.db"));
        // The junk file is written as bytes and never goes through SQLite before the start,
        // because it could not be opened.
        const bool junk = sql == QLatin1String("junk");
        // The meters kelm.db holds after the start.
        int meters = -1;
        if (junk) {
            // One page's worth of a single letter, so the file does not begin with SQLite's
            // header.
            writeFile(path, QByteArray(4096, 'j'));
        } else {
            QVERIFY(makeDatabase(path, sql));
            DatabaseHandle db(path);
            // Marks this very file. The table is still there after the start if the file was kept
            // or upgraded, and is gone if a new one was made, since the program's own schema has
            // no such table.
            QCOMPARE(db.querySqlite3(QStringLiteral("CREATE TABLE Marker (x INTEGER);"), nullptr).errorCode, 0);
        }
        const QString older = appData(QStringLiteral("older.db"));
        // Chosen by the word "wal" anywhere in the case: it picks the side file's name, the way
        // the killed writer works and the check of what it left.
        const bool walKind = journal.contains(QLatin1String("wal"));
        const QString journalPath = path + (walKind ? QStringLiteral("-wal") : QStringLiteral("-journal"));
        // The file the killed writer changes, when it is not kelm.db.
        QString writer = path;
        QByteArray journalBefore;
        if (!journal.isEmpty()) {
            {
                DatabaseHandle db(path);
                // Rows 1 to 3000, all positive. Later changes either turn the sign or add 100000,
                // so a half-played change shows in simple counts.
                QCOMPARE(db.querySqlite3(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                                        "FROM n WHERE i < 3000) INSERT INTO Marker SELECT i FROM n;"),
                                         nullptr)
                             .errorCode,
                         0);
                for (int i = 0; i < 20; ++i)
                    QCOMPARE(db.saveMeter(SyncFixtures::meter(QStringLiteral("KEPT-%1").arg(i), i)).errorCode, 0);
            }
            // Copied between two blocks in which the database is open, so no connection holds it
            // and all of its content is in the one file. The copy has 20 meters; the ten saved
            // next are what sets kelm.db apart from it.
            QVERIFY(QFile::copy(path, older));
            {
                DatabaseHandle db(path);
                for (int i = 0; i < 10; ++i)
                    QCOMPARE(db.saveMeter(SyncFixtures::meter(QStringLiteral("LATER-%1").arg(i), 30 + i)).errorCode, 0);
            }
            const QString twin = appData(QStringLiteral("twin.db"));
            if (journal == QLatin1String("copy wal")) {
                QVERIFY(QFile::copy(path, twin));
                // The killed writer works on the twin, so its log belongs to a copy and is moved
                // beside kelm.db afterwards.
                writer = twin;
            } else if (journal.startsWith(QLatin1String("other wal"))) {
                // Only the row named for it puts kelm.db itself into WAL mode. Then the header
                // agrees with a log being there, and the log has to be judged by its content.
                if (journal.endsWith(QLatin1String("WAL mode")))
                    QVERIFY(toWal(path));
                writer = twin;
                sqlite3* other = nullptr;
                QCOMPARE(sqlite3_open(twin.toUtf8().constData(), &other), SQLITE_OK);
                // A database of quite another making: one table of 500 rows that kelm.db does not
                // have.
                QCOMPARE(sqlite3_exec(other, "CREATE TABLE Other (y); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                                             "SELECT i + 1 FROM n WHERE i < 500) INSERT INTO Other SELECT i FROM n;",
                                      nullptr, nullptr, nullptr),
                         SQLITE_OK);
                sqlite3_close(other);
            }
            // Changes each meter and doubles the rows of Marker: x + 100000 adds 3000 to the 3000.
            // If committed, there are 6000 rows, of which 3000 lie above 4000, and every serial
            // ends in X.
            const QString growing = QStringLiteral("UPDATE Meter SET meterSerial = meterSerial || 'X';"
                                                   "INSERT INTO Marker SELECT x + 100000 FROM Marker");
            // The page 1 that commit writes, from a copy that makes it.
            QByteArray committedPageOne;
            if (journal == QLatin1String("own, page 1 written")) {
                QVERIFY(QFile::copy(path, twin));
                sqlite3* copy = nullptr;
                QCOMPARE(sqlite3_open(twin.toUtf8().constData(), &copy), SQLITE_OK);
                // The same change is carried out in full on a copy, so that the page a finished
                // commit would write can be taken from a real one and need not be made up.
                QCOMPARE(sqlite3_exec(copy, ("BEGIN; " + growing + "; COMMIT;").toUtf8().constData(), nullptr, nullptr,
                                      nullptr),
                         SQLITE_OK);
                sqlite3_close(copy);
                committedPageOne = readFile(twin).left(4096);
            }
            if (journal == QLatin1String("twin")) {
                // The journal ends up beside kelm.db but was made by another commit of the same
                // age, so the change counter alone cannot tell the two files apart.
                QVERIFY(KilledWriter::twinJournal(path, twin, growing));
            } else if (journal == QLatin1String("deleted since")) {
                QVERIFY(KilledWriter::behindByOne(path, twin, "DELETE FROM Marker WHERE x > 1500", growing));
            } else if (journal == QLatin1String("serials changed since")) {
                {
                    // Makes the indexes on the serials. Without them there would be no index for
                    // the changed serials to disagree with, and the check of the played file would
                    // not report them.
                    DatabaseHandle db(path);
                    QVERIFY(db.createLocalIndexes().isOk());
                }
                QVERIFY(KilledWriter::behindByOne(path, twin,
                                                  "UPDATE Meter SET meterSerial = 'CHANGED-' || recordKey WHERE "
                                                  "recordKey IN (SELECT recordKey FROM Meter ORDER BY recordKey LIMIT 5)",
                                                  QStringLiteral("UPDATE Meter SET meterNotes = 'X';"
                                                                 "INSERT INTO Marker SELECT x + 100000 FROM Marker")));
            } else if (journal == QLatin1String("untied newer")) {
                // The newer file: the same pages, other rows in them.
                QVERIFY(QFile::remove(older));
                // Starts by removing the first copy, because the name is used again. The extra
                // change keeps to rows above 2000: 2001 to 3000 become 4002 to 6000, which is 1000
                // rows above 4000.
                QVERIFY(KilledWriter::untiedNewer(path, older, "UPDATE Marker SET x = x * 2 WHERE x > 2000;",
                                                  QStringLiteral("UPDATE Marker SET x = -x")));
            } else {
                // The general case: a process is killed inside a transaction. The rows in place
                // only turn signs, which adds no page; the growing change touches the file's size
                // and so its first page.
                QVERIFY(KilledWriter::run(writer,
                                          journal == QLatin1String("own, in place")
                                                  || journal == QLatin1String("own, put back")
                                              ? QStringLiteral("UPDATE Marker SET x = -x")
                                          : journal.startsWith(QLatin1String("other wal"))
                                              ? QStringLiteral("UPDATE Other SET y = -y")
                                              : growing,
                                          walKind));
            }
            if (!committedPageOne.isEmpty()) {
                const QByteArray file = readFile(path);
                // The bytes taken above were 4096, which is one page only if the file has pages of
                // that size. The check keeps the next steps from writing part of a page.
                QCOMPARE((uchar(file.at(16)) << 8) | uchar(file.at(17)), 4096);
                // The change counter is the four bytes at offset 24, high byte first. The
                // committed page must be exactly one ahead of the file, which is the state of a
                // commit that was killed after writing its first page.
                QCOMPARE(qFromBigEndian<quint32>(committedPageOne.constData() + 24),
                         qFromBigEndian<quint32>(file.constData() + 24) + 1);
                QFile written(path);
                // Opened for reading and writing, which does not cut the file off, so that only
                // the first page is replaced and the rest stays as the killed writer left it.
                QVERIFY(written.open(QIODevice::ReadWrite));
                QCOMPARE(written.write(committedPageOne), qint64(4096));
            }
            if (writer != path)
                QVERIFY(KilledWriter::moveJournal(writer, path, walKind));
            if (journal == QLatin1String("own, put back")) {
                // Rolled back, then two commits in place, then the journal back.
                const QString saved = appData(QStringLiteral("saved-journal"));
                // The journal is saved first, because the next open of kelm.db plays it and
                // removes it.
                QVERIFY(QFile::copy(journalPath, saved));
                DatabaseHandle db(path);
                // Turns 2001 to 3000 into 4002 to 6000. The second update adds 2 to the same rows.
                // Both change values in place, so the file keeps its size and the old journal
                // still seems to fit.
                QCOMPARE(db.querySqlite3(QStringLiteral("UPDATE Marker SET x = x * 2 WHERE x > 2000;"), nullptr)
                             .errorCode,
                         0);
                QCOMPARE(db.querySqlite3(QStringLiteral("UPDATE Marker SET x = x + 2 WHERE x > 4000;"), nullptr)
                             .errorCode,
                         0);
                db.close();
                // Shows that the open did play the journal. Only then is putting the saved one
                // back the case that is meant, a journal from before two later commits.
                QVERIFY(!QFileInfo::exists(journalPath));
                QVERIFY(QFile::rename(saved, journalPath));
            }
            journalBefore = readFile(journalPath);
            // Makes sure the setup worked: a log has to hold something, and a journal has to look
            // as if it needs playing. Otherwise the start would have nothing to decide.
            QVERIFY(walKind ? !journalBefore.isEmpty() : KilledWriter::hotLooking(journalPath));
            // 20 meters from before the copy and 10 after it. The older copy has the first 20
            // alone, and a missing or empty file leads to a new database with none.
            meters = 30;
            if (journal == QLatin1String("missing") || journal == QLatin1String("wal")) {
                QVERIFY(QFile::remove(path));
                meters = 0;
            } else if (journal == QLatin1String("empty")) {
                // Cuts the file to no bytes but leaves its name, so the start finds a file there
                // and treats it apart from a missing one.
                QVERIFY(QFile::resize(path, 0));
                meters = 0;
            } else if (journal == QLatin1String("older copy")) {
                QVERIFY(QFile::remove(path));
                QVERIFY(QFile::rename(older, path));
                meters = 20;
            }
        }
        // Taken after all setup and before the start. Both the copy kept before a play and the
        // file that was moved are compared with it.
        const QByteArray before = readFile(path);
        const QString content = DatabaseContent::of(path);

        LogCapture log;
        // On the heap so that the core can be ended before the archives are counted, with its
        // background work over.
        auto h = std::make_unique<Harness>();
        QVERIFY2(h->core->initializationError().isOk(), qPrintable(h->core->initializationError().toString()));
        // Said once the login has put the main window on screen.
        QCOMPARE(h->status().promptKind, 0);
        Reply login;
        emit h->window.setNewPreferences(h->window.preferences.first(), login.callback());
        QTRY_VERIFY(login.arrived);
        // Copied out while the core lives, since the status goes with it a few lines on.
        const int promptKind = h->status().promptKind;
        const QString text = h->status().promptText;
        // Its making of the search tables done with.
        h.reset();
        const QStringList made = archives();
        // Each kind of kept file has its own name, and the number in it differs from run to run,
        // so they are sorted out by pattern.
        const QStringList copies = made.filter(QRegularExpression(QStringLiteral("^archiveDb-[0-9]+\\.db$")));
        const QStringList moved = made.filter(QRegularExpression(QStringLiteral("^unknownDb-[0-9]+\\.db$")));
        const QStringList journals = made.filter(QRegularExpression(
            QStringLiteral("^(orphanJournal-[0-9]+\\.journal|orphanWal-[0-9]+\\.wal|foreignJournal-[0-9]+\\.journal"
                           "|foreignWal-[0-9]+\\.(wal|shm)|beforeJournal-[0-9]+\\.(db|journal)|beforeWal-[0-9]+\\.(db|wal|shm))$")));
        const QStringList played = made.filter(QRegularExpression(QStringLiteral("^playedJournal-[0-9]+\\.db$")));
        // The four groups must add up to all there is. A file in Archives under a name that fits
        // none of the patterns makes this fail.
        QCOMPARE(made.size(), copies.size() + moved.size() + journals.size() + played.size());
        // What a log made is the copy read with the log kept beside it: no
        // file of its own.
        QCOMPARE(played.size(),
                 journal == QLatin1String("serials changed since") || journal == QLatin1String("deleted since") ? 1
                                                                                                                 : 0);
        QCOMPARE(copies.size(), archived ? 1 : 0);
        QCOMPARE(moved.size(), setAside ? 1 : 0);
        // What Archives holds of the journal: its stem, and whether a file
        // goes with it (the -shm of a -wal, the copy of kelm.db).
        const QString stem = journal == QLatin1String("older copy") || journal == QLatin1String("twin") ? "foreignJournal-"
                             : journal == QLatin1String("wal")                                          ? "orphanWal-"
                             : journal == QLatin1String("copy wal") || journal == QLatin1String("other wal")
                                 ? "foreignWal-"
                             : journal == QLatin1String("own, in place") || journal == QLatin1String("untied newer")
                                     || journal == QLatin1String("own, put back") || journal == QLatin1String("serials changed since")
                                     || journal == QLatin1String("deleted since")
                                     || journal == QLatin1String("own, page 1 written")
                                 ? "beforeJournal-"
                             : journal == QLatin1String("own wal") || journal == QLatin1String("other wal, WAL mode")
                                 ? "beforeWal-"
                             : journal == QLatin1String("missing") || journal == QLatin1String("empty") ? "orphanJournal-"
                                                                                                        : "";
        const bool journalSetAside = !stem.isEmpty();
        // Two files go together here: a foreign log with its shared-memory file, or the copy of
        // kelm.db with its journal. A log that was played has three, the copy, the log and the
        // shared-memory file. The other kinds stand alone.
        const bool pair = stem == QLatin1String("foreignWal-") || stem == QLatin1String("beforeJournal-");
        QCOMPARE(journals.size(), !journalSetAside ? 0 : stem == QLatin1String("beforeWal-") ? 3 : pair ? 2 : 1);
        // A file that is no database can only be compared as bytes. The copy SQLite's backup makes
        // may differ in its bytes, so there the content is compared.
        if (archived && junk)
            QCOMPARE(readFile(appData(QStringLiteral("Archives/") + copies.first())), before);
        else if (archived)
            QCOMPARE(DatabaseContent::of(appData(QStringLiteral("Archives/") + copies.first())), content);
        QCOMPARE(log.contains(QStringLiteral("archived as a plain copy of its bytes")), junk);
        // An empty file is given SQLite's header by its first read: it holds
        // no table then either.
        if (setAside && before.isEmpty())
            QCOMPARE(DatabaseContent::rows(appData(QStringLiteral("Archives/") + moved.first()),
                                           "SELECT name FROM sqlite_master", nullptr),
                     QStringList());
        else if (setAside)
            QCOMPARE(readFile(appData(QStringLiteral("Archives/") + moved.first())), before);
        if (journalSetAside) {
            for (const QString& name : journals)
                QVERIFY2(name.startsWith(stem), qPrintable(name));
            // Sorted: the copy of kelm.db before its journal, the -shm before the -wal.
            QCOMPARE(readFile(appData(QStringLiteral("Archives/") + journals.last())), journalBefore);
            // The copy taken before a play must be the file as it was before the start. It is what
            // the user would put back, so one made after the play would be of no use.
            if (stem == QLatin1String("beforeJournal-") || stem == QLatin1String("beforeWal-"))
                QCOMPARE(readFile(appData(QStringLiteral("Archives/") + journals.first())), before);
            if (stem == QLatin1String("foreignWal-"))
                QVERIFY(!QFileInfo::exists(path + QStringLiteral("-shm")));
            // Whether played or set aside, the side file no longer stands at its name after the
            // start.
            QVERIFY(!QFileInfo::exists(journalPath));
        }

        // The popup names what was found and where it went.
        QCOMPARE(promptKind, told.isEmpty() ? 0 : 3);
        for (const QString& word : qAsConst(told))
            QVERIFY2(text.contains(word), qPrintable(text));
        // The check's own lines go to the log alone.
        QVERIFY2(!text.contains(QLatin1String("is never used")) && !text.contains(QLatin1String("missing from index")),
                 qPrintable(text));
        // Shows from the other side that the details were found: they are in the log for the one
        // row that upsets an index, while the popup keeps to plain words.
        QCOMPARE(log.contains(QStringLiteral("missing from index")), journal == QLatin1String("serials changed since"));
        // Tied to the same words as the popup: where the user is told that the file was put back,
        // the log has to hold the failed check, and in the other rows it must not.
        QCOMPARE(log.contains(QStringLiteral("The file an untied journal made fails the check (")),
                 told.contains(QStringLiteral("was put back as it was before, from")));
        // The way back names the copy kept of kelm.db as it was.
        if (told.contains(goBackWords()))
            QVERIFY2(text.contains(QStringLiteral("copy %1 over %2")
                                       .arg(QDir::toNativeSeparators(appData(QStringLiteral("Archives/") + journals.first())),
                                            QDir::toNativeSeparators(path))),
                     qPrintable(text));
        // Each kept file has to be named in the popup, with one exception: the copy of a file that
        // was itself moved. There the popup names the moved file, which is the one the user would
        // look for.
        for (const QString& name : made)
            if (name != copies.value(0) || (archived && !setAside))
                QVERIFY2(text.contains(QDir::toNativeSeparators(appData(QStringLiteral("Archives/") + name))),
                         qPrintable(text));

        DatabaseHandle db(path);
        QCOMPARE(db.getSchemaVersion(), DatabaseHandle::CURRENT_SCHEMA_VERSION);
        QCOMPARE(IntegrityCheck::of(path), QStringLiteral("ok"));
        // The current and the upgraded file are the same file; the unknown one is replaced.
        QCOMPARE(db.getTableNames().contains(QStringLiteral("Marker")), !setAside && meters != 0);
        // `meters` is still -1 for the rows about the schema alone, which saved no meters to
        // count.
        if (meters >= 0) {
            // The killed transaction rolled back, or never played.
            // Its own WAL's commit is kept.
            const bool committed = journal == QLatin1String("own wal");
            const QStringList serials = db.getAllMeterSerials();
            QCOMPARE(serials.size(), meters);
            // A serial ending in X comes from the killed change. With the file's own log the
            // change had been committed, so all 30 have it; in the other rows none may.
            QCOMPARE(serials.filter(QRegularExpression(QStringLiteral("X$"))).size(), committed ? meters : 0);
            if (meters > 0) {
                // 6000 where the doubling was committed, 1500 where the rows above that were
                // deleted before the play was undone, and else the 3000 from the start.
                const QString markers =
                    QString::number(committed ? 6000 : journal == QLatin1String("deleted since") ? 1500 : 3000);
                QCOMPARE(QString::number(db.getNumTableRecords(QStringLiteral("Marker"))), markers);
                KeyValueArray rows;
                // As many rows above zero as there are rows: none kept the turned sign of a change
                // that was cut off.
                QCOMPARE(db.querySqlite3(QStringLiteral("SELECT count(*) AS n FROM Marker WHERE x > 0"), &rows).errorCode,
                         0);
                QCOMPARE(rows.first().value(QStringLiteral("n")), markers);
                // The newer file's rows, played into the older copy (kept as it was in Archives).
                KeyValueArray played;
                // From the rows 1 to 3000 none is above 4000. A count above zero therefore comes
                // from the doubled rows of a newer state or, with the file's own log, from the
                // 3000 that had 100000 added.
                QCOMPARE(db.querySqlite3(QStringLiteral("SELECT count(*) AS n FROM Marker WHERE x > 4000"), &played)
                             .errorCode,
                         0);
                // Of the newer file's 1000, those its journal had synced.
                const int newer = played.first().value(QStringLiteral("n")).toInt();
                // The exact number depends on how many pages the journal held when its writer was
                // killed, so a range is checked. For the journal that was put back, fewer than
                // 1000 shows that the play took at least one page back to its older state.
                if (journal == QLatin1String("untied newer"))
                    QVERIFY2(newer > 0 && newer <= 1000, qPrintable(QString::number(newer)));
                else if (journal == QLatin1String("own, put back"))
                    QVERIFY2(newer < 1000, qPrintable(QString::number(newer)));
                else
                    QCOMPARE(newer, committed ? 3000 : 0);
            }
        }
    }

    // A start that ends before its popup was answered (killed) tells what
    // it set aside at the next start, after the login, until the popup
    // that says it is answered.
    void setAsideToldUntilAnswered()
    {
        // The message has to outlive the process, so each start below is a new core over the same
        // folder.
        const QString path = appData(QStringLiteral("kelm.db"));
        QVERIFY(makeDatabase(path, QString()));
        {
            DatabaseHandle db(path);
            QCOMPARE(db.querySqlite3(QStringLiteral("CREATE TABLE Marker (x INTEGER); WITH RECURSIVE n(i) AS (SELECT 1 "
                                                    "UNION ALL SELECT i + 1 FROM n WHERE i < 3000) INSERT INTO Marker "
                                                    "SELECT i FROM n;"),
                                     nullptr)
                         .errorCode,
                     0);
        }
        QVERIFY(KilledWriter::run(path, QStringLiteral("UPDATE Marker SET x = -x")));
        // With the database gone, its journal belongs to nothing. That gives the first start one
        // thing to set aside and later ones nothing new.
        QVERIFY(QFile::remove(path));
        // One run of the program up to its login, with the popup closed on request. `text` stays
        // empty when no info popup came. Leaving the scope ends the core, so an unanswered popup
        // is still open at that moment.
        const auto start = [](bool answer, QString* text) {
            Harness h;
            Reply login;
            emit h.window.setNewPreferences(h.window.preferences.first(), login.callback());
            QTRY_VERIFY(login.arrived);
            *text = h.status().promptKind == 3 ? h.status().promptText : QString();
            if (answer && !text->isEmpty()) {
                Reply closed;
                emit h.window.infoPopupClosed(closed.callback());
                QTRY_VERIFY(closed.arrived);
            }
        };
        // Killed before the login.
        {
            // This run sets the journal aside but never logs in, so it had no chance to tell
            // anyone.
            Harness h;
            QVERIFY(h.core->initializationError().isOk());
        }
        const QStringList moved = archives().filter(QRegularExpression(QStringLiteral("^orphanJournal-")));
        QCOMPARE(moved.size(), 1);
        const QString said = QDir::toNativeSeparators(appData(QStringLiteral("Archives/") + moved.first()));
        // Shown, not answered; then answered.
        for (int i = 0; i < 2; ++i) {
            // The first round only looks at the popup and the second closes it. That the second
            // still gets the message shows that being shown is not enough to count as told.
            QString text;
            start(i == 1, &text);
            QVERIFY2(text.contains(QStringLiteral("was left by an unfinished change of a database that is no longer "
                                                  "there")),
                     qPrintable(text));
            QVERIFY2(text.contains(said), qPrintable(text));
        }
        QString text;
        start(true, &text);
        // After the answer the message is gone for good, though the kept file is still in
        // Archives.
        QCOMPARE(text, QString());
        // The runs after the first added nothing, so the message came from a stored record and not
        // from setting the same thing aside again.
        QCOMPARE(archives(), moved);
    }

    // The lookup indexes that cannot be made only cost speed: the start
    // goes on, and says so after the login.
    void missingIndexesSaid()
    {
        const QString path = appData(QStringLiteral("kelm.db"));
        {
            DatabaseHandle db(path);
            QCOMPARE(db.initDatabase().errorCode, 0);
            QCOMPARE(db.saveMeter(SyncFixtures::meter(QStringLiteral("KEPT-1"), 1)).errorCode, 0);
            // SQLite keeps tables and indexes in one space of names, so a table with the name of
            // the index makes its creation fail, without any damage to the file.
            QCOMPARE(db.querySqlite3(QStringLiteral("CREATE TABLE \"%1Meter_meterSerial\" (x INTEGER);")
                                         .arg(DatabaseHandle::localIndexPrefix()),
                                     nullptr)
                         .errorCode,
                     0);
        }
        Harness h;
        QVERIFY(h.core->initializationError().isOk());
        Reply login;
        emit h.window.setNewPreferences(h.window.preferences.first(), login.callback());
        QTRY_VERIFY(login.arrived);
        // An info popup and not an error: the start counts as good, and requests are not refused
        // because of it.
        QCOMPARE(h.status().promptKind, 3);
        QVERIFY2(h.status().promptText.contains(QStringLiteral("The database %1 has no lookup indexes")
                                                    .arg(QDir::toNativeSeparators(path))),
                 qPrintable(h.status().promptText));
        DatabaseHandle db(path);
        QCOMPARE(db.getAllMeterSerials(), QStringList{QStringLiteral("KEPT-1")});
    }

    // A data folder of 480 bytes holds every file the start makes (kelm.db
    // of 488 bytes, its search file, their journals): the start goes on, the
    // search tables are made and a save commits.
    void longDataFolderHoldsTheDatabase()
    {
        // As in `unreadableDatabaseStopsTheStart`, the old value is put back by a guard, also when
        // a check ends the test early.
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        const auto restoreHome = qScopeGuard([&dataHome] { qputenv("XDG_DATA_HOME", dataHome); });
        QTemporaryDir longRoot;
        setLongDataFolder(longRoot.path(), 480);
        // The size is checked through the core's own path, so the test fails here and not later if
        // the folder in use is another one.
        QCOMPARE(appData().toUtf8().size(), 480);
        const QString path = appData(QStringLiteral("kelm.db"));
        {
            Harness h;
            QVERIFY2(h.core->initializationError().isOk(), qPrintable(h.core->initializationError().toString()));
            // The checks run while the core lives, because its builder makes the search tables.
            // Ending it first could stop the work halfway.
            DatabaseHandle db(path);
            QTRY_VERIFY_WITH_TIMEOUT(db.hasLocalSearch(), 30000);
            QCOMPARE(db.saveMeter(SyncFixtures::meter(QStringLiteral("LONG-1"), 1)).errorCode, 0);
            // Starts as false and is expected to become true, so the answer has to come from the
            // search tables, whose file has the longer name.
            bool local = false;
            QCOMPARE(meterSerials(QStringLiteral("LONG-"), &local), QStringList{QStringLiteral("LONG-1")});
            QVERIFY(local);
        }
        QVERIFY(QFileInfo(appData(QStringLiteral("Archives"))).isDir());
        QVERIFY(QFileInfo(appData(QStringLiteral("CustomHlnCodes.csv"))).isFile());
        QCOMPARE(IntegrityCheck::of(path), QStringLiteral("ok"));
    }

    // What stands at Archives' name and is not a folder of the user's own
    // is never written through: a link loses its name alone (what it leads
    // to stays as it was), anything else is set aside, and the archive of
    // an older kelm.db (and the file of an unknown schema set aside) lands
    // in a real Archives folder.
    void archivesFolderNeverFollowed_data()
    {
        // The rows with a link come with both fates of kelm.db, the copy of an upgraded file and
        // the move of an unknown one, since each writes into Archives in its own way.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("sql");
        QTest::newRow("link to Documents, older kelm.db") << "link" << "4.1.1r";
        QTest::newRow("link to Documents, newer kelm.db") << "link" << "UPDATE Version SET schemaVersion = '5.0.0r';";
        QTest::newRow("FIFO") << "fifo" << "4.1.1r";
        QTest::newRow("file") << "file" << "4.1.1r";
        QTest::newRow("another user's folder") << "other's folder" << "4.1.1r";
    }

    void archivesFolderNeverFollowed()
    {
        QFETCH(QString, kind);
        QFETCH(QString, sql);
        if (kind == QLatin1String("other's folder") && ::geteuid() != 0)
            QSKIP("Only root makes a folder of another user");
        const QString path = appData(QStringLiteral("kelm.db"));
        QVERIFY(makeDatabase(path, sql));
        // Read after the database was made and before the start, to be compared with the file that
        // is moved.
        const QByteArray before = readFile(path);
        Documents documents;
        // Taken before the start. `whole()` watches the content of two files, while this listing
        // would show an archive written into the linked folder.
        const QStringList documentNames = QDir(documents.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const QString folder = appData(QStringLiteral("Archives"));
        QVERIFY(makeThing(kind, folder, documents.path()));

        Harness h;
        QVERIFY2(h.core->initializationError().isOk(), qPrintable(h.core->initializationError().toString()));
        QVERIFY(documents.whole());
        QCOMPARE(QDir(documents.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), documentNames);
        // Not just a folder, but one of the user's own: what was there has been replaced and not
        // merely tolerated.
        QVERIFY2(OwnFolder::isOwn(folder), qPrintable(OwnFolder::problem(folder)));
        const QStringList made = archives();
        QCOMPARE(made.filter(QRegularExpression(QStringLiteral("^archiveDb-[0-9]+\\.db$"))).size(), 1);
        const QStringList moved = made.filter(QRegularExpression(QStringLiteral("^unknownDb-[0-9]+\\.db$")));
        // Schema 4.1.1r is upgraded in place, so nothing is moved. The other SQL raises the
        // version beyond the program's, and the file goes to Archives too.
        QCOMPARE(moved.size(), sql.startsWith(QLatin1String("4.")) ? 0 : 1);
        if (!moved.isEmpty())
            QCOMPARE(readFile(QDir(folder).filePath(moved.first())), before);
        const QStringList aside = setAside(QStringLiteral("Archives"));
        // The link leaves nothing behind, the other kinds exactly one set-aside name.
        QCOMPARE(aside.size(), kind == QLatin1String("link") ? 0 : 1);
        if (!aside.isEmpty())
            QCOMPARE(kindOf(appData(aside.first())), kind == QLatin1String("other's folder") ? QStringLiteral("folder") : kind);
        DatabaseHandle db(path);
        QCOMPARE(db.getSchemaVersion(), DatabaseHandle::CURRENT_SCHEMA_VERSION);
    }

    // Archives cannot be made: the core still publishes the saved preferences
    // and runs its snapshots, shows the error, refuses the gated requests and
    // leaves the saved instruments on disk as they were.
    void failedStart()
    {
        KelmPreferences saved;
        saved.userName = QStringLiteral("Techie");
        saved.savedUnits = {unit(OrvaneDevice::TRENNIC, QStringLiteral("127.60.9.1"))};
        // Written before the folder loses its write right. The start must still be able to read
        // it.
        QVERIFY(KelmPreferencesFile::write(appData(QStringLiteral("userPrefs.json")), saved).isOk());
        const QByteArray file = readFile(appData(QStringLiteral("userPrefs.json")));
        // The order matters: the folder is closed first, then root's power is dropped, and the
        // core starts under both. Closing it leaves no way to make Archives.
        UnwritableDataFolder unwritable;
        auto asUser = std::make_unique<WithoutFileOverride>();

        Harness h;
        asUser.reset();
        QCOMPARE(h.core->initializationError().errorCode, 103);
        QCOMPARE(h.status().promptKind, 4);
        QCOMPARE(h.status().promptText, QStringLiteral("103: Could not create default folders"));
        // The snapshots to the window run on this timer. Without them the window would not get to
        // see the error.
        QVERIFY(KelmCoreTestAccess::timerActive(*h.core));
        QCOMPARE(h.window.preferences.size(), 1);
        QCOMPARE(h.window.preferences.first().userName, QStringLiteral("Techie"));
        QCOMPARE(h.window.preferences.first().savedUnits, saved.savedUnits);
        // The start stopped at the folders, before the database was touched, so no file was begun
        // that could not be finished.
        QVERIFY(!QFile::exists(appData(QStringLiteral("kelm.db"))));

        // The login sends the GUI's copy back; the saved list stays the core's.
        KelmPreferences login = h.window.preferences.first();
        // The window's copy has an empty list while the core still has one unit. If the core took
        // over the list as sent, the unit would be lost from the file.
        login.savedUnits.clear();
        Reply reply;
        emit h.window.setNewPreferences(login, reply.callback());
        QTRY_VERIFY(reply.arrived);
        QCOMPARE(reply.result.errorCode, 0);
        // Ending the core is its last occasion to write. The bytes must equal those read before
        // the start.
        h.core.reset();
        QCOMPARE(readFile(appData(QStringLiteral("userPrefs.json"))), file);
    }

    // The common gate, over every gated slot of the core; a load answers a
    // device of another family before the gate.
    void gate_data()
    {
        // The name is the key into the table of emitters in `gate`. Code 3 is the refusal after a
        // failed start, code 6 the answer to a device of the wrong family.
        QTest::addColumn<QString>("slot");
        QTest::addColumn<int>("code");
        const QStringList gated = {
            "forgetDevice", "dbSyncWithDevice", "updateUnit", "performNetworkSharedSync", "migrateZEDRAData",
            "fennickSetCtInfo", "fennickSetVtInfo", "vorelGotoIdleMode", "vorelGotoDriveMode",
            "vorelGotoPulseAlign", "vorelStartSequence", "vorelCancelSequence", "vorelSkipCurrentTest",
            "vorelRedoTest", "vorelSetMeterInfos", "vorelSetUserPrefs", "vorelSaveMeterSequenceResult",
            "vorelWaveformsGetNames", "vorelWaveformsRead", "vorelInfoReply", "vorelErrorReply", "vorelBoolReply",
            "vorelIntReply", "vorelDoubleReply", "vorelStringReply", "vorelMeterReadingsReply", "ombrel3InfoReply",
            "ombrel3ErrorReply", "ombrel3BoolReply", "ombrel3IntReply", "ombrel3DoubleReply",
            "ombrel3StringReply", "ombrel3CancelSequence", "ombrel3SetCtInfos", "ombrel3StartSequence",
            "genGetMetCalibration"};
        for (const QString& s : gated)
            QTest::newRow(qPrintable(s)) << s << 3;
        QTest::newRow("loadItemsAndSequencesToVorel") << QStringLiteral("loadItemsAndSequencesToVorel") << 3;
        // The test sends the id of a VOREL unit to all of them, so for these four the family is
        // wrong. They answer 6 although the start failed too, which fixes the order of the two
        // checks.
        for (const char* s : {"loadItemsAndSequencesToTrennic", "loadItemsAndSequencesToQuibex",
                              "loadItemsAndSequencesToOmbrel3", "loadItemsAndSequencesToDallix"})
            QTest::newRow(s) << QString::fromLatin1(s) << 6;
    }

    void gate()
    {
        QFETCH(QString, slot);
        QFETCH(int, code);
        UnwritableDataFolder unwritable;
        auto asUser = std::make_unique<WithoutFileOverride>();
        Harness h;
        asUser.reset();
        FakeMainWindow& w = h.window;
        // No such unit is known to the core. That does not matter here, since the request has to
        // be answered before any unit is looked up.
        const DeviceId id = unit(OrvaneDevice::VOREL, QStringLiteral("127.60.9.2"));
        Reply reply;
        const eLambda cb = reply.callback();
        const QVector<int64_t> keys{1, 2};
        // Maps each name to the emission of its signal with plain arguments. The lambdas refer to
        // the locals above, so they may only run inside this test. Signals whose reply carries a
        // second value get a small wrapper that passes on the error alone, so one `Reply` serves
        // them all.
        const QMap<QString, std::function<void()>> emitters = {
            {"forgetDevice", [&] { emit w.forgetDevice(id, cb); }},
            {"dbSyncWithDevice", [&] { emit w.dbSyncWithDevice(id, true, cb); }},
            {"updateUnit", [&] { emit w.updateUnit(id, cb); }},
            {"performNetworkSharedSync", [&] { emit w.performNetworkSharedSync(cb); }},
            {"migrateZEDRAData", [&] { emit w.migrateZEDRAData(QStringLiteral("/x.db"), cb); }},
            {"fennickSetCtInfo", [&] { emit w.fennickSetCtInfo(id, Ct(), 1, cb); }},
            {"fennickSetVtInfo", [&] { emit w.fennickSetVtInfo(id, Vt(), 1, cb); }},
            {"vorelGotoIdleMode", [&] { emit w.vorelGotoIdleMode(id, cb); }},
            {"vorelGotoDriveMode", [&] { emit w.vorelGotoDriveMode(id, "w", WfgSetup(), "s", cb); }},
            {"vorelGotoPulseAlign", [&] { emit w.vorelGotoPulseAlign(id, "w", WfgSetup(), "s", cb); }},
            {"vorelStartSequence", [&] { emit w.vorelStartSequence(id, Sequence(), cb); }},
            {"vorelCancelSequence", [&] { emit w.vorelCancelSequence(id, cb); }},
            {"vorelSkipCurrentTest", [&] { emit w.vorelSkipCurrentTest(id, cb); }},
            {"vorelRedoTest", [&] { emit w.vorelRedoTest(id, 1, 2, cb); }},
            {"vorelSetMeterInfos", [&] { emit w.vorelSetMeterInfos(id, QVector<Meter>(), "s", cb); }},
            {"vorelSetUserPrefs", [&] { emit w.vorelSetUserPrefs(id, VorelPreferences(), cb); }},
            {"vorelSaveMeterSequenceResult", [&] { emit w.vorelSaveMeterSequenceResult(id, cb); }},
            {"vorelWaveformsGetNames",
             [&] { emit w.vorelWaveformsGetNames(id, [cb](ErrorCodeString r, QStringList) { cb(r); }); }},
            {"vorelWaveformsRead",
             [&] { emit w.vorelWaveformsRead(id, "w", [cb](ErrorCodeString r, QString) { cb(r); }); }},
            {"vorelInfoReply", [&] { emit w.vorelInfoReply(id, cb); }},
            {"vorelErrorReply", [&] { emit w.vorelErrorReply(id, cb); }},
            {"vorelBoolReply", [&] { emit w.vorelBoolReply(true, id, cb); }},
            {"vorelIntReply", [&] { emit w.vorelIntReply(4, id, cb); }},
            {"vorelDoubleReply", [&] { emit w.vorelDoubleReply(0.5, id, cb); }},
            {"vorelStringReply", [&] { emit w.vorelStringReply("r", id, cb); }},
            {"vorelMeterReadingsReply", [&] { emit w.vorelMeterReadingsReply(1, 2, 3, 4, 5, 6, id, cb); }},
            {"ombrel3InfoReply", [&] { emit w.ombrel3InfoReply(id, cb); }},
            {"ombrel3ErrorReply", [&] { emit w.ombrel3ErrorReply(id, cb); }},
            {"ombrel3BoolReply", [&] { emit w.ombrel3BoolReply(false, id, cb); }},
            {"ombrel3IntReply", [&] { emit w.ombrel3IntReply(4, id, cb); }},
            {"ombrel3DoubleReply", [&] { emit w.ombrel3DoubleReply(0.5, id, cb); }},
            {"ombrel3StringReply", [&] { emit w.ombrel3StringReply("r", id, cb); }},
            {"ombrel3CancelSequence", [&] { emit w.ombrel3CancelSequence(id, cb); }},
            {"ombrel3SetCtInfos", [&] { emit w.ombrel3SetCtInfos(id, JArray<Ct, 5>(), Complex(), cb); }},
            {"ombrel3StartSequence", [&] { emit w.ombrel3StartSequence(id, Sequence(), cb); }},
            {"genGetMetCalibration",
             [&] { emit w.genGetMetCalibration(id, [cb](ErrorCodeString r, MetCalibration_4_0_0) { cb(r); }); }},
            {"loadItemsAndSequencesToVorel", [&] { emit w.loadItemsAndSequencesToVorel(id, keys, keys, cb); }},
            {"loadItemsAndSequencesToTrennic", [&] { emit w.loadItemsAndSequencesToTrennic(id, keys, keys, cb); }},
            {"loadItemsAndSequencesToQuibex", [&] { emit w.loadItemsAndSequencesToQuibex(id, keys, keys, cb); }},
            {"loadItemsAndSequencesToOmbrel3", [&] { emit w.loadItemsAndSequencesToOmbrel3(id, keys, keys, cb); }},
            {"loadItemsAndSequencesToDallix", [&] { emit w.loadItemsAndSequencesToDallix(id, keys, keys, cb); }},
        };
        // A name missing from the map would give an empty function, and calling that throws. This
        // check turns a typing error in the data into a plain failure.
        QVERIFY(emitters.contains(slot));
        emitters.value(slot)();
        QTRY_VERIFY(reply.arrived);
        QCOMPARE(reply.result.errorCode, code);
        // For the refusal the text is fixed as well: it must carry the error of the start in it,
        // so the user learns what to mend.
        if (code == 3)
            QCOMPARE(reply.result.errorString,
                     QStringLiteral("Please fix initialization error and try again.\r\n\r\n"
                                    "103: Could not create default folders"));
    }

    void savedUnitsRecreatedNotConnected()
    {
        // Nothing listens on these addresses: the reconnection cannot succeed.
        KelmPreferences saved;
        // One unit of each of six families, each with an address of its own, so that none can be
        // taken for another.
        saved.savedUnits = {unit(OrvaneDevice::VOREL, QStringLiteral("127.60.1.1")),
                            unit(OrvaneDevice::FENNICK, QStringLiteral("127.60.1.2")),
                            unit(OrvaneDevice::TRENNIC, QStringLiteral("127.60.1.3")),
                            unit(OrvaneDevice::DALLIX, QStringLiteral("127.60.1.4")),
                            unit(OrvaneDevice::QUIBEX, QStringLiteral("127.60.1.5")),
                            unit(OrvaneDevice::OMBREL3, QStringLiteral("127.60.1.6"))};
        QVERIFY(KelmPreferencesFile::write(appData(QStringLiteral("userPrefs.json")), saved).isOk());

        Harness h;
        const KelmStatus& s = h.status();
        QCOMPARE(s.vorelDevices.size(), 1);
        QCOMPARE(s.trennicDevices.size(), 1);
        QCOMPARE(s.dallixDevices.size(), 1);
        QCOMPARE(s.quibexDevices.size(), 1);
        QCOMPARE(s.ombrel3Devices.size(), 1);
        // Saved units of this family get no entry in the status, which is why the loop below
        // passes over it. It does stay in the saved list, as the last check shows.
        QVERIFY(s.fennickDevices.isEmpty());
        for (const DeviceId& id : saved.savedUnits) {
            if (id.deviceType == OrvaneDevice::FENNICK)
                continue;
            const I_DeviceInfo& info = s.getDeviceInfo(id);
            // The entry is found by the saved id and carries that id, with no answer from the
            // device needed for it.
            QCOMPARE(info.id, id);
            QVERIFY(!info.isConnected);
            // There is a unit object behind the entry, not just a line in the status.
            QVERIFY(h.core->getUnit(id));
        }
        QCOMPARE(KelmCoreTestAccess::prefs(*h.core).savedUnits, saved.savedUnits);
    }

    void invalidStoredPreferences()
    {
        // A valid set with one field spoilt, so the check that fails is the one for the name and
        // not the reading of the file.
        QJsonObject bad = KelmPreferences().toJson();
        bad.insert(QStringLiteral("userName"), QStringLiteral("ab"));
        writeFile(appData(QStringLiteral("userPrefs.json")), QJsonDocument(bad).toJson());

        Harness h;
        // Bad preferences do not count as a failed start. They raise the error popup, but the
        // gated requests stay open.
        QVERIFY(h.core->initializationError().isOk());
        QCOMPARE(h.window.preferences.size(), 1);
        // The stored name is published as it is and not replaced by the default, so the user sees
        // what has to be corrected.
        QCOMPARE(h.window.preferences.first().userName, QStringLiteral("ab"));
        QCOMPARE(h.status().promptKind, 4);
        QCOMPARE(h.status().promptText, QStringLiteral("10004: Username should be at least 3 chars"));
    }

    void preferencesFileRewrittenOnlyWhenChanged()
    {
        KelmPreferences saved;
        saved.userName = QStringLiteral("Techie");
        saved.savedUnits = {unit(OrvaneDevice::FENNICK, QStringLiteral("127.60.2.1"))};
        // Compact text: any rewrite shows, since the core writes indented JSON.
        const QByteArray compact = QJsonDocument(saved.toJson()).toJson(QJsonDocument::Compact);
        writeFile(appData(QStringLiteral("userPrefs.json")), compact);
        {
            Harness h;
            Reply reply;
            // A login stamps new author and time, which are not compared.
            emit h.window.setNewPreferences(h.window.preferences.first(), reply.callback());
            // The reply has to be there before the block ends and destroys the `Reply`, and the
            // end of the block is also what shuts the core down.
            QTRY_VERIFY(reply.arrived);
            QCOMPARE(reply.result.errorCode, 0);
        }
        QCOMPARE(readFile(appData(QStringLiteral("userPrefs.json"))), compact);

        {
            Harness h;
            KelmPreferences changed = h.window.preferences.first();
            changed.userName = QStringLiteral("Other");
            // Changes the list in the window's copy as well, to show below that only the name gets
            // to the file.
            changed.savedUnits.clear();
            Reply reply;
            emit h.window.setNewPreferences(changed, reply.callback());
            QTRY_VERIFY(reply.arrived);
        }
        const KelmPreferences written = KelmPreferencesFile::read(appData(QStringLiteral("userPrefs.json")));
        QCOMPARE(written.userName, QStringLiteral("Other"));
        // The units are those saved at the beginning, so the emptied list of the window was
        // ignored while its new name was written.
        QCOMPARE(written.savedUnits, saved.savedUnits);
        QVERIFY(readFile(appData(QStringLiteral("userPrefs.json"))) != compact);
    }

    // An accepted set reaches userPrefs.json at once, so a run that never
    // shuts down (kill -9, a crash) keeps it. The file is replaced only when
    // its preferences differ; a refused set leaves it alone.
    void acceptedChangesWrittenAtOnce()
    {
        const QString path = appData(QStringLiteral("userPrefs.json"));
        Harness h;
        QVERIFY(!QFile::exists(path));

        KelmPreferences changed = h.window.preferences.first();
        changed.userName = QStringLiteral("Field Tech");
        // A number of nine digits, to show that it comes back from the file digit for digit.
        changed.maxNumOfRecordsPerPage = 999999999;
        Reply accepted;
        emit h.window.setNewPreferences(changed, accepted.callback());
        QTRY_VERIFY(accepted.arrived);
        QCOMPARE(accepted.result.errorCode, 0);
        // Read while the core is still running, with no shut-down in between. This is what a
        // killed run would leave.
        const KelmPreferences onDisk = KelmPreferencesFile::read(path);
        QCOMPARE(onDisk.userName, QStringLiteral("Field Tech"));
        QCOMPARE(onDisk.maxNumOfRecordsPerPage, 999999999);
        // The pattern and the hidden files are there to catch a temporary file left beside the
        // real one after it was replaced.
        QCOMPARE(QDir(appData()).entryList({QStringLiteral("userPrefs*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("userPrefs.json")});

        // The same preferences in other bytes: an equal set (new stamps
        // only) and a refused one leave them as they are.
        const QByteArray compact = QJsonDocument(onDisk.toJson()).toJson(QJsonDocument::Compact);
        // Changes the bytes behind the core's back but not their meaning. Any write by the core
        // from here on would bring back its own layout and so be seen.
        writeFile(path, compact);
        Reply same;
        emit h.window.setNewPreferences(changed, same.callback());
        QTRY_VERIFY(same.arrived);
        QCOMPARE(same.result.errorCode, 0);
        KelmPreferences bad = changed;
        bad.userName = QStringLiteral("ab");
        Reply refused;
        emit h.window.setNewPreferences(bad, refused.callback());
        QTRY_VERIFY(refused.arrived);
        QCOMPARE(refused.result.errorCode, 10004);
        // One comparison for both requests: neither the equal set nor the refused one wrote the
        // file.
        QCOMPARE(readFile(path), compact);

        Reply lists;
        emit h.window.setScanLists(QStringList{QStringLiteral("127.60.6.1")}, QStringList(), lists.callback());
        QTRY_VERIFY(lists.arrived);
        QCOMPARE(KelmPreferencesFile::read(path).scanIpList, QStringList{QStringLiteral("127.60.6.1")});
        // The scan lists are saved with the whole set. The name accepted earlier must still be in
        // the file.
        QCOMPARE(KelmPreferencesFile::read(path).userName, QStringLiteral("Field Tech"));
    }

    void setUserPreferences()
    {
        Harness h;
        // Set directly in the core, so no signal is sent and no file written. This is the list
        // that must survive the request below.
        KelmCoreTestAccess::prefs(*h.core).savedUnits = {unit(OrvaneDevice::QUIBEX, QStringLiteral("127.60.3.1"))};
        const QVector<DeviceId> coreUnits = KelmCoreTestAccess::prefs(*h.core).savedUnits;
        // Drops the set published by the start, so that what the window holds from here on comes
        // from the requests of this test.
        h.window.preferences.clear();

        KelmPreferences bad;
        bad.userName = QStringLiteral("ab");
        Reply refused;
        emit h.window.setNewPreferences(bad, refused.callback());
        QTRY_VERIFY(refused.arrived);
        QCOMPARE(refused.result.errorCode, 10004);
        QCOMPARE(refused.result.errorString, QStringLiteral("Username should be at least 3 chars"));
        // A refused set is not announced, and the core keeps its old name. A window that got it
        // back would show values that are not in use.
        QVERIFY(h.window.preferences.isEmpty());
        QCOMPARE(KelmCoreTestAccess::prefs(*h.core).userName, KelmPreferences().userName);

        KelmPreferences good;
        good.userName = QStringLiteral("Field Tech");
        good.maxNumOfRecordsPerPage = 7;
        good.savedUnits = {unit(OrvaneDevice::VOREL, QStringLiteral("127.60.3.2"))}; // stale copy
        // One second of margin, so that a stamp kept in less detail than the clock does not come
        // out earlier than this moment.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        Reply accepted;
        emit h.window.setNewPreferences(good, accepted.callback());
        QTRY_VERIFY(accepted.arrived);
        QCOMPARE(accepted.result.errorCode, 0);
        QCOMPARE(h.window.preferences.size(), 1);
        const KelmPreferences got = h.window.preferences.first();
        QCOMPARE(got.userName, QStringLiteral("Field Tech"));
        // The author is the name in the new set itself, not the user who was there before.
        QCOMPARE(got.insertedBy, QStringLiteral("Field Tech"));
        QVERIFY(got.insertedDateTime >= before);
        QCOMPARE(got.maxNumOfRecordsPerPage, 7);
        // The units are the core's and not the outdated ones sent with the request.
        QCOMPARE(got.savedUnits, coreUnits);
        // The database code takes the current user from here, so an accepted change of name has to
        // reach it too.
        QCOMPARE(DatabaseHandle::getCurrentUser(), QStringLiteral("Field Tech"));
    }

    void setScanListsChangesOnlyTheLists()
    {
        Harness h;
        // Values the window does not know. If the core answered with a set built from the window's
        // copy, these two would be lost.
        KelmCoreTestAccess::prefs(*h.core).userName = QStringLiteral("Core User");
        KelmCoreTestAccess::prefs(*h.core).maxNumOfRecordsPerPage = 9;
        h.window.preferences.clear();

        Reply accepted;
        emit h.window.setScanLists(QStringList{QStringLiteral("127.60.4.1"), QStringLiteral("127.60.4.2")},
                                   QStringList{QStringLiteral("127.60.5")}, accepted.callback());
        QTRY_VERIFY(accepted.arrived);
        QCOMPARE(accepted.result.errorCode, 0);
        QCOMPARE(h.window.preferences.size(), 1);
        const KelmPreferences got = h.window.preferences.first();
        QCOMPARE(got.scanIpList, (QStringList{QStringLiteral("127.60.4.1"), QStringLiteral("127.60.4.2")}));
        QCOMPARE(got.scanSubnetList, QStringList{QStringLiteral("127.60.5")});
        QCOMPARE(got.userName, QStringLiteral("Core User"));
        QCOMPARE(got.maxNumOfRecordsPerPage, 9);

        // The same lists again change nothing and announce nothing.
        Reply same;
        emit h.window.setScanLists(got.scanIpList, got.scanSubnetList, same.callback());
        QTRY_VERIFY(same.arrived);
        QCOMPARE(same.result.errorCode, 0);
        // Still one set, the one from the first request: an equal pair of lists gets a good answer
        // but no second announcement.
        QCOMPARE(h.window.preferences.size(), 1);

        // An entry that is not an address or a prefix is refused whole.
        Reply refused;
        // The address is valid and only the subnet is not. Since the stored addresses stay the
        // same, both lists are checked before either is taken over.
        emit h.window.setScanLists(QStringList{QStringLiteral("127.60.4.3")}, QStringList{QStringLiteral("127.60")},
                                   refused.callback());
        QTRY_VERIFY(refused.arrived);
        QCOMPARE(refused.result.errorCode, 4);
        QCOMPARE(refused.result.errorString, QStringLiteral("Invalid subnet in scan list: 127.60"));
        QCOMPARE(KelmCoreTestAccess::prefs(*h.core).scanIpList, got.scanIpList);
        QCOMPARE(h.window.preferences.size(), 1);
    }

    void prompts_data()
    {
        // Each closing signal fits certain kinds of prompt: 1 and 2 wait for a continue, 3 is the
        // info popup, 4 the error popup and 5 the question with yes or no. `code` is 0 where
        // signal and kind fit, else 5.
        QTest::addColumn<QString>("slot");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        const QString noContinue = QStringLiteral("Not expecting continue signal");
        QTest::newRow("continue 1") << "continue" << 1 << 0 << QString();
        QTest::newRow("continue 2") << "continue" << 2 << 0 << QString();
        // All the other kinds are tried for the continue signal, with 0 among them, where no
        // prompt is open.
        for (int k : {0, 3, 4, 5})
            QTest::newRow(qPrintable(QStringLiteral("continue %1").arg(k))) << "continue" << k << 5 << noContinue;
        QTest::newRow("info 3") << "info" << 3 << 0 << QString();
        QTest::newRow("info on error") << "info" << 4 << 5 << QStringLiteral("No info popup to close");
        QTest::newRow("error 4") << "error" << 4 << 0 << QString();
        QTest::newRow("error none") << "error" << 0 << 5 << QStringLiteral("No error popup to close");
        QTest::newRow("yesNo 5") << "yesNo" << 5 << 0 << QString();
        QTest::newRow("yesNo on info") << "yesNo" << 3 << 5 << QStringLiteral("Not expecting a boolean");
    }

    void prompts()
    {
        QFETCH(QString, slot);
        QFETCH(int, kind);
        QFETCH(int, code);
        QFETCH(QString, text);
        Harness h;
        // The prompt is put straight into the status, so no real event has to raise it, and the
        // answer is false, so a true one later must come from the signal.
        h.status().promptKind = kind;
        h.status().promptText = QStringLiteral("pending");
        h.status().yesNoAnswer = false;
        Reply reply;
        if (slot == QLatin1String("continue"))
            emit h.window.continuePressed(reply.callback());
        else if (slot == QLatin1String("info"))
            emit h.window.infoPopupClosed(reply.callback());
        else if (slot == QLatin1String("error"))
            emit h.window.errorPopupClosed(reply.callback());
        else
            emit h.window.yesNoPopupClosed(true, reply.callback());
        QTRY_VERIFY(reply.arrived);
        QCOMPARE(reply.result.errorCode, code);
        QCOMPARE(reply.result.errorString, text);
        // A signal that fits clears kind and text. One that does not leaves both as they were, so
        // a late click on an old popup cannot close the one that is open now.
        QCOMPARE(h.status().promptKind, code == 0 ? 0 : kind);
        QCOMPARE(h.status().promptText, code == 0 ? QString() : QStringLiteral("pending"));
        // The answer sent is true, and it must arrive only where a question was open.
        QCOMPARE(h.status().yesNoAnswer, slot == QLatin1String("yesNo") && code == 0);
    }

    void handleError()
    {
        Harness h;
        h.status().promptKind = 3;
        h.status().promptText = QStringLiteral("info");
        // A default error has code 0 and means success. It must not disturb the info popup that is
        // on screen.
        h.core->handleError(ErrorCodeString());
        QCOMPARE(h.status().promptKind, 3);
        QCOMPARE(h.status().promptText, QStringLiteral("info"));
        // A real error takes the place of the info popup, and its text is made of the code and the
        // message.
        h.core->handleError(ErrorCodeString(307, QStringLiteral("Lost the board")));
        QCOMPARE(h.status().promptKind, 4);
        QCOMPARE(h.status().promptText, QStringLiteral("307: Lost the board"));
    }

    void clearFullSyncPopupFlag()
    {
        KelmPreferences saved;
        // Saved to the file first, so the start makes the entry in the status that the flag
        // belongs to.
        const DeviceId id = unit(OrvaneDevice::TRENNIC, QStringLiteral("127.60.4.1"));
        saved.savedUnits = {id};
        QVERIFY(KelmPreferencesFile::write(appData(QStringLiteral("userPrefs.json")), saved).isOk());
        Harness h;
        h.status().findDeviceInfo(id)->fullSyncPopup = true;
        // Same type and same texts but another address: the flag of the known unit must stay. The
        // signal has no reply, and over the direct connection its work is done when the emission
        // returns.
        emit h.window.clearFullSyncPopupFlag(unit(OrvaneDevice::TRENNIC, QStringLiteral("127.60.4.2")));
        QVERIFY(h.status().getDeviceInfo(id).fullSyncPopup);
        emit h.window.clearFullSyncPopupFlag(id);
        QVERIFY(!h.status().getDeviceInfo(id).fullSyncPopup);
    }

    void migration_data()
    {
        // `hostile` is SQL added to the old database, or "junk" for a file that is none. `refusal`
        // is the part of the log message that names the reason, and stays empty where the file is
        // taken.
        QTest::addColumn<bool>("currentDb");
        QTest::addColumn<bool>("withDbPath");
        QTest::addColumn<QString>("hostile");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("old database, no current one") << false << true << QString() << QString();
        QTest::newRow("old database beside the current one") << true << true << QString() << QString();
        QTest::newRow("old preferences without dbPath") << false << false << QString() << QString();
        // Refused copies are archived and the start goes on without kelm.db.
        QTest::newRow("old database with a trigger")
            << false << true << QStringLiteral("CREATE TRIGGER t AFTER INSERT ON Tag BEGIN DELETE FROM Tag; END;")
            << QStringLiteral("the trigger \"t\"");
        QTest::newRow("old database with an expression index")
            << false << true << QStringLiteral("CREATE INDEX e ON Tag(length(name));")
            << QStringLiteral("index on an expression \"e\"");
        // The 64 hex digits stand for 32 bytes of data. Written out as SQL with the X and two
        // quotes they are 67 bytes of text, which is past the 64 in the message.
        QTest::newRow("old database with a long default")
            << false << true
            << QStringLiteral("ALTER TABLE Tag ADD COLUMN picture BLOB DEFAULT X'%1';").arg(QString(64, QLatin1Char('a')))
            << QStringLiteral("default of more than 64 bytes of \"Tag.picture\"");
        QTest::newRow("old file that is no database") << false << true << QStringLiteral("junk")
                                                      << QStringLiteral("not a database");
    }

    void migration()
    {
        QFETCH(bool, currentDb);
        QFETCH(bool, withDbPath);
        QFETCH(QString, hostile);
        QFETCH(QString, refusal);
        QTemporaryDir oldDir;
        QVERIFY(oldDir.isValid());
        const QDir old(oldDir.path());
        // The core reads this variable to find the old folder. `init` clears it again before the
        // next row.
        qputenv("KELM_OLD_INSTALL_DIR", old.path().toUtf8());
        const QString oldDb = old.filePath(QStringLiteral("data/old.db"));
        QDir().mkpath(QFileInfo(oldDb).path());
        if (hostile == QLatin1String("junk")) {
            writeFile(oldDb, QByteArray(4096, 'j'));
        } else {
            // Begins as a file of no bytes, which the SQL then fills. The schema is small and not
            // the program's, since the move is to take the file over as it is.
            writeFile(oldDb, QByteArray());
            DatabaseHandle made(oldDb);
            QCOMPARE(made.querySqlite3(QStringLiteral("CREATE TABLE Tag(recordKey INTEGER PRIMARY KEY, name TEXT);"
                                                      "INSERT INTO Tag VALUES(1, 'old');")
                                           + hostile,
                                       nullptr)
                         .errorCode,
                     0);
        }
        // The move must not change the database, so its bytes are the measure wherever it ends up.
        const QByteArray oldBytes = readFile(oldDb);
        QJsonObject oldPrefs;
        if (withDbPath)
            oldPrefs.insert(QStringLiteral("dbPath"), oldDb);
        writeFile(old.filePath(QStringLiteral("userPrefs.json")), QJsonDocument(oldPrefs).toJson());
        writeFile(old.filePath(QStringLiteral("config.json")), "{}");
        writeFile(old.filePath(QStringLiteral("config_files/a.json")), "{}");
        writeFile(old.filePath(QStringLiteral("archives/archiveDb-1.db")), "archive one");
        if (currentDb)
            writeFile(appData(QStringLiteral("kelm.db")), "current");
        // The move is called without the rest of the start, which would have made this folder, so
        // it is made here.
        QDir().mkpath(appData(QStringLiteral("Archives")));

        KelmCore core;
        LogCapture log;
        KelmCoreTestAccess::migrate(core);

        QVERIFY(log.contains(QStringLiteral("old userprefs file found")));
        // The old settings go in each case, also where the database in them was refused. The next
        // start would otherwise begin the same move again.
        QVERIFY(!QFile::exists(old.filePath(QStringLiteral("userPrefs.json"))));
        QVERIFY(!QFile::exists(old.filePath(QStringLiteral("config.json"))));
        QVERIFY(!QFileInfo::exists(old.filePath(QStringLiteral("config_files"))));
        QVERIFY(!QFileInfo::exists(old.filePath(QStringLiteral("archives"))));
        QCOMPARE(readFile(appData(QStringLiteral("Archives/archiveDb-1.db"))), QByteArray("archive one"));

        // The database is moved only when the old preferences name it. Without dbPath it stays
        // where it is, as nothing says that it belongs to the program.
        QCOMPARE(QFile::exists(oldDb), !withDbPath);
        QStringList names = archives();
        // This file came from the old archives and was checked above. Taken off the list, what
        // remains is what the move itself archived.
        names.removeAll(QStringLiteral("archiveDb-1.db"));
        if (!withDbPath) {
            QVERIFY(!QFile::exists(appData(QStringLiteral("kelm.db"))));
        } else if (currentDb || !hostile.isEmpty()) {
            // An existing kelm.db wins: it keeps its content, and the old database goes to
            // Archives. The seven letters in it are no database, so any attempt to replace or
            // convert it would be seen.
            if (currentDb)
                QCOMPARE(readFile(appData(QStringLiteral("kelm.db"))), QByteArray("current"));
            else
                QVERIFY(!QFile::exists(appData(QStringLiteral("kelm.db"))));
            // Refused or not needed, the old file is not lost. It stands in Archives under a new
            // name with the same bytes.
            QCOMPARE(names.size(), 1);
            QVERIFY(names.first().startsWith(QLatin1String("archiveDb-")));
            QCOMPARE(readFile(appData(QStringLiteral("Archives/") + names.first())), oldBytes);
        } else {
            QCOMPARE(readFile(appData(QStringLiteral("kelm.db"))), oldBytes);
            QVERIFY(names.isEmpty());
        }
        if (!hostile.isEmpty()) {
            // The log has to say that the file was refused, where it went and, from the row, which
            // object in it was the reason.
            QVERIFY(log.contains(QStringLiteral("is not taken, it is archived as")));
            QVERIFY(log.contains(refusal));
            // The start goes on as with no database: a new kelm.db is made.
            Harness h;
            QVERIFY(QFile::exists(appData(QStringLiteral("kelm.db"))));
            DatabaseHandle made(appData(QStringLiteral("kelm.db")));
            QCOMPARE(made.getSchemaVersion(), DatabaseHandle::CURRENT_SCHEMA_VERSION);
        }
    }

    void migrationKeepsWhatItCannotMove()
    {
        QTemporaryDir oldDir;
        const QDir old(oldDir.path());
        qputenv("KELM_OLD_INSTALL_DIR", old.path().toUtf8());
        // One file at the top of the old archives and one in a subfolder. Only the top level is
        // moved, and the deeper file keeps both its folder and its content.
        writeFile(old.filePath(QStringLiteral("archives/top.db")), "top");
        writeFile(old.filePath(QStringLiteral("archives/sub/deep.db")), "deep");
        QDir().mkpath(appData(QStringLiteral("Archives")));

        KelmCore core;
        LogCapture log;
        KelmCoreTestAccess::migrate(core);
        // There is no old preferences file in this folder, so the archives are handled even
        // without one.
        QVERIFY(!log.contains(QStringLiteral("old userprefs file found")));
        QCOMPARE(readFile(appData(QStringLiteral("Archives/top.db"))), QByteArray("top"));
        QVERIFY(!QFile::exists(old.filePath(QStringLiteral("archives/top.db"))));
        QCOMPARE(readFile(old.filePath(QStringLiteral("archives/sub/deep.db"))), QByteArray("deep"));
    }

    // The old folders are taken and removed only as folders of the user's
    // own, never through a link: a link to Documents leaves Documents whole.
    void migrationNeverFollowsLinks_data()
    {
        // `name` is the old folder and `inside` what stands in it. With `inside` empty the name
        // itself is the link.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("inside");
        QTest::addColumn<QString>("left");
        // `left`: what stays at the old name (lstat), "missing" when it goes.
        QTest::newRow("config_files as a link") << "config_files" << QString() << "missing";
        QTest::newRow("archives as a link") << "archives" << QString() << "link";
        // Links at these two names stay, while the one at config_files goes: the first two are
        // folders to take files from, and nothing is taken through a link; config_files is only to
        // be removed, and its name can go without its target.
        QTest::newRow("KELMLogs as a link") << "KELMLogs" << QString() << "link";
        QTest::newRow("config_files holding a link") << "config_files" << "link" << "missing";
        QTest::newRow("archives holding a link") << "archives" << "link" << "folder";
        QTest::newRow("archives holding a FIFO") << "archives" << "fifo" << "folder";
        QTest::newRow("KELMLogs holding a link") << "KELMLogs" << "link" << "folder";
        // A folder of another user inside keeps the whole config_files in place, since removing it
        // would mean emptying what is not the user's.
        QTest::newRow("config_files holding another user's folder") << "config_files" << "other's folder" << "folder";
    }

    void migrationNeverFollowsLinks()
    {
        QFETCH(QString, name);
        QFETCH(QString, inside);
        QFETCH(QString, left);
        if (inside == QLatin1String("other's folder") && ::geteuid() != 0)
            QSKIP("Only root makes a folder of another user");
        Documents documents;
        QTemporaryDir oldDir;
        const QDir old(oldDir.path());
        qputenv("KELM_OLD_INSTALL_DIR", old.path().toUtf8());
        // The old logs lie in the data folder itself, the other two in the old folder the variable
        // names.
        const QString path = name == QLatin1String("KELMLogs") ? appData(name) : old.filePath(name);
        // With a Logs folder present the old logs have to be merged file by file. Without one the
        // old folder could simply take its place, and the single entries would not be looked at.
        writeFile(appData(QStringLiteral("Logs/current.log")), "now");
        QDir().mkpath(appData(QStringLiteral("Archives")));
        if (inside.isEmpty()) {
            QVERIFY(makeThing(QStringLiteral("link"), path, documents.path()));
        } else {
            writeFile(QDir(path).filePath(QStringLiteral("a.log")), "a");
            QVERIFY(makeThing(inside, QDir(path).filePath(QStringLiteral("inside")), documents.path()));
        }

        KelmCore core;
        KelmCoreTestAccess::migrate(core);
        QVERIFY(documents.whole());
        // By `lstat`, so a link that stays is told apart from a folder that stays.
        QCOMPARE(kindOf(path), left);
        // Nothing of Documents was taken either.
        QVERIFY(!QFileInfo::exists(appData(QStringLiteral("Archives/letter.txt"))));
        QVERIFY(!QFileInfo::exists(appData(QStringLiteral("Logs/letter.txt"))));
        // Where the folder was kept, the thing in it must still be what it was, and not have been
        // moved along with the files.
        if (!inside.isEmpty() && left == QLatin1String("folder"))
            QCOMPARE(kindOf(QDir(path).filePath(QStringLiteral("inside"))),
                     inside == QLatin1String("other's folder") ? QStringLiteral("folder") : inside);
    }

    void migrationWithoutOldFolderSetting()
    {
        // Without the setting only the old log folder is handled.
        QTemporaryDir oldDir;
        // The folder exists and holds an old file, but the variable is not set, as `init` cleared
        // it. The start must leave the file alone.
        const QDir old(oldDir.path());
        writeFile(old.filePath(QStringLiteral("userPrefs.json")), "{}");
        writeFile(appData(QStringLiteral("KELMLogs/a.log")), "a");
        // This name exists in both folders, with other content in each. Neither may be lost, so
        // the old one has to get a new name on its way.
        writeFile(appData(QStringLiteral("KELMLogs/b.log")), "b");
        writeFile(appData(QStringLiteral("Logs/b.log")), "current b");

        KelmCore core;
        KelmCoreTestAccess::migrate(core);
        QVERIFY(QFile::exists(old.filePath(QStringLiteral("userPrefs.json"))));
        QVERIFY(!QFileInfo::exists(appData(QStringLiteral("KELMLogs"))));
        QCOMPARE(readFile(appData(QStringLiteral("Logs/a.log"))), QByteArray("a"));
        // The current log keeps its name and content; the old one is the one renamed.
        QCOMPARE(readFile(appData(QStringLiteral("Logs/b.log"))), QByteArray("current b"));
        const QStringList renamed = QDir(appData(QStringLiteral("Logs"))).entryList({QStringLiteral("Log_*.log")});
        QCOMPARE(renamed.size(), 1);
        QCOMPARE(readFile(appData(QStringLiteral("Logs/") + renamed.first())), QByteArray("b"));

        // No Logs folder: the old one takes its place.
        QDir(appData(QStringLiteral("Logs"))).removeRecursively();
        writeFile(appData(QStringLiteral("KELMLogs/c.log")), "c");
        // A second move with the same core, so the first must leave nothing behind that stops it
        // from running again.
        KelmCoreTestAccess::migrate(core);
        QCOMPARE(readFile(appData(QStringLiteral("Logs/c.log"))), QByteArray("c"));
        QVERIFY(!QFileInfo::exists(appData(QStringLiteral("KELMLogs"))));
    }

    // The program's shut-down: the core is deleted in its own thread, writes
    // its preferences, removes Temp, and its thread ends within the bound.
    void shutDownInOwnThread()
    {
        // A plain pointer, since no owner here may delete it: `shutDownAndWait` does so, in the
        // core's own thread.
        auto* core = new KelmCore();
        // The spy is set up before the worker starts. The signal comes from another thread and
        // could be gone before a later spy was listening.
        QSignalSpy initialized(core, &ThreadedWorker::initialized);
        core->startWorker(false);
        QVERIFY(initialized.wait(20000));
        // Read while the core exists, because after the shut-down it can no longer be asked.
        QThread* thread = core->thread();
        QVERIFY(thread != QThread::currentThread());
        QVERIFY(QFileInfo(appData(QStringLiteral("Temp"))).isDir());
        KelmPreferences changed;
        changed.userName = QStringLiteral("Closer");
        // Runs in the core's thread, and the test waits until it is done, so the change is in
        // place before the shut-down. Such a call within one thread would lock up; the check that
        // the threads differ stands before it for that reason. The empty callback means that no
        // reply is wanted.
        QMetaObject::invokeMethod(core, [core, changed]() { core->setUserPreferences(changed, eLambda()); },
                                  Qt::BlockingQueuedConnection);

        // Returns true only if the thread ended within ten seconds. The preferences and Temp are
        // looked at after that, so nothing is still being written.
        QVERIFY(KelmCore::shutDownAndWait(core, 10000));
        QVERIFY(thread->isFinished());
        QCOMPARE(KelmPreferencesFile::read(appData(QStringLiteral("userPrefs.json"))).userName,
                 QStringLiteral("Closer"));
        QVERIFY(!QFileInfo::exists(appData(QStringLiteral("Temp"))));
        // Runs the deletions that were put off to this thread's event loop, so that no object of
        // this core is left for the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Gives the program its main function. The class is defined in this source file and not in a
// header, so the moc output has to be included after it.
KELM_TEST_GUILESS_MAIN(TestCoreStart)
#include "tst_core_start.moc"
