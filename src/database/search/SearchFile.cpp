#include "database/search/SearchFile.h"

#include "database/sqlite/FileTraffic.h"
#include "database/sqlite/RollbackJournal.h"

#include "database/search/SearchCatalogue.h"
#include "database/search/SearchCosts.h"
#include "database/search/SearchSchema.h"
#include "database/search/SearchSql.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QScopeGuard>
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

// The file's page cache on a connection, in KiB, as the cost table gives it.
int cacheKiB()
{
    const int kib = SearchCosts::inUse().fileCacheKiB;
    return kib > 0 ? kib : SearchCosts::kFileCacheKiB;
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

QString SearchFile::bootId()
{
    const QByteArray given = SearchCosts::inUse().bootId;
    if (!given.isEmpty())
        return QString::fromLatin1(given);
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
// :counter, `own` to :own when given).
ErrorCodeString runWithBoot(sqlite3* db, const QString& sql, qint64 counter = -1, qint64 own = -1)
{
    const Stmt stmt = prepare(db, sql);
    if (!stmt)
        return failure(db, sql);
    sqlite3_stmt* raw = stmt.get();
    const QByteArray boot = SearchFile::bootId().toUtf8();
    sqlite3_bind_text(raw, sqlite3_bind_parameter_index(raw, ":boot"), boot.constData(), boot.size(), SQLITE_TRANSIENT);
    if (counter >= 0)
        sqlite3_bind_int64(raw, sqlite3_bind_parameter_index(raw, ":counter"), counter);
    if (own >= 0)
        sqlite3_bind_int64(raw, sqlite3_bind_parameter_index(raw, ":own"), own);
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    }
    return rc == SQLITE_DONE ? ErrorCodeString() : failure(db, sql);
}

} // namespace

bool SearchFile::paired(sqlite3* db, qint64 counter)
{
    if (counter < 0)
        return false;
    // The texts of these statements are the same on every call: made once.
    static const QString sql = QStringLiteral("SELECT (SELECT \"id\" FROM main.\"%1\") = (SELECT \"id\" FROM %2) "
                                              "AND (SELECT \"counter\" FROM %2) = ?1 "
                                              "AND (SELECT \"boot\" = ?2 OR \"clean\" = 1 FROM %2)")
                                   .arg(pairTable(), inSearch(pairTable()));
    const Stmt stmt = prepare(db, sql);
    if (!stmt)
        return false;
    sqlite3_stmt* raw = stmt.get();
    sqlite3_bind_int64(raw, 1, counter);
    const QByteArray boot = bootId().toUtf8();
    sqlite3_bind_text(raw, 2, boot.constData(), boot.size(), SQLITE_TRANSIENT);
    return sqlite3_step(raw) == SQLITE_ROW && sqlite3_column_int(raw, 0) == 1;
}

bool SearchFile::ownKept(sqlite3* db, qint64 own)
{
    if (own < 0)
        return false;
    qint64 kept = 0;
    static const QString sql = QStringLiteral("SELECT \"own\" = ?1 FROM %1").arg(inSearch(pairTable()));
    return run(db, sql, {own}, &kept).errorCode == 0 && kept == 1;
}

bool SearchFile::closedClean(sqlite3* db)
{
    qint64 clean = 0;
    static const QString sql = QStringLiteral("SELECT \"clean\" FROM %1").arg(inSearch(pairTable()));
    return run(db, sql, {}, &clean).errorCode == 0 && clean == 1;
}

ErrorCodeString SearchFile::markClean(sqlite3* db, qint64 own)
{
    return run(db, QStringLiteral("UPDATE %1 SET \"clean\" = 1, \"own\" = ?1 WHERE \"clean\" = 0").arg(inSearch(pairTable())),
               {(own + 1) & 0xFFFFFFFF});
}

