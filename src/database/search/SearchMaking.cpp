#include "database/search/SearchMaking.h"

#include "database/search/SearchTableNames.h"

#include "database/search/SearchCatalogue.h"
#include "database/search/SearchFile.h"
#include "database/search/SearchMerging.h"
#include "database/search/SearchRanks.h"
#include "database/search/SearchSchema.h"
#include "database/search/SearchSql.h"
#include "database/search/SearchTidying.h"
#include "database/search/SearchUpkeep.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QSet>

#include <sqlite3.h>

using namespace SearchSql;
using Kind = SearchCatalogue::Kind;

namespace {

// A row of no item at SearchRanks::kUnrankedTop while the kind is filled:
// the rows filled take the ranks after the highest, waiting ones all.
QString fillingMark(const Kind& k, bool add)
{
    return add ? QStringLiteral("INSERT INTO %1 (\"rank\", %2, \"hidden\", \"canon\") VALUES (%3, 0, 1, 1)")
                     .arg(inSearch(k.table("row")), q(k.keyColumn))
                     .arg(SearchRanks::kUnrankedTop)
               : QStringLiteral("DELETE FROM %1 WHERE \"rank\" = %2").arg(inSearch(k.table("row"))).arg(SearchRanks::kUnrankedTop);
}

// Rows written by anything that did not keep the tables (another program,
// a restored file) show as a count that differs.
ErrorCodeString countsDiffer(sqlite3* db, bool* stale)
{
    *stale = false;
    for (const QString& t : SearchCatalogue::countedTables()) {
        qint64 stored = -1;
        qint64 actual = 0;
        bool had = false;
        ErrorCodeString r = run(db, QStringLiteral("SELECT \"n\" FROM \"kelm_search_state\" WHERE \"name\" = '%1'").arg(t),
                                {}, &stored, &had);
        if (r.errorCode == 0)
            r = run(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(q(t)), {}, &actual);
        if (r.errorCode != 0)
            return r;
        if (had && stored != actual)
            *stale = true;
    }
    return ErrorCodeString();
}

// The state's counts and the list of what is to make: the kinds in
// `remake` from the start, the others as made. "done": 0 not begun, 1
// filling (items up to "last" made), 3 ranking (the rows in the kind's
// order up to "last" ranked), 2 made. "made" counts the filling's items,
// then the ranking's share of them again.
ErrorCodeString beginMaking(sqlite3* db, const QStringList& remake)
{
    ErrorCodeString r = exec(db, SearchSchema::stateTablesSql(true));
    for (const QString& t : SearchCatalogue::countedTables()) {
        if (r.errorCode != 0)
            return r;
        r = exec(db, QStringLiteral("INSERT OR REPLACE INTO \"kelm_search_state\" (\"name\", \"n\") SELECT '%1', COUNT(*) FROM %2")
                         .arg(t, q(t)));
    }
    return r.errorCode != 0 ? r : SearchUpkeep::listKinds(db, remake);
}

ErrorCodeString makingProgress(sqlite3* db, StepBuild::Progress* out)
{
    qint64 done = 0;
    qint64 total = 0;
    ErrorCodeString r = run(db, QStringLiteral("SELECT COALESCE(SUM(CASE WHEN \"done\" = 2 THEN 2 * \"total\" "
                                               "ELSE MIN(\"made\", 2 * \"total\") END), 0) FROM \"kelm_search_make\""),
                            {}, &done);
    if (r.errorCode == 0)
        r = run(db, QStringLiteral("SELECT COALESCE(SUM(2 * \"total\"), 0) FROM \"kelm_search_make\""), {}, &total);
    out->done = done;
    out->total = total;
    return r;
}

using Indexes = QVector<QPair<QString, QString>>;

// The first of `indexes` (of the kind's row table) that the search file
// lacks; empty when none.
ErrorCodeString missingIndex(sqlite3* db, const Kind& k, const Indexes& indexes, QString* sql)
{
    sql->clear();
    QSet<QString> had;
    const QString names = once(QStringLiteral("indexes/") + k.tag, [&k] {
        return QStringLiteral("SELECT \"name\" FROM %1.sqlite_master WHERE \"type\" = 'index' AND \"tbl_name\" = '%2'")
            .arg(q(schema()), k.table("row"));
    });
    const Stmt stmt = prepare(db, names);
    if (!stmt)
        return failure(db, names);
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW)
        had.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0))));
    if (rc != SQLITE_DONE)
        return failure(db, names);
    for (const auto& index : indexes) {
        if (!had.contains(index.first)) {
            *sql = index.second;
            break;
        }
    }
    return ErrorCodeString();
}

