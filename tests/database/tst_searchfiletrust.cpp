#include "support/BuilderHold.h"
#include "support/IntegrityCheck.h"
#include "support/LogCapture.h"
#include "support/MeterSearchFiles.h"
#include "support/ScopedSearchCosts.h"
#include "support/SearchFilePair.h"
#include "support/SmallDisk.h"
#include "support/TemplateDatabaseCopies.h"
#include "support/TestMain.h"
#include "support/WrittenFiles.h"
#include "support/sync/SyncFixtures.h"
#include "ui/database/DatabaseTableQuery.h"

#include "database/sqlite/BackgroundBuilder.h"
#include "database/sqlite/BuildRoom.h"
#include "database/sqlite/CompanionFile.h"
#include "database/search/SearchConnection.h"
#include "database/DatabaseHandle.h"
#include "database/DatabaseStart.h"
#include "database/sqlite/FileTraffic.h"
#include "database/search/LocalSearch.h"
#include "database/search/SearchRunner.h"
#include "database/sqlite/ReplayLog.h"
#include "database/sqlite/SqliteConnection.h"
#include "database/sqlite/SqliteTunables.h"
#include "database/search/SearchFile.h"
#include "database/search/SearchSchema.h"
#include "database/search/SearchTokenizer.h"
#include "records/Meter.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <atomic>
#include <functional>
#include <memory>

namespace {

const char* const kSmallDisk = SmallDisk::kVariable;

void runOnASmallDisk(const char* function, const char* row)
{
    SmallDisk::runChild(function, row, "TestSearchFileTrust");
}

// `n` meters of serials "<prefix>-00000" on, of 97 models.
QVector<Meter> numberedMeters(const QString& prefix, int n)
{
    QVector<Meter> batch;
    for (int i = 0; i < n; ++i) {
        Meter m = SyncFixtures::meter(QStringLiteral("%1-%2").arg(prefix).arg(i, 5, 10, QLatin1Char('0')), i);
        m.meterModel = QStringLiteral("Model %1").arg(i % 97);
        batch << m;
    }
    return batch;
}

// Fills the disk of `folder` with the file `filler` until `left` bytes
// are free (or fewer, by the file system's blocks).
bool fillDiskUpTo(const QString& folder, const QString& filler, qint64 left)
{
    QFile file(filler);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray block(64 << 10, 'f');
    for (qint64 free = BuildRoom::freeBytes(folder); free > left; free = BuildRoom::freeBytes(folder)) {
        const qint64 part = qMin(qint64(block.size()), free - left);
        if (file.write(block.constData(), part) != part || !file.flush())
            return false;
    }
    return true;
}

// Another program's connection to a file (one that knows the trigram
// index's tokenizer): SQL run as it stands.
bool outside(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    const bool opened = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
                        && SearchTokenizer::registerOn(db);
    const bool ran = opened && sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    if (opened && !ran)
        qWarning() << "outside:" << sqlite3_errmsg(db);
    sqlite3_close(db);
    return ran;
}

// The first column of the first row `sql` gives on a file, as text.
QString valueOf(const QString& path, const QString& sql)
{
    QString value;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        // The program's builder may be committing to it.
        sqlite3_busy_timeout(db, 10000);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr);
        if (stmt && sqlite3_step(stmt) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return value;
}

QStringList objectsOf(const QString& path)
{
    QStringList names;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT type || ' ' || name FROM sqlite_master", -1, &stmt, nullptr);
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return names;
}

// A database file made by another program with `sql`.
bool makeFile(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    const bool opened = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                        nullptr)
                        == SQLITE_OK;
    const bool ran = opened && sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ran;
}

// Bytes written over a file at `offset`, by another program.
bool overwrite(const QString& path, qint64 offset, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.seek(offset) && file.write(bytes) == bytes.size();
}

// The pages of one table or index of a file, of one type ("leaf", "internal").
QVector<qint64> pagesOf(const QString& path, const QString& name, const QString& type)
{
    QVector<qint64> pages;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT pageno FROM dbstat WHERE name = ?1 AND pagetype = ?2", -1, &stmt, nullptr);
        const QByteArray n = name.toUtf8();
        const QByteArray t = type.toUtf8();
        sqlite3_bind_text(stmt, 1, n.constData(), n.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, t.constData(), t.size(), SQLITE_TRANSIENT);
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW)
            pages << sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return pages;
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct stat lookAt(const QString& path)
{
    struct stat st;
    std::memset(&st, 0, sizeof st);
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

QStringList entriesOf(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden);
    names.sort();
    return names;
}

// A hot rollback journal of the search file at `searchFile`, as a crash in
// the middle of a commit (or another program) would leave it: played, it
// gives the row of `from` the serial `to` and leaves page 1 as it is, its
// counters with it. Made by SQLite on a copy, page 1's record (if any)
// replaced by the file's own and its checksum summed again.
QByteArray hotJournalOf(const QString& searchFile, const QString& from, const QString& to)
{
    const QString copy = searchFile + QStringLiteral(".journal-maker");
    QFile::remove(copy);
    QFile::remove(copy + QStringLiteral("-journal"));
    if (!QFile::copy(searchFile, copy))
        return QByteArray();
    const auto cleanUp = qScopeGuard([&] {
        QFile::remove(copy);
        QFile::remove(copy + QStringLiteral("-journal"));
    });
    const QString change =
        QStringLiteral("UPDATE \"kelm_mi_row\" SET \"Meter Serial\" = '%1' WHERE \"Meter Serial\" = '%2'");
    if (!outside(copy, change.arg(to, from)))
        return QByteArray();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(copy.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return QByteArray();
    }
    // Unsynced, the journal's header is whole from its first record on.
    const QByteArray back = QStringLiteral("PRAGMA synchronous = OFF; BEGIN; %1").arg(change.arg(from, to)).toUtf8();
    const bool open = sqlite3_exec(db, back.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    QByteArray journal = open ? contentOf(copy + QStringLiteral("-journal")) : QByteArray();
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const auto big32 = [](const char* p) {
        return (quint32(uchar(p[0])) << 24) | (quint32(uchar(p[1])) << 16) | (quint32(uchar(p[2])) << 8)
               | quint32(uchar(p[3]));
    };
    // The header: magic, records, nonce, pages before, sector and page size.
    if (journal.size() < 28)
        return QByteArray();
    const int sector = int(big32(journal.constData() + 20));
    const int pageSize = int(big32(journal.constData() + 24));
    const QByteArray first = contentOf(searchFile).left(pageSize);
    if (sector < 28 || journal.size() < sector + pageSize + 8 || first.size() != pageSize)
        return QByteArray();
    const quint32 nonce = big32(journal.constData() + 12);
    for (int at = sector; at + pageSize + 8 <= journal.size(); at += pageSize + 8) {
        if (big32(journal.constData() + at) != 1)
            continue;
        journal.replace(at + 4, pageSize, first);
        quint32 sum = nonce;
        for (int i = pageSize - 200; i > 0; i -= 200)
            sum += uchar(first.at(i));
        for (int b = 0; b < 4; ++b)
            journal[at + 4 + pageSize + b] = char(sum >> (24 - 8 * b));
    }
    // (Page 1 is journaled as the commit begins: a journal of a commit
    // stopped before then leaves it as it is.)
    return journal;
}

// The hot journal of a commit of `sql` on the database file at `path`
// whose pages are journaled and none yet written: it holds no record of
// page 1, which SQLite journals as the commit ends. Unsynced, its header
// is whole from its first record on. The file is left as it was.
QByteArray journalWithoutPage1(const QString& path, const QString& sql)
{
    QByteArray journal;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
        && sqlite3_exec(db, ("PRAGMA synchronous = OFF; BEGIN; " + sql).toUtf8().constData(), nullptr, nullptr, nullptr)
               == SQLITE_OK)
        journal = contentOf(path + QStringLiteral("-journal"));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return journal;
}

// Descriptors that breakReadsOf() replaced, and copies of what they were.
using BrokenReads = QVector<QPair<int, int>>;

// Every descriptor the process holds on `path` now reads a folder: each
// read of the file fails with an I/O error, as a failing disk would. With
// `mend`, until mendReads() gives the descriptors back (a passing failure).
int breakReadsOf(const QString& path, BrokenReads* mend = nullptr)
{
    const QString file = QFileInfo(path).canonicalFilePath();
    const int folder = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int broken = 0;
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files)) {
        if (fd.symLinkTarget() != file)
            continue;
        const int n = fd.fileName().toInt();
        const int copy = mend ? ::fcntl(n, F_DUPFD_CLOEXEC, 0) : -1;
        if (::dup2(folder, n) >= 0) {
            ++broken;
            if (copy >= 0)
                mend->append(qMakePair(n, copy));
        } else if (copy >= 0) {
            ::close(copy);
        }
    }
    ::close(folder);
    return broken;
}

void mendReads(BrokenReads* broken)
{
    for (const auto& fd : qAsConst(*broken)) {
        ::dup2(fd.second, fd.first);
        ::close(fd.second);
    }
    broken->clear();
}


// Puts `planted` in the journal's name, in place of what stands there: a
// hot journal of the bytes `hot`, a FIFO, a folder, a link to `victim`, a
// file the user cannot write ("readonly"), or another user's ("other").
bool plantInJournalsName(const QString& journal, const QString& planted, const QByteArray& hot,
                         const QString& victim = QString())
{
    const QByteArray name = QFile::encodeName(journal);
    QFile::remove(journal);
    if (planted == QLatin1String("hot")) {
        QFile file(journal);
        return file.open(QIODevice::WriteOnly) && file.write(hot) == hot.size();
    }
    if (planted == QLatin1String("fifo"))
        return ::mkfifo(name.constData(), 0600) == 0;
    if (planted == QLatin1String("folder"))
        return QDir().mkdir(journal);
    if (planted == QLatin1String("link"))
        return ::symlink(QFile::encodeName(victim).constData(), name.constData()) == 0;
    QFile file(journal);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.close();
    return ::chmod(name.constData(), 0444) == 0
           && (planted != QLatin1String("other") || ::chown(name.constData(), 54321, 54321) == 0);
}

// The journal set aside with the search file in `folder`, as the log says
// once; empty unless exactly one was, and `journals` are set aside there
// in all.
QString journalSetAside(const QString& folder, const LogCapture& log, int journals = 1)
{
    const QStringList aside = QDir(folder).entryList({QStringLiteral("kelm-search.db.foreign-*-journal")},
                                                     QDir::AllEntries | QDir::System | QDir::Hidden);
    const QStringList told = log.messages().filter(QStringLiteral("Search file set aside as kelm-search.db.foreign-"));
    if (aside.size() != journals || told.size() != 1)
        return QString();
    const QString name =
        QRegularExpression(QStringLiteral("set aside as (kelm-search\\.db\\.foreign-[0-9-]+),")).match(told.first()).captured(1);
    return aside.contains(name + QStringLiteral("-journal")) ? QDir(folder).filePath(name + QStringLiteral("-journal"))
                                                             : QString();
}
// A user's kelm.db of a template's meters with its search file, made once
// and closed clean; each test works on a copy of the pair in a folder of
// its own, the program's search file of that kelm.db.
class MadeUserFiles
{
public:
    bool prepare(TemplateDatabaseCopies& copies)
    {
        const QString path = MeterSearchFiles::userFile(copies);
        copies_ = &copies;
        madeFolder = path.isEmpty() ? QString() : QFileInfo(path).path();
        return !madeFolder.isEmpty();
    }

    // Empty on a failure.
    QString next()
    {
        if (madeFolder.isEmpty())
            return QString();
        const QString folder = copies_->filePath(QFileInfo(madeFolder).fileName() + QStringLiteral("-%1").arg(++made));
        if (!QDir().mkpath(folder))
            return QString();
        const QString path = QDir(folder).filePath(QStringLiteral("kelm.db"));
        return SearchFilePair::copy(QDir(madeFolder).filePath(QStringLiteral("kelm.db")), path) ? path : QString();
    }

private:
    TemplateDatabaseCopies* copies_ = nullptr;
    QString madeFolder;
    int made = 0;
};
} // namespace

class TestSearchFileTrust : public QObject
{
    Q_OBJECT

    TemplateDatabaseCopies copies;
    // 300 meters of utility serials and models in another order than their
    // serials'.
    TemplateDatabaseCopies varied;

    // Users' files of `copies`' meters, 40 and 300 (see varied), each with
    // its search file.
    MadeUserFiles made;
    MadeUserFiles madeVaried;

    QString userFile() { return made.next(); }

    // The meters' listing by "Utility Serial" descending, ten a page.
    static DatabaseTableQuery variedQuery(bool local)
    {
        return MeterSearchFiles::query(QStringLiteral("%M-0%"), local, 10, QStringLiteral("Utility Serial"));
    }

    static qint64 count(DatabaseHandle& db, const DatabaseTableQuery& q)
    {
        KeyValueArray rows;
        if (db.querySqlite3(q.countStatement(), &rows).errorCode != 0 || rows.size() != 1)
            return -1;
        return rows.first().value(QStringLiteral("numRecords")).toLongLong();
    }

    static KeyValueArray page(DatabaseHandle& db, const DatabaseTableQuery& q)
    {
        KeyValueArray rows;
        db.querySqlite3(q.pageStatement(), &rows);
        return rows;
    }

    // A count and a page through a search runner, prepared as the table
    // prepares them; `meanwhile` runs on the search thread once the
    // statements are made (first for the search tables when they are
    // there), before any of them runs. `asked` gets the way of each
    // preparing.
    // With `pageFirst`, the search tables' page comes before its count (as
    // the table asks it) and `first` gets it; the result returned is the
    // last.
    static SearchRunner::Result search(SearchRunner& runner, const QString& pattern,
                                       const std::function<void()>& meanwhile, QVector<bool>* asked,
                                       bool pageFirst = false, SearchRunner::Result* first = nullptr)
    {
        return searchWith(runner, [pattern](bool local) { return MeterSearchFiles::query(pattern, local); }, meanwhile,
                          asked, pageFirst, first);
    }

    // The same, of the listing `query` gives for the search tables or not.
    static SearchRunner::Result searchWith(SearchRunner& runner, const std::function<DatabaseTableQuery(bool)>& query,
                                           const std::function<void()>& meanwhile, QVector<bool>* asked,
                                           bool pageFirst = false, SearchRunner::Result* first = nullptr)
    {
        SearchRunner::Request request;
        request.prepare = [=](SearchRunner::Request& r, bool localSearch) {
            DatabaseTableQuery q = query(localSearch);
            r.count = q.countStatement();
            r.page = [q](const KeyValueArray&) { return q.pageStatement(); };
            r.pageFirst = pageFirst && !q.pageNeedsCount();
            asked->append(localSearch);
            if (meanwhile && asked->size() == 1)
                meanwhile();
        };
        QSignalSpy finished(&runner, &SearchRunner::finished);
        runner.submit(request);
        if (!finished.wait(30000))
            return SearchRunner::Result();
        auto result = finished.first().first().value<SearchRunner::Result>();
        if (!result.countFollows)
            return result;
        if (first)
            *first = result;
        if (!finished.wait(30000))
            return SearchRunner::Result();
        return finished.last().first().value<SearchRunner::Result>();
    }

