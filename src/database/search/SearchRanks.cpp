#include "database/search/SearchRanks.h"

#include "database/search/SearchSchema.h"
#include "database/search/SearchSql.h"

#include <QHash>
#include <QPair>
#include <QVector>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>

using namespace SearchSql;
using Kind = SearchCatalogue::Kind;

QString SearchRanks::indexRowid(const QString& alias)
{
    return alias + QStringLiteral("\"rank\"");
}

QString SearchRanks::ranked(const QString& alias)
{
    return QStringLiteral("%1\"rank\" > %2").arg(alias).arg(-kRankBound);
}

QString SearchRanks::unranked(const QString& alias)
{
    return QStringLiteral("%1\"rank\" < %2").arg(alias).arg(-kRankBound);
}

QString SearchRanks::lowestUnranked(const Kind& k)
{
    // The table's first rank, one seek.
    return QStringLiteral("min(COALESCE((SELECT MIN(\"rank\") FROM %1), %2), %2)").arg(q(k.table("row"))).arg(kUnrankedTop);
}

namespace {

QString spacingRow(const Kind& k)
{
    return QStringLiteral("spacing ") + k.tag;
}

} // namespace

QString SearchRanks::keepSpacing(const Kind& k, const QString& rows)
{
    return QStringLiteral("INSERT OR REPLACE INTO \"kelm_search_state\" (\"name\", \"n\") VALUES ('%1', max(%2, min(%3, %4 / (%5 + 1))))")
        .arg(spacingRow(k))
        .arg(kLeastGap)
        .arg(kRankGap)
        .arg(qBound<qint64>(kLeastGap, SearchCosts::inUse().narrowBound, kNarrowBound))
        .arg(rows);
}

QString SearchRanks::spacing(const Kind& k)
{
    // The state is a page of a few rows: read through, it keeps the
    // searches' plans to the kind's own tables. (A spacing out of its
    // bounds is taken as the nearest.)
    return QStringLiteral("max(%3, min(%2, COALESCE((SELECT \"n\" FROM \"kelm_search_state\" WHERE +\"name\" = '%1'), %2)))")
        .arg(spacingRow(k))
        .arg(kRankGap)
        .arg(kLeastGap);
}

ErrorCodeString SearchRanks::readSpacing(sqlite3* db, const Kind& k, qint64* gap)
{
    *gap = kRankGap;
    return run(db, once(QStringLiteral("spacing/") + k.tag, [&k] { return QStringLiteral("SELECT ") + spacing(k); }), {}, gap);
}

QString SearchRanks::listedRows(const Kind& k)
{
    // Two seeks: one statement with both would read every row.
    const QString gap = spacing(k);
    return QStringLiteral("(COALESCE((SELECT MAX(\"rank\") FROM %1) - (SELECT MIN(\"rank\") FROM %1 WHERE %2) + %3, 0) / %3)")
        .arg(q(k.table("row")), ranked(), gap);
}

namespace {

// The index's rowid and texts of the rows picked by `rows` that have ranks,
// folded as LIKE folds them; a blob as LIKE reads it (none where LIKE
// matches no blob).
QString indexedTexts(const Kind& k, const QString& rows, bool deleting = false)
{
    QStringList texts{SearchRanks::indexRowid()};
    if (deleting)
        texts.prepend(QStringLiteral("'delete'"));
    texts << SearchSchema::indexValues(k);
    // The rank is not a way to the rows ("+"): on statistics of a table that
    // was small the planner would read every ranked row by it.
    return QStringLiteral("SELECT %1 FROM %2 WHERE (%3) AND +%4")
        .arg(texts.join(QStringLiteral(", ")), q(k.table("row")), rows, SearchRanks::ranked());
}

} // namespace

ErrorCodeString SearchRanks::indexRows(sqlite3* db, const Kind& k, const QString& rows, bool rankRange)
{
    // In the index's order. Other rows than a range of ranks are sorted
    // ("+"): read in the ranks' order to skip the sort, the rows of a save
    // would be found among every ranked row.
    const auto text = [&] {
        return QStringLiteral("INSERT INTO %1 (\"rowid\", %2) %3 ORDER BY %4")
            .arg(q(k.table("fts")), SearchSchema::indexColumns(k).join(QStringLiteral(", ")), indexedTexts(k, rows),
                 rankRange ? QStringLiteral("1") : QStringLiteral("+\"rank\""));
    };
    // A range of ranks is the making's, another text each time: not kept.
    return exec(db, rankRange ? text() : once(QStringLiteral("index/") + k.tag + QLatin1Char('/') + rows, text));
}

// Takes the rows picked by `rows` that have ranks out of the index, with
// the texts they were added with (the index keeps none). In the index's
// order: a rowid below the one written before has the index write what it
// holds as a segment of its own (and merge others), a segment a row.
QString SearchRanks::unindexRows(const Kind& k, const QString& rows)
{
    return once(QStringLiteral("unindex/%1/").arg(k.tag) + rows, [&] {
        return QStringLiteral("INSERT INTO %1 (%1, \"rowid\", %2) %3 ORDER BY +\"rank\"")
            .arg(q(k.table("fts")), SearchSchema::indexColumns(k).join(QStringLiteral(", ")), indexedTexts(k, rows, true));
    });
}

