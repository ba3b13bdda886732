/*
 * Writes SQL text for a listing's search: small functions return conditions, row sources and CTEs
 * as strings, and larger ones assemble them into whole page statements. The ${...} slots stay in
 * the text to be filled later, and nothing here runs a statement. A text condition starts in
 * anyOfTerms, gains the hidden and date tests in walkFilter, and is handed as a filter to
 * walkedPage or walkOr, which wrap it around the rows walkedFirst reads. Those two and restPage
 * pass their result through finish(), which settles the escape and the deleted-items slot; the
 * other pieces come back unfinished. Pieces that name "kelm_values", "walked" or "kelm_postings"
 * work only inside a statement whose WITH defines that table.
 */
#include "database/search/SearchStatementParts.h"

#include "database/search/SearchCosts.h"
#include "database/search/SearchFunctions.h"
#include "database/search/SearchRanks.h"
#include "database/search/SearchSql.h"

using SearchSql::q;

namespace SearchStatementParts {

using namespace SearchCosts;

// NULL needs no test of its own in the second form: NULL < X'' is NULL, which a WHERE treats as
// not true.
QString everyValue(const QString& value)
{
    return value + (SearchFunctions::likeReadsBlobs() ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" < X''"));
}

// The exact complement of everyValue. IS NULL has to be spelled out beside the range, since NULL
// >= X'' is NULL and would lose those rows. The parentheses keep the OR together when the
// condition is joined with AND.
QString noValue(const QString& value)
{
    return SearchFunctions::likeReadsBlobs() ? value + QStringLiteral(" IS NULL")
                                             : QStringLiteral("(%1 IS NULL OR %1 >= X'')").arg(value);
}

// everyText wins over `text`: a pattern that every text matches needs no comparison, whatever kind
// of text it was taken for.
Compare compareOf(bool everyText, SearchStatementWays::Text text)
{
    if (everyText)
        return Compare::Every;
    return text == SearchStatementWays::Text::Literal ? Compare::Literal
           : text == SearchStatementWays::Text::Piece ? Compare::Piece
                                                   : Compare::Like;
}

// The SQL comment makes this argument findable: finish() searches for exactly this text. Left in
// place it is still a valid, empty string argument, so a kind without an escape needs no
// replacement.
const QString kEscapeSlot = QStringLiteral("/* escape */ ''");

// `any` must hold at least one term: an empty list would give a LIKE without a left side, or a
// call without texts. The result can be a bare chain of ORs, so callers put parentheses around it
// before adding AND.
QString anyOfTerms(const QStringList& any, Compare compare)
{
    // One call for every column: it costs less than one a column.
    if (compare == Compare::Literal)
        return QStringLiteral("kelm_has(${SEARCH_LITERAL}, %1)").arg(any.join(QStringLiteral(", ")));
    // LIKE on the texts that hold the piece.
    if (compare == Compare::Piece)
        return QStringLiteral("kelm_like(${SEARCH_STR}, %1, ${SEARCH_PIECE}, %2)").arg(kEscapeSlot, any.join(QStringLiteral(", ")));
    if (compare == Compare::Every) {
        QStringList every;
        for (const QString& term : any)
            every << everyValue(term);
        return every.join(QStringLiteral(" OR "));
    }
    // The join puts the operator between the terms and the last append closes the chain: a and b
    // become "a LIKE ${SEARCH_STR} OR b LIKE ${SEARCH_STR}".
    const QString term = QStringLiteral(" LIKE ${SEARCH_STR}");
    return any.join(term + QStringLiteral(" OR ")) + term;
}

// `alias` is put before the quoted name as it stands, so it has to bring its own dot ("x.").
QString anyOf(const QStringList& columns, Compare compare, const QString& alias)
{
    QStringList any;
    for (const QString& c : columns)
        any << alias + q(c);
    return anyOfTerms(any, compare);
}