ErrorCodeString SearchFile::newPair(sqlite3* db, qint64 counter, qint64 own)
{
    const QString pair = pairTable();
    const ErrorCodeString made = exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS main.%1 (\"id\" TEXT NOT NULL, \"counter\" INTEGER NOT NULL);"
                                   "DELETE FROM main.%1;"
                                   "INSERT INTO main.%1 (\"id\", \"counter\") VALUES (lower(hex(randomblob(16))), 0);"
                                   "DROP TABLE IF EXISTS %2; %3;"
                                   "INSERT INTO %2 (\"id\", \"counter\", \"own\", \"stats\", \"boot\", \"clean\") "
                                   "SELECT \"id\", %4, %5, '', '', 0 FROM main.%1")
                        .arg(q(pair), inSearch(pair), SearchSchema::pairTableSql())
                        .arg(counter)
                        .arg(own));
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
    // Asked of the connection, not by a statement, which an interrupt (a
    // builder's piece stops the file's readers at any time) or a lock
    // could fail: a file attached is never taken for none.
    return sqlite3_db_filename(db, SearchSql::schema().toUtf8().constData()) != nullptr;
}

namespace {

// Tries of the ROLLBACK that ends a transaction whose COMMIT an interrupt
// stopped (a builder's piece interrupts at most once a millisecond).
constexpr int kEndAttempts = 100;

// Ends a transaction that wrote nothing. A COMMIT that an interrupt
// stopped, or that met another program's read lock (even an empty write
// transaction's COMMIT takes the exclusive lock), leaves it open: rolled
// back, tried again as often as an interrupt stops that too.
void endTransaction(sqlite3* db)
{
    exec(db, QStringLiteral("COMMIT"));
    for (int attempt = 0; attempt < kEndAttempts && !sqlite3_get_autocommit(db); ++attempt)
        exec(db, QStringLiteral("ROLLBACK"));
}

// The search file's name as a URI that SQLite opens as it stands, without
// making it: a file gone meanwhile is not made at what took its name.
QByteArray uriOf(const QString& path, bool readOnly)
{
    QByteArray uri("file:");
    const QByteArray name = path.toUtf8();
    if (name.startsWith('/'))
        uri += "//";
    for (const char c : name) {
        if (c == '%' || c == '?' || c == '#')
            uri += '%' + QByteArray::number(uchar(c), 16).rightJustified(2, '0');
        else
            uri += c;
    }
    return uri + (readOnly ? "?mode=ro" : "?mode=rw");
}

// Why the attached search file is not the program's: its header, read
// under its lock before its schema is, then the names of its schema.
// `passing` is set when it could not be read for a while only (a lock, an
// interrupt): that says nothing of the file.
QString examine(sqlite3* db, bool* passing)
{
    *passing = false;
    const QString schema = q(SearchSql::schema());
    const ErrorCodeString begun = exec(db, QStringLiteral("BEGIN"));
    if (begun.errorCode != 0) {
        *passing = true;
        return QStringLiteral("it cannot be read: ") + begun.errorString;
    }
    QString problem;
    // The header's lock, without the schema.
    const ErrorCodeString locked = run(db, QStringLiteral("PRAGMA %1.schema_version").arg(schema));
    if (locked.errorCode != 0) {
        *passing = SearchSql::passing(locked.errorCode - 1000);
        problem = QStringLiteral("it cannot be read: ") + locked.errorString;
    }
    if (problem.isEmpty())
        SearchFile::ownCounter(db, &problem);
    if (problem.isEmpty())
        problem = SearchSchema::notOwn(db, passing);
    // A COMMIT that an interrupt stopped leaves the transaction open, with
    // the files' read locks, and nothing attaches between transactions.
    endTransaction(db);
    return problem;
}

// Why SQLite refused to attach a file that is not one the program makes;
// empty for any other failure.
QString refusal(sqlite3* db)
{
    const int code = sqlite3_errcode(db);
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    if (code == SQLITE_ERROR && message.contains(QLatin1String("text encoding")))
        return QStringLiteral("its texts are UTF-16, not UTF-8");
    if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT)
        return QStringLiteral("it is not a database the program makes: ") + message;
    return QString();
}

