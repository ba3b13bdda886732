#include "database/sqlite/SqliteStatementCache.h"

#include "database/sqlite/SqliteErrors.h"

#include <QByteArray>

#include <sqlite3.h>

namespace {

constexpr int kStatementLimit = 200;
// The texts kept are bounded as a whole.
constexpr qint64 kCachedTextLength = 4 * 1024 * 1024;

// The shared data of a text: two texts with the same data are one text.
const void* textData(const QString& text)
{
    return const_cast<QString&>(text).data_ptr();
}

} // namespace

SqliteStatementCache::~SqliteStatementCache()
{
    clear();
}

void SqliteStatementCache::clear()
{
    for (CachedList* list : {&used_, &ahead_}) {
        for (const Cached& c : *list)
            sqlite3_finalize(c.stmt);
        list->clear();
    }
    byText_.clear();
    byTextData_.clear();
    cachedLength_ = 0;
}

void SqliteStatementCache::evictOne()
{
    CachedList& list = ahead_.empty() ? used_ : ahead_;
    if (list.empty())
        return;
    const auto oldest = list.begin();
    byTextData_.remove(textData(oldest->sql));
    byText_.remove(oldest->sql);
    cachedLength_ -= oldest->sql.size();
    sqlite3_finalize(oldest->stmt);
    list.erase(oldest);
}

sqlite3_stmt* SqliteStatementCache::statement(sqlite3* db, const QString& sql, ErrorCodeString& error, bool ahead)
{
    CachedList::iterator entry;
    bool found = false;
    const auto same = byTextData_.constFind(textData(sql));
    if (same != byTextData_.constEnd()) {
        entry = same.value();
        found = true;
    } else {
        const auto it = byText_.constFind(sql);
        if (it != byText_.constEnd()) {
            entry = it.value();
            found = true;
        }
    }
    if (found) {
        // A run makes it the warmest; preparing it again changes nothing.
        if (!ahead) {
            used_.splice(used_.end(), entry->ahead ? ahead_ : used_, entry);
            entry->ahead = false;
        }
        return entry->stmt;
    }
    // One at a time, the least recently used first, as SQLite's own Tcl
    // binding keeps its statements: the listing's own count and page stay
    // while texts typed once go.
    while (!byText_.isEmpty() && (byText_.size() >= kStatementLimit || cachedLength_ + sql.size() > kCachedTextLength))
        evictOne();
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v3(db, text.constData(), text.size(), SQLITE_PREPARE_PERSISTENT, &stmt, &tail)
        != SQLITE_OK) {
        error = SqliteErrors::last(db);
        sqlite3_finalize(stmt);
        return nullptr;
    }
    // Only a text of exactly one statement is kept; others run statement by
    // statement.
    const QByteArray rest = QByteArray(tail, static_cast<int>(text.constData() + text.size() - tail)).trimmed();
    if (!stmt || !rest.isEmpty()) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    CachedList& list = ahead ? ahead_ : used_;
    entry = list.insert(list.end(), Cached{sql, stmt, ahead});
    byText_.insert(entry->sql, entry);
    byTextData_.insert(textData(entry->sql), entry);
    cachedLength_ += sql.size();
    return stmt;
}
