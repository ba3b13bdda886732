#include "database/search/SearchCompanion.h"

#include "database/BackgroundBuilder.h"
#include "database/search/SearchCatalogue.h"
#include "database/search/SearchFile.h"
#include "database/search/SearchFunctions.h"
#include "database/search/SearchSchema.h"
#include "database/search/SearchSql.h"

#include <QDebug>

#include <sqlite3.h>

void SearchCompanion::opened(sqlite3* db, const QByteArray& fileName, bool readOnly)
{
    fileName_ = fileName;
    readOnly_ = readOnly;
    generation_ = -1;
    attached_ = false;
    ownSchemaVersion_ = -1;
    counterAtBegin_ = -1;
    dropped_ = false;
    writing_ = false;
    wrote_ = false;
    synced_ = false;
    changed_.clear();
    // The user's kelm.db's search tables are made and read with these.
    SearchFunctions::registerFunctions(db);
    SearchSql::keepStatements(db);
    db_ = db;
}

SearchCompanion::~SearchCompanion()
{
    if (db_)
        SearchSql::dropStatements(db_);
}

bool SearchCompanion::attach(sqlite3* db)
{
    // Again only once another file became the user's.
    const int generation = SearchFile::searchFileGeneration();
    if (generation == generation_)
        return false;
    generation_ = generation;
    if (!SearchFile::usesSearchFile(fileName_) || SearchFile::attached(db))
        return false;
    const ErrorCodeString result = SearchFile::attach(db, fileName_, readOnly_);
    if (result.errorCode != 0 && !readOnly_)
        qWarning().noquote() << "Search file not attached:" << result.toString();
    attached_ = SearchFile::attached(db);
    ownSchemaVersion_ = -1;
    // Its schema is checked at once: a file holding what the program does
    // not make there is emptied before anything reads or writes it, and
    // made again.
    return attached_ && !readOnly_;
}

namespace {

ErrorCodeString syncSearchFile(sqlite3* db, bool synced)
{
    return SearchSql::exec(db, QStringLiteral("PRAGMA %1.synchronous = %2")
                                   .arg(SearchSql::q(SearchSql::schema()), synced ? QStringLiteral("FULL")
                                                                                  : QStringLiteral("OFF")));
}

} // namespace

void SearchCompanion::begun(sqlite3* db)
{
    counterAtBegin_ = attached_ ? SearchFile::fileCounter(db) : -1;
    // The commit that clears the clean mark is synced: unsynced, pages of
    // it could reach the disk while the mark, still set, is trusted.
    synced_ = attached_ && !readOnly_ && SearchFile::unsynced() && SearchFile::closedClean(db)
              && syncSearchFile(db, true).errorCode == 0;
}

void SearchCompanion::rowChanged(int op, const char* table, qint64 rowid)
{
    if (!SearchCatalogue::watched(table))
        return;
    const QString name = QString::fromUtf8(table);
    changed_.rows[name].insert(rowid);
    if (op == SQLITE_INSERT)
        ++changed_.added[name];
    else if (op == SQLITE_DELETE)
        --changed_.added[name];
    if (op != SQLITE_INSERT)
        changed_.removed.insert(name);
}

bool SearchCompanion::trusted(sqlite3* db)
{
    const int version = SearchSchema::schemaVersion(db);
    if (version < 0)
        return false;
    if (version == ownSchemaVersion_)
        return true;
    if (!SearchSchema::ownSchema(db))
        return false;
    ownSchemaVersion_ = version;
    return true;
}

ErrorCodeString SearchCompanion::guard(sqlite3* db, bool remakeLater)
{
    if (!attached_ || trusted(db))
        return ErrorCodeString();
    // A file of the layout before this one needs no more than its second
    // sort indexes gone.
    const ErrorCodeString dropped = SearchSchema::dropEarlierSortIndexes(db);
    if (dropped.errorCode != 0)
        return dropped;
    if (trusted(db))
        return ErrorCodeString();
    qWarning().noquote() << "Search file emptied, to be made again:"
                         << (SearchSchema::earlierLayout(db) ? "it is of an earlier layout"
                                                             : "it holds what the program does not make there");
    const ErrorCodeString result = SearchSchema::clear(db);
    if (result.errorCode == 0 && remakeLater)
        dropped_ = true;
    return result;
}