QString anyOfSearched(const Kind& k, Compare compare, const QString& alias, int from)
{
    // Without a pattern there is nothing to ask kelm_unmatched, so the columns from `from` on are
    // tested plainly.
    if (compare == Compare::Every)
        return anyOf(k.searchable.mid(from), compare, alias);
    // The enum's number is written into the SQL as an argument of kelm_unmatched, so the numbering
    // of SearchStatementWays::Text is part of what that function is told.
    const int how = int(compare == Compare::Literal ? SearchStatementWays::Text::Literal
                        : compare == Compare::Piece ? SearchStatementWays::Text::Piece
                                                    : SearchStatementWays::Text::Pattern);
    const QString second = compare == Compare::Literal ? QStringLiteral("${SEARCH_LITERAL}")
                           : compare == Compare::Piece ? QStringLiteral("${SEARCH_PIECE}")
                                                       : QStringLiteral("NULL");
    QStringList any;
    // `i` stays the column's place in k.searchable even when `from` is 1, because it is passed to
    // kelm_unmatched as the column's number. Starting again from 0 would ask about the wrong
    // column.
    for (int i = from; i < k.searchable.size(); ++i) {
        const QString c = alias + q(k.searchable.at(i));
        // The first column, and a column without a sort index, go in unguarded. For the others the
        // CASE has no ELSE, so a column ruled out becomes NULL, which cannot make a LIKE true.
        if (i == 0 || k.sortIndex(k.searchable.at(i)).isEmpty())
            any << c;
        else
            any << QStringLiteral("CASE WHEN kelm_unmatched('%1', %2, %3, ${SEARCH_STR}, %4) = 0 THEN %5 END")
                       .arg(k.tag)
                       .arg(i)
                       .arg(how)
                       .arg(second, c);
    }
    return anyOfTerms(any, compare);
}

// Each step takes the smallest value above the last one, so duplicates are jumped over: 'a', 'a',
// 'b' gives 'a', then 'b', then NULL. The NULL ends the recursion and the outer WHERE drops it.
// MIN ignores NULLs, so rows without a value add nothing, and an empty table gives no row. The
// LIMIT counts the closing NULL too.
QString valuesWalkOn(const Kind& k, const QString& column, const QString& indexed, int limit)
{
    return QStringLiteral("WITH RECURSIVE \"kelm_walk\" (\"kelm_v\") AS (SELECT (SELECT MIN(%1) FROM %2 %3) "
                          "UNION ALL SELECT (SELECT MIN(%1) FROM %2 %3 WHERE %1 > \"kelm_walk\".\"kelm_v\") "
                          "FROM \"kelm_walk\" WHERE \"kelm_walk\".\"kelm_v\" IS NOT NULL LIMIT %4) SELECT \"kelm_v\" FROM "
                          "\"kelm_walk\" WHERE \"kelm_v\" IS NOT NULL")
        .arg(column, q(k.table("row")), indexed, QString::number(limit));
}

// The column must have a sort index: the name goes into INDEXED BY, and SQLite refuses to prepare
// a statement whose named index does not exist or cannot be used.
QString valuesWalk(const Kind& k, const QString& column, int limit)
{
    return valuesWalkOn(k, q(column), QStringLiteral("INDEXED BY ") + q(k.sortIndex(column)), limit);
}

// The size test also protects matchOfFirstFirst: past it there are at least two columns, so its
// list from column 1 on is never empty.
bool firstColumnAlone(const Kind& k)
{
    return k.criteriaAll == 0 || k.searchable.size() < 2;
}

// Several columns are joined by OR, which binds weaker than AND. Without the parentheses,
// walkFilter's hidden and date tests would apply to the first column's match alone.
QString matchOf(const Kind& k, Compare compare, const QString& alias)
{
    if (firstColumnAlone(k))
        return anyOf(k.searchable.mid(0, 1), compare, alias);
    return QStringLiteral("(%1)").arg(anyOf(k.searchable, compare, alias));
}

QString matchOfSearched(const Kind& k, Compare compare, const QString& alias)
{
    if (firstColumnAlone(k))
        return anyOf(k.searchable.mid(0, 1), compare, alias);
    return QStringLiteral("(%1)").arg(anyOfSearched(k, compare, alias));
}

QString matchOfFirstFirst(const Kind& k, Compare compare)
{
    const QString first = anyOf(k.searchable.mid(0, 1), compare);
    if (firstColumnAlone(k))
        return first;
    return QStringLiteral("(%1 OR %2)").arg(first, anyOfSearched(k, compare, QString(), 1));
}