// A piece this short so far builds the next index too, or goes on with
// the kind's next phase: the indexes of a small table take one piece.
constexpr qint64 kShortPieceMs = 20;

// The first level's merge takes at least this many pages a piece: after
// the pieces of the indexes (one each, however long it takes) the amount
// is down to its least, and a page a piece would take hundreds of pieces.
constexpr qint64 kLeastMergePages = 64;

// Builds those of `indexes` the file lacks, one after another while the
// piece that began at `piece` is short. `left`: one is still to build.
ErrorCodeString buildIndexes(sqlite3* db, const Kind& k, const Indexes& indexes, const QElapsedTimer& piece, bool* left)
{
    for (;;) {
        QString index;
        ErrorCodeString r = missingIndex(db, k, indexes, &index);
        *left = !index.isEmpty();
        if (r.errorCode != 0 || index.isEmpty() || piece.elapsed() >= kShortPieceMs)
            return r;
        r = exec(db, index);
        if (r.errorCode != 0)
            return r;
    }
}

// The next `amount` items of a kind being filled, made as a catch-up
// makes them; the kind is made once none is left.
ErrorCodeString fillKind(sqlite3* db, const Kind& k, int amount)
{
    QElapsedTimer piece;
    piece.start();
    const QString after = QStringLiteral(" WHERE %1 > (SELECT \"last\" FROM \"kelm_search_make\" WHERE \"tag\" = '%2')")
                              .arg(q(k.itemColumn), k.tag);
    qint64 hasLast = 0;
    ErrorCodeString r = run(db, QStringLiteral("SELECT \"last\" IS NOT NULL FROM \"kelm_search_make\" WHERE \"tag\" = '%1'")
                                    .arg(k.tag),
                            {}, &hasLast);
    if (r.errorCode == 0)
        r = exec(db, QStringLiteral("DELETE FROM temp.\"kelm_ls_pend\"; INSERT INTO temp.\"kelm_ls_pend\" (\"item\") "
                                    "SELECT DISTINCT %1 FROM %2%3 ORDER BY 1 LIMIT %4")
                         .arg(q(k.itemColumn), q(k.sourceTable), hasLast ? after : QString())
                         .arg(qMax(1, amount)));
    if (r.errorCode != 0)
        return r;
    qint64 picked = 0;
    r = run(db, QStringLiteral("SELECT COUNT(*) FROM temp.\"kelm_ls_pend\""), {}, &picked);
    if (r.errorCode != 0)
        return r;
    if (picked == 0) {
        // Every row made: the index of the kind's order follows (the rows
        // saved meanwhile are in it).
        bool left = false;
        r = buildIndexes(db, k, SearchSchema::orderIndexes(k), piece, &left);
        if (r.errorCode != 0 || left || piece.elapsed() >= kShortPieceMs)
            return r;
        // Then the ranks, in the kind's order as it is now, the mark gone
        // (with it, in one piece); the index goes till they are given (each
        // rank given moves the row's entries), and comes back with the
        // others.
        r = exec(db, fillingMark(k, false) + QStringLiteral("; ") + SearchSchema::orderTableSql(k)
                         + QStringLiteral("; INSERT INTO %1 (\"unranked\") SELECT \"rank\" FROM %2 ORDER BY %3 DESC, %4 ASC; "
                                          "UPDATE \"kelm_search_make\" SET \"done\" = 3, \"last\" = 0, \"made\" = \"total\" "
                                          "WHERE \"tag\" = '%5'; ")
                               .arg(q(k.table("order")), q(k.table("row")), q(k.rankColumn), q(k.keyColumn), k.tag)
                         + SearchRanks::keepSpacing(k, QStringLiteral("(SELECT COALESCE(MAX(\"pos\"), 0) FROM %1)")
                                                           .arg(q(k.table("order")))));
        for (const auto& index : SearchSchema::orderIndexes(k)) {
            if (r.errorCode == 0)
                r = exec(db, QStringLiteral("DROP INDEX %1").arg(inSearch(index.first)));
        }
        return r;
    }
    r = run(db, QStringLiteral("UPDATE \"kelm_search_make\" SET \"last\" = (SELECT MAX(\"item\") FROM temp.\"kelm_ls_pend\"), "
                               "\"made\" = \"made\" + ?1 WHERE \"tag\" = '%1'")
                    .arg(k.tag),
            {picked});
    return r.errorCode != 0 ? r : SearchUpkeep::redoItems(db, k, false);
}