// Attaches the file at `path` by its name. SQLite refuses a file of
// another text encoding, or no database at all, before anything of it is
// read: such a file is not the program's (`problem` gets why). Any other
// failure is the error, tried again later.
ErrorCodeString attachByName(sqlite3* db, const QString& path, bool readOnly, QString* problem)
{
    sqlite3_stmt* raw = nullptr;
    const QString sql = QStringLiteral("ATTACH DATABASE ?1 AS %1").arg(q(SearchSql::schema()));
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), text.size(), &raw, nullptr) != SQLITE_OK)
        return failure(db, sql);
    Stmt stmt(raw);
    const QByteArray uri = uriOf(path, readOnly);
    sqlite3_bind_text(raw, 1, uri.constData(), uri.size(), SQLITE_TRANSIENT);
    const bool attachedNow = sqlite3_step(raw) == SQLITE_DONE;
    SearchSql::forgetAnswers(db);
    if (!attachedNow)
        *problem = refusal(db);
    if (!attachedNow && problem->isEmpty())
        return failure(db, sql);
    return ErrorCodeString();
}

// The file attached is the one looked at (`id`), by that name: another may
// have taken the name meanwhile (a link SQLite's guard refuses).
bool attachedAsLooked(sqlite3* db, const QString& path, const FileLooks::Id& id)
{
    const char* opened = sqlite3_db_filename(db, SearchSql::schema().toUtf8().constData());
    return opened && QString::fromUtf8(opened) == path && FileLooks::idOf(path) == id;
}

// A writable connection's file takes kelm.db's mode and the program's page
// size; a new one frees its pages incrementally (SearchTidying). Only an
// empty one: on one with tables the pragma writes the file, a commit the
// pair does not know of.
void setUpWritable(sqlite3* db, const QString& path, const QString& mainPath)
{
    SearchFileCheck::keepMode(path, mainPath);
    exec(db, QStringLiteral("PRAGMA %1.page_size = %2").arg(q(SearchSql::schema())).arg(SearchFileCheck::kPageSize));
    unsigned char header[100];
    qint64 size = -1;
    if (FileLooks::readHeader(db, SearchSql::schema().toUtf8().constData(), header, &size) && size == 0)
        exec(db, QStringLiteral("PRAGMA %1.auto_vacuum = INCREMENTAL").arg(q(SearchSql::schema())));
}

// The page cache of the main file's size. A rollback journal cut to
// nothing at each commit, not removed: making and removing a file costs a
// save more than the rest of its journal, and SQLite takes an empty
// journal for none, so a read only looks at its size, as at a missing
// one's name (a journal kept whole would be opened by every read, and
// reads far outnumber saves). Unsynced, so that a commit of both files
// needs no super-journal: each file commits on its own, and a kill between
// kelm.db's commit and this file's leaves the two unpaired, so the file is
// made again. A power cut can also leave a file whose pair row made it to
// disk without the rows before it, but the pair holds only in the boot
// that wrote it, or after a synced commit marked it closed clean (see
// SearchFile::paired()). Without a boot id the file is synced as kelm.db.
ErrorCodeString setCacheAndJournal(sqlite3* db)
{
    return exec(db, QStringLiteral("PRAGMA %1.cache_size = -%3; PRAGMA %1.journal_mode = TRUNCATE%2")
                        .arg(q(SearchSql::schema()),
                             SearchFile::unsynced() ? QStringLiteral("; PRAGMA %1.synchronous = OFF").arg(q(SearchSql::schema()))
                                                    : QString())
                        .arg(cacheKiB()));
}