// Wraps the text in double quotes and doubles those inside it, so the index reads it as one phrase
// and not as query operators. Folding aside, say "hi" becomes "say ""hi""", with c0 : in front
// when the first column is searched alone. The SQL does this on the bound value, so `marker` is a
// slot or expression, not the text itself.
QString phraseOf(const Kind& k, const QString& marker)
{
    return QStringLiteral("'%1\"' || replace(kelm_fold(%2), '\"', '\"\"') || '\"'")
        .arg(k.criteriaAll == 0 ? QStringLiteral("c0 : ") : QString(), marker);
}

QString phrase(const Kind& k)
{
    return phraseOf(k, QStringLiteral("${SEARCH_LITERAL}"));
}

QString piecePhrase(const Kind& k)
{
    return phraseOf(k, QStringLiteral("${SEARCH_PIECE}"));
}

// The + 1 keeps the cap above zero for a small listing. With 1000 rows and a share of 50, say, the
// cap is 1000 / 50 + 1 = 21, and up to 20 postings count as few.
QString postingsCap(const Kind& k)
{
    return QStringLiteral("(%1 / %2 + 1)").arg(SearchRanks::listedRows(k), QString::number(kRowsPerPosting));
}

namespace {

// MIN with two arguments is SQLite's scalar function, not the aggregate. `atOnce` is raised to at
// least 1, so the LIMIT never becomes zero or negative; a negative LIMIT would mean no limit at
// all.
QString readCap(const Kind& k, qint64 atOnce)
{
    return QStringLiteral("MIN(%1, %2)").arg(postingsCap(k)).arg(qMax<qint64>(1, atOnce));
}

} // namespace

// The text is a complete WITH clause ending in a space, so it has to open the statement. The
// full-text table's rowid is the row's rank, hence the column's name.
QString postingsRead(const Kind& k, qint64 atOnce)
{
    return QStringLiteral("WITH \"kelm_postings\" (\"rank\") AS MATERIALIZED (SELECT \"rowid\" FROM %1 WHERE %1 MATCH %2 "
                          "ORDER BY \"rowid\" LIMIT %3) ")
        .arg(q(k.table("fts")), piecePhrase(k), readCap(k, atOnce));
}

// Uses the same cap as the LIMIT in postingsRead, so both need the same `atOnce`. The comparison
// is strict because a count equal to the cap may mean that the LIMIT cut the postings short.
QString postingsReadFew(const Kind& k, qint64 atOnce)
{
    return QStringLiteral("(SELECT COUNT(*) FROM \"kelm_postings\") < ") + readCap(k, atOnce);
}

// The inner LIMIT stops the count at the cap, so a very common piece costs no more than the cap's
// worth of postings.
QString fewPostings(const Kind& k)
{
    return QStringLiteral("((SELECT COUNT(*) FROM (SELECT 1 FROM %1 WHERE %1 MATCH %2 LIMIT %3)) < %3)")
        .arg(q(k.table("fts")), piecePhrase(k), postingsCap(k));
}

// With 0 in the slot this is IN (0, 0), the rows that are not hidden; with 1 the hidden rows pass
// as well.
const QString kShown = QStringLiteral("\"hidden\" IN (0, ${INCLUDE_DELETED_ITEMS})");

// A NULL "jd" makes BETWEEN NULL, so undated rows fail unless the second form lets them in. That
// form also compares the two ends, so a range whose start is after its end, or whose date cannot
// be read, admits no undated row either.
QString inRange(const Kind& k, const QString& alias)
{
    if (!k.dateRange)
        return QStringLiteral("1");
    const QString between =
        QStringLiteral("%1\"jd\" BETWEEN julianday(${START_DATE}) AND julianday(${END_DATE})").arg(alias);
    if (!k.undatedInRange)
        return between;
    return QStringLiteral("(%1 OR (%2\"jd\" IS NULL AND julianday(${START_DATE}) <= julianday(${END_DATE})))")
        .arg(between, alias);
}