QString SearchRanks::reindexRows(const Kind& k, const QString& fresh)
{
    return once(QStringLiteral("reindex/") + k.tag, [&] {
        QStringList before{QStringLiteral("'delete'"), SearchRanks::indexRowid(QStringLiteral("o."))};
        QStringList after{QStringLiteral("NULL"), SearchRanks::indexRowid(QStringLiteral("o."))};
        before << SearchSchema::indexValues(k, QStringLiteral("o."));
        after << SearchSchema::indexValues(k, QStringLiteral("n."));
        // The rows found by their ranks (a join would have the planner
        // read every row for a filter), each taken out before it is put
        // back, by rowid.
        const QString rows = QStringLiteral("FROM %1 o").arg(q(k.table("row")));
        const QString listed = QStringLiteral("WHERE o.\"rank\" IN (SELECT \"rank\" FROM temp.\"kelm_ls_redo\") AND +")
                               + SearchRanks::ranked(QStringLiteral("o."));
        return QStringLiteral("INSERT INTO %1 (%1, \"rowid\", %2) SELECT %3 %5 %7 UNION ALL "
                              "SELECT %4 %5 CROSS JOIN %6 n ON n.\"rowid\" = (SELECT d.\"fresh\" FROM temp.\"kelm_ls_redo\" d "
                              "WHERE d.\"rank\" = o.\"rank\") %7 ORDER BY 2, 1 DESC")
            .arg(q(k.table("fts")), SearchSchema::indexColumns(k).join(QStringLiteral(", ")), before.join(QStringLiteral(", ")),
                 after.join(QStringLiteral(", ")), rows, fresh, listed);
    });
}

namespace {

constexpr qint64 kRankGap = SearchRanks::kRankGap;
// Rows saved into a gap with room are this far apart, beside the neighbour
// made last: the rest of the gap takes the next ones saved there; a
// making's widest gap takes 2^9 of them.
constexpr qint64 kRankStep = kRankGap >> 9;
// A window inside a few making's gaps (kDenseWidth) makes room when it
// holds a row every this many ranks at most (its rows then end up a rank
// apart at least); it moves few of the rows the making ranked.
constexpr qint64 kRankSparse = 3;
constexpr qint64 kDenseWidth = 4 * kRankGap;
constexpr qint64 kRankBound = SearchRanks::kRankBound;

std::atomic<qint64> rerankedRows{0};
// The rows this thread's saves gave other ranks.
thread_local qint64 movedHere = 0;

const QString kRanksInDoubt = QStringLiteral("Search tables: ranks out of their order in ");

ErrorCodeString ranksOutOfOrder(const Kind& k, const QString& what)
{
    return ErrorCodeString(1000 + SQLITE_CORRUPT, kRanksInDoubt + k.tag + QStringLiteral(": ") + what);
}

} // namespace

bool SearchRanks::ranksInDoubt(const ErrorCodeString& error)
{
    return error.errorCode == 1000 + SQLITE_CORRUPT && error.errorString.startsWith(kRanksInDoubt);
}

namespace {
QString unrankedRowsText(const Kind& k, const QString& fresh);
} // namespace

QString SearchRanks::rowColumns(const Kind& k, const QString& alias)
{
    QStringList columns{q(k.keyColumn), QStringLiteral("\"hidden\""), QStringLiteral("\"jd\""), QStringLiteral("\"canon\"")};
    for (const QString& c : k.columns)
        columns << q(c);
    if (!alias.isEmpty()) {
        for (QString& c : columns)
            c.prepend(alias);
    }
    return columns.join(QStringLiteral(", "));
}

QString SearchRanks::unrankedRows(const Kind& k, const QString& fresh)
{
    return once(QStringLiteral("unranked/%1/").arg(k.tag) + fresh, [&] { return unrankedRowsText(k, fresh); });
}

namespace {

QString unrankedRowsText(const Kind& k, const QString& fresh)
{
    const QString row = q(k.table("row"));
    const QString c = q(k.rankColumn);
    const QString key = q(k.keyColumn);
    const QString nearest = QStringLiteral("(SELECT iif(%4, 'u', p.\"rank\") FROM %1 p WHERE %2 ORDER BY %3 LIMIT 1)");
    const auto near = [&](const QString& where, const QString& order) {
        return nearest.arg(row, QString(where).replace(QStringLiteral("$c"), c).replace(QStringLiteral("$k"), key),
                           QString(order).replace(QStringLiteral("$c"), c).replace(QStringLiteral("$k"), key),
                           SearchRanks::unranked(QStringLiteral("p.")));
    };
    // The next value up or down is found first, then its rows' last or
    // first key: read in one order, its rows (ties) would be sorted.
    const auto nextValue = [&](const QString& which, const QString& where) {
        return QStringLiteral("p.$c = (SELECT %1(v.$c) FROM %2 v %3)").arg(which, row, where);
    };
    // Before a row: a greater value, or the same value and a smaller key;
    // rows without a value come last.
    const QString before =
        QStringLiteral("COALESCE(%1, CASE WHEN x.%2 IS NULL THEN %3 ELSE %4 END)")
            .arg(near("p.$c IS x.$c AND p.$k < x.$k", "p.$k DESC"), c, near(nextValue("MIN", QString()), "p.$k DESC"),
                 near(nextValue("MIN", "WHERE v.$c > x.$c"), "p.$k DESC"));
    const QString after =
        QStringLiteral("COALESCE(%1, CASE WHEN x.%2 IS NULL THEN NULL ELSE COALESCE(%3, %4) END)")
            .arg(near("p.$c IS x.$c AND p.$k > x.$k", "p.$k ASC"), c,
                 near(nextValue("MAX", "WHERE v.$c < x.$c"), "p.$k ASC"), near("p.$c IS NULL", "p.$c, p.$k ASC"));
    if (!fresh.isEmpty())
        return QStringLiteral("SELECT x.\"rowid\", %1, %2 FROM %3 x ORDER BY x.%4 DESC, x.%5 ASC").arg(before, after, fresh, c, key);
    // The unranked rows read from the table's start, no more rows than the
    // ranks they may hold, and sorted, whatever the statistics say: on those
    // of a table that was small the planner reads the whole table (or the
    // order's index) for them instead.
    return QStringLiteral("SELECT x.\"rank\", %1, %2 FROM (SELECT * FROM %3 NOT INDEXED ORDER BY \"rank\" LIMIT %7 - %8) x "
                          "WHERE %6 ORDER BY x.%4 DESC, x.%5 ASC")
        .arg(before, after, row, c, key, SearchRanks::unranked(QStringLiteral("x.")))
        .arg(SearchRanks::kUnrankedTop)
        .arg(SearchRanks::lowestUnranked(k));
}

} // namespace

