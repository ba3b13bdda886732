#pragma once

#include "core/ErrorCodeString.h"

#include <QHash>
#include <QString>

#include <list>

struct sqlite3;
struct sqlite3_stmt;

// A connection's prepared statements by their text, each text of exactly
// one statement kept up to a count and a total length, the least recently
// used leaving first. Statements prepared ahead of their run enter colder
// than every statement run and leave before them; a run makes one the
// warmest.
class SqliteStatementCache
{
public:
    // Texts of one statement are cached when they are this short; long
    // scripts run once and are not kept. A search's statements (a listing's
    // template is 4 KiB at most) are kept.
    static constexpr int kCacheableLength = 64 * 1024;

    SqliteStatementCache() = default;
    ~SqliteStatementCache();
    SqliteStatementCache(const SqliteStatementCache&) = delete;
    SqliteStatementCache& operator=(const SqliteStatementCache&) = delete;

    // The statement of `sql` on `db`, prepared into the cache when it is not
    // there; null when it does not compile (`error` set) or when the text is
    // not exactly one statement. `ahead`: prepared for a later run.
    sqlite3_stmt* statement(sqlite3* db, const QString& sql, ErrorCodeString& error, bool ahead = false);
    // Finalizes every statement.
    void clear();

private:
    struct Cached
    {
        QString sql;
        sqlite3_stmt* stmt = nullptr;
        bool ahead = false;
    };
    using CachedList = std::list<Cached>;

    // Finalizes the least recently used statement.
    void evictOne();

    // The statements run, the least recently used first; those prepared
    // ahead and not run since, the oldest first: they leave the cache
    // before any statement run.
    CachedList used_;
    CachedList ahead_;
    // By the statement's text, so that a cached statement runs without
    // converting its text again.
    QHash<QString, CachedList::iterator> byText_;
    // The same statements by the address of their key's string data, which
    // the cache keeps alive: a caller holding a copy of that text finds its
    // statement without hashing the text.
    QHash<const void*, CachedList::iterator> byTextData_;
    // Characters of the texts kept.
    qint64 cachedLength_ = 0;
};