// Looks for a counterexample: a hidden row, one before the start, one after the end, or an undated
// one where those do not count. An unreadable date would make these comparisons NULL and find
// nothing, hence the IS NOT NULL tests. A reversed range is caught by any dated row, since a "jd"
// of 4 in a range from 5 to 3 is below 5; undated rows need the explicit start <= end.
QString everyRowCounts(const Kind& k)
{
    const QString row = q(k.table("row"));
    const QString hidden = QStringLiteral("(${INCLUDE_DELETED_ITEMS} = 1 OR NOT EXISTS (SELECT 1 FROM %1 WHERE "
                                          "\"hidden\" = 1))")
                               .arg(row);
    if (!k.dateRange)
        return hidden;
    // arg(row) fills %1 and leaves %2 open, so the same template serves for each of the tests
    // below.
    const QString none = QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 WHERE \"hidden\" IN (0, ${INCLUDE_DELETED_ITEMS}) "
                                        "AND %2)")
                             .arg(row);
    return QStringLiteral("(%1 AND julianday(${START_DATE}) IS NOT NULL AND julianday(${END_DATE}) IS NOT NULL AND %2 "
                          "AND %3 AND %4)")
        .arg(hidden, none.arg(QStringLiteral("\"jd\" < julianday(${START_DATE})")),
             none.arg(QStringLiteral("\"jd\" > julianday(${END_DATE})")),
             k.undatedInRange ? QStringLiteral("julianday(${START_DATE}) <= julianday(${END_DATE})")
                              : none.arg(QStringLiteral("\"jd\" IS NULL")));
}

// `select` must carry both %1 and %2. They are filled in one pass, so a % inside the conditions is
// not taken for a place marker.
QString rowsThatCount(bool everyRow, const QString& select, const QString& match, const QString& tested)
{
    return select.arg(everyRow ? match : tested, QStringLiteral("1"));
}

// The name given here has to agree with rowName(), which other pieces use to qualify the row
// table's columns.
QString rowRef(const Kind& k)
{
    return q(k.table("row")) + QStringLiteral(" AS ") + (k.alias.isEmpty() ? QStringLiteral("r") : q(k.alias));
}

QString rowName(const Kind& k)
{
    return k.alias.isEmpty() ? QStringLiteral("r") : q(k.alias);
}

// CROSS JOIN makes SQLite keep the written order, numbers outside and rows inside. NOT INDEXED
// rules out the other indexes but still allows the lookup by rowid. The row's name is put before
// the first of `columns` only.
QString rowsByNumber(const Kind& k, const QString& numbers, const QString& columns)
{
    return QStringLiteral("SELECT %3.%4 FROM (%2) AS \"kelm_w\" CROSS JOIN %1 NOT INDEXED ON %3.\"rank\" >= "
                          "\"kelm_w\".\"rank\" AND %3.\"rank\" <= \"kelm_w\".\"rank\"")
        .arg(rowRef(k), numbers, rowName(k), columns);
}

// No AND is added here, so the text put in ${EXT_CONDITION} has to begin with its own operator,
// and something must stand before it.
QString extra(bool filtered)
{
    return filtered ? QStringLiteral(" ${EXT_CONDITION}") : QString();
}

QString listedRows(const Kind& k)
{
    return SearchRanks::listedRows(k) + QStringLiteral(" AS \"listedRows\"");
}

// The key column breaks ties, so rows with equal values have one fixed order. Without it, LIMIT
// and OFFSET could show a row on two pages or on none.
QString orderBy(const Kind& k)
{
    return QStringLiteral(" ORDER BY ${ORDER_BY_COLUMN} ${ASC_DESC}, %1 ASC").arg(q(k.keyColumn));
}

QString finish(const Kind& k, QString sql)
{
    if (k.escape) {
        // This has to come before the + is added below: afterwards the text "LIKE ${SEARCH_STR}"
        // no longer occurs, and the ESCAPE would not be attached.
        sql.replace(QStringLiteral("LIKE ${SEARCH_STR}"), QStringLiteral("LIKE ${SEARCH_STR} ESCAPE '\\'"));
        sql.replace(kEscapeSlot, QStringLiteral("'\\'"));
    }
    // A statement that compares a column LIKE a bound pattern in its WHERE
    // can be compiled again at its first step after each bind (SQLite
    // looks whether the pattern lets it read an index): the pattern as an
    // expression, the same text, keeps it as prepared.
    sql.replace(QStringLiteral("LIKE ${SEARCH_STR}"), QStringLiteral("LIKE +${SEARCH_STR}"));
    if (!k.markers)
        sql.replace(QStringLiteral("${INCLUDE_DELETED_ITEMS}"), QStringLiteral("0"));
    return sql;
}