namespace {

// Counts the rows with ranks in [from, to].
ErrorCodeString ranksIn(sqlite3* db, const Kind& k, qint64 from, qint64 to, qint64* n)
{
    return run(db, once(QStringLiteral("ranksIn/") + k.tag, [&k] {
                   return QStringLiteral("SELECT COUNT(*) FROM %1 WHERE \"rank\" BETWEEN ?1 AND ?2").arg(q(k.table("row")));
               }),
               {from, to}, n);
}

// Gives the rows (rank before, rank after) their new ranks, which keep
// their order. Those moving down go first, from the lowest, then those
// moving up, from the highest: no row takes a rank another holds still.
ErrorCodeString setRanks(sqlite3* db, const Kind& k, QVector<QPair<qint64, qint64>> ranks)
{
    std::sort(ranks.begin(), ranks.end(), [](const QPair<qint64, qint64>& a, const QPair<qint64, qint64>& b) {
        const bool downA = a.second < a.first;
        const bool downB = b.second < b.first;
        if (downA != downB)
            return downA;
        return downA ? a.first < b.first : a.first > b.first;
    });
    const QString set = once(QStringLiteral("setRanks/") + k.tag, [&k] {
        return QStringLiteral("UPDATE %1 SET \"rank\" = ?1 WHERE \"rank\" = ?2").arg(q(k.table("row")));
    });
    const Stmt stmt = prepare(db, set);
    if (!stmt)
        return failure(db, set);
    sqlite3_stmt* raw = stmt.get();
    for (const auto& rank : qAsConst(ranks)) {
        sqlite3_bind_int64(raw, 1, rank.second);
        sqlite3_bind_int64(raw, 2, rank.first);
        const int rc = sqlite3_step(raw);
        // A rank another row holds: the ranks are not in their order.
        if ((rc & 0xFF) == SQLITE_CONSTRAINT)
            return ranksOutOfOrder(k, QStringLiteral("a new rank taken"));
        if (rc != SQLITE_DONE)
            return failure(db, set);
        sqlite3_reset(raw);
    }
    return ErrorCodeString();
}

// Lists the rows (rank before, rank after) in temp.kelm_ls_ranked by their
// new ranks, to enter the index.
ErrorCodeString listRanked(sqlite3* db, const QVector<QPair<qint64, qint64>>& ranks)
{
    return runEach(db, QStringLiteral("INSERT OR IGNORE INTO temp.\"kelm_ls_ranked\" (\"rank\") VALUES (?1)"), ranks,
                   [](sqlite3_stmt* s, const QPair<qint64, qint64>& rank) { sqlite3_bind_int64(s, 1, rank.second); });
}

// Gives the rows (rank before, rank after) their new ranks. They leave the
// index (but those an earlier widening of the save took out already) and
// are listed in temp.kelm_ls_ranked, by their new ranks, to enter it again.
ErrorCodeString moveRows(sqlite3* db, const Kind& k, const QVector<QPair<qint64, qint64>>& moved)
{
    const QString picked = QStringLiteral("\"rank\" IN (SELECT \"rank\" FROM temp.\"kelm_ls_spread\")");
    ErrorCodeString r = exec(db, QStringLiteral("DELETE FROM temp.\"kelm_ls_spread\""));
    if (r.errorCode == 0)
        r = runEach(db, QStringLiteral("INSERT INTO temp.\"kelm_ls_spread\" (\"rank\") VALUES (?1)"), moved,
                    [](sqlite3_stmt* s, const QPair<qint64, qint64>& mv) { sqlite3_bind_int64(s, 1, mv.first); });
    // Rows moved by an earlier widening are out of the index already.
    if (r.errorCode == 0)
        r = exec(db, SearchRanks::unindexRows(k, picked + QStringLiteral(" AND \"rank\" NOT IN (SELECT \"rank\" FROM temp.\"kelm_ls_ranked\")")));
    if (r.errorCode == 0)
        r = execEach(db, {QStringLiteral("DELETE FROM temp.\"kelm_ls_ranked\" WHERE \"rank\" IN (SELECT \"rank\" FROM "
                                         "temp.\"kelm_ls_spread\")"),
                          QStringLiteral("DELETE FROM temp.\"kelm_ls_spread\"")});
    if (r.errorCode != 0)
        return r;
    r = setRanks(db, k, moved);
    if (r.errorCode != 0)
        return r;
    rerankedRows += moved.size();
    movedHere += moved.size();
    return listRanked(db, moved);
}

// Adds the rows (rowid in `fresh`, rank) of `fresh` to the row table at
// their ranks, in the ranks' order.
ErrorCodeString placeRows(sqlite3* db, const Kind& k, const QString& fresh, const QVector<QPair<qint64, qint64>>& ranks)
{
    ErrorCodeString r = exec(db, QStringLiteral("DELETE FROM temp.\"kelm_ls_placed\""));
    if (r.errorCode == 0)
        r = runEach(db, QStringLiteral("INSERT INTO temp.\"kelm_ls_placed\" (\"rank\", \"fresh\") VALUES (?1, ?2)"), ranks,
                    [](sqlite3_stmt* s, const QPair<qint64, qint64>& rank) {
                        sqlite3_bind_int64(s, 1, rank.second);
                        sqlite3_bind_int64(s, 2, rank.first);
                    });
    if (r.errorCode != 0)
        return r;
    r = exec(db, once(QStringLiteral("place/%1/").arg(k.tag) + fresh, [&] {
                 return QStringLiteral("INSERT INTO %1 (\"rank\", %2) SELECT p.\"rank\", %3 FROM temp.\"kelm_ls_placed\" p "
                                       "CROSS JOIN %4 n ON n.\"rowid\" = p.\"fresh\" ORDER BY p.\"rank\"")
                     .arg(q(k.table("row")), SearchRanks::rowColumns(k), SearchRanks::rowColumns(k, QStringLiteral("n.")), fresh);
             }));
    return r.errorCode != 0 ? r : exec(db, QStringLiteral("DELETE FROM temp.\"kelm_ls_placed\""));
}

// A push moves this many rows at most, and makes room for the rows and
// kRoomAhead more saved one by one beside them (kRankStep apart). A pushed
// row ends up kPushedApart ranks from the one pushed before it.
constexpr int kMostPushed = 256;
constexpr qint64 kRoomAhead = 32;
constexpr qint64 kPushedApart = 2;

// The rows on one side of a gap, from its neighbour outwards (rank, rank),
// and the most room a push of the first x of them makes.
struct PushSide {
    QVector<QPair<qint64, qint64>> rows;
    QVector<qint64> room;
};

// Reads the rows beside the gap (before, after) on `side` (0 before it, 1
// after it), up to one more than a push moves, checks that they are in
// their order, and the room pushes of them make.
ErrorCodeString readPushSide(sqlite3* db, const Kind& k, int side, qint64 before, qint64 after, PushSide* s)
{
    const QString row = q(k.table("row"));
    const QString nearest =
        side == 0 ? QStringLiteral("SELECT \"rank\", \"rank\" FROM %1 WHERE \"rank\" <= ?1 AND %2 ORDER BY \"rank\" DESC LIMIT ?2")
                        .arg(row, SearchRanks::ranked())
                  : QStringLiteral("SELECT \"rank\", \"rank\" FROM %1 WHERE \"rank\" > ?1 ORDER BY \"rank\" ASC LIMIT ?2").arg(row);
    const Stmt stmt = prepare(db, nearest);
    if (!stmt)
        return failure(db, nearest);
    sqlite3_stmt* raw = stmt.get();
    sqlite3_bind_int64(raw, 1, before);
    sqlite3_bind_int64(raw, 2, kMostPushed + 1);
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW)
        s->rows.append({sqlite3_column_int64(raw, 0), sqlite3_column_int64(raw, 1)});
    if (rc != SQLITE_DONE)
        return failure(db, nearest);
    // The neighbours first (none ranked between them), then each row
    // farther out than the one before.
    const qint64 neighbour = side == 0 ? before : after;
    if (s->rows.isEmpty() || s->rows.first().second != neighbour)
        return ranksOutOfOrder(k, QStringLiteral("a gap's neighbours"));
    for (int i = 1; i < s->rows.size(); ++i) {
        const qint64 step = s->rows.at(i).second - s->rows.at(i - 1).second;
        if (side == 0 ? step >= 0 : step <= 0)
            return ranksOutOfOrder(k, QStringLiteral("the rows beside a gap"));
    }
    // Pushing the first x rows leaves the next one (or the end of the
    // ranks) where it is.
    s->room.append(0);
    for (int x = 1; x <= kMostPushed && x <= s->rows.size(); ++x) {
        const qint64 stays = x < s->rows.size() ? s->rows.at(x).second : side == 0 ? -kRankBound : kRankBound;
        const qint64 room = (side == 0 ? neighbour - stays : stays - neighbour) - kPushedApart * x;
        s->room.append(qMax(s->room.last(), room));
    }
    return ErrorCodeString();
}

