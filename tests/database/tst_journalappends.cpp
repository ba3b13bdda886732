#include "database/DatabaseHandle.h"
#include "database/sqlite/JournalAppends.h"
#include "database/search/LocalSearch.h"
#include "database/search/SearchFile.h"
#include "records/Meter.h"
#include "records/MeterSequenceResult.h"
#include "support/ScopedSearchCosts.h"
#include "support/TemplateDatabaseCopies.h"
#include "support/TestMain.h"
#include "support/sync/SyncFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <sqlite3.h>

#include <cerrno>
#include <unistd.h>

namespace {

using PwriteCall = ssize_t (*)(int, const void*, size_t, off_t);
PwriteCall nextPwrite = nullptr;

// The search file (as its descriptors name it) whose pages are watched, and
// the folder where what stands on the disk is copied as each of them is
// written: what a kill at that moment would leave.
QByteArray watchedFile;
QString leftFolder;
int pagesWritten = 0;

bool isFile(int fd, const QByteArray& file)
{
    char link[4096];
    const QByteArray proc = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t n = ::readlink(proc.constData(), link, sizeof link);
    return n > 0 && QByteArray(link, int(n)) == file;
}

bool isWatched(int fd)
{
    return isFile(fd, watchedFile);
}

QString leftAt(int page, const QString& suffix = QString())
{
    return QDir(leftFolder).filePath(QStringLiteral("left-%1.db%2").arg(page).arg(suffix));
}

// What stands on the disk now, as the next of the copies.
void copyLeft()
{
    ++pagesWritten;
    const QString file = QFile::decodeName(watchedFile);
    QFile::copy(file, leftAt(pagesWritten));
    QFile::copy(file + QStringLiteral("-journal"), leftAt(pagesWritten, QStringLiteral("-journal")));
}

// The watched file's journal as a full disk takes its writes: from the
// `failFrom`-th on, each fails with ENOSPC (the first of them, `failPartly`,
// takes half its bytes first). What a kill leaves is copied as it fails
// and as each page of the file is written after it.
int failFrom = 0;
bool failPartly = false;
int journalWrites = 0;
qint64 failedBytes = -1;
// The file's pages written before the failure.
int pagesBefore = 0;

ssize_t watchingPwrite(int fd, const void* buffer, size_t size, off_t at)
{
    if (failFrom > 0 && isFile(fd, watchedFile + "-journal") && ++journalWrites >= failFrom) {
        ssize_t written = -1;
        if (failedBytes < 0) {
            failedBytes = qint64(size);
            if (failPartly)
                written = nextPwrite(fd, buffer, size / 2, at);
        }
        copyLeft();
        if (written > 0)
            return written;
        errno = ENOSPC;
        return -1;
    }
    const ssize_t written = nextPwrite(fd, buffer, size, at);
    if (!watchedFile.isEmpty() && isWatched(fd)) {
        if (failFrom == 0 || failedBytes >= 0)
            copyLeft();
        else
            ++pagesBefore;
    }
    return written;
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The header (its counters) and every row of every table of a file, once
// SQLite played the journal beside it, when its check finds it whole. (A
// free page may come back other than it was: SQLite journals none of what a
// free page held.)
QStringList rowsOf(const QString& path)
{
    sqlite3* db = nullptr;
    QStringList rows;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, "unix") != SQLITE_OK) {
        sqlite3_close(db);
        return {QStringLiteral("not opened")};
    }
    const auto all = [db](const QByteArray& sql) {
        QStringList out;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
            return QStringList{QString::fromUtf8(sqlite3_errmsg(db))};
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList values;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                values << QString::fromLatin1(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, c)),
                                                         sqlite3_column_bytes(stmt, c))
                                                  .toHex());
            out << values.join(QLatin1Char(','));
        }
        sqlite3_finalize(stmt);
        return out;
    };
    rows = all("PRAGMA integrity_check");
    if (rows == QStringList{QStringLiteral("ok").toLatin1().toHex()}) {
        for (const QString& table : all("SELECT name FROM sqlite_master WHERE type = 'table' AND sql NOT LIKE 'CREATE VIRTUAL%' ORDER BY name")) {
            const QByteArray name = QByteArray::fromHex(table.toLatin1());
            rows << QString::fromUtf8(name) << all("SELECT * FROM \"" + name + "\"");
        }
    }
    sqlite3_close(db);
    return QStringList{QString::fromLatin1(bytesOf(path).left(100).toHex())} + rows;
}

} // namespace