QString walkFilter(const Kind& k, Compare compare, bool filtered, bool searched)
{
    return QStringLiteral("%1 AND %2 AND %3%4")
        .arg(kShown, inRange(k), searched ? matchOfSearched(k, compare) : matchOf(k, compare), extra(filtered));
}

// The "1" gives the extra condition a left side to attach to. An empty result means nothing is
// left to test, which walkOr looks for to choose its shortest form.
QString passedFilter(bool filtered)
{
    return filtered ? QStringLiteral("1") + extra(true) : QString();
}

// One second is taken off so that rounding between day numbers and texts cannot lose a row at the
// edge: a start of 2024-03-05 gives '2024-03-04 23:59:59.000'. The exact test remains inRange's.
// The strftime letters are no danger to QString::arg, which looks for % followed by a number.
const QString kFirstDay =
    QStringLiteral("COALESCE(strftime('%Y-%m-%d %H:%M:%f', julianday(${START_DATE}) - 1.0 / 86400), '')");

// One second is added at this end. If the end date cannot be read, the bound is a blob, which
// sorts after every text and so cuts nothing off.
const QString kLastDay =
    QStringLiteral("COALESCE(strftime('%Y-%m-%d %H:%M:%f', julianday(${END_DATE}) + 1.0 / 86400), X'00')");

QString canonDays(const Kind& k)
{
    return QStringLiteral("\"canon\" = 1 AND %1 BETWEEN %2 AND %3").arg(q(k.dateColumn), kFirstDay, kLastDay);
}

// A recursive step down the index: values 3, 3, 1 give 3, then 1, then NULL, which ends the
// recursion. That NULL joins no row in rowsDown, because a comparison with it is never true.
QString valuesDown(const Kind& k, bool byDate)
{
    const QString row = q(k.table("row"));
    const QString c = QStringLiteral("${ORDER_BY_COLUMN}");
    const QString next = QStringLiteral("(SELECT %1 FROM %2 ${SORT_INDEX} WHERE %3 ORDER BY %1 DESC LIMIT 1)");
    const QString first = byDate ? QStringLiteral("%1 BETWEEN %2 AND %3").arg(c, kFirstDay, kLastDay)
                                 : QStringLiteral("%1 IS NOT NULL").arg(c);
    // No upper bound is needed again: the first value was already inside the range, and each next
    // one is lower.
    const QString after = QStringLiteral("%1 < \"kelm_v\"").arg(c)
                          + (byDate ? QStringLiteral(" AND %1 >= %2").arg(c, kFirstDay) : QString());
    // Not materialized: SQLite would otherwise step through every value
    // before the first row is read (inside the walk-or-sorted page's
    // materialized walk).
    return QStringLiteral("\"kelm_values\" (\"kelm_v\") AS NOT MATERIALIZED (SELECT %1 UNION ALL SELECT %2 FROM "
                          "\"kelm_values\" WHERE \"kelm_v\" IS NOT NULL)")
        .arg(next.arg(c, row, first), next.arg(c, row, after));
}

// `also` is a bare condition here, since WHERE or AND is added to suit each part. The final LIMIT
// covers the whole UNION ALL, so rows without a value get what the others left.
QString rowsDown(const Kind& k, bool byDate, const QString& also, const QString& limit)
{
    const QString where = also.isEmpty() ? QString() : QStringLiteral(" WHERE ") + also;
    QString sql = QStringLiteral("SELECT %1.* FROM \"kelm_values\" CROSS JOIN %2 ${SORT_INDEX} ON %1.${ORDER_BY_COLUMN} >= "
                                 "\"kelm_values\".\"kelm_v\" AND %1.${ORDER_BY_COLUMN} <= \"kelm_values\".\"kelm_v\"%3")
                      .arg(rowName(k), rowRef(k), where);
    if (!byDate)
        sql += QStringLiteral(" UNION ALL SELECT %1.* FROM %2 ${SORT_INDEX} WHERE %1.${ORDER_BY_COLUMN} IS NULL%3")
                   .arg(rowName(k), rowRef(k), also.isEmpty() ? QString() : QStringLiteral(" AND ") + also);
    return sql + (limit.isEmpty() ? QString() : QStringLiteral(" LIMIT ") + limit);
}