// The fewest rows, `xs` before the gap and `ys` after it, whose push makes
// `need` more ranks between its neighbours; false where no push of
// kMostPushed rows does.
bool fewestPushed(const PushSide sides[2], qint64 need, int* xs, int* ys)
{
    int best = -1;
    for (int x = 0, y = sides[1].room.size() - 1; x < sides[0].room.size(); ++x) {
        while (y > 0 && sides[0].room.at(x) + sides[1].room.at(y - 1) >= need)
            --y;
        if (sides[0].room.at(x) + sides[1].room.at(y) >= need && x + y <= kMostPushed && (best < 0 || x + y < best)) {
            best = x + y;
            *xs = x;
            *ys = y;
        }
    }
    return best >= 0;
}

// The new ranks of the rows of one side pushed `pushed` ranks away from the
// gap (`away` -1 before it, 1 after it), each kPushedApart from the one
// pushed before it, up to the first row that has that room already; each
// moved row's rank before and after also goes into *ranksMoved. From the
// gap outwards.
QVector<QPair<qint64, qint64>> pushedRanks(const PushSide& s, qint64 away, qint64 pushed, QHash<qint64, qint64>* ranksMoved)
{
    QVector<QPair<qint64, qint64>> ranks;
    qint64 rank = s.rows.first().second + away * pushed;
    for (int i = 0; i < s.rows.size() && pushed > 0; ++i) {
        if (i > 0) {
            rank += away * kPushedApart;
            if (away * (rank - s.rows.at(i).second) <= 0)
                break;
        }
        ranks.append({s.rows.at(i).first, rank});
        ranksMoved->insert(s.rows.at(i).second, rank);
    }
    return ranks;
}

