#include "database/sqlite/SqliteConnection.h"
#include "database/sqlite/SqliteFileGuard.h"
#include "support/TestMain.h"
#include "support/WithoutFileOverride.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

#include <sqlite3.h>

#include <csignal>
#include <cerrno>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool run(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A database of one table "t" with the row `x`, made through SQLite's own
// unix VFS.
bool makeDatabase(const QString& path, int x)
{
    sqlite3* db = nullptr;
    const QByteArray sql = QByteArrayLiteral("CREATE TABLE t (x); INSERT INTO t VALUES (") + QByteArray::number(x) + ")";
    const bool made = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, "unix")
                          == SQLITE_OK
                      && run(db, sql.constData());
    sqlite3_close(db);
    return made;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The kind of a name by lstat().
mode_t kindOf(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// The bytes of a regular file; never blocked on a FIFO.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return kindOf(path) == S_IFREG && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A journal whose header is zeroed: no commit of it to play.
const QByteArray kZeroedJournal(512, '\0');

// Puts `kind` at `path`: a link to `victim` ("link"), one that leads
// nowhere ("dangling link"), a FIFO, a folder, a second name of `victim`,
// another user's copy of `victim` ("other's", root only), or a copy of it
// ("file").
bool plant(const QString& kind, const QString& path, const QString& victim)
{
    const QByteArray name = QFile::encodeName(path);
    if (kind == QLatin1String("link"))
        return ::symlink(QFile::encodeName(victim).constData(), name.constData()) == 0;
    if (kind == QLatin1String("dangling link"))
        return ::symlink(QFile::encodeName(victim + QStringLiteral(".gone")).constData(), name.constData()) == 0;
    if (kind == QLatin1String("FIFO"))
        return ::mkfifo(name.constData(), 0600) == 0;
    if (kind == QLatin1String("folder"))
        return QDir().mkdir(path);
    if (kind == QLatin1String("second name"))
        return ::link(QFile::encodeName(victim).constData(), name.constData()) == 0;
    const bool copied = QFile::copy(victim, path);
    if (kind == QLatin1String("other's"))
        return copied && ::chown(name.constData(), 54321, 54321) == 0;
    return copied && kind == QLatin1String("file");
}

} // namespace