// A file that fails (`problem`; `own`, `looked` as for
// SearchFile::replace()): a read-only connection refuses it, and leaves it
// to a writable one, which replaces it (the error when it cannot).
ErrorCodeString refuseOrReplace(sqlite3* db, const QByteArray& fileName, const SearchFileCheck::Look& look,
                                const QString& problem, bool own, bool looked, bool readOnly, bool* awaits)
{
    if (readOnly && look.hotJournal) {
        // Perhaps another connection's commit: a writable connection
        // looks again under kelm.db's write lock.
        return ErrorCodeString(1000 + SQLITE_BUSY, QStringLiteral("Search file not attached: ") + problem);
    }
    if (readOnly) {
        // Left to a writable connection.
        SearchFileCheck::doubt(look.id, own, problem);
        return ErrorCodeString(1000 + SQLITE_CANTOPEN, QStringLiteral("Search file refused: ") + problem);
    }
    return SearchFile::replace(db, fileName, look.id, problem, own, looked, awaits);
}

} // namespace

ErrorCodeString SearchFile::attach(sqlite3* db, const QByteArray& fileName, bool readOnly, FileLooks::Id* id,
                                   bool* replaced)
{
    const QString mainPath = QString::fromUtf8(fileName);
    const QString path = searchFileOf(mainPath);
    *id = FileLooks::Id();
    // Once it waited for a piece, no other begins until it is attached.
    bool awaits = false;
    const auto awaited = qScopeGuard([&] {
        if (awaits)
            FileTraffic::instance().endWaiting(fileName);
    });
    // A few times: another connection may be replacing it meanwhile.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const SearchFileCheck::Look look = SearchFileCheck::look(path, mainPath);
        if (look.missing) {
            if (readOnly)
                return ErrorCodeString(1000 + SQLITE_CANTOPEN, QStringLiteral("No search file: ") + path);
            SearchFileCheck::create(path, mainPath);
            continue;
        }
        bool own = false;
        QString problem = look.problem;
        const bool looked = !problem.isEmpty();
        if (problem.isEmpty())
            SearchFileCheck::doubted(look.id, &own, &problem);
        if (problem.isEmpty()) {
            const ErrorCodeString attachedNow = attachByName(db, path, readOnly, &problem);
            if (attachedNow.errorCode != 0)
                return attachedNow;
        }
        if (problem.isEmpty()) {
            if (!attachedAsLooked(db, path, look.id)) {
                detach(db);
                continue;
            }
            bool passing = false;
            problem = examine(db, &passing);
            if (passing) {
                detach(db);
                return ErrorCodeString(1000 + SQLITE_BUSY, QStringLiteral("Search file not attached: ") + problem);
            }
            if (problem.isEmpty()) {
                if (!readOnly)
                    setUpWritable(db, path, mainPath);
                *id = look.id;
                return setCacheAndJournal(db);
            }
            detach(db);
        }
        const ErrorCodeString result = refuseOrReplace(db, fileName, look, problem, own, looked, readOnly, &awaits);
        if (result.errorCode != 0)
            return result;
        *replaced = true;
    }
    return ErrorCodeString(1000 + SQLITE_BUSY, QStringLiteral("Search file not attached: it keeps changing"));
}

bool SearchFile::leaveWal(sqlite3* db, QString* why)
{
    unsigned char header[100];
    qint64 size = 0;
    if (!FileLooks::readHeader(db, "main", header, &size) || size < 100 || header[18] != 2)
        return true;
    // "wal" still when another connection holds it.
    if (!RollbackJournal::setBack(db, why))
        return false;
    const ErrorCodeString unpaired =
        tableExists(db, pairTable(), SearchSql::mainSchema())
            ? exec(db, QStringLiteral("BEGIN IMMEDIATE; UPDATE main.%1 SET \"id\" = lower(hex(randomblob(16))); COMMIT")
                           .arg(q(pairTable())))
            : ErrorCodeString();
    if (unpaired.errorCode != 0 && !sqlite3_get_autocommit(db))
        exec(db, QStringLiteral("ROLLBACK"));
    qWarning().noquote() << "kelm.db was in WAL mode (another program set it): set back to a rollback journal,"
                         << "its search file to be made again"
                         << (unpaired.errorCode != 0 ? unpaired.toString() : QString());
    return true;
}