// Makes room in the gap (before, after) for `m` rows by pushing the rows
// nearest it away on either side: each pushed row keeps kPushedApart from
// the one pushed before it, and the push stops at the first row that has
// that room already. Rows saved since the last push (kRankStep apart) give
// room where they are; rows packed by a push move again only when pushed.
// Of the pushes that make the room, the one that moves the fewest rows;
// *made is false where none makes it with kMostPushed rows. A save then
// moves a bounded number of rows where the old rows near the gap have room
// to give, however many saves went into the gap before. Each moved row's
// rank before and after goes into *ranksMoved.
ErrorCodeString pushAside(sqlite3* db, const Kind& k, qint64 before, qint64 after, qint64 m, bool* made,
                          QHash<qint64, qint64>* ranksMoved)
{
    *made = false;
    PushSide sides[2];
    for (int side = 0; side < 2; ++side) {
        const ErrorCodeString r = readPushSide(db, k, side, before, after, &sides[side]);
        if (r.errorCode != 0)
            return r;
    }
    const qint64 want = kRankStep * (2 * (m + 1) + kRoomAhead);
    const qint64 need = want - (after - before);
    int xs = 0, ys = 0;
    if (!fewestPushed(sides, need, &xs, &ys))
        return ErrorCodeString();
    // The push before the gap takes what it can of the room wanted, the
    // one after it the rest.
    const qint64 pushed[2] = {qMin(need, sides[0].room.at(xs)), need - qMin(need, sides[0].room.at(xs))};
    QVector<QPair<qint64, qint64>> moved;
    qint64 edges[2] = {before, after};
    for (int side = 0; side < 2; ++side) {
        QVector<QPair<qint64, qint64>> ranks = pushedRanks(sides[side], side == 0 ? -1 : 1, pushed[side], ranksMoved);
        if (ranks.size() > (side == 0 ? xs : ys) || (!ranks.isEmpty() && qAbs(ranks.last().second) >= kRankBound))
            return ranksOutOfOrder(k, QStringLiteral("a push made no room"));
        if (!ranks.isEmpty())
            edges[side] = ranks.first().second;
        // Moved in the ranks' order.
        if (side == 0)
            std::reverse(ranks.begin(), ranks.end());
        moved += ranks;
    }
    if (edges[1] - edges[0] < want)
        return ranksOutOfOrder(k, QStringLiteral("a push made no room"));
    *made = true;
    return moveRows(db, k, moved);
}

// The gap between two ranked rows that unranked rows go into, with their
// number.
struct Gap {
    qint64 before, after, rows;
};

// The ranks a widening of the gap (before, after) makes room across, from
// *first to *last: the gap, and the other crowded gaps close to it, or
// close to one of those: the rows of a save between many others are made
// room for at once.
void spanCrowded(const QVector<Gap>& others, qint64* first, qint64* last)
{
    QVector<Gap> crowded;
    for (const Gap& g : others) {
        if (g.after - g.before < g.rows + 1)
            crowded.append(g);
    }
    std::sort(crowded.begin(), crowded.end(), [](const Gap& a, const Gap& b) { return a.before < b.before; });
    constexpr qint64 kClose = 16 * kRankStep;
    for (bool grew = true; grew;) {
        grew = false;
        for (const Gap& g : qAsConst(crowded)) {
            if (g.after + kClose >= *first && g.before <= *last + kClose && (g.before < *first || g.after > *last)) {
                *first = qMin(*first, g.before);
                *last = qMax(*last, g.after);
                grew = true;
            }
        }
    }
}

// A window of ranks [lo, hi) a widening moves the ranked rows of: `p` of
// them before the gap, `n` after it, `rows` with those of the other gaps
// inside it; it `fits` when it is wide enough for them.
struct RankWindow {
    qint64 lo = 0, hi = 0, p = 0, n = 0, rows = -1;
    bool fits = false;
};

// The choice of the window around the gap (before, after) for its `m`
// rows, across the ranks [from, to) (spanCrowded(), from -kRankBound).
// Windows are aligned from -kRankBound up, each twice the one below.
struct WindowChoice {
    sqlite3* db;
    const Kind& k;
    qint64 before, after, m;
    const QVector<Gap>& others;
    quint64 from, to;

    // The other gaps inside a window keep room for their rows too: a save
    // of rows between many others makes room for them in one window.
    qint64 inside(qint64 lo, qint64 hi) const
    {
        qint64 rows = 0;
        for (const Gap& g : others)
            rows += g.before >= lo && g.after < hi ? g.rows : 0;
        return rows;
    }

    // The width a window of `rows` ranked rows needs at `level`.
    quint64 need(qint64 rows, int level) const
    {
        return quint64((quint64(1) << level) <= quint64(kDenseWidth) ? kRankSparse : 8 * kRankStep) * quint64(rows + m + 1);
    }

    // At the width of `level` the aligned window around the gap, and those
    // half a width off it that hold the gap: a crowded place across an
    // alignment is made room in at once. Of those that fit, the one that
    // leaves the fewest rows of other gaps outside.
    ErrorCodeString pick(int level, RankWindow* best) const
    {
        *best = RankWindow();
        const quint64 width = quint64(1) << level;
        const quint64 aligned = from / width * width;
        qint64 mostInside = -1;
        for (const quint64 start : {aligned, aligned + width / 2, aligned - width / 2}) {
            if (start > from || start + width < to || (start != aligned && level >= 62))
                continue;
            RankWindow w;
            w.lo = qint64(start) - kRankBound;
            w.hi = qint64(start + width) - kRankBound;
            ErrorCodeString r = ranksIn(db, k, w.lo, before, &w.p);
            if (r.errorCode == 0)
                r = ranksIn(db, k, after, w.hi - 1, &w.n);
            if (r.errorCode != 0)
                return r;
            const qint64 in = inside(w.lo, w.hi);
            w.rows = w.p + w.n + in;
            w.fits = width >= need(w.rows, level) || level >= 62;
            if (best->rows < 0 || (w.fits && (!best->fits || in > mostInside)) || (!best->fits && w.rows < best->rows)) {
                *best = w;
                mostInside = in;
            }
        }
        return ErrorCodeString();
    }

