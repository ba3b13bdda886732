#include "database/search/SearchCompanion.h"

#include "database/sqlite/FileTraffic.h"
#include "database/sqlite/JournalAppends.h"
#include "database/search/SearchCatalogue.h"
#include "database/search/SearchFile.h"
#include "database/search/SearchFileCheck.h"
#include "database/search/SearchFunctions.h"
#include "database/search/SearchSchema.h"
#include "database/search/SearchSql.h"
#include "database/search/SearchUnmatched.h"

#include <QDebug>

#include <sqlite3.h>

void SearchCompanion::opened(sqlite3* db, const QByteArray& fileName, bool readOnly)
{
    fileName_ = fileName;
    path_ = SearchFile::searchFileOf(QString::fromUtf8(fileName));
    readOnly_ = readOnly;
    walTold_ = false;
    generation_ = -1;
    uses_ = false;
    tried_ = false;
    retry_ = false;
    attached_ = false;
    attachedId_ = FileLooks::Id();
    ownSchemaVersion_ = -1;
    wholeCounter_ = -1;
    pagesWholeAt_ = -1;
    counterAtBegin_ = -1;
    ownAtBegin_ = -1;
    handsOff_ = false;
    statsChecked_ = false;
    dropped_ = false;
    tidy_ = false;
    writing_ = false;
    wrote_ = false;
    synced_ = false;
    changed_.clear();
    // The user's kelm.db's search tables are made and read with these.
    SearchFunctions::registerFunctions(db);
    SearchUnmatched::registerOn(db);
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
    const int generation = SearchFile::searchFileGeneration();
    if (generation != generation_) {
        generation_ = generation;
        uses_ = SearchFile::usesSearchFile(fileName_);
        tried_ = false;
    }
    if (!uses_)
        return false;
    // The two files' commits need kelm.db's rollback journal.
    QString why;
    if (!readOnly_ && !SearchFile::leaveWal(db, &why) && !walTold_) {
        walTold_ = true;
        qWarning().noquote() << "kelm.db is in WAL mode, and cannot be set back to a rollback journal:" << why;
    }
    if (attached_) {
        // Read-only, the file stays: the search connection opens anew when
        // another takes its name.
        if (readOnly_)
            return false;
        const FileLooks::Id now = FileLooks::idOf(path_);
        if (now == attachedId_ && !SearchFileCheck::doubted(attachedId_))
            return false;
        if (SearchFile::detach(db).errorCode != 0)
            return false;
        attached_ = false;
    } else if (tried_) {
        const FileLooks::Id now = FileLooks::idOf(path_);
        // Again once another file took the name (a read-only connection
        // leaves one in doubt to a writable one).
        if (!retry_ && now == triedId_ && (readOnly_ || !SearchFileCheck::doubted(now)))
            return false;
    }
    // One that a failed attach left attached (its DETACH stopped too) goes
    // first.
    if (SearchFile::attached(db) && SearchFile::detach(db).errorCode != 0)
        return false;
    tried_ = true;
    triedId_ = FileLooks::idOf(path_);
    bool replaced = false;
    const ErrorCodeString result = SearchFile::attach(db, fileName_, readOnly_, &attachedId_, &replaced);
    // Not read for a while only (a lock, an interrupt, another connection
    // replacing it): tried again at the next transaction.
    retry_ = result.errorCode != 0 && SearchSql::passing(result.errorCode - 1000);
    if (result.errorCode != 0 && !readOnly_)
        qWarning().noquote() << "Search file not attached:" << result.toString();
    // Refused, a writable connection's builder replaces it; replaced, it
    // makes it.
    if ((result.errorCode != 0 && readOnly_ && !triedId_.isNull()) || replaced)
        FileTraffic::instance().wakeBuilders(fileName_);
    // Attached only once it passed the checks (`attachedId_` set).
    attached_ = !attachedId_.isNull() && SearchFile::attached(db);
    ownSchemaVersion_ = -1;
    wholeCounter_ = -1;
    pagesWholeAt_ = -1;
    statsChecked_ = false;
    // Its schema is checked at once: a file of an earlier layout is
    // emptied before anything reads or writes it, and made again.
    return attached_ && !readOnly_;
}