// Ranks the rows of places `from` (excluded) to `to` in the kind's order:
// each is written again at its rank at the end of the table, which grows
// in ascending rank, a run of eight places at a time, its last first.
// Written in their order, the rows would fill each page to its end, and
// the first row saved between two made ones would split three pages; so,
// most pages keep room for a few. The rows waiting before the ranked ones
// go. A row the order lists that a save took away meanwhile is not there
// to rank.
ErrorCodeString rankInOrder(sqlite3* db, const Kind& k, qint64 from, qint64 to, qint64 gap)
{
    const QString copy = once(QStringLiteral("rank in order/") + k.tag, [&k] {
        return QStringLiteral("INSERT INTO %1 (\"rank\", %2) SELECT o.\"pos\" * ?3, %3 FROM %4 o CROSS JOIN %1 r "
                              "ON r.\"rank\" = o.\"unranked\" WHERE o.\"pos\" > ?1 AND o.\"pos\" <= ?2 "
                              "ORDER BY o.\"pos\" / 8, o.\"pos\" DESC")
            .arg(q(k.table("row")), SearchRanks::rowColumns(k), SearchRanks::rowColumns(k, QStringLiteral("r.")),
                 q(k.table("order")));
    });
    const QString drop = once(QStringLiteral("ranked rows gone/") + k.tag, [&k] {
        return QStringLiteral("DELETE FROM %1 WHERE \"rank\" IN (SELECT \"unranked\" FROM %2 WHERE \"pos\" > ?1 AND \"pos\" <= ?2)")
            .arg(q(k.table("row")), q(k.table("order")));
    });
    const ErrorCodeString r = run(db, copy, {from, to, gap});
    return r.errorCode != 0 ? r : run(db, drop, {from, to});
}

// Ranks and indexes the next `amount` rows of a kind in its order, spaced
// evenly; then the indexes left out, and the rows saved since the order was
// taken, between their neighbours. The kind is then made.
ErrorCodeString rankKind(sqlite3* db, const Kind& k, int amount)
{
    QElapsedTimer piece;
    piece.start();
    qint64 last = 0;
    qint64 most = 0;
    ErrorCodeString r =
        run(db, QStringLiteral("SELECT \"last\" FROM \"kelm_search_make\" WHERE \"tag\" = '%1'").arg(k.tag), {}, &last);
    if (r.errorCode == 0)
        r = run(db, QStringLiteral("SELECT COALESCE(MAX(\"pos\"), 0) FROM %1").arg(q(k.table("order"))), {}, &most);
    qint64 gap = SearchRanks::kRankGap;
    if (r.errorCode == 0)
        r = SearchRanks::readSpacing(db, k, &gap);
    if (r.errorCode != 0)
        return r;
    // A ranking begun by a version that spaced the ranks wider is begun
    // again: its ranks and the next ones would be out of their order. (Till
    // the ranking ends, only it gives ranks.)
    if (last > 0) {
        qint64 rank = 0;
        r = run(db, QStringLiteral("SELECT COALESCE(MAX(\"rank\"), 0) FROM %1 WHERE %2").arg(q(k.table("row")), SearchRanks::ranked()),
                {}, &rank);
        if (r.errorCode != 0)
            return r;
        if (rank > last * gap) {
            qWarning().noquote() << "Search tables of" << k.tag << "made again: ranked with another spacing";
            return SearchUpkeep::remakeKind(db, k);
        }
    }
    if (last < most) {
        const qint64 to = qMin(most, last + qMax(1, amount));
        r = rankInOrder(db, k, last, to, gap);
        if (r.errorCode == 0)
            r = SearchRanks::indexRows(db, k, QStringLiteral("\"rank\" > %1 AND \"rank\" <= %2").arg(last * gap).arg(to * gap), true);
        if (r.errorCode == 0)
            r = run(db, QStringLiteral("UPDATE \"kelm_search_make\" SET \"last\" = ?1, \"made\" = \"total\" + ?1 * \"total\" / ?2 "
                                       "WHERE \"tag\" = '%1'")
                            .arg(k.tag),
                    {to, most});
        return r;
    }
    // Every row in the order ranked: the indexes left out follow, one a
    // piece (the rows saved meanwhile are in the index built after them). A
    // search reads none of them before the kind is made.
    bool left = false;
    r = buildIndexes(db, k, SearchSchema::laterIndexes(k), piece, &left);
    if (r.errorCode != 0 || left || piece.elapsed() >= kShortPieceMs)
        return r;
    // The trigram index's first level merged, a piece's share at a time
    // (about the leaves a ranking piece writes): left as the last pieces
    // wrote it, it holds up to as many segments as the index merges a level
    // at, and the saves' small merges take long to go through them.
    r = SearchMerging::mergeFirstLevel(db, k, qMax(kLeastMergePages, qint64(amount / 8)), &left);
    if (r.errorCode != 0 || left)
        return r;
    r = exec(db, QStringLiteral("DROP TABLE %1").arg(inSearch(k.table("order"))));
    if (r.errorCode == 0)
        r = SearchRanks::rankRows(db, k);
    if (SearchRanks::ranksInDoubt(r)) {
        qWarning().noquote() << "Search tables of" << k.tag << "made again:" << r.toString();
        return SearchUpkeep::remakeKind(db, k);
    }
    if (r.errorCode != 0)
        return r;
    r = SearchSchema::analyze(db, k);
    if (r.errorCode == 0)
        r = SearchTidying::markMade(db, k);
    return r.errorCode != 0
               ? r
               : exec(db, QStringLiteral("UPDATE \"kelm_search_make\" SET \"done\" = 2 WHERE \"tag\" = '%1'").arg(k.tag));
}