    // The narrowest window that fits; then wider, inside a making's widest
    // gap, while that takes few more rows: room where it is to be had.
    ErrorCodeString choose(RankWindow* chosen) const
    {
        int level = 1;
        while (level < 62 && ((quint64(1) << level) < need(0, level) || (quint64(1) << level) < to - from))
            ++level;
        for (;; ++level) {
            const ErrorCodeString r = pick(level, chosen);
            if (r.errorCode != 0)
                return r;
            if (chosen->fits)
                break;
            while (level < 61 && (quint64(1) << (level + 1)) < need(qMax<qint64>(0, chosen->rows), level + 1))
                ++level;
        }
        const qint64 fitted = chosen->rows;
        while (level < 62 && (quint64(1) << (level + 1)) <= quint64(kRankGap)) {
            RankWindow wider;
            const ErrorCodeString r = pick(level + 1, &wider);
            if (r.errorCode != 0)
                return r;
            if (!wider.fits || wider.rows > fitted + fitted / 8)
                break;
            *chosen = wider;
            ++level;
        }
        return ErrorCodeString();
    }
};

// The new ranks (rank before, rank after) of the ranked rows of the window
// `w` around the gap (before, after) for its `m` rows, spread evenly to
// its ends: half the window at least to the gap, and each row of the
// other gaps inside it a place beside the ranked ones. Each moved row's
// rank before and after also goes into *ranksMoved.
ErrorCodeString spreadWindow(sqlite3* db, const Kind& k, const RankWindow& w, qint64 before, qint64 after, qint64 m,
                             const QVector<Gap>& others, QVector<QPair<qint64, qint64>>* moved,
                             QHash<qint64, qint64>* ranksMoved)
{
    // The gaps inside the window by their place, and the rows' places on
    // either side of this one.
    QVector<Gap> within;
    qint64 slotsBefore = w.p, slotsAfter = w.n;
    for (const Gap& g : others) {
        if (g.before < w.lo || g.after >= w.hi)
            continue;
        within.append(g);
        (g.after <= before ? slotsBefore : slotsAfter) += g.rows;
    }
    std::sort(within.begin(), within.end(), [](const Gap& a, const Gap& b) { return a.after < b.after; });
    const QByteArray sql = QStringLiteral("SELECT \"rank\", \"rank\" >= ?3, \"rank\" FROM %1 WHERE \"rank\" BETWEEN ?1 AND ?2 "
                                          "ORDER BY \"rank\"")
                               .arg(q(k.table("row")))
                               .toUtf8();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), sql.size(), &raw, nullptr) != SQLITE_OK)
        return failure(db, QString::fromUtf8(sql));
    Stmt stmt(raw);
    sqlite3_bind_int64(raw, 1, w.lo);
    sqlite3_bind_int64(raw, 2, w.hi - 1);
    sqlite3_bind_int64(raw, 3, after);
    const qint64 apart = qMax<qint64>(1, (w.hi - w.lo) / 2 / (slotsBefore + slotsAfter + m + 1));
    qint64 i = 0, j = 0, ranked = 0, rankedLate = 0;
    int next = 0;
    int rc;
    qint64 newBefore = before, newAfter = after;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        const bool late = sqlite3_column_int64(raw, 1) != 0;
        const qint64 was = sqlite3_column_int64(raw, 2);
        for (; next < within.size() && within.at(next).after <= was; ++next)
            (late ? j : i) += within.at(next).rows;
        const qint64 rank = late ? w.hi - apart * (slotsAfter + 1) + apart * ++j : w.lo + apart * ++i;
        ++(late ? rankedLate : ranked);
        if (late && rankedLate == 1)
            newAfter = rank;
        else if (!late)
            newBefore = rank;
        moved->append({sqlite3_column_int64(raw, 0), rank});
        ranksMoved->insert(was, rank);
    }
    if (rc != SQLITE_DONE)
        return failure(db, QString::fromUtf8(sql));
    // Rows ranked inside the gap, or a gap no wider for the rows.
    if (ranked != w.p || rankedLate != w.n || newAfter - newBefore <= m)
        return ranksOutOfOrder(k, QStringLiteral("a widening made no room"));
    return ErrorCodeString();
}

