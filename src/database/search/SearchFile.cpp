#include "database/search/SearchFile.h"

#include "database/search/SearchSchema.h"
#include "database/search/SearchSql.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QStringList>
#include <QSysInfo>

#include <sqlite3.h>

#include <atomic>

using namespace SearchSql;

namespace {

struct SearchFiles
{
    QMutex mutex;
    QSet<QString> names;
    std::atomic<int> generation{0};
    QByteArray bootId = QSysInfo::bootUniqueId();
};

SearchFiles& searchFiles()
{
    static SearchFiles files;
    return files;
}

// The names a file is known by: as given, absolute, and with its links resolved.
QStringList namesOf(const QString& path)
{
    const QFileInfo info(path);
    QStringList names{path, info.absoluteFilePath()};
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        names << canonical;
    return names;
}

} // namespace

// The search file's mark: kelm.db's id, kelm.db's change counter as it
// stands after the last commit that kept the tables, the boot of the last
// commit that wrote the file, and whether a synced commit closed it since.
QString SearchFile::pairTableSql()
{
    return QStringLiteral("CREATE TABLE %1 (\"id\" TEXT NOT NULL, \"counter\" INTEGER NOT NULL, "
                          "\"boot\" TEXT NOT NULL, \"clean\" INTEGER NOT NULL)")
        .arg(inSearch(pairTable()));
}

QString SearchFile::bootId()
{
    SearchFiles& files = searchFiles();
    QMutexLocker lock(&files.mutex);
    return QString::fromLatin1(files.bootId);
}

bool SearchFile::unsynced()
{
    return !bootId().isEmpty();
}

namespace {

// Runs one statement with the boot id bound to :boot (and `counter` to
// :counter when given).
ErrorCodeString runWithBoot(sqlite3* db, const QString& sql, qint64 counter = -1)
{
    const Stmt stmt = prepare(db, sql);
    if (!stmt)
        return failure(db, sql);
    sqlite3_stmt* raw = stmt.get();
    const QByteArray boot = SearchFile::bootId().toUtf8();
    sqlite3_bind_text(raw, sqlite3_bind_parameter_index(raw, ":boot"), boot.constData(), boot.size(), SQLITE_TRANSIENT);
    if (counter >= 0)
        sqlite3_bind_int64(raw, sqlite3_bind_parameter_index(raw, ":counter"), counter);
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    }
    return rc == SQLITE_DONE ? ErrorCodeString() : failure(db, sql);
}

} // namespace

void SearchFile::setBootId(const QByteArray& id)
{
    SearchFiles& files = searchFiles();
    QMutexLocker lock(&files.mutex);
    files.bootId = id;
}

bool SearchFile::paired(sqlite3* db, qint64 counter)
{
    if (counter < 0)
        return false;
    const Stmt stmt = prepare(db, QStringLiteral("SELECT (SELECT \"id\" FROM main.\"%1\") = (SELECT \"id\" FROM %2) "
                                                 "AND (SELECT \"counter\" FROM %2) = ?1 "
                                                 "AND (SELECT \"boot\" = ?2 OR \"clean\" = 1 FROM %2)")
                                      .arg(pairTable(), inSearch(pairTable())));
    if (!stmt)
        return false;
    sqlite3_stmt* raw = stmt.get();
    sqlite3_bind_int64(raw, 1, counter);
    const QByteArray boot = bootId().toUtf8();
    sqlite3_bind_text(raw, 2, boot.constData(), boot.size(), SQLITE_TRANSIENT);
    return sqlite3_step(raw) == SQLITE_ROW && sqlite3_column_int(raw, 0) == 1;
}

bool SearchFile::closedClean(sqlite3* db)
{
    qint64 clean = 0;
    return run(db, QStringLiteral("SELECT \"clean\" FROM %1").arg(inSearch(pairTable())), {}, &clean).errorCode == 0
           && clean == 1;
}