class TestSqliteFileGuard : public QObject
{
    Q_OBJECT

private slots:
    // What stands at the name of a database, of its journal or of its WAL
    // file: a regular file of one name (a database of the user's own may
    // have more), and the user's where the program requires its own,
    // opens; anything else is refused as SQLite opens it, with the reason,
    // and left as it is, as is what it leads to or shares.
    void refusedOrOpened_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("at");
        QTest::addColumn<bool>("own");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a file") << "file" << "" << false << "";
        QTest::newRow("a file of the user's own") << "file" << "" << true << "";
        QTest::newRow("a link as the database") << "link" << "" << false << "it is a link";
        QTest::newRow("a FIFO as the database") << "FIFO" << "" << false << "it is a FIFO";
        QTest::newRow("a folder as the database") << "folder" << "" << false << "it is a folder";
        QTest::newRow("a second name as the database") << "second name" << "" << false
                                                        << "the file has another name too";
        QTest::newRow("a second name of the user's own database") << "second name" << "" << true << "";
        QTest::newRow("another user's database") << "other's" << "" << false << "";
        QTest::newRow("another user's database, the user's own required")
            << "other's" << "" << true << "it is another user's file";
        QTest::newRow("a zeroed journal") << "file" << "-journal" << true << "";
        QTest::newRow("a FIFO as the journal") << "FIFO" << "-journal" << false << "it is a FIFO";
        QTest::newRow("a link as the journal") << "link" << "-journal" << false << "it is a link";
        QTest::newRow("a link to nothing as the journal") << "dangling link" << "-journal" << true << "it is a link";
        QTest::newRow("a folder as the journal") << "folder" << "-journal" << false << "it is a folder";
        QTest::newRow("a second name as the journal") << "second name" << "-journal" << true
                                                       << "the file has another name too";
        QTest::newRow("another user's journal") << "other's" << "-journal" << false << "";
        QTest::newRow("another user's journal, the user's own required")
            << "other's" << "-journal" << true << "it is another user's file";
        QTest::newRow("a FIFO as the WAL file") << "FIFO" << "-wal" << false << "it is a FIFO";
        QTest::newRow("a link as the WAL file") << "link" << "-wal" << true << "it is a link";
    }

    void refusedOrOpened()
    {
        QFETCH(QString, kind);
        QFETCH(QString, at);
        QFETCH(bool, own);
        QFETCH(QString, reason);
        if (kind == QLatin1String("other's") && ::geteuid() != 0)
            QSKIP("Another user's file is made by root only");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString data = dir.filePath(QStringLiteral("data.db"));
        const QString planted = data + at;
        const QString victim = dir.filePath(at.isEmpty() ? QStringLiteral("victim.db") : QStringLiteral("victim"));
        QVERIFY(at.isEmpty() ? makeDatabase(victim, 7) : writeFile(victim, kZeroedJournal));
        if (!at.isEmpty())
            QVERIFY(makeDatabase(data, 1));
        QVERIFY(plant(kind, planted, victim));
        const QByteArray victimBytes = bytesOf(victim);
        const QByteArray dataBytes = bytesOf(data);
        const mode_t plantedKind = kindOf(planted);

        const quint64 before = SqliteFileGuard::count();
        const SqliteFileGuard::Watch watch;
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(QFile::encodeName(data).constData(), &db, SQLITE_OPEN_READWRITE,
                                 own ? SqliteFileGuard::ownFilesVfs() : nullptr);
        // A read, then a write, which makes the journal.
        if (rc == SQLITE_OK && !run(db, "SELECT count(*) FROM t"))
            rc = sqlite3_errcode(db);
        if (rc == SQLITE_OK && !run(db, "INSERT INTO t VALUES (2)"))
            rc = sqlite3_errcode(db);
        sqlite3_close(db);
        const SqliteFileGuard::Refusal refusal = watch.refusal();
        // Kept for its name, for every thread.
        SqliteFileGuard::Refusal kept;
        std::unique_ptr<QThread> other(QThread::create([&] { kept = SqliteFileGuard::refusalOf(planted, before); }));
        other->start();
        QVERIFY(other->wait(10000));
        QCOMPARE(kept.reason, refusal.reason);
        if (reason.isEmpty()) {
            QCOMPARE(rc, SQLITE_OK);
            QVERIFY2(refusal.isNull(), qPrintable(refusal.text()));
            return;
        }
        QCOMPARE(rc & 0xFF, SQLITE_CANTOPEN);
        QCOMPARE(QFileInfo(refusal.path).fileName(), QFileInfo(planted).fileName());
        QCOMPARE(refusal.reason, reason);
        QCOMPARE(refusal.text(), QStringLiteral("Refused %1: %2").arg(QDir::toNativeSeparators(refusal.path), reason));
        QCOMPARE(kindOf(planted), plantedKind);
        QCOMPARE(bytesOf(victim), victimBytes);
        QCOMPARE(bytesOf(data), dataBytes);
    }

    // What the system refuses this user is kept for the file's name too,
    // told apart: the user's own file it may only read or not open at all
    // (its mode), another user's, a WAL's shared-memory file SQLite could
    // only read. Once the file opens for reading and writing, nothing of it
    // is kept.
    void systemRefusalsKept_data()
    {
        QTest::addColumn<QString>("at");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("others");
        QTest::addColumn<int>("cause");
        QTest::addColumn<QString>("reason");
        QTest::newRow("the user's own database, read-only")
            << "" << 0444 << false << int(SqliteFileGuard::Cause::ReadOnly) << "it can only be read (Permission denied)";
        QTest::newRow("the user's own journal of mode 0")
            << "-journal" << 0 << false << int(SqliteFileGuard::Cause::CannotOpen)
            << "it cannot be opened (Permission denied)";
        QTest::newRow("another user's journal of mode 0")
            << "-journal" << 0 << true << int(SqliteFileGuard::Cause::OthersFile)
            << "it is another user's file, and cannot be opened (Permission denied)";
        QTest::newRow("another user's shared-memory file")
            << "-shm" << 0644 << true << int(SqliteFileGuard::Cause::OthersFile)
            << "it is another user's file, and can only be read (Permission denied)";
    }

    void systemRefusalsKept()
    {
        QFETCH(QString, at);
        QFETCH(int, mode);
        QFETCH(bool, others);
        QFETCH(int, cause);
        QFETCH(QString, reason);
        if (others && ::geteuid() != 0)
            QSKIP("Another user's file is made by root only");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString data = dir.filePath(QStringLiteral("data.db"));
        QVERIFY(makeDatabase(data, 1));
        const QString path = data + at;
        const QByteArray name = QFile::encodeName(path);
        if (at == QLatin1String("-journal"))
            QVERIFY(writeFile(path, kZeroedJournal));
        if (at == QLatin1String("-shm")) {
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(data).constData(), &db), SQLITE_OK);
            QVERIFY(run(db, "PRAGMA journal_mode = WAL"));
            sqlite3_close(db);
            QVERIFY(writeFile(path, QByteArray(32768, '\0')));
        }
        if (others)
            QCOMPARE(::chown(name.constData(), 54321, 54321), 0);
        QCOMPARE(::chmod(name.constData(), mode_t(mode)), 0);
        const quint64 before = SqliteFileGuard::count();
        const auto write = [&data](int x) {
            sqlite3* db = nullptr;
            const QByteArray sql = QByteArrayLiteral("INSERT INTO t VALUES (") + QByteArray::number(x) + ")";
            const bool written = sqlite3_open_v2(QFile::encodeName(data).constData(), &db, SQLITE_OPEN_READWRITE,
                                                 SqliteFileGuard::ownFilesVfs())
                                     == SQLITE_OK
                                 && run(db, sql.constData());
            sqlite3_close(db);
            return written;
        };
        {
            // As a user: root opens every file.
            WithoutFileOverride asUser;
            QVERIFY(!write(2));
        }
        SqliteFileGuard::Refusal kept = SqliteFileGuard::refusalOf(path, before);
        QCOMPARE(kept.reason, reason);
        QCOMPARE(int(kept.cause), cause);
        QCOMPARE(QFileInfo(kept.path).fileName(), QFileInfo(path).fileName());
        // Not for a later count.
        QVERIFY(SqliteFileGuard::refusalOf(path, SqliteFileGuard::count()).isNull());

        QCOMPARE(::chown(name.constData(), ::geteuid(), ::getegid()), 0);
        QCOMPARE(::chmod(name.constData(), 0600), 0);
        QVERIFY(write(3));
        kept = SqliteFileGuard::refusalOf(path, before);
        QVERIFY2(kept.isNull(), qPrintable(kept.text()));
    }

    // A connection says why: its open fails with the refusal, whether the
    // file or its journal was refused (SQLite meets the journal at the
    // first read, which the open makes). A defensive connection (a file
    // from outside) may open another user's file.
    void connectionSaysWhy_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("at");
        QTest::addColumn<bool>("defensive");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a FIFO as kelm.db's journal") << "FIFO" << "-journal" << false << "it is a FIFO";
        QTest::newRow("a FIFO as a file from outside") << "FIFO" << "" << true << "it is a FIFO";
        QTest::newRow("another user's kelm.db") << "other's" << "" << false << "it is another user's file";
        QTest::newRow("another user's file from outside") << "other's" << "" << true << "";
    }

    void connectionSaysWhy()
    {
        QFETCH(QString, kind);
        QFETCH(QString, at);
        QFETCH(bool, defensive);
        QFETCH(QString, reason);
        if (kind == QLatin1String("other's") && ::geteuid() != 0)
            QSKIP("Another user's file is made by root only");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString kelm = dir.filePath(QStringLiteral("kelm.db"));
        const QString source = dir.filePath(QStringLiteral("source.db"));
        QVERIFY(makeDatabase(source, 3));
        if (!at.isEmpty())
            QVERIFY(QFile::copy(source, kelm));
        QVERIFY(plant(kind, kelm + at, source));
        SqliteConnection connection;
        const ErrorCodeString opened = connection.open(kelm, false, defensive);
        if (reason.isEmpty()) {
            QCOMPARE(opened.errorCode, 0);
            return;
        }
        QCOMPARE(opened.errorCode, 1000 + SQLITE_CANTOPEN);
        const QString named = QDir(QFileInfo(dir.path()).canonicalFilePath()).filePath(QStringLiteral("kelm.db") + at);
        QCOMPARE(opened.errorString, QStringLiteral("Cannot open database: Refused %1: %2")
                                         .arg(QDir::toNativeSeparators(named), reason));
        QVERIFY(!connection.isOpen());
    }

    // A database file opened through the guard says which file its
    // descriptor is, whatever stands at its name since, and the system's
    // error of its last write that failed.
    void databaseFileSaysWhichAndWhy()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kelm.db"));
        QVERIFY(makeDatabase(path, 3));
        struct stat opened;
        QVERIFY(::stat(QFile::encodeName(path).constData(), &opened) == 0);
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE,
                                 SqliteFileGuard::ownFilesVfs()),
                 SQLITE_OK);
        const auto close = qScopeGuard([db] { sqlite3_close(db); });
        sqlite3_file* file = nullptr;
        QCOMPARE(sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file), SQLITE_OK);
        const QString other = dir.filePath(QStringLiteral("other.db"));
        QVERIFY(makeDatabase(other, 4));
        QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()) == 0);
        QCOMPARE(SqliteFileGuard::idOf(file), (FileId{quint64(opened.st_dev), quint64(opened.st_ino)}));
        QCOMPARE(SqliteFileGuard::lastErrorOf(file), 0);

        struct rlimit was;
        ::getrlimit(RLIMIT_FSIZE, &was);
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = was;
        limit.rlim_cur = rlim_t(opened.st_size);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const QByteArray page(4096, 'x');
        const int rc = file->pMethods->xWrite(file, page.constData(), page.size(), sqlite3_int64(opened.st_size));
        ::setrlimit(RLIMIT_FSIZE, &was);
        QVERIFY(rc != SQLITE_OK);
        QCOMPARE(SqliteFileGuard::lastErrorOf(file), EFBIG);
    }
};

KELM_TEST_GUILESS_MAIN(TestSqliteFileGuard)
#include "tst_sqlitefileguard.moc"