ErrorCodeString SearchFile::detach(sqlite3* db)
{
    SearchSql::forgetAnswers(db);
    return exec(db, QStringLiteral("DETACH DATABASE %1").arg(q(SearchSql::schema())));
}

ErrorCodeString SearchFile::replace(sqlite3* db, const QByteArray& fileName, const FileLooks::Id& id,
                                    const QString& problem, bool own, bool looked, bool* awaits)
{
    const QString mainPath = QString::fromUtf8(fileName);
    const QString path = searchFileOf(mainPath);
    // kelm.db's write lock: the program's writers of both files, which hold
    // it for their whole transaction, are done with this one.
    ErrorCodeString result = exec(db, QStringLiteral("BEGIN IMMEDIATE"));
    if (result.errorCode != 0)
        return result;
    // A piece of the making holds the search file's lock alone: a journal
    // it writes meanwhile looks hot.
    FileTraffic& traffic = FileTraffic::instance();
    const int pieces = traffic.piecesEnded(fileName);
    const bool pieceBefore = traffic.pieceRuns(fileName);
    const SearchFileCheck::Look look = SearchFileCheck::look(path, mainPath);
    if (look.hotJournal && (pieceBefore || traffic.pieceRuns(fileName) || traffic.piecesEnded(fileName) != pieces)) {
        // Looked at again once the piece is done. Known as a waiting
        // writer first: the builder begins no other piece meanwhile, and the
        // one that runs ends (the next one would begin at once).
        if (awaits && !*awaits) {
            traffic.beginWaiting(fileName);
            *awaits = true;
        }
        endTransaction(db);
        const int ended = traffic.piecesEnded(fileName);
        for (int waited = 0; waited < 10000 && traffic.pieceRuns(fileName) && traffic.piecesEnded(fileName) == ended;
             ++waited)
            sqlite3_sleep(1);
        return ErrorCodeString();
    }
    QString done;
    // Another connection may have replaced it already.
    const bool still = look.id == id && !look.missing && (!looked || !look.problem.isEmpty());
    // A hot journal of the program's cache is no one's data: the file and
    // its journal go, and give their room back.
    const bool cache = look.hotJournal && SearchFileCheck::cacheBesideHotJournal(path);
    if (still)
        done = SearchFileCheck::replace(path, mainPath, look, (own && look.problem.isEmpty()) || cache);
    endTransaction(db);
    if (!still)
        return ErrorCodeString();
    if (done.isEmpty())
        return ErrorCodeString(1000 + SQLITE_CANTOPEN,
                               QStringLiteral("Search file cannot be replaced (%1): %2").arg(problem, path));
    SearchFileCheck::forget(id);
    qWarning().noquote() << QStringLiteral("Search file %1, to be made again: %2").arg(done, problem);
    return ErrorCodeString();
}

namespace {

// SQLite's own handle of the attached search file (SQLITE_FCNTL_FILE_POINTER)
// or of its journal (SQLITE_FCNTL_JOURNAL_POINTER), and its size; null
// when it has none open.
sqlite3_file* handleOf(sqlite3* db, int control, sqlite3_int64* size)
{
    *size = 0;
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, SearchSql::schema().toUtf8().constData(), control, &file) != SQLITE_OK || !file
        || !file->pMethods)
        return nullptr;
    if (file->pMethods->xFileSize(file, size) != SQLITE_OK)
        *size = 0;
    return file;
}

} // namespace

qint64 SearchFile::bytesHeld(sqlite3* db)
{
    if (!attached(db))
        return 0;
    sqlite3_int64 pages = 0;
    sqlite3_int64 journal = 0;
    handleOf(db, SQLITE_FCNTL_FILE_POINTER, &pages);
    handleOf(db, SQLITE_FCNTL_JOURNAL_POINTER, &journal);
    return pages + journal;
}

