#include "core/HeldFolder.h"
#include "database/sqlite/ForeignJournals.h"
#include "database/sqlite/SqliteConnection.h"
#include "database/sqlite/StaleSuperJournals.h"
#include "support/TestMain.h"

#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The super-journals come from real commits across kelm.db and its attached
// search file, killed (SIGKILL) by a file layer at a chosen step.
namespace {

enum class KillAt { SuperJournalSynced, SuperJournalDeleted };

KillAt killAt = KillAt::SuperJournalSynced;
sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs killingVfs;

bool isSuperJournal(const char* name)
{
    const char* slash = name ? std::strrchr(name, '/') : nullptr;
    return slash && std::strstr(slash, "-mj");
}

// The super-journal's file: the real one behind it.
struct KillingFile
{
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* realOf(sqlite3_file* f)
{
    return reinterpret_cast<KillingFile*>(f)->real;
}

int killingClose(sqlite3_file* f) { return realOf(f)->pMethods->xClose(realOf(f)); }
int killingRead(sqlite3_file* f, void* p, int n, sqlite3_int64 at) { return realOf(f)->pMethods->xRead(realOf(f), p, n, at); }
int killingWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) { return realOf(f)->pMethods->xWrite(realOf(f), p, n, at); }
int killingTruncate(sqlite3_file* f, sqlite3_int64 size) { return realOf(f)->pMethods->xTruncate(realOf(f), size); }
int killingFileSize(sqlite3_file* f, sqlite3_int64* size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); }
int killingLock(sqlite3_file* f, int level) { return realOf(f)->pMethods->xLock(realOf(f), level); }
int killingUnlock(sqlite3_file* f, int level) { return realOf(f)->pMethods->xUnlock(realOf(f), level); }
int killingReserved(sqlite3_file* f, int* out) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out); }
int killingControl(sqlite3_file* f, int op, void* arg) { return realOf(f)->pMethods->xFileControl(realOf(f), op, arg); }
int killingSector(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int killingDevice(sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }

// The child journals' names are in the super-journal and on the disk; none
// of the journals names it yet.
int killingSync(sqlite3_file* f, int flags)
{
    const int rc = realOf(f)->pMethods->xSync(realOf(f), flags);
    if (killAt == KillAt::SuperJournalSynced)
        raise(SIGKILL);
    return rc;
}

const sqlite3_io_methods killingMethods = {1, killingClose, killingRead, killingWrite, killingTruncate,
                                           killingSync, killingFileSize, killingLock, killingUnlock,
                                           killingReserved, killingControl, killingSector, killingDevice,
                                           // Version 1: no shared memory, no memory map.
                                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

int killingOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    if (!isSuperJournal(name))
        return realVfs->xOpen(realVfs, name, f, flags, outFlags);
    auto* file = reinterpret_cast<KillingFile*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    const int rc = realVfs->xOpen(realVfs, name, file->real, flags, outFlags);
    file->base.pMethods = rc == SQLITE_OK ? &killingMethods : nullptr;
    return rc;
}

// Every file is written and every journal names the super-journal; its
// removal would commit the transaction.
int killingDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    if (killAt == KillAt::SuperJournalDeleted && isSuperJournal(name))
        raise(SIGKILL);
    return realVfs->xDelete(realVfs, name, syncDir);
}

void registerKillingVfs()
{
    realVfs = sqlite3_vfs_find(nullptr);
    killingVfs = *realVfs;
    killingVfs.iVersion = 1;
    killingVfs.zName = "kelm-test-killing";
    killingVfs.szOsFile = int(sizeof(KillingFile)) + realVfs->szOsFile;
    killingVfs.xOpen = killingOpen;
    killingVfs.xDelete = killingDelete;
    killingVfs.pNext = nullptr;
    sqlite3_vfs_register(&killingVfs, 0);
}