// Makes room in the gap (before, after) for `m` rows: pushAside() where it
// can; else the ranked rows of the smallest aligned window around it that
// is sparse enough move evenly to its ends, and leave at least half of it
// to the gap. A window inside a few making's gaps may hold a row every few
// ranks (kRankSparse), so that rows saved into a run packed kRankStep apart
// move only the rows near them, not the whole run; a wider one, a row every
// 8 * kRankStep ranks at most. The moved rows go through moveRows(), their
// ranks before and after into *ranksMoved.
ErrorCodeString widenGap(sqlite3* db, const Kind& k, qint64 before, qint64 after, qint64 m, const QVector<Gap>& others,
                         QHash<qint64, qint64>* ranksMoved)
{
    if (before >= after)
        return ranksOutOfOrder(k, QStringLiteral("a gap's neighbours"));
    // A save into one gap between two ranked rows pushes the rows nearest
    // it aside, where that moves few.
    if (others.isEmpty() && before > -kRankBound && after < kRankBound) {
        bool made = false;
        const ErrorCodeString r = pushAside(db, k, before, after, m, &made, ranksMoved);
        if (r.errorCode != 0 || made)
            return r;
    }
    qint64 first = before, last = after;
    spanCrowded(others, &first, &last);
    const WindowChoice choice{db, k, before, after, m, others, quint64(first + kRankBound), quint64(last + kRankBound)};
    RankWindow chosen;
    ErrorCodeString r = choice.choose(&chosen);
    if (r.errorCode != 0)
        return r;
    QVector<QPair<qint64, qint64>> moved;
    r = spreadWindow(db, k, chosen, before, after, m, others, &moved, ranksMoved);
    return r.errorCode != 0 ? r : moveRows(db, k, moved);
}

// An unranked row (its rank while it waits, or its rowid in the table of
// new rows) with the ranks of the ranked rows nearest it in the kind's
// first order, where it has them.
struct UnrankedRow {
    qint64 waiting;
    bool hasBefore, hasAfter;
    qint64 before, after;
};

// Whether a row of the kind waits for its rank, or `fresh` has a row.
ErrorCodeString anyUnranked(sqlite3* db, const Kind& k, const QString& fresh, qint64* waiting)
{
    if (!fresh.isEmpty())
        return run(db, once(QStringLiteral("fresh any/") + fresh, [&] { return QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(fresh); }),
                   {}, waiting);
    return run(db, once(QStringLiteral("unranked any/") + k.tag, [&k] {
                   return QStringLiteral("SELECT %1 < %2").arg(SearchRanks::lowestUnranked(k)).arg(SearchRanks::kUnrankedTop);
               }),
               {}, waiting);
}

// The unranked rows that `list` (SearchRanks::unrankedRows()) gives, in the
// kind's first order, each with its nearest ranked rows.
ErrorCodeString readUnranked(sqlite3* db, const QString& list, QVector<UnrankedRow>* rows)
{
    // Whether the row just before (after) is an unranked one.
    QVector<QPair<bool, bool>> next;
    {
        const Stmt stmt = prepare(db, list);
        if (!stmt)
            return failure(db, list);
        sqlite3_stmt* raw = stmt.get();
        int rc;
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
            rows->append({sqlite3_column_int64(raw, 0), sqlite3_column_type(raw, 1) == SQLITE_INTEGER,
                          sqlite3_column_type(raw, 2) == SQLITE_INTEGER, sqlite3_column_int64(raw, 1),
                          sqlite3_column_int64(raw, 2)});
            next.append({sqlite3_column_type(raw, 1) == SQLITE_TEXT, sqlite3_column_type(raw, 2) == SQLITE_TEXT});
        }
        if (rc != SQLITE_DONE)
            return failure(db, list);
    }
    // An unranked neighbour is the row before (after) in the list: its
    // nearest ranked rows are this one's.
    for (int i = 1; i < rows->size(); ++i) {
        if (next.at(i).first) {
            (*rows)[i].hasBefore = rows->at(i - 1).hasBefore;
            (*rows)[i].before = rows->at(i - 1).before;
        }
    }
    for (int i = rows->size() - 2; i >= 0; --i) {
        if (next.at(i).second) {
            (*rows)[i].hasAfter = rows->at(i + 1).hasAfter;
            (*rows)[i].after = rows->at(i + 1).after;
        }
    }
    return ErrorCodeString();
}

// Where a run of `m` rows goes in its gap (g's neighbours): its first rank
// and the step between its rows, the kind's spacing `gap` apart where the
// gap has no neighbour on either side. A step below 1: the gap has no room.
// `newer` asks whether the neighbour after the gap was made after the one
// before it (?1 after, ?2 before).
void placeRun(const UnrankedRow& g, qint64 m, qint64 gap, sqlite3_stmt* newer, qint64* first, qint64* step)
{
    qint64 before = g.hasBefore ? g.before : -kRankBound;
    const qint64 after = g.hasAfter ? g.after : kRankBound;
    *first = gap;
    *step = gap;
    if (!g.hasBefore && !g.hasAfter)
        return;
    const qint64 room = after - before;
    if (room / (m + 1) < 2 * kRankStep) {
        *step = room / (m + 1);
        *first = before + *step;
        return;
    }
    // A gap as the making left it takes the run in its middle, one at
    // either end beside its neighbour; a gap narrowed already, beside the
    // neighbour made last.
    *step = g.hasBefore && g.hasAfter ? kRankStep : qMin(gap, room / (m + 1) / 2);
    bool late = !g.hasBefore;
    if (g.hasBefore && g.hasAfter && room >= gap / 2) {
        late = false;
        *step = qMin(kRankStep, room / (m + 1));
        before += (room - *step * (m + 1)) / 2;
    } else if (g.hasBefore && g.hasAfter) {
        sqlite3_bind_int64(newer, 1, after);
        sqlite3_bind_int64(newer, 2, before);
        late = sqlite3_step(newer) == SQLITE_ROW && sqlite3_column_int64(newer, 0) != 0;
        sqlite3_reset(newer);
    }
    *first = late ? after - *step * m : before + *step;
}

// The ranks of the unranked rows, run by run (the rows of one gap), up to
// the first run whose gap has no room (`crowded`, with its `crowdedRows`).
struct RunRanks {
    QVector<QPair<qint64, qint64>> ranks;
    const UnrankedRow* crowded = nullptr;
    qint64 crowdedRows = 0;
};