// The kinds in the order they are made: the browser's first (meters
// foremost), whose pages a user opens first, and each of which serves its
// searches once made while the others are made.
const QVector<const Kind*>& makingOrder()
{
    static const QVector<const Kind*> order = [] {
        QVector<const Kind*> out;
        for (const Kind& k : SearchCatalogue::kinds()) {
            if (!k.markers)
                out << &k;
        }
        for (const Kind& k : SearchCatalogue::kinds()) {
            if (k.markers)
                out << &k;
        }
        return out;
    }();
    return order;
}

// The tables of an earlier layout, in kelm.db itself (`old`), go first,
// one a step (a large one takes a while): the names are then the search
// file's alone. Whatever wrote them kept no search file: the file's mark
// moves alone, so that the search file is made again.
ErrorCodeString dropEarlierLayout(sqlite3* db, const QStringList& old, StepBuild::Progress* out)
{
    out->total = old.size() + 1;
    ErrorCodeString r = exec(db, QStringLiteral("DROP TABLE %1.%2").arg(q(mainSchema()), q(old.first())));
    if (r.errorCode == 0 && tableExists(db, SearchFile::pairTable(), mainSchema()))
        r = SearchFile::unpair(db);
    return r;
}

// A making resumed on a file of its own: one whose counts differ from
// kelm.db's is dropped (`state` cleared), to be made from the start; a
// whole one is whole, or has its kinds of an older layout made again
// (`answered` set: the step is done).
ErrorCodeString resumeMaking(sqlite3* db, StepBuild::Progress* out, bool* state, bool* answered)
{
    bool stale = false;
    ErrorCodeString r = countsDiffer(db, &stale);
    if (r.errorCode != 0 || (!stale && tableExists(db, SearchFile::makeTable())))
        return r;
    if (stale) {
        r = SearchFile::drop(db);
        if (r.errorCode == 0)
            *state = false;
        return r;
    }
    *answered = true;
    // Whole: tables of an older layout are made again.
    QStringList old;
    for (const Kind& k : SearchCatalogue::kinds()) {
        if (!SearchSchema::currentLayout(db, k))
            old << k.tag;
    }
    if (old.isEmpty()) {
        out->whole = true;
        return SearchTidying::wanted(db, &out->tidy);
    }
    r = beginMaking(db, old);
    return r.errorCode != 0 ? r : makingProgress(db, out);
}

// The tables made from the start, under a new pair of kelm.db at `counter`
// and the search file's own counter `own`.
ErrorCodeString makeAnew(sqlite3* db, qint64 counter, qint64 own, StepBuild::Progress* out)
{
    // Without kelm.db's counter (a file in WAL mode) no pair could hold.
    if (counter < 0)
        return ErrorCodeString(1000 + SQLITE_CANTOPEN,
                               QStringLiteral("Search tables: kelm.db's change counter cannot be read (kelm.db "
                                              "in WAL mode, or its header unreadable); the searches use their "
                                              "templates"));
    if (own < 0)
        return ErrorCodeString(1000 + SQLITE_BUSY, QStringLiteral("The search file is to be replaced"));
    QStringList all;
    for (const Kind& k : SearchCatalogue::kinds())
        all << k.tag;
    ErrorCodeString r = SearchFile::drop(db);
    if (r.errorCode == 0)
        r = SearchFile::newPair(db, counter, own);
    if (r.errorCode == 0)
        r = beginMaking(db, all);
    return r.errorCode != 0 ? r : makingProgress(db, out);
}