bool run(sqlite3* db, const QString& sql)
{
    return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

QString attachSql(const QString& path, const QString& schema = QStringLiteral("s"))
{
    return QStringLiteral("ATTACH '%1' AS %2")
        .arg(QString(path).replace(QLatin1Char('\''), QStringLiteral("''")), schema);
}

// Rows of t in one file, read through SQLite; -1 when they cannot be read.
int rowsOf(const QString& path)
{
    sqlite3* db = nullptr;
    int count = -1;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, "SELECT count(*) FROM t", -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW)
        count = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return count;
}

// Rows of t in kelm.db and in the search file, read through SQLite (which
// rolls back a hot journal first); -1 when they cannot be read.
QPair<int, int> rows(const QString& kelm, const QString& search)
{
    sqlite3* db = nullptr;
    QPair<int, int> counts(-1, -1);
    if (sqlite3_open_v2(kelm.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
        && run(db, attachSql(search))) {
        for (int i = 0; i < 2; ++i) {
            sqlite3_stmt* stmt = nullptr;
            const char* sql = i == 0 ? "SELECT count(*) FROM main.t" : "SELECT count(*) FROM s.t";
            if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
                (i == 0 ? counts.first : counts.second) = sqlite3_column_int(stmt, 0);
            sqlite3_finalize(stmt);
        }
    }
    sqlite3_close(db);
    return counts;
}

QStringList superJournals(const QDir& dir)
{
    return dir.entryList({QStringLiteral("*-mj*")}, QDir::Files);
}

} // namespace