ErrorCodeString SearchCompanion::beforeCommit(sqlite3* db)
{
    if (changed_.rows.isEmpty() && !SearchFile::written(db, SearchSql::mainSchema()))
        return ErrorCodeString();
    bool remake = false;
    // The upkeep in a savepoint of its own: what it wrote can be undone
    // alone, leaving the transaction's own writes.
    ErrorCodeString result = SearchSql::exec(db, QStringLiteral("SAVEPOINT kelm_search_upkeep"));
    if (result.errorCode != 0)
        return result;
    result = guard(db, true);
    if (result.errorCode == 0 && !changed_.rows.isEmpty())
        result = SearchUpkeep::catchUp(db, changed_, counterAtBegin_, &remake);
    changed_.clear();
    if (result.errorCode == 0 && attached_)
        result = SearchFile::keepPair(db, counterAtBegin_);
    writing_ = attached_ && SearchFile::written(db, SearchSql::schema());
    // Search tables that are not this file's: a builder makes them again.
    if (result.errorCode == 0 && remake)
        dropped_ = true;
    if (result.errorCode == 0 || sqlite3_get_autocommit(db))
        return sqlite3_get_autocommit(db) ? result : SearchSql::exec(db, QStringLiteral("RELEASE kelm_search_upkeep"));
    // The save matters more than the search tables: they go, the searches
    // read the tables themselves, and a builder of the file makes them
    // again once this commits (or the next start does). Tables that cannot
    // even be dropped (a damaged file) are left as they were: the pair
    // then misses this commit's counter, so nothing reads them.
    SearchSql::exec(db, QStringLiteral("ROLLBACK TO kelm_search_upkeep"));
    const ErrorCodeString dropped = SearchFile::drop(db);
    if (dropped.errorCode != 0)
        SearchSql::exec(db, QStringLiteral("ROLLBACK TO kelm_search_upkeep"));
    qWarning().noquote() << (dropped.errorCode == 0 ? "Search tables dropped, to be made again:"
                                                    : "Search tables left unpaired, to be made again:")
                         << result.toString();
    dropped_ = true;
    return SearchSql::exec(db, QStringLiteral("RELEASE kelm_search_upkeep"));
}

ErrorCodeString SearchCompanion::beforeOwnCommit(sqlite3* db)
{
    changed_.clear();
    const ErrorCodeString result = attached_ ? SearchFile::keepPair(db, counterAtBegin_) : ErrorCodeString();
    writing_ = attached_ && SearchFile::written(db, SearchSql::schema());
    return result;
}

void SearchCompanion::ended(bool committed)
{
    changed_.clear();
    const bool dropped = dropped_;
    dropped_ = false;
    wrote_ = wrote_ || (committed && writing_);
    writing_ = false;
    if (synced_ && db_)
        syncSearchFile(db_, false);
    synced_ = false;
    if (committed && dropped)
        BackgroundBuilder::wakeFile(fileName_);
}

bool SearchCompanion::confirmed(sqlite3* db)
{
    if (!attached_)
        return false;
    // kelm.db's counter first: its lock, held from then on, keeps the
    // program's commits (which write both files) out until the end.
    const qint64 counter =
        sqlite3_txn_state(db, "main") == SQLITE_TXN_WRITE ? counterAtBegin_ : SearchFile::fileCounter(db);
    return trusted(db) && SearchFile::present(db, counter);
}

void SearchCompanion::notConfirmed()
{
    BackgroundBuilder::wakeFile(fileName_);
}

void SearchCompanion::closing(sqlite3* db)
{
    if (!wrote_ || !attached_ || readOnly_ || !SearchFile::unsynced())
        return;
    wrote_ = false;
    // The connection goes: no waiting for a lock, a busy file keeps its
    // mark unset. The synced commit brings what came before to disk first.
    sqlite3_busy_handler(db, nullptr, nullptr);
    if (syncSearchFile(db, true).errorCode != 0)
        return;
    if (SearchSql::exec(db, QStringLiteral("BEGIN IMMEDIATE")).errorCode == 0) {
        const bool marked = SearchFile::paired(db, SearchFile::fileCounter(db))
                            && SearchFile::markClean(db).errorCode == 0;
        if (!marked || SearchSql::exec(db, QStringLiteral("COMMIT")).errorCode != 0)
            SearchSql::exec(db, QStringLiteral("ROLLBACK"));
    }
    syncSearchFile(db, false);
}

namespace {

// Each connection that may have a companion (not a defensive one, nor one
// to a copy) gets the search's, from the library's load on.
[[maybe_unused]] const bool searchCompanionRegistered = [] {
    CompanionFile::setMaker([] { return std::make_unique<SearchCompanion>(); });
    return true;
}();

} // namespace
