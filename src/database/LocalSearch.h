#pragma once

#include "core/ErrorCodeString.h"
#include "database/StepBuild.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

struct sqlite3;

// The search tables of the user's kelm.db: for each listing kind, the rows
// its template shows (latest revisions only, columns computed as the
// template computes them), a dictionary of the distinct texts of its
// searchable columns with the number of rows holding each, the links from
// each text to its rows, and the dictionary's texts again in packs that a
// typed text is searched for in as plain bytes; and a trigram index of the
// rows' texts (FTS5, keeping no texts of its own) that finds typed texts of
// 3 characters or more. A row has a number of its own ("seq"): a template
// can list one key twice. They live in a file of
// their own beside kelm.db (searchFileOf()), attached as schema() on the
// connections to the user's kelm.db only, so that nothing of them leaves
// with a copy of kelm.db. Both files carry one id, and the search file
// kelm.db's own change counter (its header's, raised by every commit that
// writes it, whoever writes) as the last commit that kept the tables left
// it; a search file whose mark differs (a kelm.db restored, replaced or
// written by another program) is made again, never read, and so is one that
// holds anything the program does not make there (ownSchema()). The tables
// are kept current by catchUp() inside every write
// transaction, also while they are being made (kind by kind, a few items
// at a time, in short transactions of their own: build()).
class LocalSearch
{
public:
    // One listing kind.
    struct Kind
    {
        QString tag;           // table names: kelm_<tag>_row, _val, _link, _item, _cnt, _pack, _fts
        QString templateName;  // the listing template in dbTableScriptPath()
        QString keyColumn;     // tie key, the row's integer primary key
        QString dateColumn;    // the column the date range is on
        // The listing's first order: the rows' ranks (the trigram index's
        // rowids) follow it descending, the key ascending.
        QString rankColumn;
        QStringList columns;   // shown columns besides the key, in template order
        QStringList searchable;// searched columns; the first alone when ${CRITERIA_ALL} is 0
        QString itemColumn;    // identity column of the source table
        QString sourceTable;   // table of the revisions listed
        int dependencies = 1;  // other items a row is computed from (1 or 2)
        QString itemFill;      // fills _item; ${ITEMS}: a condition on the source table
        QString rowFill;       // fills _row; ${ITEMS}: a condition on i."item"
        // Per watched table: the items to redo when the rows whose rowids
        // are in temp.kelm_ls_rowids were inserted, deleted or updated.
        struct Watch
        {
            QString table;
            QString changed;
            // Run besides only when rows were deleted or updated.
            QString removed;
        };
        QVector<Watch> watches;
        // The template has the results page's markers ${CRITERIA_ALL} and
        // ${INCLUDE_DELETED_ITEMS}; without them every column is searched
        // and no deleted item is listed.
        bool markers = true;
        // The template's LIKE has ESCAPE '\'.
        bool escape = false;
        // Rows without a date are in every range (dated at its start).
        bool undatedInRange = false;
        // The name an owner's ${EXT_CONDITION} gives the listed rows.
        QString alias;
        // The template limits the rows to the date range; without, every
        // range lists them all.
        bool dateRange = true;

        QString table(const char* part) const; // "item", "row", "val", "link", "cnt", "pack", "fts"
        // Index that walks the rows in the order of `column` with the key
        // ascending; "" when there is none.
        QString sortIndex(const QString& column, bool descending) const;
        // Index of the rows by their key.
        QString keyIndex() const { return table("row") + QStringLiteral("_key"); }
        // Index of the rows by their rank.
        QString rankIndex() const { return table("row") + QStringLiteral("_rank"); }
    };

    static const QVector<Kind>& kinds();

    // The schema the search file is attached as.
    static QString schema() { return QStringLiteral("kelm_search"); }
    // The search file of a database file: "kelm-search.db" beside "kelm.db".
    static QString searchFileOf(const QString& dbPath);
    // Marks `dbPath` as the user's database: connections to it attach its
    // search file from their next transaction on.
    static void useSearchFile(const QString& dbPath);
    // The file (as SQLite names a connection's main file) is the user's.
    static bool usesSearchFile(const QByteArray& fileName);
    // Moves with every useSearchFile().
    static int searchFileGeneration();
    // Attaches the search file of `fileName`, outside a transaction; a
    // read-only connection only finds one that is there.
    static ErrorCodeString attach(sqlite3* db, const QByteArray& fileName, bool readOnly);
    static bool attached(sqlite3* db);
    // The search tables and the mark of a file of an earlier layout, kept
    // in the file itself; a copy drops them.
    static bool inMainFile(sqlite3* db);
    static ErrorCodeString dropFromMainFile(sqlite3* db);
    // The kind whose template text this is; nullptr for any other text.
    static const Kind* kindForTemplate(const QString& text);