ErrorCodeString SearchFile::giveBack(sqlite3* db, qint64* given)
{
    *given = 0;
    if (!attached(db))
        return ErrorCodeString();
    ErrorCodeString result = exec(db, QStringLiteral("BEGIN EXCLUSIVE"));
    if (result.errorCode != 0)
        return result;
    // Cut through SQLite's own handles of the files: a descriptor of this
    // process closed on them would drop SQLite's locks.
    const auto cut = [&](int control) {
        sqlite3_int64 size = 0;
        sqlite3_file* file = handleOf(db, control, &size);
        if (!file || size == 0)
            return SQLITE_OK;
        const int rc = file->pMethods->xTruncate(file, 0);
        if (rc == SQLITE_OK)
            *given += size;
        return rc;
    };
    int rc = cut(SQLITE_FCNTL_JOURNAL_POINTER);
    if (rc == SQLITE_OK)
        rc = cut(SQLITE_FCNTL_FILE_POINTER);
    const ErrorCodeString ended = exec(db, QStringLiteral("COMMIT"));
    if (rc != SQLITE_OK)
        return ErrorCodeString(1000 + (rc & 0xFF), QStringLiteral("The search file cannot be cut: ")
                                                       + QString::fromUtf8(sqlite3_errstr(rc)));
    return ended;
}

bool SearchFile::inMainFile(sqlite3* db)
{
    return !SearchSchema::allTables(db, SearchSql::mainSchema(), true).isEmpty();
}

ErrorCodeString SearchFile::dropFromMainFile(sqlite3* db)
{
    return dropIn(db, SearchSql::mainSchema(), true);
}

bool SearchFile::standing(sqlite3* db, const QString& name, const QString& schema)
{
    return sqlite3_get_autocommit(db) ? tableExists(db, name, schema) : tableKnown(db, name, schema);
}

bool SearchFile::standing(sqlite3* db, const QString& name)
{
    return standing(db, name, SearchSql::schema());
}

bool SearchFile::present(sqlite3* db, qint64 counter, qint64 own)
{
    return SearchFile::paired(db, counter) && SearchFile::ownKept(db, own) && standing(db, stateTable())
           && !standing(db, makeTable()) && !standing(db, stateTable(), SearchSql::mainSchema());
}

bool SearchFile::madeInPart(sqlite3* db, qint64 counter, qint64 own, const QStringList& tags)
{
    if (!SearchFile::paired(db, counter) || !SearchFile::ownKept(db, own) || !standing(db, stateTable())
        || !standing(db, makeTable()) || standing(db, stateTable(), SearchSql::mainSchema()))
        return false;
    if (tags.isEmpty()) {
        qint64 made = 0;
        return run(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE \"done\" = 2").arg(inSearch(makeTable())), {}, &made)
                       .errorCode
                   == 0
               && made > 0;
    }
    for (const QString& tag : tags) {
        qint64 done = -1;
        bool had = false;
        if (run(db, QStringLiteral("SELECT \"done\" FROM %1 WHERE \"tag\" = '%2'").arg(inSearch(makeTable()), tag), {},
                &done, &had)
                    .errorCode
                != 0
            || !had || done != 2)
            return false;
        // A kind ranked by an earlier version lacks this layout's indexes
        // until the making ends.
        for (const SearchCatalogue::Kind& k : SearchCatalogue::kinds()) {
            if (k.tag == tag && !SearchSchema::currentLayout(db, k))
                return false;
        }
    }
    return true;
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

qint64 SearchFile::ownCounter(sqlite3* db, QString* problem)
{
    unsigned char header[100];
    qint64 size = 0;
    if (!FileLooks::readHeader(db, SearchSql::schema().toUtf8().constData(), header, &size)) {
        if (problem)
            *problem = QStringLiteral("its header cannot be read");
        return -1;
    }
    const QString wrong = SearchFileCheck::headerProblem(header, size);
    if (problem)
        *problem = wrong;
    return wrong.isEmpty() ? FileLooks::changeCounter(header) : -1;
}

