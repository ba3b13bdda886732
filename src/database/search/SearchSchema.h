#pragma once

#include "core/ErrorCodeString.h"
#include "database/search/SearchCatalogue.h"

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

struct sqlite3;

// The tables of the search file: their statements, and the check that the
// file holds nothing but what the program makes there.
class SearchSchema
{
public:
    using Kind = SearchCatalogue::Kind;

    // The pair table's statement in the search file.
    static QString pairTableSql();
    // The state's counts and the list of what is to make (kept while making).
    static QString stateTablesSql(bool ifMissing);
    // A kind's rows in its first order, while they are ranked.
    static QString orderTableSql(const Kind& k);
    // The kind's tables, empty, with their indexes: they are filled a few
    // items at a time afterwards, keyed by their ranks. Without `later`,
    // the laterIndexes() are left out.
    static ErrorCodeString createKindTables(sqlite3* db, const Kind& k, bool later = true);
    // The index of the kind's first order, by name with its statement: the
    // making builds it after its fill, to take the rows in that order for
    // their ranks, and drops it till they have them (laterIndexes() has it).
    static QVector<QPair<QString, QString>> orderIndexes(const Kind& k);
    // The row table's other indexes (shown rows by date, the odd dates, the
    // columns' sort indexes), by name with their statements, in the
    // order they are made (the planner takes the index made last of two
    // that cost the same): only searches of a made kind read them, so the
    // making builds them once every row has its rank, one a piece (sorted,
    // their pages full; a rank given to a row moves its entries).
    static QVector<QPair<QString, QString>> laterIndexes(const Kind& k);
    // The trigram index's leaves to a page of the search file (its leaves
    // of half a page keep a look for a row in a posting list short: the
    // look reads the row's leaf from its start).
    static constexpr int kLeavesAPage = 2;
    // The trigram index's columns: "c0" the first searched column's texts
    // and, where there are more, before it "rest" the others' in one
    // column (SearchTokenizer), whose postings carry no column number.
    static QStringList indexColumns(const Kind& k);
    // The values of the index's columns for a row of the row table (its
    // columns named with `alias`), folded as LIKE folds them.
    static QStringList indexValues(const Kind& k, const QString& alias = QString());
    // The search tables in `schema`, to drop; with the mark when `mark`.
    static QStringList allTables(sqlite3* db, const QString& schema, bool mark);
    // The kind's tables are of the current layout.
    static bool currentLayout(sqlite3* db, const Kind& k);
    // The search file holds tables of the layout before this one.
    static bool earlierLayout(sqlite3* db);
    // The search file's schema cookie, -1 when it is not attached.
    static int schemaVersion(sqlite3* db);
    // The search file holds nothing but what the program makes there: no
    // trigger, no view, no table or index of another name or definition.
    static bool ownSchema(sqlite3* db);
    // Why the search file is not the program's own, empty when it is: it
    // has the pair table and nothing but objects of the names the program
    // gives (now or in an earlier layout), of whatever definition. A file
    // without any object is the program's.
    // `unread`, when given, is set when the schema could not be read for a
    // while only (SearchSql::passing()).
    static QString notOwn(sqlite3* db, bool* unread = nullptr);
    // Drops everything in the search file, the program's own alone; in a
    // write transaction.
    static ErrorCodeString clear(sqlite3* db);
    // The statistics ANALYZE wrote for the kind's row table and its indexes.
    static ErrorCodeString analyze(sqlite3* db, const Kind& k);
    // The statistics of the search file, as the making writes them.
    static ErrorCodeString remakeStats(sqlite3* db);
    // The mark of the search file's statistics; false when they hold other
    // rows than one for each of the program's indexes of the row tables.
    static bool statsDigest(sqlite3* db, QByteArray* digest);
};