// The search file's journal as a save writes it: its records gathered and
// written at once, and, at each page of the file written, whole up to it.
class TestJournalAppends : public QObject
{
    Q_OBJECT

    TemplateDatabaseCopies copies;

    QString userFile()
    {
        const QString path = copies.nextUserCopy();
        if (path.isEmpty())
            return QString();
        DatabaseHandle db(path);
        QVector<Meter> meters;
        for (int i = 0; i < 300; ++i)
            meters << SyncFixtures::meter(QStringLiteral("M-%1").arg(i, 4, 10, QLatin1Char('0')), i);
        return db.saveMeters(meters).errorCode == 0 && db.createLocalSearch().errorCode == 0 && db.hasLocalSearch()
                   ? path
                   : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(copies.prepare());
        sqlite3_vfs* unix = sqlite3_vfs_find("unix");
        QVERIFY(unix && unix->iVersion >= 3);
        nextPwrite = reinterpret_cast<PwriteCall>(unix->xGetSystemCall(unix, "pwrite64"));
        QVERIFY(nextPwrite);
        QCOMPARE(unix->xSetSystemCall(unix, "pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(watchingPwrite)),
                 SQLITE_OK);
    }

    void cleanup()
    {
        watchedFile.clear();
        failFrom = 0;
    }

    void savedWithItsSearchFile_data()
    {
        QTest::addColumn<bool>("result");
        QTest::newRow("a meter") << false;
        QTest::newRow("a meter's result") << true;
    }

    // A kill as any page of the search file reaches the disk leaves a hot
    // journal that gives the file back as it was before the save.
    void savedWithItsSearchFile()
    {
        QFETCH(bool, result);
        const QString path = userFile();
        QVERIFY(!path.isEmpty());
        const QString search = LocalSearch::searchFileOf(path);
        DatabaseHandle db(path);
        const Meter stored = db.getMeter(QStringLiteral("M-0007"));
        QCOMPARE(stored.meterSerial, QStringLiteral("M-0007"));
        // The first save after the file was made is synced; the next are not.
        QCOMPARE(db.saveMeter(SyncFixtures::meter(QStringLiteral("SAVE-0"), 400)).errorCode, 0);
        const QString kept = QFileInfo(path).absoluteDir().filePath(QStringLiteral("before.db"));
        QVERIFY(QFile::copy(search, kept));
        const QByteArray before = bytesOf(kept);
        const QStringList rowsBefore = rowsOf(kept);
        QVERIFY2(rowsBefore.size() > 100, qPrintable(rowsBefore.join(' ')));
        leftFolder = QFileInfo(path).absolutePath();
        watchedFile = QFile::encodeName(QFileInfo(search).canonicalFilePath());
        pagesWritten = 0;
        const qint64 gathered = JournalAppends::gatheredOnThisThread();
        const qint64 writes = JournalAppends::writesOnThisThread();
        const ErrorCodeString saved = result ? db.saveMeterSequenceResult(SyncFixtures::result(stored, 500))
                                             : db.saveMeter(SyncFixtures::meter(QStringLiteral("SAVE-1"), 401));
        watchedFile.clear();
        QCOMPARE(saved.errorCode, 0);
        // The commit empties the journal.
        QCOMPARE(QFileInfo(search + QStringLiteral("-journal")).size(), 0);
        QVERIFY2(pagesWritten >= 3, qPrintable(QString::number(pagesWritten)));
        // Each page's record is three appends, all written in a few calls.
        const qint64 appends = JournalAppends::gatheredOnThisThread() - gathered;
        const qint64 calls = JournalAppends::writesOnThisThread() - writes;
        QVERIFY2(appends >= 3 * 3 && calls >= 1 && calls <= 3,
                 qPrintable(QStringLiteral("%1 appends in %2 writes").arg(appends).arg(calls)));
        for (int page = 1; page <= pagesWritten; ++page) {
            const QByteArray journal = bytesOf(leftAt(page, QStringLiteral("-journal")));
            QVERIFY2(!journal.isEmpty() && journal.at(0) != 0, qPrintable(QString::number(page)));
            QVERIFY2(bytesOf(leftAt(page)) != before, qPrintable(QString::number(page)));
            QVERIFY2(rowsOf(leftAt(page)) == rowsBefore, qPrintable(QString::number(page)));
        }
        QVERIFY(db.hasLocalSearch());
    }

    void failedGatheredWrite_data()
    {
        QTest::addColumn<int>("meters");
        QTest::addColumn<int>("cacheKiB");
        QTest::addColumn<int>("failing");
        QTest::addColumn<bool>("partly");
        QTest::newRow("a meter, its journal's first write") << 1 << 0 << 1 << false;
        QTest::newRow("a meter, half of its journal's first write") << 1 << 0 << 1 << true;
        QTest::newRow("meters past the cache, a write after pages") << 200 << 32 << 3 << false;
        QTest::newRow("meters past the cache, half of a write after pages") << 200 << 32 << 3 << true;
    }

    // A gathered write that the disk refuses as full fails the commit of
    // the search file's part of the save, and leaves a journal that finds
    // the record of every page written: what a kill leaves from then on
    // reads back as before it. After the save the file has given its room
    // back.
    void failedGatheredWrite()
    {
        QFETCH(int, meters);
        QFETCH(int, cacheKiB);
        QFETCH(int, failing);
        QFETCH(bool, partly);
        const ScopedSearchCosts cache([cacheKiB](SearchCosts::Table& t) { t.fileCacheKiB = cacheKiB; });
        const QString path = userFile();
        QVERIFY(!path.isEmpty());
        const QString search = LocalSearch::searchFileOf(path);
        DatabaseHandle db(path);
        // The first save after the file was made is synced; the next are not.
        QCOMPARE(db.saveMeter(SyncFixtures::meter(QStringLiteral("SAVE-0"), 400)).errorCode, 0);
        const QString kept = QFileInfo(path).absoluteDir().filePath(QStringLiteral("before.db"));
        QVERIFY(QFile::copy(search, kept));
        const QStringList rowsBefore = rowsOf(kept);
        QVERIFY2(rowsBefore.size() > 100, qPrintable(rowsBefore.join(' ')));
        QVector<Meter> saved;
        for (int i = 0; i < meters; ++i)
            saved << SyncFixtures::meter(QStringLiteral("FULL-%1").arg(i, 4, 10, QLatin1Char('0')), 500 + i);
        leftFolder = QFileInfo(path).absolutePath();
        watchedFile = QFile::encodeName(QFileInfo(search).canonicalFilePath());
        pagesWritten = 0;
        journalWrites = 0;
        failedBytes = -1;
        pagesBefore = 0;
        failPartly = partly;
        failFrom = failing;
        const qint64 gathered = JournalAppends::gatheredOnThisThread();
        const ErrorCodeString result = db.saveMeters(saved);
        failFrom = 0;
        watchedFile.clear();
        // The write failed, and it took more than the pieces of one record.
        QVERIFY2(failedBytes > 4096 + 8, qPrintable(QString::number(failedBytes)));
        QVERIFY(JournalAppends::gatheredOnThisThread() - gathered >= 3 * 3);
        // Pages of the search file were written before it, where asked.
        QVERIFY2(failing == 1 ? pagesBefore == 0 : pagesBefore > 0, qPrintable(QString::number(pagesBefore)));
        QVERIFY(pagesWritten > 0);
        // Pages written: what a kill leaves as the write fails is a hot
        // journal, that gives the file back.
        const QByteArray journalLeft = bytesOf(leftAt(1, QStringLiteral("-journal")));
        QVERIFY(pagesBefore == 0 || (!journalLeft.isEmpty() && journalLeft.at(0) != 0));
        for (int page = 1; page <= pagesWritten; ++page)
            QVERIFY2(rowsOf(leftAt(page)) == rowsBefore, qPrintable(QString::number(page)));
        // The disk full, the search file gave its room back (its journal's too).
        QCOMPARE(QFileInfo(search).size(), 0);
        QCOMPARE(QFileInfo(search + QStringLiteral("-journal")).size(), 0);
        // The save itself ran again without the search file's part.
        QCOMPARE(result.errorCode, 0);
        QCOMPARE(db.getMeter(QStringLiteral("FULL-0000")).meterSerial, QStringLiteral("FULL-0000"));
    }
};

KELM_TEST_GUILESS_MAIN(TestJournalAppends)
#include "tst_journalappends.moc"