// SQLite takes an ORDER BY only at the end of a compound SELECT, so the sorted part sits in its
// own subquery. The limit stands twice: with a limit of 100 and 30 rows that have a value, up to
// 70 without one follow.
QString rowsBack(const Kind& k, const QString& also, const QString& limit)
{
    const QString more = also.isEmpty() ? QString() : QStringLiteral(" AND ") + also;
    return QStringLiteral("SELECT * FROM (SELECT %1.* FROM %2 ${SORT_INDEX} WHERE %1.${ORDER_BY_COLUMN} IS NOT NULL%3%4 "
                          "LIMIT %5) UNION ALL SELECT %1.* FROM %2 ${SORT_INDEX} WHERE %1.${ORDER_BY_COLUMN} IS NULL%3 "
                          "LIMIT %5")
        .arg(rowName(k), rowRef(k), more, orderBy(k), limit);
}

// Unlike in rowsDown, `also` must bring its own leading " AND ", as it is appended directly to the
// filter. LIMIT plus OFFSET rows are enough: after merging with the walk's rows, no later one
// could reach the page.
QString oddRows(const Kind& k, const QString& filter, const QString& also)
{
    return QStringLiteral("SELECT * FROM (SELECT * FROM %1 INDEXED BY %2 WHERE \"canon\" = 0 AND %3%4%5 "
                          "LIMIT ${LIMIT_NUM} + ${OFFSET_NUM})")
        .arg(rowRef(k), q(k.table("row") + QStringLiteral("_odd")), filter, also, orderBy(k));
}

// No LIKE is needed beside the MATCH, because the phrase of the whole typed text decides the
// match. The full-text rowid leads to the row by its rank.
QString sortedRows(const Kind& k, bool filtered, const QString& columns)
{
    const QString fts = q(k.table("fts"));
    return QStringLiteral("SELECT %1 FROM %2 CROSS JOIN %3 ON %4.\"rank\" = %2.\"rowid\" WHERE %2 MATCH %5 AND %6 AND "
                          "%7%8%9")
        .arg(columns, fts, rowRef(k), rowName(k), phrase(k), kShown, inRange(k), extra(filtered), orderBy(k));
}

// For 1000 ranks the OFFSET is 999, which lands on the 1000th. With fewer rows the subquery is
// NULL, and the largest 64-bit integer takes its place, so "rank" <= bound holds for every row.
QString lastOfFirstRanks(const Kind& k, qint64 ranks)
{
    return QStringLiteral("COALESCE((SELECT \"rank\" FROM %1 NOT INDEXED ORDER BY \"rank\" LIMIT 1 OFFSET "
                          "%2), 9223372036854775807)")
        .arg(q(k.table("row")), QString::number(ranks - 1));
}

// Each of the three forms ends where a LIMIT can be appended, as walkedFirst and walkOr do; in the
// last form that LIMIT covers both halves. The halves split at the same bound, so no rank is read
// twice or skipped, and the lower ranks come first.
QString ranksWalked(const Kind& k, const QString& rankFilter, const QString& searched)
{
    const QString row = q(k.table("row"));
    if (rankFilter.isEmpty())
        return QStringLiteral("SELECT \"rank\" FROM %1 NOT INDEXED ORDER BY \"rank\"").arg(row);
    if (searched.isEmpty())
        return QStringLiteral("SELECT \"rank\" FROM %1 NOT INDEXED WHERE (%2) ORDER BY \"rank\"").arg(row, rankFilter);
    const QString bound = lastOfFirstRanks(k, kRanksBeforeSearched);
    return QStringLiteral("SELECT * FROM (SELECT \"rank\" FROM %1 NOT INDEXED WHERE \"rank\" <= %2 AND (%3) "
                          "ORDER BY \"rank\") UNION ALL SELECT * FROM (SELECT \"rank\" FROM %1 NOT INDEXED WHERE "
                          "\"rank\" > %2 AND (%4) ORDER BY \"rank\")")
        .arg(row, bound, rankFilter, searched);
}