QString SearchCompanion::schemaName() const
{
    return SearchSql::schema();
}

namespace {

ErrorCodeString syncSearchFile(sqlite3* db, bool synced)
{
    return SearchSql::exec(db, QStringLiteral("PRAGMA %1.synchronous = %2")
                                   .arg(SearchSql::q(SearchSql::schema()), synced ? QStringLiteral("FULL")
                                                                                  : QStringLiteral("OFF")));
}

} // namespace

void SearchCompanion::begun(sqlite3* db, bool aside)
{
    if (aside) {
        counterAtBegin_ = -1;
        ownAtBegin_ = -1;
        synced_ = false;
        JournalAppends::gather(db, SearchSql::schema(), false);
        standAside();
        return;
    }
    counterAtBegin_ = attached_ ? SearchFile::fileCounter(db) : -1;
    ownAtBegin_ = -1;
    handsOff_ = false;
    if (attached_) {
        // Read under kelm.db's write lock, before anything is written: no
        // other of the program's commits to it is under way. Its journal
        // first, before SQLite opens it (and plays it when hot).
        bool hot = false;
        QString problem = SearchFileCheck::journalProblem(path_, &hot);
        if (problem.isEmpty())
            ownAtBegin_ = SearchFile::ownCounter(db, &problem);
        // (A read-only connection holds no write lock: a hot journal is
        // left to a writer.)
        if (!problem.isEmpty() && !(hot && readOnly_))
            SearchFileCheck::doubt(attachedId_, false, problem);
        handsOff_ = !problem.isEmpty() || FileLooks::idOf(path_) != attachedId_
                    || SearchFileCheck::doubted(attachedId_);
    }
    // The commit that clears the clean mark is synced: unsynced, pages of
    // it could reach the disk while the mark, still set, is trusted. The
    // mark is read once the schema is the program's.
    synced_ = attached_ && !handsOff_ && !readOnly_ && SearchFile::unsynced() && trusted(db)
              && SearchFile::closedClean(db) && syncSearchFile(db, true).errorCode == 0;
    // Unsynced, its journal's appends are gathered and written at once.
    const bool gather = attached_ && !handsOff_ && !readOnly_ && !synced_ && SearchFile::unsynced();
    JournalAppends::gather(db, SearchSql::schema(), gather);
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

namespace {

ErrorCodeString toBeReplaced()
{
    return ErrorCodeString(1000 + SQLITE_BUSY, QStringLiteral("The search file is to be replaced"));
}

} // namespace

ErrorCodeString SearchCompanion::guard(sqlite3* db, bool remakeLater)
{
    // Another connection is replacing it: a piece of its making waits.
    if (!attached_)
        return uses_ && retry_ ? toBeReplaced() : ErrorCodeString();
    if (handsOff_)
        return toBeReplaced();
    if (!trusted(db)) {
        // Not the program's own: nothing of it is dropped, it is set aside
        // at the next attach.
        bool unread = false;
        const QString foreign = SearchSchema::notOwn(db, &unread);
        if (unread)
            return ErrorCodeString(1000 + SQLITE_BUSY, QStringLiteral("Search file: ") + foreign);
        if (!foreign.isEmpty()) {
            SearchFileCheck::doubt(attachedId_, false, foreign);
            handsOff_ = true;
            return toBeReplaced();
        }
        qWarning().noquote() << "Search file emptied, to be made again:"
                             << (SearchSchema::earlierLayout(db) ? "it is of an earlier layout"
                                                                 : "it holds what the program does not make there");
        const ErrorCodeString result = SearchSchema::clear(db);
        if (result.errorCode == 0 && remakeLater)
            dropped_ = true;
        return result;
    }
    if (statsChecked_)
        return ErrorCodeString();
    statsChecked_ = true;
    if (!SearchFile::present(db, counterAtBegin_, ownAtBegin_) || SearchFile::statsKept(db))
        return ErrorCodeString();
    qWarning().noquote() << "Search file's statistics made again: they are not those the making wrote";
    const ErrorCodeString made = SearchSchema::remakeStats(db);
    return made.errorCode != 0 ? made : SearchFile::keepStats(db);
}

ErrorCodeString SearchCompanion::beforeCommit(sqlite3* db, bool runsAgain)
{
    // Left for its replacement, which is made from the start.
    if (handsOff_) {
        changed_.clear();
        return ErrorCodeString();
    }
    // A commit of the search file alone keeps its own counter.
    if (changed_.rows.isEmpty() && !SearchFile::written(db, SearchSql::mainSchema()))
        return attached_ ? SearchFile::keepBoot(db, counterAtBegin_, ownAtBegin_) : ErrorCodeString();
    bool remake = false;
    // The upkeep in a savepoint of its own: what it wrote can be undone
    // alone, leaving the transaction's own writes.
    ErrorCodeString result = SearchSql::exec(db, QStringLiteral("SAVEPOINT kelm_search_upkeep"));
    if (result.errorCode != 0)
        return result;
    result = guard(db, true);
    if (handsOff_) {
        changed_.clear();
        return SearchSql::exec(db, QStringLiteral("RELEASE kelm_search_upkeep"));
    }
    if (result.errorCode == 0 && !changed_.rows.isEmpty())
        result = SearchUpkeep::catchUp(db, changed_, counterAtBegin_, &remake, &tidy_);
    changed_.clear();
    if (result.errorCode == 0 && attached_)
        result = SearchFile::keepPair(db, counterAtBegin_, ownAtBegin_);
    writing_ = attached_ && SearchFile::written(db, SearchSql::schema());
    // Search tables that are not this file's: a builder makes them again.
    if (result.errorCode == 0 && remake)
        dropped_ = true;
    if (result.errorCode == 0 || sqlite3_get_autocommit(db))
        return sqlite3_get_autocommit(db) ? result : SearchSql::exec(db, QStringLiteral("RELEASE kelm_search_upkeep"));
    // No room for the part: dropping the tables would write more, and keep
    // the file's bytes. The save runs again without it, once the file gave
    // its room back.
    if (runsAgain && result.errorCode == 1000 + SQLITE_FULL) {
        SearchSql::exec(db, QStringLiteral("ROLLBACK TO kelm_search_upkeep"));
        SearchSql::exec(db, QStringLiteral("RELEASE kelm_search_upkeep"));
        return result;
    }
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

qint64 SearchCompanion::bytesHeld(sqlite3* db)
{
    return attached_ ? SearchFile::bytesHeld(db) : 0;
}

ErrorCodeString SearchCompanion::giveRoomBack(sqlite3* db, qint64* given)
{
    *given = 0;
    if (!attached_)
        return ErrorCodeString();
    // What was found of the file before holds no more.
    ownSchemaVersion_ = -1;
    wholeCounter_ = -1;
    pagesWholeAt_ = -1;
    statsChecked_ = false;
    const ErrorCodeString back = SearchFile::giveBack(db, given);
    FileTraffic::instance().wakeBuilders(fileName_);
    return back;
}

void SearchCompanion::standAside()
{
    changed_.clear();
    saved_.clear();
    handsOff_ = true;
}

ErrorCodeString SearchCompanion::beforeOwnCommit(sqlite3* db)
{
    changed_.clear();
    const ErrorCodeString result =
        attached_ && !handsOff_ ? SearchFile::keepPair(db, counterAtBegin_, ownAtBegin_) : ErrorCodeString();
    writing_ = attached_ && SearchFile::written(db, SearchSql::schema());
    return result;
}

void SearchCompanion::ended(bool committed)
{
    JournalAppends::gather(db_, SearchSql::schema(), false);
    changed_.clear();
    const bool dropped = dropped_;
    dropped_ = false;
    const bool tidy = tidy_;
    tidy_ = false;
    // A file to replace: its builder replaces it and makes it again.
    const bool replace = handsOff_;
    handsOff_ = false;
    wrote_ = wrote_ || (committed && writing_);
    writing_ = false;
    if (synced_ && db_)
        syncSearchFile(db_, false);
    synced_ = false;
    if ((committed && dropped) || replace)
        FileTraffic::instance().wakeBuilders(fileName_);
    else if (committed && tidy)
        FileTraffic::instance().nudgeBuilders(fileName_);
}

bool SearchCompanion::confirmed(sqlite3* db, const QStringList& reads)
{
    if (!attached_)
        return false;
    ioAtRead_ = FileLooks::ioErrors(db, SearchSql::schema().toUtf8().constData());
    const bool writing = sqlite3_txn_state(db, "main") == SQLITE_TXN_WRITE;
    if (writing && handsOff_)
        return false;
    // kelm.db's counter first: its lock, held from then on, keeps the
    // program's commits (which write both files) out until the end. The
    // search file's own is read under its lock, once its schema was.
    const qint64 counter = writing ? counterAtBegin_ : SearchFile::fileCounter(db);
    // A journal SQLite would open or play is not met: one that is not the
    // program's is doubted at once, one that looks hot while no commit of
    // the file is under way (its own write lock) left to a writer, which
    // looks again under kelm.db's write lock.
    if (!writing) {
        const QByteArray schema = SearchSql::schema().toUtf8();
        bool hot = false;
        QString journal = SearchFileCheck::journalProblem(path_, &hot);
        // Looked at again once: a commit may have ended between the looks.
        if (hot && !FileLooks::commitUnderWay(db, schema.constData()))
            journal = SearchFileCheck::journalProblem(path_, &hot);
        if (!journal.isEmpty() && (!hot || !FileLooks::commitUnderWay(db, schema.constData()))) {
            if (!hot)
                SearchFileCheck::doubt(attachedId_, false, journal);
            FileTraffic::instance().wakeBuilders(fileName_);
            return false;
        }
    }
    // A file in doubt (not the program's schema or header, not the file at
    // its name, written by another program) wakes its builder, which
    // replaces it or makes it again.
    if (!trusted(db)) {
        FileTraffic::instance().wakeBuilders(fileName_);
        return false;
    }
    QString problem;
    const qint64 own = writing ? ownAtBegin_ : SearchFile::ownCounter(db, &problem);
    if (!problem.isEmpty())
        SearchFileCheck::doubt(attachedId_, false, problem);
    if (!problem.isEmpty() || FileLooks::idOf(path_) != attachedId_ || SearchFileCheck::doubted(attachedId_)) {
        FileTraffic::instance().wakeBuilders(fileName_);
        return false;
    }
    // (In a write transaction its own writes may have changed it meanwhile.)
    if (!writing && counter >= 0 && counter == wholeCounter_ && own == wholeOwn_ && SearchFile::bootId() == wholeBoot_)
        return true;
    wholeCounter_ = -1;
    if (SearchFile::present(db, counter, own)) {
        if (!writing) {
            wholeCounter_ = counter;
            wholeOwn_ = own;
            wholeBoot_ = SearchFile::bootId();
        }
        return true;
    }
    // While it is made, each kind made serves the reads of it alone.
    if (!reads.isEmpty() && SearchFile::madeInPart(db, counter, own, SearchCatalogue::tagsRead(reads)))
        return true;
    // Whole, but not paired: made again. (Without kelm.db's counter no
    // making could pair it.)
    if (counter >= 0 && SearchSql::tableExists(db, SearchFile::stateTable())
        && !SearchSql::tableExists(db, SearchFile::makeTable()))
        FileTraffic::instance().wakeBuilders(fileName_);
    return false;
}

void SearchCompanion::notConfirmed()
{
    FileTraffic::instance().wakeBuilders(fileName_);
}

void SearchCompanion::failed(sqlite3* db, const ErrorCodeString& error, const QString& statement)
{
    // What says nothing of the file: a table gone meanwhile (the file is
    // being made again), a lock, memory.
    const int code = error.errorCode - 1000;
    if (error.errorString.startsWith(QLatin1String("no such table")) || code == SQLITE_BUSY || code == SQLITE_LOCKED
        || code == SQLITE_NOMEM || code == SQLITE_INTERRUPT || error.errorCode == kNotConfirmed) {
        FileTraffic::instance().wakeBuilders(fileName_);
        return;
    }
    // Only damage costs the file. A read of its tables reads kelm.db too:
    // an I/O error is the search file's own (or its journal's) when one of
    // its calls failed in this read; a malformed page, or an I/O error of
    // a file whose call failed before with the same errno, is its own
    // when its own check finds its pages not whole.
    const QByteArray schema = SearchSql::schema().toUtf8();
    const FileLooks::IoErrors io = FileLooks::ioErrors(db, schema.constData());
    QString damage;
    QString kept;
    if (code == SQLITE_IOERR && io.failedSince(ioAtRead_)) {
        damage = QStringLiteral("a read of it failed: ") + error.toString();
    } else if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB || code == SQLITE_FORMAT
               || (code == SQLITE_IOERR && io.any())) {
        bool unread = false;
        const QString pages = pagesProblem(db, &unread);
        if (!pages.isEmpty())
            damage = QStringLiteral("a read of it failed: ") + error.toString() + QStringLiteral("; ") + pages;
        else
            kept = unread ? QStringLiteral("; its own check did not end")
                          : QStringLiteral("; its own check finds its pages whole: the failure is not the search file's");
    }
    if (damage.isEmpty()) {
        // The statement's own error (a pattern LIKE refuses, say), or
        // kelm.db's: the template runs in its place, and fails or not on
        // its own.
        qWarning().noquote() << "Search file kept, the template runs instead: a read of it failed:" << error.toString()
                             << "in" << statement + kept;
        return;
    }
    if (attached_ && !SearchFileCheck::doubted(attachedId_)) {
        qWarning().noquote() << "Search file in doubt, to be made again:" << damage;
        SearchFileCheck::doubt(attachedId_, true, damage);
    }
    FileTraffic::instance().wakeBuilders(fileName_);
}

QString SearchCompanion::pagesProblem(sqlite3* db, bool* unread)
{
    *unread = false;
    const QByteArray schema = SearchSql::schema().toUtf8();
    // Under the read's lock the file stays as it is: found whole at its
    // counter, it is whole still.
    const auto counter = [&] {
        return sqlite3_txn_state(db, schema.constData()) >= SQLITE_TXN_READ ? SearchFile::ownCounter(db) : -1;
    };
    if (!attached_ || (pagesWholeAt_ >= 0 && counter() == pagesWholeAt_))
        return QString();
    const QString problem = SearchFileCheck::pagesProblem(db, schema.constData(), unread);
    if (problem.isEmpty())
        pagesWholeAt_ = counter();
    return *unread ? QString() : problem;
}

void SearchCompanion::closing(sqlite3* db)
{
    if (!wrote_ || !attached_ || readOnly_ || !SearchFile::unsynced())
        return;
    wrote_ = false;
    JournalAppends::gather(db, SearchSql::schema(), false);
    // The connection goes: no waiting for a lock, a busy file keeps its
    // mark unset. The synced commit brings what came before to disk first.
    sqlite3_busy_handler(db, nullptr, nullptr);
    if (syncSearchFile(db, true).errorCode != 0)
        return;
    if (SearchSql::exec(db, QStringLiteral("BEGIN IMMEDIATE")).errorCode == 0) {
        // Both files' locks held: the search file's own counter is read as
        // no other commit of the program's leaves it.
        const qint64 own = SearchFile::ownCounter(db);
        const bool marked = FileLooks::idOf(path_) == attachedId_ && trusted(db)
                            && SearchFile::paired(db, SearchFile::fileCounter(db)) && SearchFile::ownKept(db, own)
                            && SearchFile::markClean(db, own).errorCode == 0;
        if (!marked || SearchSql::exec(db, QStringLiteral("COMMIT")).errorCode != 0)
            SearchSql::exec(db, QStringLiteral("ROLLBACK"));
    }
    syncSearchFile(db, false);
}