    static QString stateTable() { return QStringLiteral("kelm_search_state"); }
    // What is made and what is left while the tables are being made; the
    // tables are whole once it is gone.
    static QString makeTable() { return QStringLiteral("kelm_search_make"); }
    // The tables are whole and paired with kelm.db at `counter`
    // (fileCounter()): searches may read them.
    static bool present(sqlite3* db, qint64 counter);
    // kelm.db's change counter as its file holds it, read under the lock
    // of the caller's transaction (a read of kelm.db takes one when it has
    // none yet); -1 when the file has none to read or is not in rollback-
    // journal mode. In a write transaction, read before anything is written.
    static qint64 fileCounter(sqlite3* db);
    // Before a commit: when it writes kelm.db, a search file paired at the
    // transaction's start (`counter`) takes the counter the commit leaves.
    static ErrorCodeString keepPair(sqlite3* db, qint64 counter);
    // The search file's schema cookie, -1 when it is not attached.
    static int schemaVersion(sqlite3* db);
    // The search file holds nothing but what the program makes there: no
    // trigger, no view, no table or index of another name or definition.
    static bool ownSchema(sqlite3* db);
    // Drops everything in the search file, triggers and views first; in a
    // write transaction.
    static ErrorCodeString clear(sqlite3* db);
    // A search of the tables found them not confirmed (not whole, not this
    // kelm.db's, or gone meanwhile): nothing of it ran.
    static constexpr int kNotConfirmed = 1120;
    // The making, one short piece at a time (see StepBuild): tables of an
    // older layout or that missed writes are made again; nothing is done
    // when they are whole and current.
    static StepBuild build();
    // Drops every table of the search file.
    static ErrorCodeString drop(sqlite3* db);

    // Tables whose in-place changes matter to the search tables.
    static bool watched(const char* table);
    // Rows inserted, deleted or updated since the last catch-up, by table,
    // and the number of rows each table gained (negative when it lost).
    struct ChangedRows
    {
        QHash<QString, QSet<qint64>> rows;
        QHash<QString, qint64> added;
        QSet<QString> removed;
        void clear()
        {
            rows.clear();
            added.clear();
            removed.clear();
        }
    };
    // Brings the tables up to date inside the open write transaction with
    // the rows in `changed`. Nothing when the file has no search tables;
    // when the attached ones are not the file's own (not paired at
    // `counter`, kelm.db's at the transaction's start), only the file's
    // mark moves and `remake` is set.
    static ErrorCodeString catchUp(sqlite3* db, const ChangedRows& changed, qint64 counter, bool* remake = nullptr);
    // Rows given another rank to make room for rows saved between them, since
    // the program started.
    static qint64 reranked();

    // The count and page queries of a kind (markers as in the templates;
    // ${SORT_INDEX} is "INDEXED BY ..." or "NOT INDEXED").
    // `filtered`: the owner's ${EXT_CONDITION} applies too. `kept`: the
    // statements of keepMatchesSql() ran just before, on the same
    // connection with the same values.
    static QString countSql(const Kind& kind, bool filtered = false, bool kept = false);
    // A page walks the order's index when many rows match and sorts the
    // matching rows taken through their links when few do.
    // Share: a known count between walkAbove() and linkCountUpTo(), in
    // ${FOUND_NUM}; the share of all rows it is decides.
    enum class PageWay { Walk, Linked, Either, Share };
    // `byDate`: the order is the date column. `ranked`: the order is the
    // ranks' (rankColumn descending): a text the trigram index finds is
    // paged from its postings in that order, any other the way given.
    static QString pageSql(const Kind& kind, PageWay way, bool byDate, bool filtered = false, bool kept = false,
                           bool ranked = false);
    // Statements that keep the matching texts of a search in a temporary
    // table of the connection, so that its count and page read the
    // dictionary once.
    //
    // These, the count and the page take ${SEARCH_LITERAL}: the typed text
    // of a "%text%" search without wildcards in the text, else NULL. Such a
    // text is found in the trigram index when it has 3 characters or more,
    // else in the dictionary's packs rather than by a LIKE per dictionary
    // text.
    static QStringList keepMatchesSql(const Kind& kind);
    // The SQL functions the packs and the index are made and searched with;
    // on every connection that writes or searches the local kelm.db.
    static void registerFunctions(sqlite3* db);
    // Matching rows above which a page walks.
    static int walkAbove();
    static int linkCountUpTo();
    // Sets that, the matching rows up to which a count goes through the
    // links, the matching texts a search keeps and the texts of a pack of
    // the dictionary (defaults 10,000, 150,000, 20,000 and 4,096); small
    // files can then take every way.
    static void setThresholds(int walkAbove, int linkCountUpTo, int keptTexts = 20000, int packSize = 4096);
};