class TestSuperJournals : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString kelm;
    QString search;
    QString other;

    // kelm.db and kelm-search.db (and, with `withOther`, a third file) with
    // one row each, then a commit of a second row into all of them that is
    // killed at `at`.
    bool killedCommit(KillAt at, bool withOther = false)
    {
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(dir.filePath(name));
        const QString attachOther = withOther ? attachSql(other, QStringLiteral("o")) : QStringLiteral("SELECT 1");
        sqlite3* db = nullptr;
        const bool made = sqlite3_open(kelm.toUtf8().constData(), &db) == SQLITE_OK && run(db, attachSql(search))
                          && run(db, attachOther)
                          && run(db, QStringLiteral("CREATE TABLE main.t(x); CREATE TABLE s.t(x); "
                                                    "INSERT INTO main.t VALUES(1); INSERT INTO s.t VALUES(1);"))
                          && (!withOther || run(db, QStringLiteral("CREATE TABLE o.t(x); INSERT INTO o.t VALUES(1);")));
        sqlite3_close(db);
        if (!made)
            return false;
        const pid_t child = fork();
        if (child == 0) {
            killAt = at;
            registerKillingVfs();
            sqlite3* own = nullptr;
            if (sqlite3_open_v2(kelm.toUtf8().constData(), &own, SQLITE_OPEN_READWRITE, killingVfs.zName) == SQLITE_OK
                && run(own, attachSql(search)) && run(own, attachOther))
                run(own, QStringLiteral("BEGIN; INSERT INTO main.t VALUES(2); INSERT INTO s.t VALUES(2); %1 COMMIT;")
                             .arg(withOther ? QStringLiteral("INSERT INTO o.t VALUES(2);") : QString()));
            _exit(0);
        }
        int status = 0;
        return child > 0 && waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        kelm = dir.filePath(QStringLiteral("kelm.db"));
        search = dir.filePath(QStringLiteral("kelm-search.db"));
        other = dir.filePath(QStringLiteral("export.db"));
    }

    // Killed before any journal names it: the journals are not hot yet (their
    // header gets its magic when they are synced), the files are untouched,
    // and SQLite never looks at the super-journal again.
    void staleSuperJournalIsRemoved()
    {
        QVERIFY(killedCommit(KillAt::SuperJournalSynced));
        const QStringList left = superJournals(QDir(dir.path()));
        QCOMPARE(left.size(), 1);
        QVERIFY(left.first().startsWith(QStringLiteral("kelm.db-mj")));
        for (const QString& file : {kelm, search}) {
            QVERIFY(QFile::exists(file + QStringLiteral("-journal")));
            QVERIFY(!StaleSuperJournals::hasHotJournal(file));
            QCOMPARE(StaleSuperJournals::namedBy(file + QStringLiteral("-journal")), QString());
        }

        QCOMPARE(StaleSuperJournals::remove({kelm, search}), QStringList{dir.filePath(left.first())});
        QCOMPARE(superJournals(QDir(dir.path())), QStringList());
        QCOMPARE(rows(kelm, search), qMakePair(1, 1));
        // Nothing more to remove at the next start.
        QCOMPARE(StaleSuperJournals::remove({kelm, search}), QStringList());
    }

    // Killed while both hot journals name it: it stays, and SQLite's own
    // roll-back of the two files undoes the whole commit.
    void liveSuperJournalIsKept()
    {
        QVERIFY(killedCommit(KillAt::SuperJournalDeleted));
        const QStringList left = superJournals(QDir(dir.path()));
        QCOMPARE(left.size(), 1);
        for (const QString& file : {kelm, search}) {
            QVERIFY(StaleSuperJournals::hasHotJournal(file));
            QCOMPARE(QFileInfo(StaleSuperJournals::namedBy(file + QStringLiteral("-journal"))).canonicalFilePath(),
                     QFileInfo(dir.filePath(left.first())).canonicalFilePath());
        }

        QCOMPARE(StaleSuperJournals::remove({kelm, search}), QStringList());
        QCOMPARE(superJournals(QDir(dir.path())), left);
        QCOMPARE(rows(kelm, search), qMakePair(1, 1));
    }

    // A journal whose header is zeroed (or that is cut short) is not hot;
    // the super-journal it names is stale.
    void namedOnlyByJournalsThatAreNotHot()
    {
        QVERIFY(killedCommit(KillAt::SuperJournalDeleted));
        const QStringList left = superJournals(QDir(dir.path()));
        QCOMPARE(left.size(), 1);
        {
            QFile journal(kelm + QStringLiteral("-journal"));
            QVERIFY(journal.open(QIODevice::ReadWrite));
            journal.write(QByteArray(28, '\0'));
        }
        // The search file's journal still names it.
        QCOMPARE(StaleSuperJournals::remove({kelm, search}), QStringList());
        {
            QFile journal(search + QStringLiteral("-journal"));
            QVERIFY(journal.resize(0));
        }
        QVERIFY(!StaleSuperJournals::hasHotJournal(kelm));
        QVERIFY(!StaleSuperJournals::hasHotJournal(search));
        QCOMPARE(StaleSuperJournals::remove({kelm, search}), QStringList{dir.filePath(left.first())});
    }

    // SQLite rolled kelm.db and the search file back, but kept the
    // super-journal for a third file of the commit whose journal is still
    // hot: without it, that file would take the half commit as done.
    void superJournalOfAThirdFileIsKept()
    {
        QVERIFY(killedCommit(KillAt::SuperJournalDeleted, true));
        QCOMPARE(rows(kelm, search), qMakePair(1, 1));
        const QStringList left = superJournals(QDir(dir.path()));
        QCOMPARE(left.size(), 1);
        QVERIFY(!StaleSuperJournals::hasHotJournal(kelm));
        QVERIFY(!StaleSuperJournals::hasHotJournal(search));
        QVERIFY(StaleSuperJournals::hasHotJournal(other));

        QCOMPARE(StaleSuperJournals::remove({kelm, search}), QStringList());
        QCOMPARE(superJournals(QDir(dir.path())), left);
        QCOMPARE(rowsOf(other), 1);
        // Its roll-back done, SQLite removes the super-journal itself.
        QCOMPARE(superJournals(QDir(dir.path())), QStringList());
    }

    // Only names of SQLite's own form are looked at; each file here lists no
    // journal, so one of that form is stale.
    void onlySqliteNamesAreRemoved_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("removed");
        QTest::newRow("kelm.db's") << "kelm.db-mj0A1B2C9D3" << 0 << true;
        QTest::newRow("the search file's") << "kelm-search.db-mjFFFFFF900" << 0 << true;
        QTest::newRow("a user's notes") << "kelm.db-mj notes for June.txt" << 12 << false;
        QTest::newRow("lower case") << "kelm.db-mj0a1b2c9d3" << 0 << false;
        QTest::newRow("no 9") << "kelm.db-mj0A1B2C8D3" << 0 << false;
        QTest::newRow("too short") << "kelm.db-mj0A1B2C9D" << 0 << false;
        QTest::newRow("too long") << "kelm.db-mj0A1B2C9D34" << 0 << false;
        QTest::newRow("with an extension") << "kelm.db-mj0A1B2C9D3.txt" << 0 << false;
        QTest::newRow("another file's") << "notes.db-mj0A1B2C9D3" << 0 << false;
        QTest::newRow("longer than any list") << "kelm.db-mj0A1B2C9D3" << 1024 * 1024 << false;
    }
    void onlySqliteNamesAreRemoved()
    {
        QFETCH(QString, name);
        QFETCH(int, bytes);
        QFETCH(bool, removed);
        QVERIFY(killedCommit(KillAt::SuperJournalSynced));
        QCOMPARE(StaleSuperJournals::remove({kelm, search}).size(), 1);
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(QByteArray(bytes, 'n')), qint64(bytes));
        file.close();

        QCOMPARE(StaleSuperJournals::remove({kelm, search}),
                 removed ? QStringList{dir.filePath(name)} : QStringList());
        QCOMPARE(QFile::exists(dir.filePath(name)), !removed);
        QCOMPARE(rows(kelm, search), qMakePair(1, 1));
    }

    // A killed commit of both files, then the data folder moved: the
    // journals name the super-journal at the old path. One of that name
    // beside kelm.db is the commit's: nothing is removed or played, the
    // look names the old folder, and moved back SQLite rolls the whole
    // commit back. With none beside it, the commit was made.
    void movedFolderKeepsTheCommit_data()
    {
        QTest::addColumn<bool>("superJournalMoved");
        QTest::newRow("the super-journal beside kelm.db") << true;
        QTest::newRow("no super-journal") << false;
    }
    void movedFolderKeepsTheCommit()
    {
        QFETCH(bool, superJournalMoved);
        QVERIFY(killedCommit(KillAt::SuperJournalDeleted));
        const QStringList left = superJournals(QDir(dir.path()));
        QCOMPARE(left.size(), 1);
        if (!superJournalMoved)
            QVERIFY(QFile::remove(dir.filePath(left.first())));
        QTemporaryDir moved;
        const QStringList names = QDir(dir.path()).entryList(QDir::Files);
        for (const QString& name : names)
            QVERIFY(QFile::rename(dir.filePath(name), moved.filePath(name)));
        const QString movedKelm = moved.filePath(QStringLiteral("kelm.db"));
        const QString movedSearch = moved.filePath(QStringLiteral("kelm-search.db"));
        QMap<QString, QByteArray> before;
        for (const QString& name : names) {
            QFile file(moved.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            before.insert(name, file.readAll());
        }

        const ForeignJournals::Result found =
            ForeignJournals::setAside(movedKelm, HeldFolder(moved.filePath(QStringLiteral("Archives"))));
        QCOMPARE(found.superJournalFolder, superJournalMoved ? QFileInfo(kelm).absolutePath() : QString());
        QVERIFY(found.setAside.isEmpty());
        QVERIFY(found.error.isEmpty());
        QCOMPARE(StaleSuperJournals::remove({movedKelm, movedSearch}), QStringList());
        QCOMPARE(QDir(moved.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), names);
        for (const QString& name : names) {
            QFile file(moved.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(file.readAll() == before.value(name), qPrintable(name));
        }
        if (!superJournalMoved)
            return;
        for (const QString& name : names)
            QVERIFY(QFile::rename(moved.filePath(name), dir.filePath(name)));
        QCOMPARE(rows(kelm, search), qMakePair(1, 1));
        QCOMPARE(superJournals(QDir(dir.path())), QStringList());
    }

    void damagedRecordNamesNothing_data()
    {
        QTest::addColumn<int>("flip");
        QTest::newRow("name") << -20;
        QTest::newRow("length") << -14;
        QTest::newRow("checksum") << -10;
        QTest::newRow("magic") << -1;
    }
    void damagedRecordNamesNothing()
    {
        QFETCH(int, flip);
        QVERIFY(killedCommit(KillAt::SuperJournalDeleted));
        const QString journalPath = kelm + QStringLiteral("-journal");
        QVERIFY(!StaleSuperJournals::namedBy(journalPath).isEmpty());
        QFile journal(journalPath);
        QVERIFY(journal.open(QIODevice::ReadWrite));
        QVERIFY(journal.seek(journal.size() + flip));
        char c = 0;
        QVERIFY(journal.getChar(&c));
        QVERIFY(journal.seek(journal.size() + flip));
        QVERIFY(journal.putChar(char(c ^ 0x20)));
        journal.close();
        QCOMPARE(StaleSuperJournals::namedBy(journalPath), QString());
    }
    // Something else at kelm.db's journal's name (a FIFO, a folder, a link)
    // hangs nothing: the look for a hot journal opens no FIFO, it is named
    // in a clear refusal to open kelm.db (the start stops with it), and it
    // stays where it is: it stands in the user's data's journal's place.
    void journalOfAnotherKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a FIFO") << "fifo";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a link") << "link";
    }

    void journalOfAnotherKind()
    {
        QFETCH(QString, kind);
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(dir.filePath(name));
        sqlite3* db = nullptr;
        QVERIFY(sqlite3_open(kelm.toUtf8().constData(), &db) == SQLITE_OK
                && run(db, QStringLiteral("CREATE TABLE t(x); INSERT INTO t VALUES(1);")));
        sqlite3_close(db);
        const QString journal = kelm + QStringLiteral("-journal");
        const QByteArray name = QFile::encodeName(journal);
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(journal));
        else
            QCOMPARE(::symlink(QFile::encodeName(search).constData(), name.constData()), 0);
        const auto cleanUp = qScopeGuard([&] {
            if (::unlink(name.constData()) != 0)
                QDir().rmdir(journal);
        });
        QVERIFY(!StaleSuperJournals::hasHotJournal(kelm));
        QCOMPARE(StaleSuperJournals::remove({kelm, search}), QStringList());
        const QString why = StaleSuperJournals::notAJournal(kelm);
        QVERIFY2(why.contains(QDir::toNativeSeparators(journal)), qPrintable(why));
        SqliteConnection connection;
        const ErrorCodeString opened = connection.open(kelm, false, false);
        QCOMPARE(opened.errorCode, 1000 + SQLITE_CANTOPEN);
        QVERIFY2(opened.errorString.contains(QLatin1String("kelm.db-journal")), qPrintable(opened.toString()));
        struct stat st;
        QCOMPARE(::lstat(name.constData(), &st), 0);
        QCOMPARE(S_ISFIFO(st.st_mode), kind == QLatin1String("fifo"));
        QCOMPARE(S_ISDIR(st.st_mode), kind == QLatin1String("folder"));
        QCOMPARE(S_ISLNK(st.st_mode), kind == QLatin1String("link"));
        // A regular journal (or none) opens as before.
        QVERIFY(StaleSuperJournals::notAJournal(search).isEmpty());
    }
};

KELM_TEST_GUILESS_MAIN(TestSuperJournals)
#include "tst_superjournals.moc"