ErrorCodeString rankRuns(const Kind& k, const QVector<UnrankedRow>& rows, qint64 gap, sqlite3_stmt* newer, RunRanks* out)
{
    // The rank the runs before reach.
    bool hasLast = false;
    qint64 last = 0;
    for (int i = 0; i < rows.size() && !out->crowded;) {
        int j = i;
        while (j < rows.size() && rows.at(j).hasBefore == rows.at(i).hasBefore && rows.at(j).hasAfter == rows.at(i).hasAfter
               && rows.at(j).before == rows.at(i).before && rows.at(j).after == rows.at(i).after)
            ++j;
        const UnrankedRow& g = rows.at(i);
        const qint64 m = j - i;
        if ((g.hasBefore && g.hasAfter && g.before >= g.after) || (hasLast && g.hasBefore && g.before < last)
            || (hasLast && !g.hasBefore))
            return ranksOutOfOrder(k, QStringLiteral("an unranked row's neighbours"));
        hasLast = hasLast || g.hasAfter;
        if (g.hasAfter)
            last = g.after;
        qint64 first = 0, step = 0;
        placeRun(g, m, gap, newer, &first, &step);
        if (step < 1) {
            out->crowded = &g;
            out->crowdedRows = m;
        }
        for (int n = i; n < j; ++n)
            out->ranks.append({rows.at(n).waiting, first + step * (n - i)});
        i = j;
    }
    return ErrorCodeString();
}

// Widens the gap of the run `crowded` (of `m` rows) with room for the other
// gaps' rows too; the ranked rows keep their order: each unranked row keeps
// its neighbours, at their new ranks (the list is not read again).
ErrorCodeString widenCrowded(sqlite3* db, const Kind& k, const UnrankedRow crowded, qint64 m, QVector<UnrankedRow>* rows)
{
    // The other gaps between ranked rows, and their rows.
    QVector<Gap> others;
    for (const UnrankedRow& u : qAsConst(*rows)) {
        if (!u.hasBefore || !u.hasAfter || u.waiting == crowded.waiting
            || (u.before == crowded.before && u.after == crowded.after))
            continue;
        if (!others.isEmpty() && others.last().before == u.before && others.last().after == u.after)
            ++others.last().rows;
        else
            others.append({u.before, u.after, 1});
    }
    QHash<qint64, qint64> ranksMoved;
    const ErrorCodeString r = widenGap(db, k, crowded.hasBefore ? crowded.before : -kRankBound,
                                       crowded.hasAfter ? crowded.after : kRankBound, m, others, &ranksMoved);
    if (r.errorCode != 0)
        return r;
    for (UnrankedRow& u : *rows) {
        if (u.hasBefore)
            u.before = ranksMoved.value(u.before, u.before);
        if (u.hasAfter)
            u.after = ranksMoved.value(u.after, u.after);
    }
    return ErrorCodeString();
}

} // namespace

// A run of rows in a gap with room is packed beside the
// neighbour made last; in a narrower one, spread evenly; where a gap has no
// room left, it is widened first (widenGap()).
ErrorCodeString SearchRanks::rankRows(sqlite3* db, const Kind& k, const QString& fresh)
{
    qint64 waiting = 0;
    ErrorCodeString r = exec(db, QStringLiteral("DELETE FROM temp.\"kelm_ls_ranked\""));
    if (r.errorCode == 0)
        r = anyUnranked(db, k, fresh, &waiting);
    // No row without a rank: nothing to rank or index.
    if (r.errorCode != 0 || waiting == 0)
        return r;
    qint64 gap = kRankGap;
    r = readSpacing(db, k, &gap);
    if (r.errorCode != 0)
        return r;
    QVector<UnrankedRow> rows;
    r = readUnranked(db, SearchRanks::unrankedRows(k, fresh), &rows);
    if (r.errorCode != 0)
        return r;
    const QString newer = once(QStringLiteral("newer/") + k.tag, [&k] {
        // A record saved later has the greater key.
        return QStringLiteral("SELECT (SELECT %2 FROM %1 WHERE \"rank\" = ?1) > (SELECT %2 FROM %1 WHERE \"rank\" = ?2)")
            .arg(q(k.table("row")), q(k.keyColumn));
    });
    // Each widening gives a run the room it needs: one asked for the same
    // run again, or more of them than runs, and the ranks are in doubt.
    qint64 widenedFor = -1;
    qint64 widenings = 0;
    while (!rows.isEmpty()) {
        const Stmt newerStmt = prepare(db, newer);
        if (!newerStmt)
            return failure(db, newer);
        RunRanks runs;
        r = rankRuns(k, rows, gap, newerStmt.get(), &runs);
        if (r.errorCode != 0)
            return r;
        if (runs.crowded) {
            if (runs.crowded->waiting == widenedFor || ++widenings > rows.size())
                return ranksOutOfOrder(k, QStringLiteral("no room made for its rows"));
            widenedFor = runs.crowded->waiting;
            r = widenCrowded(db, k, *runs.crowded, runs.crowdedRows, &rows);
            if (r.errorCode != 0)
                return r;
            continue;
        }
        // Every unranked row listed has its rank now.
        r = fresh.isEmpty() ? setRanks(db, k, runs.ranks) : placeRows(db, k, fresh, runs.ranks);
        if (r.errorCode == 0)
            r = listRanked(db, runs.ranks);
        if (r.errorCode != 0)
            return r;
        break;
    }
    return indexRows(db, k, QStringLiteral("\"rank\" IN (SELECT \"rank\" FROM temp.\"kelm_ls_ranked\")"));
}

qint64 SearchRanks::reranked()
{
    return rerankedRows.load();
}

qint64 SearchRanks::movedOnThisThread()
{
    return movedHere;
}
