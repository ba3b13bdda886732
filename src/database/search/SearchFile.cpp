#include "database/search/SearchFile.h"

#include "database/search/SearchSchema.h"
#include "database/search/SearchSql.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QStringList>

#include <sqlite3.h>

#include <atomic>

using namespace SearchSql;

namespace {

struct SearchFiles
{
    QMutex mutex;
    QSet<QString> names;
    std::atomic<int> generation{0};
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

// The search file's mark: kelm.db's id, and kelm.db's change counter as it
// stands after the last commit that kept the tables.
QString SearchFile::pairTableSql()
{
    return QStringLiteral("CREATE TABLE %1 (\"id\" TEXT NOT NULL, \"counter\" INTEGER NOT NULL)")
        .arg(inSearch(pairTable()));
}

bool SearchFile::paired(sqlite3* db, qint64 counter)
{
    if (counter < 0)
        return false;
    const Stmt stmt = prepare(db, QStringLiteral("SELECT (SELECT \"id\" FROM main.\"%1\") = (SELECT \"id\" FROM %2) "
                                                 "AND (SELECT \"counter\" FROM %2) = ?1")
                                      .arg(pairTable(), inSearch(pairTable())));
    if (!stmt)
        return false;
    sqlite3_stmt* raw = stmt.get();
    sqlite3_bind_int64(raw, 1, counter);
    return sqlite3_step(raw) == SQLITE_ROW && sqlite3_column_int(raw, 0) == 1;
}

ErrorCodeString SearchFile::newPair(sqlite3* db, qint64 counter)
{
    const QString pair = pairTable();
    return exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS main.%1 (\"id\" TEXT NOT NULL, \"counter\" INTEGER NOT NULL);"
                                   "DELETE FROM main.%1;"
                                   "INSERT INTO main.%1 (\"id\", \"counter\") VALUES (lower(hex(randomblob(16))), 0);"
                                   "DROP TABLE IF EXISTS %2; %3;"
                                   "INSERT INTO %2 (\"id\", \"counter\") SELECT \"id\", %4 FROM main.%1")
                        .arg(q(pair), inSearch(pair), pairTableSql())
                        .arg(counter));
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
    // main file's, so that one commit covers both files. Synced as kelm.db:
    // unsynced, a power cut could leave a file whose pair row made it to
    // disk without the rows before it, and nothing would notice.
    return exec(db, QStringLiteral("PRAGMA %1.cache_size = -65536; PRAGMA %1.journal_mode = DELETE")
                        .arg(q(SearchSql::schema())));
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

ErrorCodeString SearchFile::keepPair(sqlite3* db, qint64 counter)
{
    // kelm.db's journal is open once a page of it is written: its commit
    // then raises the counter by one.
    sqlite3_file* journal = nullptr;
    if (counter < 0 || sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &journal) != SQLITE_OK
        || !journal || !journal->pMethods || !SearchFile::paired(db, counter))
        return ErrorCodeString();
    return run(db, QStringLiteral("UPDATE %1 SET \"counter\" = ?1").arg(inSearch(pairTable())),
               {(counter + 1) & 0xFFFFFFFF});
}

ErrorCodeString SearchFile::drop(sqlite3* db)
{
    return dropIn(db, SearchSql::schema(), true);
}