    // Another program's change of a search file (see
    // outsideChangesShowTheTemplatesRows()); with `pairKept`, in one
    // commit that also keeps the pair's own counter as that commit leaves it.
    static bool changeSearchFile(const QString& searchFile, const QString& change, bool pairKept)
    {
        const auto sql = [&](const QString& text) {
            return outside(searchFile, pairKept ? QStringLiteral("BEGIN; %1; UPDATE \"kelm_search_pair\" SET \"own\" = "
                                                                 "\"own\" + 1; COMMIT")
                                                      .arg(text)
                                                : text);
        };
        if (change == QLatin1String("random")) {
            const QVector<qint64> pages = pagesOf(searchFile, QStringLiteral("kelm_mi_row"), QStringLiteral("leaf"));
            QRandomGenerator random(86);
            for (const qint64 p : pages) {
                QByteArray bytes(4096, Qt::Uninitialized);
                for (char& b : bytes)
                    b = char(random.bounded(256));
                if (!overwrite(searchFile, (p - 1) * 4096, bytes))
                    return false;
            }
            return pages.size() >= 3;
        }
        if (change == QLatin1String("format"))
            return overwrite(searchFile, 44, QByteArray("\0\0\0\1", 4));
        if (change == QLatin1String("autovacuum"))
            return outside(searchFile, QStringLiteral("PRAGMA auto_vacuum = FULL; VACUUM"))
                   && valueOf(searchFile, QStringLiteral("PRAGMA auto_vacuum")) == QLatin1String("1");
        if (change == QLatin1String("no autovacuum"))
            return outside(searchFile, QStringLiteral("PRAGMA auto_vacuum = NONE; VACUUM"))
                   && valueOf(searchFile, QStringLiteral("PRAGMA auto_vacuum")) == QLatin1String("0");
        if (change == QLatin1String("roots"))
            return valueOf(searchFile, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name IN "
                                                      "('kelm_mi_row_1a', 'kelm_mi_row_4a')"))
                       == QLatin1String("2")
                   && sql(QStringLiteral("CREATE TEMP TABLE r AS SELECT name, rootpage FROM sqlite_master WHERE name IN "
                                         "('kelm_mi_row_1a', 'kelm_mi_row_4a'); PRAGMA writable_schema = ON; "
                                         "UPDATE sqlite_master SET rootpage = (SELECT rootpage FROM temp.r WHERE "
                                         "r.name <> sqlite_master.name) WHERE name IN ('kelm_mi_row_1a', 'kelm_mi_row_4a'); "
                                         "PRAGMA writable_schema = OFF"));
        if (change == QLatin1String("delete"))
            return sql(QStringLiteral("DELETE FROM \"kelm_mi_row\" WHERE \"Meter Serial\" LIKE 'M-001%'"));
        if (change == QLatin1String("absurd")) {
            // Every number of every statistic 1,000,000,000.
            QStringList updates;
            const QStringList rows =
                valueOf(searchFile, QStringLiteral("SELECT group_concat(rowid || ':' || stat, ',') FROM sqlite_stat1"))
                    .split(QLatin1Char(','), Qt::SkipEmptyParts);
            for (const QString& row : rows) {
                QStringList words = row.section(QLatin1Char(':'), 1).split(QLatin1Char(' '));
                for (QString& w : words) {
                    bool number = false;
                    w.toLongLong(&number);
                    if (number)
                        w = QStringLiteral("1000000000");
                }
                updates << QStringLiteral("UPDATE sqlite_stat1 SET stat = '%1' WHERE rowid = %2")
                               .arg(words.join(QLatin1Char(' ')), row.section(QLatin1Char(':'), 0, 0));
            }
            return !updates.isEmpty() && sql(updates.join(QStringLiteral("; ")));
        }
        if (change == QLatin1String("junk"))
            return sql(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 2000) "
                                      "INSERT INTO sqlite_stat1 (tbl, idx, stat) SELECT 'kelm_mi_row', 'junk' || x, "
                                      "'1000000000 1' FROM c"));
        if (change == QLatin1String("utf16")) {
            const QString other = searchFile + QStringLiteral(".utf16");
            return makeFile(other, QStringLiteral("PRAGMA encoding = 'UTF-16le'; ") + SearchSchema::pairTableSql().replace(
                                                                                         QStringLiteral("\"kelm_search\"."), QString()))
                   && ::rename(QFile::encodeName(other).constData(), QFile::encodeName(searchFile).constData()) == 0;
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        // A system without a boot id keeps the search file synced; the
        // tests take one, to see the unsynced file's pair.
        if (SearchFile::bootId().isEmpty()) {
            SearchCosts::Table costs = SearchCosts::inUse();
            costs.bootId = "test boot";
            SearchCosts::putInUse(costs);
        }
        // The run on a small disk of its own makes its own file.
        if (!qEnvironmentVariableIsEmpty(kSmallDisk))
            return;
        QVERIFY(copies.prepare([](DatabaseHandle& db) { return MeterSearchFiles::saveMeters(db, 40); }));
        QVERIFY(made.prepare(copies));
        QVERIFY(varied.prepare([](DatabaseHandle& db) {
            QVector<Meter> meters;
            for (int i = 0; i < 300; ++i) {
                Meter m = SyncFixtures::meter(QStringLiteral("M-%1").arg(i, 4, 10, QLatin1Char('0')), i);
                m.meterUtilitySerial = QStringLiteral("U-%1").arg((i * 7919) % 300, 5, 10, QLatin1Char('0'));
                m.meterModel = QStringLiteral("Model %1").arg((i * 37) % 23);
                meters << m;
            }
            return db.saveMeters(meters).errorCode == 0;
        }));
        QVERIFY(madeVaried.prepare(varied));
    }

    // A read on the user's file, its search file attached and a builder
    // open on it, takes no write lock: no journal of either file is
    // written, and no super-journal. Neither is one by a batch that could
    // write and changes nothing. A save writes both files' journals, and
    // (but for the first after a clean close, which is synced) no
    // super-journal: the search file is unsynced. The search file's
    // journal goes with each commit.
    void readsWriteNoJournal_data()
    {
        QTest::addColumn<QString>("read");
        QTest::newRow("getMeter") << "getMeter";
        QTest::newRow("a search's count") << "count";
        QTest::newRow("a search's page") << "page";
        QTest::newRow("a write that changes nothing") << "nothing";
    }

    void readsWriteNoJournal()
    {
        QFETCH(QString, read);
        const QString path = userFile();
        QVERIFY(!path.isEmpty());
        DatabaseHandle db(path);
        BackgroundBuilder builder(path, LocalSearch::build());
        builder.start();
        QTRY_COMPARE_WITH_TIMEOUT(builder.percent(), 100, 30000);
        // And its upkeep after the making done: the builder then waits for a
        // wake, and touches no file meanwhile.
        QTRY_VERIFY_WITH_TIMEOUT(!BackgroundBuilder::tidyingAny(), 30000);
        const DatabaseTableQuery q = MeterSearchFiles::query(QStringLiteral("%M-00%"), db.hasLocalSearch());
        QVERIFY(q.countStatement().sql.contains(QLatin1String("kelm_")));
        WrittenFiles written(QFileInfo(path).absolutePath());
        QVERIFY(written.isValid());
        if (read == QLatin1String("getMeter")) {
            QCOMPARE(db.getMeter(QStringLiteral("M-0007")).meterSerial, QStringLiteral("M-0007"));
        } else if (read == QLatin1String("count")) {
            QCOMPARE(count(db, q), 40);
        } else if (read == QLatin1String("page")) {
            QCOMPARE(page(db, q).size(), 40);
        } else {
            QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("UPDATE \"Meter\" SET \"meterModel\" = ? WHERE 0"),
                                                  {QStringLiteral("none")}),
                                     nullptr)
                         .errorCode,
                     0);
        }
        QCOMPARE(written.take(), QStringList());
        // The watch sees what a save writes: both files change.
        QCOMPARE(db.saveMeter(SyncFixtures::meter(QStringLiteral("M-SAVED"), 90)).errorCode, 0);
        const QStringList saved = written.take();
        QVERIFY2(saved.contains(QStringLiteral("kelm.db-journal")), qPrintable(saved.join(' ')));
        QVERIFY2(saved.contains(QStringLiteral("kelm-search.db-journal")), qPrintable(saved.join(' ')));
        QCOMPARE(db.saveMeter(SyncFixtures::meter(QStringLiteral("M-SAVED"), 91)).errorCode, 0);
        const QStringList again = written.take();
        QVERIFY2(again.contains(QStringLiteral("kelm-search.db-journal")), qPrintable(again.join(' ')));
        QVERIFY2(again.filter(QStringLiteral("kelm.db-mj")).isEmpty(), qPrintable(again.join(' ')));
        // Each commit leaves the journal empty, if not gone.
        const QFileInfo journal(LocalSearch::searchFileOf(path) + QStringLiteral("-journal"));
        QVERIFY(!journal.exists() || (journal.isFile() && journal.size() == 0));
        QVERIFY(db.hasLocalSearch());
    }

    // A journal that an older version kept between saves (its header
    // zeroed, old pages after it) is not hot: the file serves as it is,
    // and the next save empties it.
    void keptJournalOfAnOlderVersion()
    {
        const QString path = userFile();
        QVERIFY(!path.isEmpty());
        const QString searchFile = LocalSearch::searchFileOf(path);
        const QString journal = searchFile + QStringLiteral("-journal");
        {
            DatabaseHandle db(path);
            BackgroundBuilder builder(path, LocalSearch::build());
            builder.start();
            QTRY_COMPARE_WITH_TIMEOUT(builder.percent(), 100, 30000);
        }
        QFile kept(journal);
        QVERIFY(kept.open(QIODevice::WriteOnly));
        kept.write(QByteArray(512, '\0') + QByteArray(8192, char(0xab)));
        kept.close();
        const ino_t inode = lookAt(searchFile).st_ino;

        DatabaseHandle db(path);
        QVERIFY(db.hasLocalSearch());
        const DatabaseTableQuery q = MeterSearchFiles::query(QStringLiteral("%M-00%"), true);
        QCOMPARE(count(db, q), 40);
        QCOMPARE(page(db, q).size(), 40);
        QVERIFY(db.hasLocalSearch());
        QVERIFY(QFileInfo(journal).isFile());
        QCOMPARE(db.saveMeter(SyncFixtures::meter(QStringLiteral("M-SAVED"), 90)).errorCode, 0);
        QCOMPARE(QFileInfo(journal).size(), 0);
        QCOMPARE(count(db, MeterSearchFiles::query(QStringLiteral("%M-SAVED%"), true)), 1);
        QVERIFY(db.hasLocalSearch());
        QCOMPARE(lookAt(searchFile).st_ino, inode);
    }

    // A writable connection that opens while a builder's piece writes the
    // search file's journal waits for that piece as a writer waits for the
    // file: the builder begins no other piece meanwhile, and the wait ends
    // with that piece, also when the builder would begin the next at once.
    void openBesideAPieceWaitsForItsEnd()
    {
        const QString path = userFile();
        QVERIFY(!path.isEmpty());
        const QString journal = LocalSearch::searchFileOf(path) + QStringLiteral("-journal");
        // The file as its connections name it.
        QByteArray file;
        {
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
            file = sqlite3_db_filename(db, "main");
            sqlite3_close(db);
        }
        struct Piece : FileTraffic::Participant
        {
            std::atomic<bool> runs{true};
            bool runsStatement() const override { return false; }
            bool runsPiece() const override { return runs; }
            bool giveWay() override { return false; }
        } piece;
        FileTraffic& traffic = FileTraffic::instance();
        traffic.add(file, &piece, FileTraffic::Role::Builder);
        QFile hot(journal);
        QVERIFY(hot.open(QIODevice::WriteOnly));
        hot.write(QByteArray(512, char(0xd9)));
        hot.close();

        SqliteConnection connection;
        std::atomic<bool> attached{false};
        QScopedPointer<QThread> opening(QThread::create([&] {
            attached = connection.open(path, false, false).errorCode == 0 && connection.companionAttached();
        }));
        const auto gone = qScopeGuard([&] {
            QFile::remove(journal);
            piece.runs = false;
            opening->wait();
            traffic.remove(&piece);
        });
        opening->start();
        QTRY_VERIFY(!traffic.mayBeginPiece(file));
        QVERIFY(opening->isRunning());
        // The piece ends, and its journal with it; the next one would run.
        QVERIFY(QFile::remove(journal));
        traffic.pieceEnded(file);
        QTRY_VERIFY(opening->isFinished());
        QVERIFY(attached);
        QVERIFY(traffic.mayBeginPiece(file));
    }

    // A search file last written in another boot may have lost pages that
    // were never synced: it is trusted only when a clean close marked it.
    // Not trusted, the search runs the template and a builder makes it again.
    void pairOfAnotherBoot_data()
    {
        QTest::addColumn<bool>("clean");
        QTest::newRow("not closed clean") << false;
        QTest::newRow("closed clean") << true;
    }

    void pairOfAnotherBoot()
    {
        QFETCH(bool, clean);
        const QString path = userFile();
        QVERIFY(!path.isEmpty());
        // As the program's commit in that boot left it: the file's own
        // counter is the one this commit leaves.
        QVERIFY(outside(LocalSearch::searchFileOf(path),
                        QStringLiteral("UPDATE \"kelm_search_pair\" SET \"boot\" = 'another boot', \"clean\" = %1, "
                                       "\"own\" = \"own\" + 1")
                            .arg(int(clean))));
        const QString pattern = QStringLiteral("%M-001%");
        SearchRunner runner(path);
        QVector<bool> asked;
        const SearchRunner::Result result = search(runner, pattern, nullptr, &asked);
        QCOMPARE(result.error.errorCode, 0);
        QCOMPARE(asked, clean ? QVector<bool>{true} : (QVector<bool>{true, false}));
        DatabaseHandle db(path);
        const KeyValueArray expected = page(db, MeterSearchFiles::query(pattern, false));
        QCOMPARE(expected.size(), 10);
        QCOMPARE(result.rows, expected);
        QCOMPARE(db.hasLocalSearch(), clean);
        if (!clean) {
            BackgroundBuilder builder(path, LocalSearch::build());
            builder.start();
            QTRY_VERIFY_WITH_TIMEOUT(db.hasLocalSearch(), 30000);
            QCOMPARE(valueOf(LocalSearch::searchFileOf(path), QStringLiteral("SELECT \"boot\" FROM \"kelm_search_pair\"")),
                     SearchFile::bootId());
        }
    }

    // A connection that wrote the search file sets its clean mark as it
    // closes; the next save clears it, and records this boot.
    void cleanCloseMarksTheFile()
    {
        const QString path = userFile();
        QVERIFY(!path.isEmpty());
        const QString searchFile = LocalSearch::searchFileOf(path);
        const auto pair = [&] {
            return valueOf(searchFile, QStringLiteral("SELECT \"clean\" || ' ' || \"boot\" FROM \"kelm_search_pair\""));
        };
        const QString marked = QStringLiteral("1 ") + SearchFile::bootId();
        const QString unmarked = QStringLiteral("0 ") + SearchFile::bootId();
        QCOMPARE(pair(), marked);
        {
            DatabaseHandle db(path);
            QVERIFY(db.hasLocalSearch());
            QCOMPARE(pair(), marked);
            QCOMPARE(db.saveMeter(SyncFixtures::meter(QStringLiteral("M-CLOSE"), 60)).errorCode, 0);
            QCOMPARE(pair(), unmarked);
            QVERIFY(db.hasLocalSearch());
        }
        QCOMPARE(pair(), marked);
        {
            // Read alone, the file keeps its mark.
            DatabaseHandle db(path);
            QCOMPARE(page(db, MeterSearchFiles::query(QStringLiteral("%M-CLOSE%"), true)).size(), 1);
        }
        QCOMPARE(pair(), marked);
    }

    // The search file's state table goes between two saves on one
    // connection, in a commit that looks like the program's own: the next
    // save is stored and looks at the tables as they are now, not as the
    // connection last read them. It leaves the file unpaired, to be made
    // again, and the searches give the template's rows.
    void stateGoneBetweenSaves()
    {
        const QString path = userFile();
        QVERIFY(!path.isEmpty());
        const QString searchFile = LocalSearch::searchFileOf(path);
        const QString pairId = QStringLiteral("SELECT \"id\" FROM \"kelm_search_pair\"");
        DatabaseHandle db(path);
        QVERIFY(db.hasLocalSearch());
        QCOMPARE(db.saveMeter(SyncFixtures::meter(QStringLiteral("M-FIRST"), 80)).errorCode, 0);
        const QString id = valueOf(searchFile, pairId);
        QVERIFY(!id.isEmpty());
        QCOMPARE(valueOf(path, pairId), id);
        QVERIFY(outside(searchFile, QStringLiteral("BEGIN; DROP TABLE \"kelm_search_state\"; "
                                                   "UPDATE \"kelm_search_pair\" SET \"own\" = \"own\" + 1; COMMIT")));
        QCOMPARE(db.saveMeter(SyncFixtures::meter(QStringLiteral("M-SECOND"), 81)).errorCode, 0);
        QVERIFY(valueOf(path, pairId) != id);
        QVERIFY(!db.hasLocalSearch());
        QCOMPARE(page(db, MeterSearchFiles::query(QStringLiteral("%M-SECOND%"), false)).size(), 1);
        // Made again, it holds both saves.
        BackgroundBuilder builder(path, LocalSearch::build());
        builder.start();
        QTRY_VERIFY_WITH_TIMEOUT(db.hasLocalSearch(), 30000);
        QCOMPARE(page(db, MeterSearchFiles::query(QStringLiteral("%M-SECOND%"), true)).size(), 1);
        QCOMPARE(page(db, MeterSearchFiles::query(QStringLiteral("%M-FIRST%"), true)).size(), 1);
    }

    // Another program writes kelm.db (an UPDATE in place, an INSERT),
    // between two searches or while one runs (after it chose the search
    // tables): the search gives the template's rows, and the search file is
    // not read until it is made again.
    void outsideWritesShowTheTemplatesRows_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("during");
        const QString update = QStringLiteral("UPDATE \"Meter\" SET \"meterModel\" = 'OUTSIDE-EDIT' "
                                              "WHERE \"meterSerial\" IN ('M-0003', 'M-0011', 'M-0020')");
        const QString insert = QStringLiteral(
            "CREATE TEMP TABLE t AS SELECT * FROM \"Meter\" WHERE \"meterSerial\" = 'M-0005';"
            "UPDATE t SET \"recordKey\" = \"recordKey\" + 1000000, \"meterSerial\" = 'M-OUT', "
            "\"meterModel\" = 'OUTSIDE-EDIT';"
            "INSERT INTO \"Meter\" SELECT * FROM t;");
        QTest::newRow("update between two searches") << update << false;
        QTest::newRow("insert between two searches") << insert << false;
        QTest::newRow("update during a search") << update << true;
        QTest::newRow("insert during a search") << insert << true;
    }

    void outsideWritesShowTheTemplatesRows()
    {
        QFETCH(QString, sql);
        QFETCH(bool, during);
        const QString path = userFile();
        QVERIFY(!path.isEmpty());
        const QString pattern = QStringLiteral("%OUTSIDE-EDIT%");
        SearchRunner runner(path);
        QVector<bool> asked;
        SearchRunner::Result before = search(runner, pattern, nullptr, &asked);
        QCOMPARE(before.error.errorCode, 0);
        QCOMPARE(asked, QVector<bool>{true});
        QCOMPARE(before.rows.size(), 0);

        asked.clear();
        SearchRunner::Result after;
        if (during) {
            after = search(runner, pattern, [&] { QVERIFY(outside(path, sql)); }, &asked);
            // Made for the search tables, then found them no longer this file's.
            QCOMPARE(asked, (QVector<bool>{true, false}));
        } else {
            QVERIFY(outside(path, sql));
            after = search(runner, pattern, nullptr, &asked);
            // Made for the search tables too, which were found not this
            // file's before anything read them.
            QCOMPARE(asked, (QVector<bool>{true, false}));
        }
        QCOMPARE(after.error.errorCode, 0);
        DatabaseHandle db(path);
        const DatabaseTableQuery templateQuery = MeterSearchFiles::query(pattern, false);
        const KeyValueArray expected = page(db, templateQuery);
        QVERIFY(expected.size() >= 1);
        QCOMPARE(after.rows, expected);
        QCOMPARE(after.countRows.value(0).value(QStringLiteral("numRecords")).toInt(), expected.size());
        QVERIFY(!db.hasLocalSearch());

        // Made again, from the rows as they are now.
        QCOMPARE(db.createLocalSearch().errorCode, 0);
        QVERIFY(db.hasLocalSearch());
        asked.clear();
        const SearchRunner::Result remade = search(runner, pattern, nullptr, &asked);
        QCOMPARE(asked, QVector<bool>{true});
        QCOMPARE(remade.error.toString(), ErrorCodeString().toString());
        QCOMPARE(remade.rows, expected);
    }

    // Another program writes the search file alone between two searches of
    // one connection (its rows, not the pair): the second search gives the
    // template's rows, not the file's.
    void outsideWriteOfTheSearchFileBetweenSearches()
    {
        const QString path = userFile();
        QVERIFY(!path.isEmpty());
        const QString pattern = QStringLiteral("%OUTSIDE-EDIT%");
        SearchRunner runner(path);
        QVector<bool> asked;
        QCOMPARE(search(runner, pattern, nullptr, &asked).rows.size(), 0);
        QCOMPARE(asked, QVector<bool>{true});
        QVERIFY(outside(LocalSearch::searchFileOf(path),
                        QStringLiteral("UPDATE \"kelm_mi_row\" SET \"Meter Serial\" = 'OUTSIDE-EDIT'")));
        asked.clear();
        const SearchRunner::Result after = search(runner, pattern, nullptr, &asked);
        QCOMPARE(after.error.toString(), ErrorCodeString().toString());
        QCOMPARE(asked, (QVector<bool>{true, false}));
        QCOMPARE(after.rows.size(), 0);
        QCOMPARE(after.countRows.value(0).value(QStringLiteral("numRecords")).toInt(), 0);
    }

    // An interrupt (a newer search, or a save or a builder's piece waiting
    // for the file) that stops a read of a search makes the search run
    // again. What the stopped read answered never counts: not a look for
    // the making's table that found none while the file was being made
    // again, nor a failure to connect the trigram index again after another
    // connection made the file again.
    void interruptedReadsRunAgain_data()
    {
        QTest::addColumn<QString>("stopped");
        QTest::addColumn<int>("times");
        QTest::addColumn<bool>("making");
        // The confirmations of the count and of the page, while the making
        // begun again after another program's write has its first pieces in.
        QTest::newRow("the look for the making's table") << "'kelm_search_make'" << 2 << true;
        // The count, prepared again on the schema the making left, connects
        // the index again: SQLite reads the schema table's rowid before the
        // index declares its columns.
        QTest::newRow("the index connecting") << "read sqlite_master.ROWID" << 1 << false;
    }

    void interruptedReadsRunAgain()
    {
        QFETCH(QString, stopped);
        QFETCH(int, times);
        QFETCH(bool, making);
        const QString path = userFile();
        QVERIFY(!path.isEmpty());
        std::atomic<int> armed{0};
        std::atomic<int> interrupted{0};
        SqliteTunables::setStatementHook([&](SqliteConnection& connection, const QString& sql) {
            if (QThread::currentThread()->objectName() == QLatin1String("search") && sql.contains(stopped)
                && armed.fetch_sub(1) > 0) {
                ++interrupted;
                connection.interrupt();
            }
        });
        const auto unhook = qScopeGuard([] { SqliteTunables::setStatementHook(nullptr); });
        const QString pattern = QStringLiteral("%M-000%");
        const QString edit = QStringLiteral("UPDATE \"Meter\" SET \"meterModel\" = 'OUTSIDE-EDIT' "
                                            "WHERE \"meterSerial\" = 'M-0003'");
        SearchRunner runner(path);
        QVector<bool> asked;
        QCOMPARE(search(runner, pattern, nullptr, &asked).rows.size(), 10);
        asked.clear();
        SearchRunner::Result result;
        if (making) {
            result = search(runner, pattern, [&] {
                QVERIFY(outside(path, edit));
                SqliteConnection maker;
                QCOMPARE(maker.open(path, false, false).errorCode, 0);
                const StepBuild build = LocalSearch::build();
                StepBuild::Progress progress;
                const QString meters = QStringLiteral("SELECT \"done\" FROM \"kelm_search_make\" WHERE \"tag\" = 'mi'");
                for (int pieces = 0; pieces < 200 && valueOf(LocalSearch::searchFileOf(path), meters) != QLatin1String("1");
                     ++pieces)
                    QCOMPARE(maker.runBuildStep(build, 1, pieces == 0, &progress).errorCode, 0);
                QCOMPARE(valueOf(LocalSearch::searchFileOf(path), meters), QStringLiteral("1"));
                maker.close();
                armed = times;
            }, &asked);
        } else {
            QVERIFY(outside(path, edit));
            {
                DatabaseHandle maker(path);
                QCOMPARE(maker.createLocalSearch().errorCode, 0);
            }
            armed = times;
            result = search(runner, pattern, nullptr, &asked);
            QCOMPARE(asked, QVector<bool>{true});
        }
        QCOMPARE(interrupted.load(), times);
        QCOMPARE(result.error.toString(), ErrorCodeString().toString());
        DatabaseHandle db(path);
        const KeyValueArray expected = page(db, MeterSearchFiles::query(pattern, false));
        QCOMPARE(expected.size(), 10);
        QCOMPARE(result.rows, expected);
        // Found not whole once they ran again: the templates.
        if (making)
            QCOMPARE(asked, (QVector<bool>{true, false}));
    }

    // Another program turns kelm.db to WAL mode, where commits leave its
    // change counter: the search file is never read while it is so. The
    // program's next writable connection sets it back to a rollback
    // journal (logged), and the search file, made again, serves again.
    void walFileSetBack()
    {
        const QString path = userFile();
        QVERIFY(!path.isEmpty());
        QVERIFY(outside(path, QStringLiteral("PRAGMA journal_mode = WAL; UPDATE \"Meter\" SET \"meterModel\" = "
                                             "'OUTSIDE-EDIT' WHERE \"meterSerial\" = 'M-0009'")));
        const QString pattern = QStringLiteral("%OUTSIDE-EDIT%");
        {
            SearchRunner runner(path);
            QVector<bool> asked;
            const SearchRunner::Result result = search(runner, pattern, nullptr, &asked);
            QCOMPARE(asked, (QVector<bool>{true, false}));
            QCOMPARE(result.rows.size(), 1);
        }
        LogCapture log;
        DatabaseHandle db(path);
        QCOMPARE(db.saveMeter(SyncFixtures::meter(QStringLiteral("M-WAL"), 80)).errorCode, 0);
        QCOMPARE(log.count(QStringLiteral("kelm.db was in WAL mode")), 1);
        QCOMPARE(int(uchar(contentOf(path).at(18))), 1);
        // Its WAL commits left kelm.db's counter: the old pair is never trusted.
        QVERIFY(!db.hasLocalSearch());
        QCOMPARE(db.createLocalSearch().errorCode, 0);
        QVERIFY(db.hasLocalSearch());
        QCOMPARE(page(db, MeterSearchFiles::query(pattern, true)), page(db, MeterSearchFiles::query(pattern, false)));
        QCOMPARE(page(db, MeterSearchFiles::query(QStringLiteral("%M-WAL%"), true)).size(), 1);
        QCOMPARE(db.saveMeter(SyncFixtures::meter(QStringLiteral("M-WAL2"), 81)).errorCode, 0);
        QVERIFY(db.hasLocalSearch());
        QCOMPARE(log.count(QStringLiteral("kelm.db was in WAL mode")), 1);
    }

    // The search file loses tables while a search that chose them runs:
    // the search gives the template's rows, never "no such table".
    // With the page asked first, the tables go before it or between it and
    // its count: the count (and the page again) come from the template.
    void tablesGoneDuringASearch_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("pageFirst");
        QTest::addColumn<bool>("afterThePage");
        const QString one = QStringLiteral("DROP TABLE \"kelm_mi_row\"");
        const QString every = QStringLiteral("DROP TABLE \"kelm_search_state\"; DROP TABLE \"kelm_mi_row\"; "
                                             "DROP TABLE \"kelm_mi_item\"; DROP TABLE \"kelm_mi_fts\"");
        QTest::newRow("one listing's rows") << one << false << false;
        QTest::newRow("every table") << every << false << false;
        QTest::newRow("one listing's rows, page first") << one << true << false;
        QTest::newRow("one listing's rows, after the page") << one << true << true;
        QTest::newRow("every table, after the page") << every << true << true;
    }

    void tablesGoneDuringASearch()
    {
        QFETCH(QString, sql);
        QFETCH(bool, pageFirst);
        QFETCH(bool, afterThePage);
        const QString path = userFile();
        QVERIFY(!path.isEmpty());
        const QString pattern = QStringLiteral("%M-001%");
        SearchRunner runner(path);
        const auto drop = [&] { QVERIFY(outside(LocalSearch::searchFileOf(path), sql)); };
        if (afterThePage)
            runner.setCountGate(drop);
        QVector<bool> asked;
        SearchRunner::Result first;
        const SearchRunner::Result result =
            search(runner, pattern, afterThePage ? std::function<void()>() : drop, &asked, pageFirst, &first);
        QCOMPARE(result.error.toString(), ErrorCodeString().toString());
        QCOMPARE(asked, (QVector<bool>{true, false}));
        DatabaseHandle db(path);
        const KeyValueArray expected = page(db, MeterSearchFiles::query(pattern, false));
        QCOMPARE(expected.size(), 10);
        QVERIFY(result.counted && result.paged);
        QCOMPARE(result.rows, expected);
        QCOMPARE(result.countRows.value(0).value(QStringLiteral("numRecords")).toInt(), 10);
        // The page shown before the tables went was theirs, the same rows.
        QCOMPARE(first.countFollows, afterThePage);
        if (afterThePage)
            QCOMPARE(first.rows, expected);
    }

    // A search file holding a trigger, a view or an object of a name the
    // program does not give is not the program's: it is set aside as it is
    // when it is attached, and a new one made. One of the program's names
    // alone (of an earlier layout, or redefined) is emptied and made again.
    // A planted trigger never runs, not even in the saves after it.
    void foreignObjectsRemoved_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("planted");
        QTest::addColumn<bool>("setAside");
        QTest::newRow("trigger") << "CREATE TRIGGER \"kelm_planted\" BEFORE INSERT ON \"kelm_mi_row\" "
                                    "BEGIN SELECT RAISE(ABORT, 'planted trigger ran'); END"
                                 << "trigger kelm_planted" << true;
        QTest::newRow("view") << "CREATE VIEW \"kelm_planted\" AS SELECT 'planted'" << "view kelm_planted" << true;
        QTest::newRow("table") << "CREATE TABLE \"kelm_planted\" (\"x\")" << "table kelm_planted" << true;
        QTest::newRow("index") << "CREATE INDEX \"kelm_planted\" ON \"kelm_mi_row\" (\"Model\")"
                               << "index kelm_planted" << true;
        // Another program's file of the program's name alone: without the
        // pair table nothing in it is the program's.
        QTest::newRow("without the pair table") << "DROP TABLE \"kelm_search_pair\"" << "table kelm_mi_row" << true;
        // The layout before this one kept a dictionary of each listing's
        // texts beside its rows.
        QTest::newRow("table of the earlier layout")
            << "CREATE TABLE \"kelm_mi_val\" (\"vid\" INTEGER PRIMARY KEY, \"col\" INTEGER NOT NULL, \"txt\", "
               "\"n\" INTEGER NOT NULL, UNIQUE (\"col\", \"txt\"))"
            << "table kelm_mi_val" << false;
        // A name of the layout before this one, of another definition: not
        // one of the indexes that layout made.
        QTest::newRow("index of the earlier layout's name, redefined")
            << "CREATE INDEX \"kelm_mi_row_0d\" ON \"kelm_mi_row\" (\"Model\" DESC, \"recordKey\")"
            << "index kelm_mi_row_0d" << false;
        QTest::newRow("table of the program's name, redefined")
            << "DROP TABLE \"kelm_search_state\"; CREATE TABLE \"kelm_search_state\" (\"name\" TEXT PRIMARY KEY, "
               "\"n\" INTEGER NOT NULL CHECK (\"n\" >= 0 OR raise(abort, 'planted trigger ran')))"
            << "table kelm_search_state" << false;
        // The pair of the layout before this one, without the file's own
        // counter and the statistics' mark: never read as this one's.
        QTest::newRow("pair of the earlier layout")
            << "ALTER TABLE \"kelm_search_pair\" DROP COLUMN \"own\"; "
               "ALTER TABLE \"kelm_search_pair\" DROP COLUMN \"stats\""
            << "table kelm_search_pair" << false;
    }

    void foreignObjectsRemoved()
    {
        QFETCH(QString, sql);
        QFETCH(QString, planted);
        QFETCH(bool, setAside);
        const QString path = userFile();
        QVERIFY(!path.isEmpty());
        const QString searchFile = LocalSearch::searchFileOf(path);
        QVERIFY(objectsOf(searchFile).contains(QStringLiteral("table kelm_mi_row")));
        QVERIFY(outside(searchFile, sql));
        QVERIFY(objectsOf(searchFile).contains(planted));
        const QStringList before = objectsOf(searchFile);
        LogCapture log;
        {
            DatabaseHandle db(path);
            QVERIFY(!db.hasLocalSearch());
            QVERIFY(!objectsOf(searchFile).contains(planted));
            QCOMPARE(db.saveMeter(SyncFixtures::meter(QStringLiteral("M-AFTER"), 70)).errorCode, 0);
            QCOMPARE(db.createLocalSearch().errorCode, 0);
            QVERIFY(db.hasLocalSearch());
            QCOMPARE(db.saveMeter(SyncFixtures::meter(QStringLiteral("M-LATER"), 71)).errorCode, 0);
            QVERIFY(db.hasLocalSearch());
            const DatabaseTableQuery local = MeterSearchFiles::query(QStringLiteral("%M-%"), true);
            QCOMPARE(page(db, local), page(db, MeterSearchFiles::query(QStringLiteral("%M-%"), false)));
            QCOMPARE(count(db, local), 42);
        }
        QCOMPARE(log.count(QStringLiteral("Search file emptied")), setAside ? 0 : 1);
        QCOMPARE(log.count(QStringLiteral("Search file set aside as kelm-search.db.foreign-")), setAside ? 1 : 0);
        QVERIFY2(!log.contains(QStringLiteral("planted")), qPrintable(log.messages().join('\n')));
        QVERIFY2(!log.contains(QStringLiteral("Search tables dropped")), qPrintable(log.messages().join('\n')));
        for (const QString& object : objectsOf(searchFile))
            QVERIFY2(!object.contains(QLatin1String("planted")), qPrintable(object));
        // Set aside, the file is as it was: nothing of it dropped.
        const QStringList aside = QDir(QFileInfo(path).absolutePath())
                                      .entryList({QStringLiteral("kelm-search.db.foreign-*")}, QDir::Files);
        QCOMPARE(aside.size(), setAside ? 1 : 0);
        if (setAside)
            QCOMPARE(objectsOf(QDir(QFileInfo(path).absolutePath()).filePath(aside.first())), before);
    }

    // A search file of an earlier layout is emptied at its first start and
    // made again in this one's: rows numbered apart from their ranks (made
    // again keyed by them), a trigram index with a column for each searched
    // column (made again with this layout's index).
    void earlierLayoutMadeAgain_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("expected");
        const QString numbered = QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('kelm_mi_row') WHERE name = 'seq'");
        QTest::newRow("rows numbered apart from their ranks")
            << "ALTER TABLE \"kelm_mi_row\" ADD COLUMN \"seq\" INTEGER" << numbered << numbered;
        QString columns;
        for (int c = 0; c < 12; ++c)
            columns += QStringLiteral("\"c%1\", ").arg(c);
        const QString index = QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'kelm_mi_fts'");
        QTest::newRow("a trigram index column for each searched column")
            << QStringLiteral("DROP TABLE \"kelm_mi_fts\"; CREATE VIRTUAL TABLE \"kelm_mi_fts\" USING fts5(%1content='', "
                              "columnsize=0, tokenize='trigram case_sensitive 1')")
                   .arg(columns)
            << index << index;
    }

    void earlierLayoutMadeAgain()
    {
        QFETCH(QString, change);
        QFETCH(QString, check);
        QFETCH(QString, expected);
        const QString path = userFile();
        QVERIFY(!path.isEmpty());
        const QString searchFile = LocalSearch::searchFileOf(path);
        // As made now.
        const QString before = valueOf(searchFile, expected);
        QVERIFY(!before.isEmpty());
        QVERIFY(outside(searchFile, change));
        QVERIFY(valueOf(searchFile, check) != before);
        LogCapture log;
        {
            DatabaseHandle db(path);
            QVERIFY(!db.hasLocalSearch());
            QCOMPARE(db.createLocalSearch().errorCode, 0);
            QVERIFY(db.hasLocalSearch());
            for (const QString& text : {QStringLiteral("%M-%"), QStringLiteral("%M-0%")}) {
                const DatabaseTableQuery local = MeterSearchFiles::query(text, true);
                QCOMPARE(page(db, local), page(db, MeterSearchFiles::query(text, false)));
                QCOMPARE(count(db, local), 40);
            }
        }
        QCOMPARE(log.count(QStringLiteral("Search file emptied, to be made again: it is of an earlier layout")), 1);
        QCOMPARE(valueOf(searchFile, check), before);
    }

    // Something else at the search file's name: a link (to another
    // database, to a file not there, to kelm.db) or a second name of a
    // file (kelm.db's, another database's). What it leads to is never read,
    // written or made; the name gets a new file, made again beside kelm.db.
    void notThroughALink_data()
    {
        QTest::addColumn<bool>("symbolic");
        QTest::addColumn<QString>("target");
        QTest::newRow("a link to another database") << true << "other";
        QTest::newRow("a link to a file not there") << true << "missing";
        QTest::newRow("a link to kelm.db") << true << "kelm";
        QTest::newRow("a second name of kelm.db") << false << "kelm";
        QTest::newRow("a second name of another database") << false << "other";
    }

    void notThroughALink()
    {
        QFETCH(bool, symbolic);
        QFETCH(QString, target);
        const QString path = userFile();
        QVERIFY(!path.isEmpty());
        const QString searchFile = LocalSearch::searchFileOf(path);
        const QString victims = QFileInfo(path).absolutePath() + QStringLiteral("-victim");
        QVERIFY(QDir().mkpath(victims));
        const QString other = QDir(victims).filePath(QStringLiteral("other.db"));
        QVERIFY(makeFile(other, QStringLiteral("CREATE TABLE mail (x); INSERT INTO mail VALUES ('a'), ('b')")));
        const QString missing = QDir(victims).filePath(QStringLiteral("missing.db"));
        const QString to = target == QLatin1String("other") ? other : target == QLatin1String("missing") ? missing : path;
        QVERIFY(QFile::remove(searchFile));
        const QByteArray from = QFile::encodeName(to);
        const QByteArray name = QFile::encodeName(searchFile);
        QCOMPARE(symbolic ? ::symlink(from.constData(), name.constData()) : ::link(from.constData(), name.constData()), 0);
        const QByteArray otherBefore = contentOf(other);
        LogCapture log;
        {
            DatabaseHandle db(path);
            QVERIFY(!db.hasLocalSearch());
            QCOMPARE(db.saveMeter(SyncFixtures::meter(QStringLiteral("M-AFTER"), 70)).errorCode, 0);
            QCOMPARE(db.createLocalSearch().errorCode, 0);
            QVERIFY(db.hasLocalSearch());
            QCOMPARE(db.saveMeter(SyncFixtures::meter(QStringLiteral("M-LATER"), 71)).errorCode, 0);
            const DatabaseTableQuery local = MeterSearchFiles::query(QStringLiteral("%M-%"), true);
            QCOMPARE(page(db, local), page(db, MeterSearchFiles::query(QStringLiteral("%M-%"), false)));
            QCOMPARE(count(db, local), 42);
        }
        QCOMPARE(contentOf(other), otherBefore);
        QCOMPARE(valueOf(other, QStringLiteral("SELECT COUNT(*) FROM mail")), QStringLiteral("2"));
        QVERIFY(!QFileInfo::exists(missing));
        QCOMPARE(entriesOf(victims), QStringList{QStringLiteral("other.db")});
        // A file of its own at the name, and kelm.db as the saves left it.
        const struct stat made = lookAt(searchFile);
        QVERIFY(S_ISREG(made.st_mode));
        QCOMPARE(int(made.st_nlink), 1);
        QCOMPARE(int(lookAt(path).st_nlink), 1);
        QCOMPARE(valueOf(path, QStringLiteral("SELECT COUNT(*) FROM \"Meter\" WHERE \"meterSerial\" IN ('M-AFTER', 'M-LATER')")),
                 QStringLiteral("2"));
        QCOMPARE(log.count(QStringLiteral("Search file replaced, to be made again: ")), 1);
        QCOMPARE(log.count(QStringLiteral("Search file emptied")), 0);
    }

    // The search file has kelm.db's mode: a new one is made with it
    // (whatever the umask), and one of another mode takes it when attached.
    void modeOfKelmDb_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("made");
        QTest::newRow("0600, made") << 0600 << true;
        QTest::newRow("0660, made") << 0660 << true;
        QTest::newRow("0600, a file of 0644") << 0600 << false;
        QTest::newRow("0640, a file of 0600") << 0640 << false;
    }

    void modeOfKelmDb()
    {
        QFETCH(int, mode);
        QFETCH(bool, made);
        const QString path = userFile();
        QVERIFY(!path.isEmpty());
        const QString searchFile = LocalSearch::searchFileOf(path);
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
        if (made)
            QVERIFY(QFile::remove(searchFile));
        else
            QCOMPARE(::chmod(QFile::encodeName(searchFile).constData(), mode == 0600 ? 0644 : 0600), 0);
        {
            DatabaseHandle db(path);
            if (made)
                QCOMPARE(db.createLocalSearch().errorCode, 0);
            QVERIFY(db.hasLocalSearch());
            QCOMPARE(db.saveMeter(SyncFixtures::meter(QStringLiteral("M-MODE"), 70)).errorCode, 0);
        }
        QCOMPARE(int(lookAt(searchFile).st_mode & 0777), mode);
    }

    // Another program changes the search file's content, with the
    // system's SQLite or raw bytes. A search gives the template's count
    // and first page; the search's read-only connection leaves every file
    // as it is, and wakes the builder, which makes the file again (a file
    // whose header is not the program's set aside first).
    void outsideChangesShowTheTemplatesRows_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("setAside");
        QTest::newRow("random bytes over the row table's leaf pages") << "random" << false;
        QTest::newRow("schema format 4 to 1") << "format" << true;
        QTest::newRow("two sort indexes' root pages swapped") << "roots" << false;
        QTest::newRow("rows deleted") << "delete" << false;
        QTest::newRow("absurd statistics") << "absurd" << false;
        QTest::newRow("junk statistics rows") << "junk" << false;
        QTest::newRow("a UTF-16 file in its place") << "utf16" << true;
        QTest::newRow("vacuumed into full auto-vacuum mode") << "autovacuum" << true;
        QTest::newRow("vacuumed out of auto-vacuum mode") << "no autovacuum" << false;
    }

    void outsideChangesShowTheTemplatesRows()
    {
        QFETCH(QString, change);
        QFETCH(bool, setAside);
        const QString path = madeVaried.next();
        QVERIFY(!path.isEmpty());
        const QString folder = QFileInfo(path).absolutePath();
        const QString searchFile = LocalSearch::searchFileOf(path);
        KeyValueArray expected;
        {
            DatabaseHandle db(path);
            expected = page(db, variedQuery(false));
            QCOMPARE(expected.size(), 10);
            QCOMPARE(count(db, variedQuery(false)), 300);
            QCOMPARE(page(db, variedQuery(true)), expected);
        }
        BackgroundBuilder builder(path, LocalSearch::build());
        builder.start();
        QTRY_COMPARE_WITH_TIMEOUT(builder.percent(), 100, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!BackgroundBuilder::tidyingAny(), 30000);
        QVERIFY(changeSearchFile(searchFile, change, false));

        BuilderHold::hold();
        const auto release = qScopeGuard([] { BuilderHold::release(); });
        const QStringList files = entriesOf(folder);
        const ino_t inode = lookAt(searchFile).st_ino;
        SearchRunner runner(path);
        QVector<bool> asked;
        const SearchRunner::Result result = searchWith(runner, &variedQuery, nullptr, &asked);
        QCOMPARE(result.error.toString(), ErrorCodeString().toString());
        QCOMPARE(result.rows, expected);
        QCOMPARE(result.countRows.value(0).value(QStringLiteral("numRecords")).toInt(), 300);
        QCOMPARE(entriesOf(folder), files);
        QCOMPARE(lookAt(searchFile).st_ino, inode);

        BuilderHold::release();
        SearchConnection connection(path);
        QTRY_VERIFY_WITH_TIMEOUT(connection.hasLocalSearch(), 30000);
        asked.clear();
        const SearchRunner::Result again = searchWith(runner, &variedQuery, nullptr, &asked);
        QCOMPARE(asked, QVector<bool>{true});
        QCOMPARE(again.error.toString(), ErrorCodeString().toString());
        QCOMPARE(again.rows, expected);
        QCOMPARE(again.countRows.value(0).value(QStringLiteral("numRecords")).toInt(), 300);
        // Set aside, with its journal if one stood beside it.
        const QStringList aside = entriesOf(folder).filter(QStringLiteral("kelm-search.db.foreign-"));
        QCOMPARE(aside.size() - aside.filter(QRegularExpression(QStringLiteral("-journal$"))).size(), setAside ? 1 : 0);
        QCOMPARE(valueOf(searchFile, QStringLiteral("SELECT COUNT(*) FROM sqlite_stat1 WHERE stat LIKE '1000000000%' "
                                                    "OR idx NOT IN (SELECT name FROM sqlite_master)")),
                 QStringLiteral("0"));
    }

    // A tidying's place written out of its range by a program that kept the
    // pair: the builder tidies the kind from its first index, or ends the
    // tidying, and the file stays the program's.
    void tidyingPlaceOutOfRangeEndsTheTidying_data()
    {
        QTest::addColumn<qint64>("place");
        QTest::newRow("below the first index") << qint64(-3);
        QTest::newRow("past the last index") << qint64(1000000);
    }

    void tidyingPlaceOutOfRangeEndsTheTidying()
    {
        QFETCH(qint64, place);
        const QString path = madeVaried.next();
        QVERIFY(!path.isEmpty());
        const QString searchFile = LocalSearch::searchFileOf(path);
        QVERIFY(outside(searchFile, QStringLiteral("BEGIN; INSERT OR REPLACE INTO \"kelm_search_state\" (\"name\", \"n\") "
                                                   "VALUES ('tidying mi', %1); UPDATE \"kelm_search_pair\" SET \"own\" = "
                                                   "\"own\" + 1; COMMIT")
                                        .arg(place)));
        BackgroundBuilder builder(path, LocalSearch::build());
        builder.start();
        QTRY_COMPARE_WITH_TIMEOUT(valueOf(searchFile, QStringLiteral("SELECT COUNT(*) FROM \"kelm_search_state\" WHERE "
                                                                     "\"name\" = 'tidying mi'")),
                                  QStringLiteral("0"), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!BackgroundBuilder::tidyingAny(), 30000);
        DatabaseHandle db(path);
        QVERIFY(db.hasLocalSearch());
        QCOMPARE(page(db, variedQuery(true)), page(db, variedQuery(false)));
    }

    // Damage of the search file that a piece of its tidying meets first
    // (a REINDEX of a row table's indexes): the file is made again at
    // once, as when the making meets it, with no search to find it.
    void damageMetByTheTidyingMakesTheFileAgain()
    {
        const QString path = madeVaried.next();
        QVERIFY(!path.isEmpty());
        const QString searchFile = LocalSearch::searchFileOf(path);
        QVERIFY(outside(searchFile, QStringLiteral("BEGIN; INSERT OR REPLACE INTO \"kelm_search_state\" (\"name\", \"n\") "
                                                   "VALUES ('tidying mi', 0); UPDATE \"kelm_search_pair\" SET \"own\" = "
                                                   "\"own\" + 1; COMMIT")));
        QVERIFY(changeSearchFile(searchFile, QStringLiteral("random"), false));
        const ino_t damaged = lookAt(searchFile).st_ino;
        LogCapture log;
        BackgroundBuilder builder(path, LocalSearch::build());
        builder.start();
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("tidying the search tables stopped: 1011")), 20000);
        // A new file, made whole: its state stands, the making's list is gone.
        const auto tables = [&] {
            return valueOf(searchFile, QStringLiteral("SELECT group_concat(\"name\") FROM sqlite_master WHERE \"name\" IN "
                                                      "('kelm_search_state', 'kelm_search_make')"));
        };
        QTRY_VERIFY_WITH_TIMEOUT(lookAt(searchFile).st_ino != damaged && tables() == QLatin1String("kelm_search_state")
                                     && builder.percent() == 100,
                                 20000);
        QCOMPARE(valueOf(searchFile, QStringLiteral("PRAGMA quick_check")), QStringLiteral("ok"));
        DatabaseHandle db(path);
        QVERIFY(db.hasLocalSearch());
        QCOMPARE(page(db, variedQuery(true)), page(db, variedQuery(false)));
    }

    // Statistics changed by a program that also kept the pair (the search
    // file's own counter as its commit leaves it): the file is read as it
    // is, and its statistics made again when a writable connection
    // attaches it, once.
    void statisticsMadeAgain_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("absurd statistics") << "absurd";
        QTest::newRow("junk statistics rows") << "junk";
    }

    void statisticsMadeAgain()
    {
        QFETCH(QString, change);
        const QString path = madeVaried.next();
        QVERIFY(!path.isEmpty());
        const QString searchFile = LocalSearch::searchFileOf(path);
        const QString stats = valueOf(searchFile, QStringLiteral("SELECT group_concat(tbl || idx || stat, ',') FROM sqlite_stat1"));
        QVERIFY(changeSearchFile(searchFile, change, true));
        QVERIFY(valueOf(searchFile, QStringLiteral("SELECT group_concat(tbl || idx || stat, ',') FROM sqlite_stat1")) != stats);
        LogCapture log;
        {
            DatabaseHandle db(path);
            QVERIFY(db.hasLocalSearch());
            QCOMPARE(page(db, variedQuery(true)), page(db, variedQuery(false)));
        }
        QCOMPARE(log.count(QStringLiteral("Search file's statistics made again")), 1);
        QCOMPARE(valueOf(searchFile, QStringLiteral("SELECT group_concat(tbl || idx || stat, ',') FROM sqlite_stat1")), stats);
        {
            DatabaseHandle db(path);
            QVERIFY(db.hasLocalSearch());
            QCOMPARE(db.saveMeter(SyncFixtures::meter(QStringLiteral("M-STATS"), 70)).errorCode, 0);
            QVERIFY(db.hasLocalSearch());
        }
        QCOMPARE(log.count(QStringLiteral("Search file's statistics made again")), 1);
        QCOMPARE(log.count(QStringLiteral("Search file emptied")), 0);
    }

    // The attach that makes the statistics again cannot commit while
    // another program reads the search file: it is rolled back, and the
    // saves after it commit (before, its transaction stayed open and a
    // save ran inside it, never committed, lost when the handle closed).
    void attachThatCannotCommitLosesNoSave()
    {
        const QString path = madeVaried.next();
        QVERIFY(!path.isEmpty());
        const QString searchFile = LocalSearch::searchFileOf(path);
        QVERIFY(changeSearchFile(searchFile, QStringLiteral("absurd"), true));
        SqliteTunables::setWriterWaitMs(300);
        const auto restore = qScopeGuard([] { SqliteTunables::setWriterWaitMs(0); });
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(searchFile).constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        const auto close = qScopeGuard([&] { sqlite3_close(other); });
        QCOMPARE(sqlite3_exec(other, "BEGIN; SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr), SQLITE_OK);
        const DatabaseTableQuery stored = MeterSearchFiles::query(QStringLiteral("%M-AFTER-ATTACH%"), false);
        {
            DatabaseHandle db(path);
            QCOMPARE(db.saveMeter(SyncFixtures::meter(QStringLiteral("M-AFTER-ATTACH"), 71)).errorCode, 0);
            QCOMPARE(count(db, stored), 1);
        }
        QCOMPARE(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
        DatabaseHandle db(path);
        QCOMPARE(count(db, stored), 1);
    }

    // A builder's piece stops the file's readers whenever it waits for a
    // lock, at any of their statements, several in a row too. A reader
    // stopped so in its first look at the search file reads the file once
    // asked again. (One stopped as it asked whether the file was attached
    // took it for none; one whose DETACH was stopped kept a file it had not
    // checked; one whose check's COMMIT was stopped stayed in that
    // transaction: none of them looked at the file again.)
    void readerStoppedAnywhereReadsTheFile_data()
    {
        QTest::addColumn<int>("inARow");
        QTest::newRow("one statement") << 1;
        QTest::newRow("two statements in a row") << 2;
    }

    void readerStoppedAnywhereReadsTheFile()
    {
        QFETCH(int, inARow);
        const QString path = madeVaried.next();
        QVERIFY(!path.isEmpty());
        std::atomic<int> seen{0};
        std::atomic<int> stopFrom{-1};
        SqliteTunables::setStatementHook([&](SqliteConnection& connection, const QString& sql) {
            if (sql.startsWith(QLatin1String("read ")))
                return;
            const int at = seen++ - stopFrom.load();
            if (stopFrom.load() >= 0 && at >= 0 && at < inARow)
                connection.interrupt();
        });
        const auto unhook = qScopeGuard([] { SqliteTunables::setStatementHook(nullptr); });
        int statements = 0;
        {
            SearchConnection connection(path);
            QVERIFY(connection.hasLocalSearch());
            statements = seen.load();
        }
        QVERIFY(statements >= 5);
        for (int n = 0; n < statements; ++n) {
            seen = 0;
            stopFrom = n;
            SearchConnection connection(path);
            connection.hasLocalSearch();
            QVERIFY(seen.load() > n);
            stopFrom = -1;
            QVERIFY2(connection.hasLocalSearch(), qPrintable(QStringLiteral("stopped from statement %1").arg(n)));
        }
    }

    // A read of the search tables that fails runs the template in its
    // place. A statement's own error (a pattern LIKE refuses, a number or a
    // value too big) keeps the file as it is; only damage (a malformed
    // page, an I/O error of the file itself) has it removed and made again.
    void onlyDamageRemovesTheFile_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("removed");
        // 52,003 bytes: past LIKE's 50,000.
        QTest::newRow("a meter search past LIKE's limit") << "like" << false;
        QTest::newRow("an integer overflow")
            << "SELECT abs(-9223372036854775808) FROM \"kelm_search\".\"kelm_mi_row\" LIMIT 1" << false;
        QTest::newRow("a value too big")
            << "SELECT length(zeroblob(2000000000)) FROM \"kelm_search\".\"kelm_mi_row\" LIMIT 1" << false;
        QTest::newRow("random bytes over the row table's pages") << "random" << true;
        QTest::newRow("an I/O error reading the search file") << "io" << true;
        // A read of both files: the search file's own check finds it whole.
        QTest::newRow("a malformed page of kelm.db") << "kelm page" << false;
        // SQLite keeps the search file's errno from a read that was no search's.
        QTest::newRow("an I/O error of kelm.db after a passing one of the search file") << "kelm io" << false;
    }

    void onlyDamageRemovesTheFile()
    {
        QFETCH(QString, failure);
        QFETCH(bool, removed);
        const QString path = madeVaried.next();
        QVERIFY(!path.isEmpty());
        const QString searchFile = LocalSearch::searchFileOf(path);
        const ino_t inode = lookAt(searchFile).st_ino;
        const QString marker = QStringLiteral("'io marker'");
        // Every page of the row table read.
        const QString rows = QStringLiteral("SELECT COUNT(*) AS n FROM \"kelm_search\".\"kelm_mi_row\" NOT INDEXED "
                                            "WHERE \"Model\" <> %1").arg(marker);
        // And every page of kelm.db's meters.
        const QString both = QStringLiteral("SELECT (%1) + (SELECT COUNT(*) FROM main.\"Meter\" NOT INDEXED WHERE "
                                            "\"meterSerial\" <> %2) AS n").arg(rows, marker);
        const bool ofKelmDb = failure.startsWith(QLatin1String("kelm"));
        if (failure == QLatin1String("random"))
            QVERIFY(changeSearchFile(searchFile, failure, false));
        // A leaf page of kelm.db's meters zeroed, put back once read.
        const qint64 damaged = failure == QLatin1String("kelm page")
                                   ? (pagesOf(path, QStringLiteral("Meter"), QStringLiteral("leaf")).value(0) - 1) * 4096
                                   : -1;
        const QByteArray pageBefore = damaged >= 0 ? contentOf(path).mid(int(damaged), 4096) : QByteArray();
        if (damaged >= 0) {
            QCOMPARE(pageBefore.size(), 4096);
            QVERIFY(overwrite(path, damaged, QByteArray(4096, '\0')));
        }
        std::atomic<int> broken{0};
        BrokenReads mend;
        const auto mended = qScopeGuard([&] { mendReads(&mend); });
        if (failure == QLatin1String("io") || failure == QLatin1String("kelm io")) {
            const QString failing = failure == QLatin1String("io") ? searchFile : path;
            SqliteTunables::setStatementHook([&, failing](SqliteConnection&, const QString& sql) {
                if (sql.contains(marker) && broken.load() == 0)
                    broken = breakReadsOf(failing, failure == QLatin1String("io") ? nullptr : &mend);
            });
        }
        const auto unhook = qScopeGuard([] { SqliteTunables::setStatementHook(nullptr); });
        LogCapture log;
        if (failure == QLatin1String("like")) {
            const QString pattern = QStringLiteral("%") + QString(26000, QChar(0xe9)) + QStringLiteral("_%");
            QCOMPARE(pattern.toUtf8().size(), 52003);
            SearchRunner runner(path);
            QVector<bool> asked;
            const SearchRunner::Result result = search(runner, pattern, nullptr, &asked);
            // The search tables, then the template once, which fails the same way.
            QCOMPARE(asked, (QVector<bool>{true, false}));
            QVERIFY2(result.error.errorString.contains(QLatin1String("LIKE or GLOB pattern too complex")),
                     qPrintable(result.error.toString()));
        } else {
            const QString sql = ofKelmDb                                                             ? both
                                : failure == QLatin1String("random") || failure == QLatin1String("io") ? rows
                                                                                                        : failure;
            SearchConnection connection(path);
            QVERIFY(connection.hasLocalSearch());
            KeyValueArray found;
            if (failure == QLatin1String("kelm io")) {
                // Through a read of the search file that is no search's.
                BrokenReads passing;
                QVERIFY(breakReadsOf(searchFile, &passing) > 0);
                const ErrorCodeString failed =
                    connection.run(SqlStatement(QStringLiteral("SELECT COUNT(*) FROM \"kelm_search\".\"kelm_mi_row\" "
                                                               "NOT INDEXED WHERE \"Model\" <> 'passing'")),
                                   &found);
                mendReads(&passing);
                QCOMPARE(failed.errorCode, 1000 + SQLITE_IOERR);
                found.clear();
            }
            QCOMPARE(connection.run(SqlStatement(sql), &found, true).errorCode, LocalSearch::kNotConfirmed);
            mendReads(&mend);
            QCOMPARE(found.size(), 0);
        }
        if (damaged >= 0)
            QVERIFY(overwrite(path, damaged, pageBefore));
        if (failure.endsWith(QLatin1String("io")))
            QVERIFY(broken.load() > 0);
        SqliteTunables::setStatementHook(nullptr);
        // The search file's own check said whose the failure is.
        QCOMPARE(log.count(QStringLiteral("its own check finds its pages whole")), ofKelmDb ? 1 : 0);
        QCOMPARE(log.count(QStringLiteral("Search file in doubt")), removed ? 1 : 0);
        QCOMPARE(log.count(QStringLiteral("Search file kept, the template runs instead")), removed ? 0 : 1);
        // Logged with its statement.
        if (!removed)
            QVERIFY2(log.messages().filter(QStringLiteral("Search file kept")).value(0).contains(QLatin1String("kelm_mi_")),
                     qPrintable(log.messages().join('\n')));

        DatabaseHandle db(path);
        QCOMPARE(db.saveMeter(SyncFixtures::meter(QStringLiteral("M-KEPT"), 70)).errorCode, 0);
        QCOMPARE(db.hasLocalSearch(), !removed);
        if (removed)
            QCOMPARE(db.createLocalSearch().errorCode, 0);
        QVERIFY(db.hasLocalSearch());
        QCOMPARE(lookAt(searchFile).st_ino != inode, removed);
        QCOMPARE(log.count(QStringLiteral("Search file removed, to be made again")), removed ? 1 : 0);
        QCOMPARE(page(db, variedQuery(true)), page(db, variedQuery(false)));
    }

    // What stands at the search file's journal's name never hangs, fails or
    // fools a search or a save: a hot journal (never played), a FIFO, a
    // folder, a link, a file the user cannot write, another user's file.
    // The search file is set aside with it, as it is, and made again; what
    // a link leads to is left as it is. A hot journal is the cache's own:
    // it goes with the file, and nothing of them is kept.
    void journalsNameHoldsSomethingElse_data()
    {
        QTest::addColumn<QString>("planted");
        // Planted while a search and a writer have the file attached.
        QTest::addColumn<bool>("attached");
        // Planted after it in the file made again, in turn: of what the
        // earlier turns set aside only what is not the user's own file
        // (a link, say) stays.
        QTest::addColumn<QStringList>("later");
        QTest::newRow("a hot journal") << "hot" << false << QStringList();
        QTest::newRow("a FIFO") << "fifo" << false << QStringList();
        QTest::newRow("a folder") << "folder" << false << QStringList();
        QTest::newRow("a link") << "link" << false << QStringList();
        QTest::newRow("a file the user cannot write") << "readonly" << false << QStringList();
        QTest::newRow("another user's file") << "other" << false << QStringList();
        QTest::newRow("a hot journal, planted while attached") << "hot" << true << QStringList();
        QTest::newRow("a FIFO, planted while attached") << "fifo" << true << QStringList();
        QTest::newRow("two hot journals in turn") << "hot" << false << QStringList{"hot"};
        QTest::newRow("a link, then a hot journal") << "link" << false << QStringList{"hot"};
    }

    void journalsNameHoldsSomethingElse()
    {
        QFETCH(QString, planted);
        QFETCH(bool, attached);
        QFETCH(QStringList, later);
        const QStringList turns = QStringList{planted} + later;
        if (planted == QLatin1String("other") && ::geteuid() != 0)
            QSKIP("a file of another user is made as root");
        const QString path = userFile();
        QVERIFY(!path.isEmpty());
        const QString folder = QFileInfo(path).absolutePath();
        const QString searchFile = LocalSearch::searchFileOf(path);
        const QString journal = searchFile + QStringLiteral("-journal");
        const QString victim = folder + QStringLiteral("-victim");
        QVERIFY(makeFile(victim, QStringLiteral("CREATE TABLE mail (x); INSERT INTO mail VALUES ('a')")));
        const QByteArray victimBefore = contentOf(victim);
        const QString pattern = QStringLiteral("%-0001%");
        // A runner opens the file as it starts: one that never had it
        // attached is made once the journal's name holds what is planted.
        std::unique_ptr<SearchRunner> runner;
        std::unique_ptr<DatabaseHandle> db;
        if (attached) {
            runner = std::make_unique<SearchRunner>(path);
            QVector<bool> asked;
            QCOMPARE(search(*runner, pattern, nullptr, &asked).rows.size(), 1);
            QCOMPARE(asked, QVector<bool>{true});
            db = std::make_unique<DatabaseHandle>(path);
            QVERIFY(db->hasLocalSearch());
        }
        LogCapture log;
        struct stat plantedLook;
        for (int turn = 0; turn < turns.size(); ++turn) {
            planted = turns.at(turn);
            QByteArray hot;
            if (planted == QLatin1String("hot")) {
                hot = hotJournalOf(searchFile, QStringLiteral("M-0001"), QStringLiteral("X-0001"));
                QVERIFY(!hot.isEmpty());
            }
            if (planted == QLatin1String("hot") && turn == 0) {
                // Played by SQLite, as it would be: the row changes, the counters do not.
                const QString played = folder + QStringLiteral("-played.db");
                QVERIFY(QFile::copy(searchFile, played));
                QFile copyJournal(played + QStringLiteral("-journal"));
                QVERIFY(copyJournal.open(QIODevice::WriteOnly) && copyJournal.write(hot) == hot.size());
                copyJournal.close();
                QVERIFY(outside(played, QStringLiteral("SELECT 1 FROM \"kelm_mi_row\" LIMIT 1")));
                QCOMPARE(valueOf(played, QStringLiteral("SELECT COUNT(*) FROM \"kelm_mi_row\" "
                                                        "WHERE \"Meter Serial\" = 'X-0001'")),
                         QStringLiteral("1"));
                QCOMPARE(contentOf(played).mid(24, 4), contentOf(searchFile).mid(24, 4));
            }
            QVERIFY(plantInJournalsName(journal, planted, hot, victim));
            plantedLook = lookAt(journal);
            log.clear();
            // A runner of an earlier turn has the file made again attached.
            const bool hadIt = attached || runner;
            if (!runner)
                runner = std::make_unique<SearchRunner>(path);
            {
                QVector<bool> asked;
                const SearchRunner::Result result = search(*runner, pattern, nullptr, &asked);
                QCOMPARE(result.error.toString(), ErrorCodeString().toString());
                // Attached before, it is tried and found in doubt before any
                // read of it; else it was never attached.
                QCOMPARE(asked, hadIt ? (QVector<bool>{true, false}) : QVector<bool>{false});
                QCOMPARE(result.rows.size(), 1);
                QCOMPARE(result.rows.first().value(QStringLiteral("Meter Serial")), QStringLiteral("M-0001"));
            }
            {
                if (!db)
                    db = std::make_unique<DatabaseHandle>(path);
                QVERIFY(!db->hasLocalSearch());
                for (int i = 0; i < 3; ++i)
                    QCOMPARE(db->saveMeter(SyncFixtures::meter(QStringLiteral("M-SAVE%1%2").arg(turn).arg(i), 70 + i))
                                 .errorCode,
                             0);
                QCOMPARE(db->createLocalSearch().errorCode, 0);
                QVERIFY(db->hasLocalSearch());
                QCOMPARE(db->saveMeter(SyncFixtures::meter(QStringLiteral("M-LATER%1").arg(turn), 80)).errorCode, 0);
                const DatabaseTableQuery local = MeterSearchFiles::query(QStringLiteral("%M-%"), true);
                QCOMPARE(page(*db, local), page(*db, MeterSearchFiles::query(QStringLiteral("%M-%"), false)));
                QCOMPARE(count(*db, local), 40 + 4 * (turn + 1));
                QCOMPARE(count(*db, MeterSearchFiles::query(QStringLiteral("%X-0001%"), true)), 0);
                db.reset();
                QVector<bool> asked;
                const SearchRunner::Result result = search(*runner, pattern, nullptr, &asked);
                QCOMPARE(asked, QVector<bool>{true});
                QCOMPARE(result.rows.size(), 1);
            }
        }
        QCOMPARE(valueOf(path, QStringLiteral("SELECT COUNT(*) FROM \"Meter\" WHERE \"meterSerial\" LIKE 'M-SAVE%'")),
                 QString::number(3 * turns.size()));
        const QStringList links = turns.mid(0, turns.size() - 1).filter(QStringLiteral("link"));
        if (turns.last() == QLatin1String("hot")) {
            QCOMPARE(log.count(QStringLiteral("Search file removed, to be made again: its journal is hot")), 1);
            QCOMPARE(log.count(QStringLiteral("set aside")), 0);
            const struct stat now = lookAt(journal);
            QVERIFY(now.st_ino == 0 || now.st_size == 0);
            // Of the earlier turns, a link set aside with its file, as they were.
            const QStringList left = QDir(folder).entryList({QStringLiteral("kelm-search.db.foreign-*")},
                                                            QDir::AllEntries | QDir::System | QDir::Hidden);
            QCOMPARE(left.size(), 2 * links.size());
            for (const QString& name : left) {
                if (name.endsWith(QLatin1String("-journal")))
                    QCOMPARE(QFile::symLinkTarget(QDir(folder).filePath(name)), victim);
            }
            QCOMPARE(contentOf(victim), victimBefore);
            return;
        }
        // Set aside with the file, as it was; of the earlier turns, a link
        // set aside as it was.
        const QString aside = journalSetAside(folder, log, 1 + links.size());
        QVERIFY(!aside.isEmpty());
        const struct stat asideLook = lookAt(aside);
        QCOMPARE(asideLook.st_ino, plantedLook.st_ino);
        QCOMPARE(asideLook.st_mode & S_IFMT, plantedLook.st_mode & S_IFMT);
        const QString asideName = QFileInfo(aside).fileName();
        QStringList left = QDir(folder).entryList({QStringLiteral("kelm-search.db.foreign-*")},
                                                  QDir::AllEntries | QDir::System | QDir::Hidden);
        QVERIFY(left.removeOne(asideName.left(asideName.size() - 8)));
        QVERIFY(left.removeOne(asideName));
        QCOMPARE(left.size(), links.size());
        for (const QString& name : qAsConst(left)) {
            QVERIFY(S_ISLNK(lookAt(QDir(folder).filePath(name)).st_mode));
            QCOMPARE(QFile::symLinkTarget(QDir(folder).filePath(name)), victim);
        }
        QCOMPARE(contentOf(victim), victimBefore);
        const struct stat now = lookAt(journal);
        QVERIFY(now.st_ino == 0 || (S_ISREG(now.st_mode) && now.st_uid == ::geteuid()));
    }

    // What stands in the journal's name when the search thread prepares
    // the next keystroke's statements (planted just before) is met as a
    // search meets it: nothing hangs, the pair is found in doubt and
    // nothing of the search file is read (a hot journal is never played),
    // and the next search and the saves go on; the file is set aside with
    // what was planted, as it was (with a hot journal, both are removed).
    void statementsAheadMeetWhatStandsInTheJournalsName_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::newRow("a hot journal") << "hot";
        QTest::newRow("a FIFO") << "fifo";
        QTest::newRow("a folder") << "folder";
    }

    void statementsAheadMeetWhatStandsInTheJournalsName()
    {
        QFETCH(QString, planted);
        const QString path = userFile();
        QVERIFY(!path.isEmpty());
        const QString folder = QFileInfo(path).absolutePath();
        const QString searchFile = LocalSearch::searchFileOf(path);
        const QString journal = searchFile + QStringLiteral("-journal");
        QByteArray hot;
        if (planted == QLatin1String("hot")) {
            hot = hotJournalOf(searchFile, QStringLiteral("M-0001"), QStringLiteral("X-0001"));
            QVERIFY(!hot.isEmpty());
        }
        // The search thread's statements once the journal's name is planted.
        std::atomic<bool> plantedOk{false};
        QMutex seenMutex;
        QStringList seen;
        SqliteTunables::setStatementHook([&](SqliteConnection&, const QString& sql) {
            if (QThread::currentThread()->objectName() != QLatin1String("search") || !plantedOk)
                return;
            QMutexLocker lock(&seenMutex);
            seen << sql;
        });
        const auto unhook = qScopeGuard([] { SqliteTunables::setStatementHook(nullptr); });
        LogCapture log;
        const QString pattern = QStringLiteral("%-0001%");
        SearchRunner runner(path);
        // Planted by the first search's statements ahead, as they begin.
        SearchRunner::Request request;
        request.prepare = [&](SearchRunner::Request& r, bool localSearch) {
            const DatabaseTableQuery q = MeterSearchFiles::query(pattern, localSearch);
            r.count = q.countStatement();
            r.page = [q](const KeyValueArray&) { return q.pageStatement(); };
            if (!localSearch)
                return;
            r.ahead = [&, q](const KeyValueArray& counted) {
                plantedOk = plantInJournalsName(journal, planted, hot);
                return q.counted(counted, -1).statementsAhead();
            };
        };
        QSignalSpy finished(&runner, &SearchRunner::finished);
        runner.submit(request);
        QVERIFY(finished.wait(30000));
        const auto first = finished.last().first().value<SearchRunner::Result>();
        QCOMPARE(first.error.toString(), ErrorCodeString().toString());
        QCOMPARE(first.rows.size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(plantedOk.load(), 20000);
        const struct stat plantedLook = lookAt(journal);
        // Its transaction ends, having found the pair in doubt before any
        // read of the search file.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                QMutexLocker lock(&seenMutex);
                return !seen.isEmpty() && seen.last().startsWith(QLatin1String("ROLLBACK"));
            }(),
            20000);
        {
            QMutexLocker lock(&seenMutex);
            QVERIFY2(seen.filter(QRegularExpression(QStringLiteral("kelm_mi_"))).isEmpty(), qPrintable(seen.join(QLatin1Char('\n'))));
        }
        QVector<bool> asked;
        const SearchRunner::Result result = search(runner, pattern, nullptr, &asked);
        QCOMPARE(result.error.toString(), ErrorCodeString().toString());
        QCOMPARE(result.rows.size(), 1);
        QCOMPARE(result.rows.first().value(QStringLiteral("Meter Serial")), QStringLiteral("M-0001"));
        {
            DatabaseHandle db(path);
            for (int i = 0; i < 3; ++i)
                QCOMPARE(db.saveMeter(SyncFixtures::meter(QStringLiteral("M-SAVE%1").arg(i), 70 + i)).errorCode, 0);
        }
        QCOMPARE(valueOf(path, QStringLiteral("SELECT COUNT(*) FROM \"Meter\" WHERE \"meterSerial\" LIKE 'M-SAVE%'")),
                 QStringLiteral("3"));
        // A hot journal goes with the cache it is of.
        if (planted == QLatin1String("hot")) {
            QCOMPARE(log.count(QStringLiteral("Search file removed, to be made again: its journal is hot")), 1);
            QVERIFY(QDir(folder)
                        .entryList({QStringLiteral("kelm-search.db.foreign-*")}, QDir::AllEntries | QDir::System | QDir::Hidden)
                        .isEmpty());
            return;
        }
        const QString aside = journalSetAside(folder, log);
        QVERIFY(!aside.isEmpty());
        const struct stat asideLook = lookAt(aside);
        QCOMPARE(asideLook.st_ino, plantedLook.st_ino);
        QCOMPARE(asideLook.st_size, plantedLook.st_size);
    }

    // Another program that reads the search file, or holds its write lock,
    // past the writer's wait fails no save: each save stores its row
    // without the search tables' part, the searches give the template's
    // rows meanwhile, and once it lets go the file is made again. One that
    // reads kelm.db fails the save as ever, and the search file stays.
    void anotherProgramHoldsAFile_data()
    {
        QTest::addColumn<bool>("searchFile");
        QTest::addColumn<QString>("hold");
        QTest::newRow("reads the search file") << true << "BEGIN";
        QTest::newRow("holds the search file's write lock") << true << "BEGIN IMMEDIATE";
        QTest::newRow("reads kelm.db") << false << "BEGIN";
    }

    void anotherProgramHoldsAFile()
    {
        QFETCH(bool, searchFile);
        QFETCH(QString, hold);
        const QString path = userFile();
        QVERIFY(!path.isEmpty());
        DatabaseHandle db(path);
        BackgroundBuilder builder(path, LocalSearch::build());
        builder.start();
        QTRY_COMPARE_WITH_TIMEOUT(builder.percent(), 100, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!BackgroundBuilder::tidyingAny(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(db.hasLocalSearch(), 30000);
        struct stat made = {};
        QCOMPARE(::stat(QFile::encodeName(LocalSearch::searchFileOf(path)).constData(), &made), 0);
        SqliteTunables::setWriterWaitMs(300);
        const auto restore = qScopeGuard([] { SqliteTunables::setWriterWaitMs(0); });
        sqlite3* other = nullptr;
        const QString held = searchFile ? LocalSearch::searchFileOf(path) : path;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(held).constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        const auto close = qScopeGuard([&] { sqlite3_close(other); });
        QCOMPARE(sqlite3_exec(other, hold.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr), SQLITE_OK);
        const DatabaseTableQuery stored = MeterSearchFiles::query(QStringLiteral("%M-HELD%"), false);
        LogCapture log;
        const qint64 runOutBefore = ConnectionLocks::awaitedPiecesRunOutMade();
        for (int i = 0; i < 3; ++i) {
            const ErrorCodeString saved = db.saveMeter(SyncFixtures::meter(QStringLiteral("M-HELD-%1").arg(i), 90 + i));
            QCOMPARE(saved.errorCode, searchFile ? 0 : 1000 + SQLITE_BUSY);
            QCOMPARE(count(db, stored), searchFile ? i + 1 : 0);
            QCOMPARE(db.hasLocalSearch(), !searchFile);
            // kelm.db's lock: not tried again without the search tables.
            QCOMPARE(log.contains(QStringLiteral("Search tables left out of a save")), searchFile && hold == "BEGIN");
        }
        // A piece that the other program holds up gives way to the saves,
        // rather than holding them to its own end.
        QCOMPARE(ConnectionLocks::awaitedPiecesRunOutMade() - runOutBefore, 0);
        // And to the program's looks at the search file, which such a
        // piece's commit holds up, while the builder tries again.
        for (int i = 0; searchFile && i < 10; ++i) {
            QVERIFY(!db.hasLocalSearch());
            QCOMPARE(ConnectionLocks::awaitedPiecesRunOutMade() - runOutBefore, 0);
            QTest::qWait(20);
        }
        QCOMPARE(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
        if (!searchFile) {
            QCOMPARE(db.saveMeter(SyncFixtures::meter(QStringLiteral("M-HELD-0"), 90)).errorCode, 0);
            struct stat now = {};
            QCOMPARE(::stat(QFile::encodeName(LocalSearch::searchFileOf(path)).constData(), &now), 0);
            QCOMPARE(now.st_ino, made.st_ino);
        }
        QTRY_VERIFY_WITH_TIMEOUT(db.hasLocalSearch(), 30000);
        // Made again in its place: nothing of it looked hot meanwhile, so
        // nothing was set aside.
        QCOMPARE(QDir(QFileInfo(path).path()).entryList({QStringLiteral("*.foreign-*")}, QDir::Files), QStringList());
        const DatabaseTableQuery searched = MeterSearchFiles::query(QStringLiteral("%M-HELD%"), true);
        QVERIFY(searched.countStatement().sql.contains(QLatin1String("kelm_")));
        QCOMPARE(count(db, searched), searchFile ? 3 : 1);
        QCOMPARE(page(db, searched).size(), searchFile ? 3 : 1);
    }

    // A save larger than the statements kept in memory to run it again
    // (here 200 values) fails no save either while another program reads
    // the search file: the rest are kept in a file. So for a batch, for
    // results whose statements are made as they run, and for a transaction
    // whose savepoint was undone (its statements are not run again).
    void largeSaveWhileAnotherProgramReads_data()
    {
        QTest::addColumn<QString>("save");
        QTest::newRow("a batch of meters") << "batch";
        QTest::newRow("results made as they run") << "results";
        QTest::newRow("a transaction, a savepoint undone") << "transaction";
        // Its pages of the search file past that file's cache (32 KiB),
        // which SQLite would write before the commit, under the file's
        // exclusive lock: not waited for at each page.
        QTest::newRow("a batch past the search file's cache") << "past the cache";
    }

    void largeSaveWhileAnotherProgramReads()
    {
        QFETCH(QString, save);
        const QString path = userFile();
        QVERIFY(!path.isEmpty());
        const bool pastCache = save == QLatin1String("past the cache");
        const ScopedSearchCosts cache([&](SearchCosts::Table& t) {
            if (pastCache)
                t.fileCacheKiB = 32;
        });
        SqliteTunables::setReplayMemoryValues(200);
        SqliteTunables::setWriterWaitMs(300);
        const auto restore = qScopeGuard([] {
            SqliteTunables::setReplayMemoryValues(0);
            SqliteTunables::setWriterWaitMs(0);
        });
        DatabaseHandle db(path);
        BackgroundBuilder builder(path, LocalSearch::build());
        builder.start();
        QTRY_COMPARE_WITH_TIMEOUT(builder.percent(), 100, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!BackgroundBuilder::tidyingAny(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(db.hasLocalSearch(), 30000);
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(LocalSearch::searchFileOf(path)).constData(), &other,
                                 SQLITE_OPEN_READWRITE, nullptr),
                 SQLITE_OK);
        const auto close = qScopeGuard([&] { sqlite3_close(other); });
        QCOMPARE(sqlite3_exec(other, "BEGIN; SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr), SQLITE_OK);
        const auto meters = [](const QString& prefix, int n) {
            QVector<Meter> list;
            for (int i = 0; i < n; ++i)
                list << SyncFixtures::meter(QStringLiteral("%1-%2").arg(prefix).arg(i, 2, 10, QLatin1Char('0')), 100 + i);
            return list;
        };
        LogCapture log;
        // Meters the save stored (results come without theirs).
        int stored = 30;
        const qint64 runOutBefore = ConnectionLocks::writerWaitsRunOutMade();
        if (save == QLatin1String("batch")) {
            QCOMPARE(db.saveMeters(meters(QStringLiteral("M-BIG"), 30)).errorCode, 0);
        } else if (pastCache) {
            stored = 90;
            QCOMPARE(db.saveMeters(meters(QStringLiteral("M-BIG"), 90)).errorCode, 0);
            // The wait at its commit, the save again, and no wait at each
            // page (each as long as the writer's wait): one wait ran out.
            QCOMPARE(ConnectionLocks::writerWaitsRunOutMade() - runOutBefore, 1);
        } else if (save == QLatin1String("results")) {
            QVector<MeterSequenceResult> results;
            for (const Meter& meter : meters(QStringLiteral("M-BIG"), 30))
                results << SyncFixtures::result(meter, 200 + results.size(), 2);
            QCOMPARE(db.saveMeterSequenceResult(results).errorCode, 0);
            QCOMPARE(valueOf(path, QStringLiteral("SELECT COUNT(*) FROM \"MeterSequenceResult\"")), QStringLiteral("30"));
            stored = 0;
        } else {
            stored = 40;
            const ErrorCodeString saved = db.runInTransaction([&] {
                ErrorCodeString r = db.saveMeters(meters(QStringLiteral("M-BIG"), 20));
                // Statements run, then a failure: undone to its savepoint.
                // A text first kept there is kept again after it.
                const QString model = QStringLiteral("UPDATE \"Meter\" SET \"meterModel\" = ? WHERE \"meterSerial\" = ?");
                SqlBatch undone{SqlStatement(model, {QStringLiteral("UNDONE"), QStringLiteral("M-BIG-00")})};
                for (const Meter& meter : meters(QStringLiteral("M-UNDONE"), 10))
                    undone << DatabaseHandle::genInsertQuery(meter);
                undone << SqlStatement(QStringLiteral("INSERT INTO \"NoSuchTable\" VALUES (1)"));
                if (r.errorCode == 0 && db.querySqlite3(undone, nullptr).errorCode == 0)
                    r = ErrorCodeString(3, QStringLiteral("the undone batch ran"));
                if (r.errorCode == 0)
                    r = db.saveMeters(meters(QStringLiteral("M-BIGB"), 20));
                if (r.errorCode == 0)
                    r = db.querySqlite3(SqlStatement(model, {QStringLiteral("KEPT"), QStringLiteral("M-BIG-01")}), nullptr);
                return r;
            });
            QCOMPARE(saved.errorCode, 0);
            QCOMPARE(count(db, MeterSearchFiles::query(QStringLiteral("%M-UNDONE%"), false)), 0);
            QCOMPARE(valueOf(path, QStringLiteral("SELECT group_concat(m, '/') FROM (SELECT \"meterModel\" AS m FROM \"Meter\" "
                                                  "WHERE \"meterSerial\" IN ('M-BIG-00', 'M-BIG-01') ORDER BY \"meterSerial\")")),
                     SyncFixtures::meter(QStringLiteral("M-BIG-00"), 100).meterModel + QStringLiteral("/KEPT"));
        }
        QCOMPARE(log.count(QStringLiteral("Search tables left out of a save")), 1);
        QCOMPARE(count(db, MeterSearchFiles::query(QStringLiteral("%M-BIG%"), false)), stored);
        QVERIFY(!db.hasLocalSearch());
    }

    // A failure of the search file's part of a save never fails the save:
    // each write of the upkeep fails once (SQLite then rolls the whole
    // transaction back), on a file made again before each save; each save
    // stores its rows, the search tables left out of it and made again.
    void upkeepFailureNeverFailsTheSave()
    {
        const QString path = userFile();
        QVERIFY(!path.isEmpty());
        QMutex mutex;
        QSet<QString> failed;
        std::atomic<bool> armed{false};
        QThread* const saving = QThread::currentThread();
        SqliteTunables::setStatementHook([&](SqliteConnection& connection, const QString& sql) {
            static const QRegularExpression writes(QStringLiteral("^(INSERT|UPDATE|DELETE|REPLACE|CREATE|DROP)\\b"));
            if (!armed.load() || QThread::currentThread() != saving || !sql.contains(QLatin1String("\"kelm_"))
                || !writes.match(sql).hasMatch())
                return;
            QString kind = sql;
            kind.remove(QRegularExpression(QStringLiteral("'[^']*'|\\b[0-9]+\\b")));
            QMutexLocker lock(&mutex);
            if (!failed.contains(kind)) {
                failed.insert(kind);
                connection.interrupt();
            }
        });
        const auto unhook = qScopeGuard([] { SqliteTunables::setStatementHook(nullptr); });
        const auto failures = [&] {
            QMutexLocker lock(&mutex);
            return failed.size();
        };
        LogCapture log;
        DatabaseHandle db(path);
        int saves = 0;
        bool quiet = false;
        // The saving handle makes its temporary tables at its first save
        // (the making runs on a connection of its own): each of those writes
        // fails once too.
        for (; saves < 80 && !quiet; ++saves) {
            QCOMPARE(db.createLocalSearch().errorCode, 0);
            QVERIFY(db.hasLocalSearch());
            const int before = failures();
            // New meters, and later revisions of stored ones.
            Meter meter = SyncFixtures::meter(QStringLiteral("M-UP%1").arg(saves), 100 + saves);
            if (saves % 2 == 1) {
                meter = SyncFixtures::meter(QStringLiteral("M-%1").arg(saves, 4, 10, QLatin1Char('0')), 100 + saves);
                meter.meterModel = QStringLiteral("CHANGED");
            }
            armed = true;
            QCOMPARE(db.saveMeter(meter).errorCode, 0);
            armed = false;
            // A save whose writes all ran before keeps the search file.
            quiet = failures() == before;
            QCOMPARE(db.hasLocalSearch(), quiet);
        }
        QVERIFY(quiet);
        QVERIFY2(failures() >= 3, qPrintable(QString::number(failures())));
        QCOMPARE(log.count(QStringLiteral("Search tables left out of a save")), failures());
        const DatabaseTableQuery added = MeterSearchFiles::query(QStringLiteral("%M-UP%"), false);
        const DatabaseTableQuery changed = MeterSearchFiles::query(QStringLiteral("%CHANGED%"), false);
        QCOMPARE(count(db, added) + count(db, changed), saves);
        QCOMPARE(db.createLocalSearch().errorCode, 0);
        const DatabaseTableQuery local = MeterSearchFiles::query(QStringLiteral("%M-%"), true);
        QCOMPARE(page(db, local), page(db, MeterSearchFiles::query(QStringLiteral("%M-%"), false)));
        QCOMPARE(count(db, MeterSearchFiles::query(QStringLiteral("%CHANGED%"), true)), count(db, changed));
    }

    // A search file longer than its pages (a bogus journal's "size before"
    // left it 1 TiB long, sparse) is set aside and made again.
    void fileLongerThanItsPagesSetAside()
    {
        const QString path = userFile();
        QVERIFY(!path.isEmpty());
        const QString searchFile = LocalSearch::searchFileOf(path);
        const qint64 size = QFileInfo(searchFile).size();
        QCOMPARE(::truncate(QFile::encodeName(searchFile).constData(), size + (qint64(1) << 40)), 0);
        LogCapture log;
        DatabaseHandle db(path);
        QVERIFY(!db.hasLocalSearch());
        QCOMPARE(db.saveMeter(SyncFixtures::meter(QStringLiteral("M-LONG"), 70)).errorCode, 0);
        QCOMPARE(db.createLocalSearch().errorCode, 0);
        QVERIFY(db.hasLocalSearch());
        QVERIFY(QFileInfo(searchFile).size() < (qint64(1) << 30));
        QCOMPARE(log.count(QStringLiteral("Search file set aside as kelm-search.db.foreign-")), 1);
        QVERIFY2(log.contains(QStringLiteral("past its")), qPrintable(log.messages().join('\n')));
        const DatabaseTableQuery local = MeterSearchFiles::query(QStringLiteral("%M-%"), true);
        QCOMPARE(page(db, local), page(db, MeterSearchFiles::query(QStringLiteral("%M-%"), false)));
    }

    // A disk nearly full (a small tmpfs in a mount namespace of the test's
    // own): the first making of the search file stops for room before it
    // takes the margin kept for the saves, gives back what it made (the
    // file and its journal cut to nothing) and says why; the searches run
    // their templates, the saves commit, and the making waits for room.
    // Once room comes back (the disk grown), though less than the whole
    // making above the point it stopped at, the making finishes.
    void fullDiskGivesTheSearchFileBack_data()
    {
        QTest::addColumn<QByteArray>("size");
        QTest::addColumn<int>("meterCount");
        // The disk's size once room comes back; empty where it does not.
        QTest::addColumn<QByteArray>("grownTo");
        // The stops for room before the making waits for room.
        QTest::addColumn<int>("stops");
        // The making gets part of the way (the whole file would not fit).
        QTest::newRow("room for a part") << QByteArray("8m") << 12000 << QByteArray() << 1;
        // Less room than the margin from the start.
        QTest::newRow("less than the margin") << QByteArray("1600k") << 2000 << QByteArray() << 1;
        QTest::newRow("room back, less than the whole making") << QByteArray("12m") << 20000 << QByteArray("24m") << 1;
        // Stopped for a large piece's room with half of its 12 MB made, its
        // units all made (its indexes count none): the room given back
        // holds what it made and the margin, and it begins again at once
        // (its pieces bounded by what is left), until the room is short of
        // the margin (about 7.6 MB made). The room back holds the whole
        // file and the margin, though less than was free after the first
        // give-back and all it gave back then.
        QTest::newRow("room back for the whole file, stopped late")
            << QByteArray("14m") << 20000 << QByteArray("20000k") << 2;
    }

    void fullDiskGivesTheSearchFileBack()
    {
        QFETCH(QByteArray, size);
        QFETCH(int, meterCount);
        QFETCH(QByteArray, grownTo);
        QFETCH(int, stops);
        const QString disk = qEnvironmentVariable(kSmallDisk);
        if (disk.isEmpty())
            return runOnASmallDisk(QTest::currentTestFunction(), QTest::currentDataTag());
        if (::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=" + size + ",mode=0700") != 0)
            QSKIP(qPrintable(QStringLiteral("No tmpfs can be mounted here: %1")
                                 .arg(QString::fromLocal8Bit(std::strerror(errno)))));
        const QString path = QDir(disk).filePath(QStringLiteral("kelm.db"));
        const QString searchFile = LocalSearch::searchFileOf(path);
        const auto meters = numberedMeters;
        {
            DatabaseHandle db(path);
            QCOMPARE(db.initDatabase().errorCode, 0);
            QCOMPARE(db.saveMeters(meters(QStringLiteral("M"), meterCount)).errorCode, 0);
        }
        LocalSearch::useSearchFile(path);
        const qint64 margin = BuildRoom(path).margin();
        const qint64 freeBefore = BuildRoom::freeBytes(disk);
        LogCapture log;
        // Room may come back with nothing to wake the builder.
        SqliteTunables::setBuilderRoomLookMs(grownTo.isEmpty() ? 0 : 20);
        const auto lookAsEver = qScopeGuard([] { SqliteTunables::setBuilderRoomLookMs(0); });
        {
            BackgroundBuilder builder(path, LocalSearch::build());
            builder.start();
            QTRY_VERIFY_WITH_TIMEOUT(log.count(QStringLiteral("stopped for room")) == stops, 40000);
            QVERIFY2(log.contains(QStringLiteral("it gave back")), qPrintable(log.messages().join(QLatin1Char('\n'))));
            QCOMPARE(QFileInfo(searchFile).size(), 0);
            QCOMPARE(QFileInfo(SearchFileCheck::journalOf(searchFile)).size(), 0);
            // The margin kept, or (on a disk that had less) the room there was.
            const qint64 freeAfter = BuildRoom::freeBytes(disk);
            QVERIFY2(freeAfter >= qMin(margin, freeBefore - 16 * SearchFileCheck::kPageSize),
                     qPrintable(QStringLiteral("%1 bytes free of %2 before").arg(freeAfter).arg(freeBefore)));
            QCOMPARE(builder.percent(), -1);

            // The saves have the room: their rows are read through the templates.
            DatabaseHandle db(path);
            QVERIFY(!db.hasLocalSearch());
            QCOMPARE(db.saveMeters(meters(QStringLiteral("NEW"), 300)).errorCode, 0);
            QCOMPARE(db.saveMeter(SyncFixtures::meter(QStringLiteral("LAST"), 1)).errorCode, 0);
            QCOMPARE(count(db, MeterSearchFiles::query(QStringLiteral("%NEW-%"), false)), 300);
            QVERIFY(!db.hasLocalSearch());
            if (!grownTo.isEmpty()) {
                QCOMPARE(::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", MS_REMOUNT,
                                 "size=" + grownTo + ",mode=0700"),
                         0);
                QTRY_COMPARE_WITH_TIMEOUT(builder.percent(), 100, 15000);
            }
        }
        if (!grownTo.isEmpty()) {
            DatabaseHandle db(path);
            QVERIFY(db.hasLocalSearch());
            const DatabaseTableQuery local = MeterSearchFiles::query(QStringLiteral("%NEW-%"), true);
            QCOMPARE(count(db, local), 300);
            QCOMPARE(page(db, local), page(db, MeterSearchFiles::query(QStringLiteral("%NEW-%"), false)));
        } else {
            // Nothing was made again meanwhile (the saves' own page of the
            // search file aside).
            QCOMPARE(log.count(QStringLiteral("stopped for room")), stops);
            QVERIFY(QFileInfo(searchFile).size() <= SearchFileCheck::kPageSize);
        }
        QCOMPARE(IntegrityCheck::of(path), QStringLiteral("ok"));
        QVERIFY(::umount(QFile::encodeName(disk).constData()) == 0);
    }

    // A disk that fills while the search file is whole: a write whose rows
    // fit, but not with the search tables' part of them, gives the search
    // file back (cut to nothing) and saves its rows whole without that
    // part; an import does so at its first batch, and its later ones leave
    // the part to the builder. So does a write whose pages pass its page
    // cache and find the disk full at a statement, before its commit (one
    // inside its caller's transaction too). A search file beside a hot
    // journal (a crash in its commit) goes with the journal, never kept.
    // The builder stops for room, and once the disk has room again it
    // makes the tables on its own, with no search to wake it.
    void fullDiskWriteGivesTheSearchFileBack_data()
    {
        QTest::addColumn<int>("batches");
        QTest::addColumn<bool>("hotJournal");
        QTest::addColumn<QString>("told");
        // The writer's page cache in KiB, 0 for the program's; the room left
        // on the disk in KiB.
        QTest::addColumn<int>("cacheKiB");
        QTest::addColumn<int>("roomKiB");
        // Each save inside a transaction of the caller's (a savepoint of it).
        QTest::addColumn<bool>("inTransaction");
        const QString given = QStringLiteral("Search file given back for a save that found the disk full");
        QTest::newRow("a save") << 1 << false << given << 0 << 1024 << false;
        QTest::newRow("an import in batches of 1000") << 12 << false << given << 0 << 1024 << false;
        QTest::newRow("a save whose pages spill") << 1 << false << given << 256 << 1024 << false;
        // Less room than the first batch's rows.
        QTest::newRow("an import whose first batch spills") << 12 << false << given << 64 << 32 << false;
        QTest::newRow("a save in a transaction whose pages spill") << 1 << false << given << 256 << 1024 << true;
        QTest::newRow("a save beside the search file's hot journal")
            << 1 << true << QStringLiteral("Search file removed, to be made again: its journal is hot") << 0 << 1024
            << false;
    }

    void fullDiskWriteGivesTheSearchFileBack()
    {
        QFETCH(int, batches);
        QFETCH(bool, hotJournal);
        QFETCH(QString, told);
        QFETCH(int, cacheKiB);
        QFETCH(int, roomKiB);
        QFETCH(bool, inTransaction);
        const QString disk = qEnvironmentVariable(kSmallDisk);
        if (disk.isEmpty())
            return runOnASmallDisk(QTest::currentTestFunction(), QTest::currentDataTag());
        if (::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=32m,mode=0700") != 0)
            QSKIP(qPrintable(QStringLiteral("No tmpfs can be mounted here: %1")
                                 .arg(QString::fromLocal8Bit(std::strerror(errno)))));
        const QString path = QDir(disk).filePath(QStringLiteral("kelm.db"));
        const QString searchFile = LocalSearch::searchFileOf(path);
        {
            DatabaseHandle db(path);
            QCOMPARE(db.initDatabase().errorCode, 0);
            QCOMPARE(db.saveMeters(numberedMeters(QStringLiteral("M"), 2000)).errorCode, 0);
        }
        LocalSearch::useSearchFile(path);
        {
            DatabaseHandle db(path);
            QCOMPARE(db.createLocalSearch().errorCode, 0);
            QVERIFY(db.hasLocalSearch());
        }
        if (hotJournal) {
            QFile journal(SearchFileCheck::journalOf(searchFile));
            const QByteArray hot = hotJournalOf(searchFile, QStringLiteral("M-00001"), QStringLiteral("X-00001"));
            QVERIFY(!hot.isEmpty());
            QVERIFY(journal.open(QIODevice::WriteOnly) && journal.write(hot) == hot.size());
        }
        // Room for a part of the new rows: the rest take the search file's.
        const QString filler = QDir(disk).filePath(QStringLiteral("filler"));
        QVERIFY(fillDiskUpTo(disk, filler, qint64(roomKiB) << 10));
        LogCapture log;
        const QVector<Meter> added = numberedMeters(QStringLiteral("NEW"), 12000);
        SqliteTunables::setPageCacheKiB(cacheKiB);
        {
            const auto cacheAsEver = qScopeGuard([] { SqliteTunables::setPageCacheKiB(0); });
            DatabaseHandle db(path);
            QCOMPARE(db.hasLocalSearch(), !hotJournal);
            const auto save = [&](const QVector<Meter>& part) {
                return inTransaction ? db.runInTransaction([&] { return db.saveMeters(part); }) : db.saveMeters(part);
            };
            for (int b = 0; b < batches; ++b) {
                const ErrorCodeString saved = save(added.mid(b * added.size() / batches, added.size() / batches));
                QCOMPARE(saved.toString(), ErrorCodeString().toString());
            }
            QCOMPARE(count(db, MeterSearchFiles::query(QStringLiteral("%NEW-%"), false)), qint64(added.size()));
            QVERIFY(!db.hasLocalSearch());
        }
        QVERIFY(QFileInfo(searchFile).size() <= SearchFileCheck::kPageSize);
        QCOMPARE(QFileInfo(SearchFileCheck::journalOf(searchFile)).size(), 0);
        QCOMPARE(log.count(told), 1);
        QVERIFY(QDir(disk).entryList({QStringLiteral("kelm-search.db.*")}, QDir::AllEntries | QDir::System).isEmpty());
        QCOMPARE(IntegrityCheck::of(path), QStringLiteral("ok"));

        SqliteTunables::setBuilderRoomLookMs(20);
        const auto lookAsEver = qScopeGuard([] { SqliteTunables::setBuilderRoomLookMs(0); });
        {
            BackgroundBuilder builder(path, LocalSearch::build());
            builder.start();
            QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("stopped for room")), 20000);
            // Room again, with no save or search to wake the builder.
            QVERIFY(QFile::remove(filler));
            QTRY_COMPARE_WITH_TIMEOUT(builder.percent(), 100, 30000);
        }
        {
            DatabaseHandle db(path);
            QVERIFY(db.hasLocalSearch());
            const DatabaseTableQuery local = MeterSearchFiles::query(QStringLiteral("%NEW-1%"), true);
            QCOMPARE(count(db, local), qint64(added.size() - 10000));
            QCOMPARE(page(db, local), page(db, MeterSearchFiles::query(QStringLiteral("%NEW-1%"), false)));
        }
        QVERIFY(::umount(QFile::encodeName(disk).constData()) == 0);
    }

    // The search is registered by the program's start (and the tests'
    // main); a search file asked for without it says so once, and the
    // connections then run the templates.
    void searchFileAskedForWithoutTheSearch()
    {
        const QString path = userFile();
        QVERIFY(!path.isEmpty());
        CompanionFile::setMaker(nullptr);
        const auto restore = qScopeGuard([] { LocalSearch::registerSearch(); });
        LogCapture log;
        LocalSearch::useSearchFile(path);
        LocalSearch::useSearchFile(path);
        QCOMPARE(log.count(QStringLiteral("no search is registered")), 1);
        {
            DatabaseHandle db(path);
            QVERIFY(!db.hasLocalSearch());
            QCOMPARE(page(db, MeterSearchFiles::query(QStringLiteral("%M-001%"), false)).size(), 10);
        }
        LocalSearch::registerSearch();
        DatabaseHandle db(path);
        QVERIFY(db.hasLocalSearch());
    }

    // A journal played into kelm.db at the start, and found sound there,
    // that leaves page 1 (and kelm.db's change counter) as it was: the
    // search file is not taken as paired with the file it left, here or in
    // the next process (kelm.db's pair is another's), until it is made
    // again. Meanwhile the searches give the template's rows.
    // The journal is a copy's, without page 1, that undoes 20 models.
    void playedJournalLeavesTheSearchFileUnpaired()
    {
        const QString path = userFile();
        QVERIFY(!path.isEmpty());
        const QString searchFile = LocalSearch::searchFileOf(path);
        const QString copy = path + QStringLiteral(".copy");
        // Models of one length, so that the change below rewrites its rows
        // in place.
        QVERIFY(outside(path, QStringLiteral("UPDATE \"Meter\" SET \"meterModel\" = 'OLD-' || substr(\"meterSerial\", 3)")));
        QVERIFY(QFile::copy(path, copy));
        const QString change = QStringLiteral("UPDATE \"Meter\" SET \"meterModel\" = 'NEW-' || substr(\"meterSerial\", 3) "
                                              "WHERE \"meterSerial\" < 'M-0020'");
        QVERIFY(outside(path, change));
        const DatabaseTableQuery changed = MeterSearchFiles::query(QStringLiteral("%NEW-%"), true);
        {
            DatabaseHandle db(path);
            QCOMPARE(db.createLocalSearch().errorCode, 0);
            QCOMPARE(count(db, changed), 20);
        }
        const QByteArray journal = journalWithoutPage1(copy, change);
        QVERIFY(!journal.isEmpty());
        {
            QFile hot(path + QStringLiteral("-journal"));
            QVERIFY(hot.open(QIODevice::WriteOnly));
            QCOMPARE(hot.write(journal), qint64(journal.size()));
        }
        QVector<DatabaseStart::Step> steps;
        {
            DatabaseHandle db(path);
            steps = DatabaseStart::run(db, QDir(QFileInfo(path).path()).filePath(QStringLiteral("Archives")));
        }
        QVector<DatabaseStart::Kind> kinds;
        for (const DatabaseStart::Step& s : steps)
            kinds << s.kind;
        QVERIFY(kinds.contains(DatabaseStart::Kind::JournalKept));
        QVERIFY(kinds.contains(DatabaseStart::Kind::Checked));
        QVERIFY(!kinds.contains(DatabaseStart::Kind::JournalPutBack));
        QCOMPARE(DatabaseStart::toTell(steps).first().why, ForeignJournals::Why::KeptBeforePlay);
        // The play undid the change in kelm.db.
        QCOMPARE(valueOf(path, QStringLiteral("SELECT COUNT(*) FROM \"Meter\" WHERE \"meterModel\" LIKE 'NEW-%'")),
                 QStringLiteral("0"));
        SearchRunner runner(path);
        QVector<bool> asked;
        const SearchRunner::Result result = search(runner, QStringLiteral("%NEW-%"), nullptr, &asked);
        QCOMPARE(result.error.errorCode, 0);
        QCOMPARE(result.rows.size(), 0);
        QCOMPARE(asked, (QVector<bool>{true, false}));
        DatabaseHandle db(path);
        QVERIFY(!db.hasLocalSearch());
        // What the next process finds: kelm.db's pair is not the search file's.
        const QString pairId = QStringLiteral("SELECT \"id\" FROM \"kelm_search_pair\"");
        QVERIFY(!valueOf(searchFile, pairId).isEmpty());
        QVERIFY(valueOf(path, pairId) != valueOf(searchFile, pairId));
        // Made again, it lists what kelm.db holds.
        BackgroundBuilder builder(path, LocalSearch::build());
        builder.start();
        QTRY_VERIFY_WITH_TIMEOUT(db.hasLocalSearch(), 30000);
        QCOMPARE(count(db, changed), 0);
        QCOMPARE(count(db, MeterSearchFiles::query(QStringLiteral("%OLD-%"), true)), 40);
    }

    // A view planted in the pair table's place (the table renamed, the
    // clean mark set) would count to a large number wherever it is read.
    // Nothing reads it: planted before the file is attached or while it
    // is, the file is set aside as it is, and the saves go on.
    void plantedPairViewNeverRuns_data()
    {
        QTest::addColumn<bool>("attached");
        QTest::newRow("planted before the file is attached") << false;
        QTest::newRow("planted while it is attached") << true;
    }

    void plantedPairViewNeverRuns()
    {
        QFETCH(bool, attached);
        const QString path = userFile();
        QVERIFY(!path.isEmpty());
        const QString searchFile = LocalSearch::searchFileOf(path);
        QMutex mutex;
        QStringList ran;
        SqliteTunables::setStatementHook([&](SqliteConnection&, const QString& sql) {
            if (sql.contains(QLatin1String("kelm_planted"))) {
                QMutexLocker lock(&mutex);
                ran << sql;
            }
        });
        const auto unhook = qScopeGuard([] { SqliteTunables::setStatementHook(nullptr); });
        LogCapture log;
        std::unique_ptr<DatabaseHandle> db;
        if (attached) {
            db = std::make_unique<DatabaseHandle>(path);
            QVERIFY(db->hasLocalSearch());
        }
        QVERIFY(outside(searchFile, QStringLiteral(
            "BEGIN; ALTER TABLE \"kelm_search_pair\" RENAME TO \"kelm_planted_pair\"; "
            "UPDATE \"kelm_planted_pair\" SET \"clean\" = 1; "
            "CREATE TABLE \"kelm_planted_n\" (\"n\"); INSERT INTO \"kelm_planted_n\" VALUES (2000000); "
            "CREATE VIEW \"kelm_search_pair\" AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c, "
            "\"kelm_planted_n\" WHERE x < \"n\") SELECT p.* FROM \"kelm_planted_pair\" p WHERE (SELECT MAX(x) FROM c) > 0; "
            "COMMIT")));
        // The plant, read without running the view: the pair's name is a
        // view, over the renamed table marked clean.
        QCOMPARE(valueOf(searchFile, QStringLiteral("SELECT \"type\" FROM sqlite_master WHERE \"name\" = 'kelm_search_pair'")),
                 QStringLiteral("view"));
        QCOMPARE(valueOf(searchFile, QStringLiteral("SELECT \"clean\" FROM \"kelm_planted_pair\"")), QStringLiteral("1"));
        if (!attached)
            db = std::make_unique<DatabaseHandle>(path);
        QCOMPARE(db->saveMeter(SyncFixtures::meter(QStringLiteral("M-FIRST"), 70)).errorCode, 0);
        QCOMPARE(db->saveMeter(SyncFixtures::meter(QStringLiteral("M-SECOND"), 71)).errorCode, 0);
        QVERIFY(!db->hasLocalSearch());
        QCOMPARE(db->createLocalSearch().errorCode, 0);
        QVERIFY(db->hasLocalSearch());
        const DatabaseTableQuery local = MeterSearchFiles::query(QStringLiteral("%M-%"), true);
        QCOMPARE(page(*db, local), page(*db, MeterSearchFiles::query(QStringLiteral("%M-%"), false)));
        QCOMPARE(count(*db, local), 42);
        db.reset();
        QVERIFY2(ran.isEmpty(), qPrintable(ran.join(QLatin1Char('\n'))));
        QCOMPARE(log.count(QStringLiteral("Search file set aside as kelm-search.db.foreign-")), 1);
        const QStringList aside = QDir(QFileInfo(path).absolutePath())
                                      .entryList({QStringLiteral("kelm-search.db.foreign-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QVERIFY(objectsOf(QDir(QFileInfo(path).absolutePath()).filePath(aside.first()))
                    .contains(QStringLiteral("view kelm_search_pair")));
    }
};

KELM_TEST_GUILESS_MAIN(TestSearchFileTrust)
#include "tst_searchfiletrust.moc"