ErrorCodeString SearchFile::markClean(sqlite3* db)
{
    return run(db, QStringLiteral("UPDATE %1 SET \"clean\" = 1 WHERE \"clean\" = 0").arg(inSearch(pairTable())));
}

ErrorCodeString SearchFile::newPair(sqlite3* db, qint64 counter)
{
    const QString pair = pairTable();
    const ErrorCodeString made = exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS main.%1 (\"id\" TEXT NOT NULL, \"counter\" INTEGER NOT NULL);"
                                   "DELETE FROM main.%1;"
                                   "INSERT INTO main.%1 (\"id\", \"counter\") VALUES (lower(hex(randomblob(16))), 0);"
                                   "DROP TABLE IF EXISTS %2; %3;"
                                   "INSERT INTO %2 (\"id\", \"counter\", \"boot\", \"clean\") "
                                   "SELECT \"id\", %4, '', 0 FROM main.%1")
                        .arg(q(pair), inSearch(pair), pairTableSql())
                        .arg(counter));
    return made.errorCode != 0 ? made
                               : runWithBoot(db, QStringLiteral("UPDATE %1 SET \"boot\" = :boot").arg(inSearch(pair)));
}

ErrorCodeString SearchFile::unpair(sqlite3* db)
{
    return exec(db, QStringLiteral("UPDATE main.%1 SET \"id\" = lower(hex(randomblob(16)))").arg(q(pairTable())));
}

namespace {

ErrorCodeString dropIn(sqlite3* db, const QString& schema, bool mark)
{
    for (const QString& t : SearchSchema::allTables(db, schema, mark)) {
        const ErrorCodeString r = exec(db, QStringLiteral("DROP TABLE IF EXISTS %1.%2").arg(q(schema), q(t)));
        if (r.errorCode != 0)
            return r;
    }
    return ErrorCodeString();
}

} // namespace

QString SearchFile::searchFileOf(const QString& dbPath)
{
    const QFileInfo info(dbPath);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("-search.db"));
}

void SearchFile::useSearchFile(const QString& dbPath)
{
    SearchFiles& files = searchFiles();
    QMutexLocker lock(&files.mutex);
    for (const QString& name : namesOf(dbPath))
        files.names.insert(name);
    ++files.generation;
}

bool SearchFile::usesSearchFile(const QByteArray& fileName)
{
    if (fileName.isEmpty())
        return false;
    SearchFiles& files = searchFiles();
    if (files.generation.load() == 0)
        return false;
    const QStringList names = namesOf(QString::fromUtf8(fileName));
    QMutexLocker lock(&files.mutex);
    for (const QString& name : names) {
        if (files.names.contains(name))
            return true;
    }
    return false;
}

int SearchFile::searchFileGeneration()
{
    return searchFiles().generation.load();
}

bool SearchFile::attached(sqlite3* db)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM pragma_database_list WHERE name = 'kelm_search'", -1, &raw, nullptr)
        != SQLITE_OK)
        return false;
    Stmt stmt(raw);
    return sqlite3_step(raw) == SQLITE_ROW;
}