// The budget limits the rows read, before the caller's filter, except with a `rankFilter`, where
// it counts the ranks that pass. Read::Values refers to "kelm_values", so the caller has to put
// valuesDown in its WITH. A backward read by date falls through to the plain ordered form at the
// end.
QString walkedFirst(const Kind& k, bool byDate, const QString& budget, SearchStatementWays::Read read,
                    const QString& rankFilter, const QString& rankFilterSearched)
{
    const bool down = read == SearchStatementWays::Read::Values;
    // The budget's ranks read first, then each row by its rank. With
    // `rankFilter`, only the ranks of the rows it passes.
    if (read == SearchStatementWays::Read::Ranks)
        return rowsByNumber(k, ranksWalked(k, rankFilter, rankFilterSearched) + QStringLiteral(" LIMIT ") + budget);
    if (down)
        return rowsDown(k, byDate, byDate ? QStringLiteral("\"canon\" = 1") : QString(), budget);
    if (read == SearchStatementWays::Read::Backwards && !byDate)
        return rowsBack(k, QString(), budget);
    return QStringLiteral("SELECT * FROM %1 ${SORT_INDEX}%2%3 LIMIT %4")
        .arg(rowRef(k), byDate ? QStringLiteral(" WHERE ") + canonDays(k) : QString(), orderBy(k), budget);
}

QString walkedPage(const Kind& k, bool byDate, const QString& filter, const QString& budget, SearchStatementWays::Read read)
{
    const bool down = read == SearchStatementWays::Read::Values;
    // The filter stands outside the budgeted subquery on purpose: inside it, the LIMIT would count
    // matches, and a rare text could make the walk read the whole table. For a page of 50 at
    // offset 100, up to 150 matches are kept.
    const QString walkedRows = QStringLiteral("SELECT * FROM (%1) AS %2 WHERE %3 LIMIT ${LIMIT_NUM} + ${OFFSET_NUM}")
                                   .arg(walkedFirst(k, byDate, budget, read), rowName(k), filter);
    const QString walked = QStringLiteral("WITH %1\"walked\" AS MATERIALIZED (%2) ")
                               .arg(down ? QStringLiteral("RECURSIVE ") + valuesDown(k, byDate) + QStringLiteral(", ")
                                         : QString(),
                                    walkedRows);
    // By date, the few rows of other dates are sorted in only when the
    // walk's own fill the page: else the walk's share may leave out rows.
    const QString walkPage = byDate ? QStringLiteral("SELECT * FROM \"walked\" WHERE %1 UNION ALL %2")
                                          .arg(kWalkFilled, oddRows(k, filter, QStringLiteral(" AND ") + kWalkFilled))
                                    : QStringLiteral("SELECT * FROM \"walked\"");
    return finish(k, QStringLiteral("%1SELECT ${COLUMNS_LIST} FROM (%2)%3 LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM}")
                         .arg(walked, walkPage, orderBy(k)));
}

// For a page of 50 at offset 100 the walk must have found 150 matches. A last page that is only
// partly full therefore does not count as filled.
const QString kWalkFilled = QStringLiteral("(SELECT COUNT(*) FROM \"walked\") >= ${LIMIT_NUM} + ${OFFSET_NUM}");