bool SearchFile::written(sqlite3* db, const QString& schema)
{
    const QByteArray name = schema.toUtf8();
    if (sqlite3_txn_state(db, name.constData()) != SQLITE_TXN_WRITE)
        return false;
    // A file's journal is open once a page of it is written, and its
    // header holds the page size from then on.
    sqlite3_file* journal = nullptr;
    if (sqlite3_file_control(db, name.constData(), SQLITE_FCNTL_JOURNAL_POINTER, &journal) != SQLITE_OK || !journal
        || !journal->pMethods)
        return false;
    unsigned char pageSize[4] = {0, 0, 0, 0};
    const int rc = journal->pMethods->xRead(journal, pageSize, sizeof pageSize, 24);
    return (rc == SQLITE_OK || rc == SQLITE_IOERR_SHORT_READ) && (pageSize[0] | pageSize[1] | pageSize[2] | pageSize[3]) != 0;
}

ErrorCodeString SearchFile::keepPair(sqlite3* db, qint64 counter, qint64 own)
{
    // A commit that writes a file raises its counter by one (this one
    // writes both: the pair is written).
    if (!written(db, SearchSql::mainSchema()))
        return keepBoot(db, counter, own);
    if (!SearchFile::paired(db, counter) || !SearchFile::ownKept(db, own))
        return ErrorCodeString();
    static const QString sql =
        QStringLiteral("UPDATE %1 SET \"counter\" = :counter, \"own\" = :own, \"boot\" = :boot, \"clean\" = 0")
            .arg(inSearch(pairTable()));
    return runWithBoot(db, sql, (counter + 1) & 0xFFFFFFFF, (own + 1) & 0xFFFFFFFF);
}

ErrorCodeString SearchFile::keepBoot(sqlite3* db, qint64 counter, qint64 own)
{
    if (!written(db, SearchSql::schema()) || !SearchFile::paired(db, counter) || !SearchFile::ownKept(db, own))
        return ErrorCodeString();
    static const QString sql =
        QStringLiteral("UPDATE %1 SET \"own\" = :own, \"boot\" = :boot, \"clean\" = 0").arg(inSearch(pairTable()));
    return runWithBoot(db, sql, -1, (own + 1) & 0xFFFFFFFF);
}

bool SearchFile::statsKept(sqlite3* db)
{
    QByteArray digest;
    if (!SearchSchema::statsDigest(db, &digest))
        return false;
    const Stmt stmt = prepare(db, QStringLiteral("SELECT \"stats\" = ?1 FROM %1").arg(inSearch(pairTable())));
    if (!stmt)
        return false;
    sqlite3_bind_text(stmt.get(), 1, digest.constData(), digest.size(), SQLITE_TRANSIENT);
    return sqlite3_step(stmt.get()) == SQLITE_ROW && sqlite3_column_int(stmt.get(), 0) == 1;
}

ErrorCodeString SearchFile::keepStats(sqlite3* db)
{
    QByteArray digest;
    if (!SearchSchema::statsDigest(db, &digest)) {
        const ErrorCodeString made = SearchSchema::remakeStats(db);
        if (made.errorCode != 0)
            return made;
        if (!SearchSchema::statsDigest(db, &digest))
            return ErrorCodeString(1000 + SQLITE_ERROR, QStringLiteral("Search tables: their statistics cannot be made"));
    }
    const QString sql = QStringLiteral("UPDATE %1 SET \"stats\" = ?1").arg(inSearch(pairTable()));
    const Stmt stmt = prepare(db, sql);
    if (!stmt)
        return failure(db, sql);
    sqlite3_bind_text(stmt.get(), 1, digest.constData(), digest.size(), SQLITE_TRANSIENT);
    return sqlite3_step(stmt.get()) == SQLITE_DONE ? ErrorCodeString() : failure(db, sql);
}

ErrorCodeString SearchFile::drop(sqlite3* db)
{
    return dropIn(db, SearchSql::schema(), true);
}