// A kind's making begins: its tables made empty, with the filling's mark,
// its merging set for the making, and it listed as being filled.
ErrorCodeString beginKind(sqlite3* db, const Kind& k)
{
    for (const char* part : SearchTableNames::tableParts()) {
        const ErrorCodeString r = exec(db, QStringLiteral("DROP TABLE IF EXISTS %1").arg(inSearch(k.table(part))));
        if (r.errorCode != 0)
            return r;
    }
    ErrorCodeString r = SearchSchema::createKindTables(db, k, false);
    if (r.errorCode == 0)
        r = exec(db, fillingMark(k, true));
    if (r.errorCode == 0)
        r = SearchMerging::mergeWhileMade(db, k);
    if (r.errorCode == 0)
        r = exec(db, QStringLiteral("UPDATE \"kelm_search_make\" SET \"done\" = 1, \"last\" = NULL, \"made\" = 0 "
                                    "WHERE \"tag\" = '%1'")
                         .arg(k.tag));
    return r;
}

// A piece of the first kind not made yet, in the making's order: its
// beginning, `amount` of its rows filled, or 8 times as many ranked. False
// (`made`) when every kind is made.
ErrorCodeString makeNextKind(sqlite3* db, int amount, bool* made)
{
    *made = true;
    for (const Kind* kind : makingOrder()) {
        const Kind& k = *kind;
        const int done = SearchUpkeep::kindDone(db, k);
        if (done == 2)
            continue;
        *made = false;
        if (done == 0)
            return beginKind(db, k);
        if (done == 3)
            return rankKind(db, k, amount * 8);
        return fillKind(db, k, amount);
    }
    return ErrorCodeString();
}

// Every kind made: the tables are whole, with the statistics' mark (the
// pages the making freed then go back to the disk).
ErrorCodeString endMaking(sqlite3* db, StepBuild::Progress* out)
{
    ErrorCodeString r = SearchFile::keepStats(db);
    if (r.errorCode == 0)
        r = exec(db, QStringLiteral("DROP TABLE %1").arg(inSearch(SearchFile::makeTable())));
    out->whole = r.errorCode == 0;
    return r.errorCode != 0 ? r : SearchTidying::wanted(db, &out->tidy);
}

ErrorCodeString makeStep(sqlite3* db, int amount, bool resume, StepBuild::Progress* out)
{
    *out = StepBuild::Progress();
    if (!SearchFile::attached(db))
        return ErrorCodeString(1000 + SQLITE_CANTOPEN, QStringLiteral("Search tables: the search file is not attached"));
    // kelm.db's counter and the search file's own at the start: nothing of
    // this transaction is written yet.
    const qint64 counter = SearchFile::fileCounter(db);
    const qint64 own = SearchFile::ownCounter(db);
    ErrorCodeString r = SearchUpkeep::ensureTempTables(db);
    if (r.errorCode != 0)
        return r;
    bool state = tableExists(db, SearchFile::stateTable());
    const QStringList old = SearchSchema::allTables(db, mainSchema(), false);
    if (!old.isEmpty())
        return dropEarlierLayout(db, old, out);
    // A search file that is not this kelm.db's (restored, replaced, or
    // written without the tables kept, or written by another program) is
    // made again.
    if (state && !(SearchFile::paired(db, counter) && SearchFile::ownKept(db, own)))
        state = false;
    if (resume && state) {
        bool answered = false;
        r = resumeMaking(db, out, &state, &answered);
        if (r.errorCode != 0 || answered)
            return r;
    }
    if (!state)
        return makeAnew(db, counter, own, out);
    if (!tableExists(db, SearchFile::makeTable())) {
        out->whole = true;
        return SearchTidying::piece(db, &out->tidy);
    }
    bool made = false;
    r = makeNextKind(db, amount, &made);
    if (!made)
        return r.errorCode != 0 ? r : makingProgress(db, out);
    return r.errorCode != 0 ? r : endMaking(db, out);
}

} // namespace

StepBuild SearchMaking::build()
{
    StepBuild b;
    b.name = QStringLiteral("search tables");
    b.step = &makeStep;
    b.giveBack = &SearchFile::giveBack;
    return b;
}