QString walkOr(const Kind& k, bool dateOrder, const QString& filter, const QString& budget, SearchStatementWays::Read read,
               bool filling, const QString& rankFilter, const QString& rankFilterSearched, const QString& withs)
{
    const QString order = orderBy(k);
    const bool down = read == SearchStatementWays::Read::Values;
    const bool byRank = read == SearchStatementWays::Read::Ranks;
    // The page's rows by their ranks, as the walk passes them, sorted:
    // nothing else to test.
    if (!filling && byRank && filter.isEmpty() && withs.isEmpty())
        return finish(k, QStringLiteral("SELECT ${COLUMNS_LIST} FROM (%1) AS %2%3 LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM}")
                             .arg(rowsByNumber(k, ranksWalked(k, rankFilter, rankFilterSearched)
                                                      + QStringLiteral(" LIMIT ${LIMIT_NUM} + ${OFFSET_NUM}")),
                                  rowName(k), order));
    const QString tested = filter.isEmpty() ? QStringLiteral("1") : filter;
    // The ranks' order holds every date in turn.
    const bool byDate = dateOrder && !byRank;
    // The first rows of the order, the matches among them up to the page's
    // end; the page is theirs when they fill it.
    const QString first = walkedFirst(k, byDate, budget, read, rankFilter, rankFilterSearched);
    const QString walkedRows =
        QStringLiteral("SELECT * FROM (%1) AS %2 WHERE %3 LIMIT ${LIMIT_NUM} + ${OFFSET_NUM}").arg(first, rowName(k), tested);
    // The matches sorted, as they come: no walk's end to look at.
    if (!filling && !down) {
        // chopped(2) removes the ", " that ends `withs`, as no further CTE follows here. A list
        // without that exact ending would lose part of its SQL.
        return finish(k, QStringLiteral("%1SELECT ${COLUMNS_LIST} FROM (%2) AS %3%4 LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM}")
                             .arg(withs.isEmpty() ? QString() : QStringLiteral("WITH ") + withs.chopped(2) + QLatin1Char(' '),
                                  walkedRows, rowName(k), order));
    }
    // RECURSIVE has to follow WITH directly, so the values come first. `withs` keeps its closing
    // ", " here because "walked" comes after it.
    const QString walked = QStringLiteral("WITH %1%3\"walked\" AS MATERIALIZED (%2) ")
                               .arg(down ? QStringLiteral("RECURSIVE ") + valuesDown(k, byDate) + QStringLiteral(", ")
                                         : QString(),
                                    walkedRows, withs);
    const QString& filled = kWalkFilled;
    // Unlike walkedPage, a walk that falls short gives no row at all, even when it is not by date.
    const QString walkPage = byDate ? QStringLiteral("SELECT * FROM \"walked\" WHERE %1 UNION ALL %2")
                                          .arg(filled, oddRows(k, tested, QStringLiteral(" AND ") + filled))
                                    : QStringLiteral("SELECT * FROM \"walked\" WHERE %1").arg(filled);
    return finish(k, QStringLiteral("%1SELECT ${COLUMNS_LIST} FROM (%2)%3 LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM}")
                         .arg(walked, walkPage, order));
}

// `rows` becomes a subquery, and the order, LIMIT and OFFSET are applied outside it, so it should
// not be cut to the page beforehand.
QString restPage(const Kind& k, const QString& rows, const QString& withs)
{
    return finish(k, QStringLiteral("%1SELECT ${COLUMNS_LIST} FROM (%2)%3 LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM}")
                         .arg(withs.isEmpty() ? QString() : QStringLiteral("WITH ") + withs.chopped(2) + QLatin1Char(' '),
                              rows, orderBy(k)));
}

// With ranks 1 to 1000 and 10 points, the step is 999 / 10 = 99 and the points are 1, 100, 199 up
// to 892. Gaps in the ranks can lead two points to the same row, which IN returns once, so the
// sample may be smaller than kSampled. With fewer rows than points the step is held at 1, and
// points past the last rank give NULL, which selects nothing.
QString sampledRows(const Kind& k)
{
    // The first rank at or after each of kSampled points spread evenly
    // over the ranks.
    const QString row = q(k.table("row"));
    const QString low = QStringLiteral("(SELECT MIN(\"rank\") FROM %1)").arg(row);
    const QString high = QStringLiteral("(SELECT MAX(\"rank\") FROM %1)").arg(row);
    return QStringLiteral("SELECT * FROM %1 NOT INDEXED WHERE \"rank\" IN (WITH RECURSIVE \"kelm_at\" (\"i\") AS (SELECT 0 UNION "
                          "ALL SELECT \"i\" + 1 FROM \"kelm_at\" WHERE \"i\" < %2 - 1) SELECT (SELECT \"rank\" FROM %1 NOT INDEXED "
                          "WHERE \"rank\" >= %3 + \"i\" * MAX((%4 - %3) / %2, 1) ORDER BY \"rank\" LIMIT 1) FROM \"kelm_at\")")
        .arg(row, QString::number(kSampled), low, high);
}

// k.searchable must not be empty, as first() needs an element. `index` has to exist and be usable
// for this condition, or the statement will not prepare.
QString firstMissesOf(const Kind& k, const QString& index)
{
    return QStringLiteral("SELECT \"rank\" FROM %1 INDEXED BY %2 WHERE %3")
        .arg(q(k.table("row")), q(index), noValue(q(k.searchable.first())));
}

} // namespace SearchStatementParts