ErrorCodeString SearchFile::attach(sqlite3* db, const QByteArray& fileName, bool readOnly)
{
    const QString path = searchFileOf(QString::fromUtf8(fileName));
    if (readOnly && !QFileInfo::exists(path))
        return ErrorCodeString(1000 + SQLITE_CANTOPEN, QStringLiteral("No search file: ") + path);
    sqlite3_stmt* raw = nullptr;
    const QString sql = QStringLiteral("ATTACH DATABASE ?1 AS %1").arg(q(SearchSql::schema()));
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), text.size(), &raw, nullptr) != SQLITE_OK)
        return failure(db, sql);
    Stmt stmt(raw);
    const QByteArray name = path.toUtf8();
    sqlite3_bind_text(raw, 1, name.constData(), name.size(), SQLITE_TRANSIENT);
    if (sqlite3_step(raw) != SQLITE_DONE)
        return failure(db, sql);
    // The page cache of the main file's size; the rollback journal, as the
    // main file's. Unsynced, so that a commit of both files needs no
    // super-journal: a power cut can then leave a file whose pair row made
    // it to disk without the rows before it, but the pair holds only in the
    // boot that wrote it, or after a synced commit marked it closed clean
    // (see paired()). Without a boot id the file is synced as kelm.db.
    return exec(db, QStringLiteral("PRAGMA %1.cache_size = -65536; PRAGMA %1.journal_mode = DELETE%2")
                        .arg(q(SearchSql::schema()),
                             unsynced() ? QStringLiteral("; PRAGMA %1.synchronous = OFF").arg(q(SearchSql::schema()))
                                        : QString()));
}

bool SearchFile::inMainFile(sqlite3* db)
{
    return !SearchSchema::allTables(db, SearchSql::mainSchema(), true).isEmpty();
}

ErrorCodeString SearchFile::dropFromMainFile(sqlite3* db)
{
    return dropIn(db, SearchSql::mainSchema(), true);
}

bool SearchFile::present(sqlite3* db, qint64 counter)
{
    return tableExists(db, stateTable()) && !tableExists(db, makeTable()) && !tableExists(db, stateTable(), SearchSql::mainSchema())
           && SearchFile::paired(db, counter);
}

qint64 SearchFile::fileCounter(sqlite3* db)
{
    // A read of kelm.db takes the lock that the caller's transaction keeps.
    if (sqlite3_txn_state(db, "main") == SQLITE_TXN_NONE
        && run(db, QStringLiteral("SELECT 1 FROM main.sqlite_master LIMIT 1")).errorCode != 0)
        return -1;
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return -1;
    // Through the connection's own descriptor: another one, closed, would
    // drop the process's locks on the file.
    unsigned char header[100];
    if (file->pMethods->xRead(file, header, sizeof header, 0) != SQLITE_OK)
        return -1;
    // A rollback-journal file only: in WAL mode commits leave the counter.
    if (header[18] != 1 || header[19] != 1)
        return -1;
    return (qint64(header[24]) << 24) | (qint64(header[25]) << 16) | (qint64(header[26]) << 8) | qint64(header[27]);
}

bool SearchFile::written(sqlite3* db, const QString& schema)
{
    // A file's journal is open once a page of it is written.
    sqlite3_file* journal = nullptr;
    return sqlite3_file_control(db, schema.toUtf8().constData(), SQLITE_FCNTL_JOURNAL_POINTER, &journal) == SQLITE_OK
           && journal && journal->pMethods;
}

ErrorCodeString SearchFile::keepPair(sqlite3* db, qint64 counter)
{
    // A commit that writes kelm.db raises the counter by one.
    if (!written(db, SearchSql::mainSchema()))
        return keepBoot(db, counter);
    if (!SearchFile::paired(db, counter))
        return ErrorCodeString();
    return runWithBoot(db,
                       QStringLiteral("UPDATE %1 SET \"counter\" = :counter, \"boot\" = :boot, \"clean\" = 0")
                           .arg(inSearch(pairTable())),
                       (counter + 1) & 0xFFFFFFFF);
}

ErrorCodeString SearchFile::keepBoot(sqlite3* db, qint64 counter)
{
    if (!written(db, SearchSql::schema()) || !SearchFile::paired(db, counter))
        return ErrorCodeString();
    return runWithBoot(
        db, QStringLiteral("UPDATE %1 SET \"boot\" = :boot, \"clean\" = 0 WHERE \"boot\" IS NOT :boot OR \"clean\" <> 0")
                .arg(inSearch(pairTable())));
}

ErrorCodeString SearchFile::drop(sqlite3* db)
{
    return dropIn(db, SearchSql::schema(), true);
}
