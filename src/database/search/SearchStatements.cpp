#include "database/search/SearchStatements.h"

#include "database/search/SearchCosts.h"
#include "database/search/SearchFunctions.h"
#include "database/search/SearchSql.h"

#include <QStringList>


using SearchSql::q;
using Kind = SearchCatalogue::Kind;

using namespace SearchCosts;

namespace {

// How the rows' texts are compared: LIKE ${SEARCH_STR}; kelm_has with the
// typed text of a "%text%" pattern without wildcards (the same rows, less
// work a text); kelm_like, LIKE where a text holds ${SEARCH_PIECE}; every
// value LIKE reads for a pattern every text matches ("%", everyValue()).
enum class Compare { Like, Literal, Piece, Every };

// The values "%" matches, as a condition on `value`: every one but NULL,
// and but a blob where LIKE matches none. Blobs sort after every text and
// number, X'' the first of them, so a sort index reads the rest as a range.
QString everyValue(const QString& value)
{
    return value + (SearchFunctions::likeReadsBlobs() ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" < X''"));
}

// The values "%" does not match (NULL, and blobs where LIKE reads none),
// as a condition on `value`.
QString noValue(const QString& value)
{
    return SearchFunctions::likeReadsBlobs() ? value + QStringLiteral(" IS NULL")
                                             : QStringLiteral("(%1 IS NULL OR %1 >= X'')").arg(value);
}

Compare compareOf(bool everyText, SearchStatements::Text text)
{
    if (everyText)
        return Compare::Every;
    return text == SearchStatements::Text::Literal ? Compare::Literal
           : text == SearchStatements::Text::Piece ? Compare::Piece
                                                   : Compare::Like;
}

// kelm_like's escape: none, or the template's '\' (finish()).
const QString kEscapeSlot = QStringLiteral("/* escape */ ''");

// The condition that one of `terms` (the texts compared) matches.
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
    const QString term = QStringLiteral(" LIKE ${SEARCH_STR}");
    return any.join(term + QStringLiteral(" OR ")) + term;
}

// The condition that one of `columns` matches.
QString anyOf(const QStringList& columns, Compare compare, const QString& alias = QString())
{
    QStringList any;
    for (const QString& c : columns)
        any << alias + q(c);
    return anyOfTerms(any, compare);
}

// As anyOf over every searched column, where each but the first is left
// out (NULL) when kelm_unmatched finds that none of its values matches:
// called with constant arguments, it is asked once a statement, before
// the rows are read, and a row then reads only the columns that may match.
// `from`: the columns from that one on.
QString anyOfSearched(const Kind& k, Compare compare, const QString& alias = QString(), int from = 0)
{
    if (compare == Compare::Every)
        return anyOf(k.searchable.mid(from), compare, alias);
    const int how = int(compare == Compare::Literal ? SearchStatements::Text::Literal
                        : compare == Compare::Piece ? SearchStatements::Text::Piece
                                                    : SearchStatements::Text::Pattern);
    const QString second = compare == Compare::Literal ? QStringLiteral("${SEARCH_LITERAL}")
                           : compare == Compare::Piece ? QStringLiteral("${SEARCH_PIECE}")
                                                       : QStringLiteral("NULL");
    QStringList any;
    for (int i = from; i < k.searchable.size(); ++i) {
        const QString c = alias + q(k.searchable.at(i));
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

// A column's values, each once, in the order of its sort index, a seek
// each, up to `limit`; `column` as the statement names it, `indexed` the
// index's clause ("INDEXED BY ...").
QString valuesWalkOn(const Kind& k, const QString& column, const QString& indexed, int limit)
{
    return QStringLiteral("WITH RECURSIVE \"kelm_walk\" (\"kelm_v\") AS (SELECT (SELECT MIN(%1) FROM %2 %3) "
                          "UNION ALL SELECT (SELECT MIN(%1) FROM %2 %3 WHERE %1 > \"kelm_walk\".\"kelm_v\") "
                          "FROM \"kelm_walk\" WHERE \"kelm_walk\".\"kelm_v\" IS NOT NULL LIMIT %4) SELECT \"kelm_v\" FROM "
                          "\"kelm_walk\" WHERE \"kelm_v\" IS NOT NULL")
        .arg(column, q(k.table("row")), indexed, QString::number(limit));
}

QString valuesWalk(const Kind& k, const QString& column, int limit)
{
    return valuesWalkOn(k, q(column), QStringLiteral("INDEXED BY ") + q(k.sortIndex(column)), limit);
}

// The template's search condition over the row table's columns.
QString matchOf(const Kind& k, Compare compare, const QString& alias = QString())
{
    return QStringLiteral("((${CRITERIA_ALL} = 0 AND %1) OR (${CRITERIA_ALL} = 1 AND (%2)))")
        .arg(anyOf(k.searchable.mid(0, 1), compare, alias), anyOf(k.searchable, compare, alias));
}

// matchOf, each column but the first read only when one of its values may
// match (anyOfSearched).
QString matchOfSearched(const Kind& k, Compare compare, const QString& alias = QString())
{
    return QStringLiteral("((${CRITERIA_ALL} = 0 AND %1) OR (${CRITERIA_ALL} = 1 AND (%2)))")
        .arg(anyOf(k.searchable.mid(0, 1), compare, alias), anyOfSearched(k, compare, alias));
}

// matchOfSearched with the first column tested first, apart: a row whose
// first text matches reads no other column.
QString matchOfFirstFirst(const Kind& k, Compare compare)
{
    const QString first = anyOf(k.searchable.mid(0, 1), compare);
    if (k.searchable.size() < 2)
        return first;
    return QStringLiteral("(%1 OR (${CRITERIA_ALL} = 1 AND %2))").arg(first, anyOfSearched(k, compare, QString(), 1));
}

// The typed text as a phrase of the index, folded as the indexed texts
// are, in the first column alone when ${CRITERIA_ALL} is 0. Over valid
// UTF-8 the phrase finds exactly the texts LIKE '%text%' finds.
QString phraseOf(const QString& marker)
{
    return QStringLiteral("CASE WHEN ${CRITERIA_ALL} = 0 THEN 'c0 : ' ELSE '' END || '\"' || "
                          "replace(kelm_fold(%1), '\"', '\"\"') || '\"'")
        .arg(marker);
}

const QString kPhrase = phraseOf(QStringLiteral("${SEARCH_LITERAL}"));
// A pattern's run of plain characters (${SEARCH_PIECE}) as a phrase: the
// rows it finds hold every row the pattern matches.
const QString kPiecePhrase = phraseOf(QStringLiteral("${SEARCH_PIECE}"));

// Whether the piece's postings are few enough to be read in place of the
// rows: counted on the index, up to the share of the rows.
QString fewPostings(const Kind& k)
{
    const QString cap = QStringLiteral("((SELECT COALESCE(MAX(\"seq\"), 0) FROM %1) / %2 + 1)")
                            .arg(q(k.table("row")), QString::number(kRowsPerPosting));
    return QStringLiteral("((SELECT COUNT(*) FROM (SELECT 1 FROM %1 WHERE %1 MATCH %2 LIMIT %3)) < %3)")
        .arg(q(k.table("fts")), kPiecePhrase, cap);
}

const QString kShown = QStringLiteral("\"hidden\" IN (0, ${INCLUDE_DELETED_ITEMS})");
// What a statement says to read the ranks' index with the texts, which
// holds the ranked rows only (at rest, every row).
const QString kRanked = QStringLiteral("\"rank\" IS NOT NULL");

// The date range on the rows of `alias` ("" or "x."); rows without a date
// are in it for kinds that count them as dated at its start; every row is
// for kinds without a range.
QString inRange(const Kind& k, const QString& alias = QString())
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

// Every row of the kind is shown and in the date range: each a step on the
// index of (hidden, jd), where testing the rows would read them all.
QString everyRowCounts(const Kind& k)
{
    const QString row = q(k.table("row"));
    const QString hidden = QStringLiteral("(${INCLUDE_DELETED_ITEMS} = 1 OR NOT EXISTS (SELECT 1 FROM %1 WHERE "
                                          "\"hidden\" = 1))")
                               .arg(row);
    if (!k.dateRange)
        return hidden;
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

// `select` (rows that pass %1, as many as its limit where %2 holds, else
// none) twice: the rows' texts alone compared when every row counts
// (`match`), else with their own tests too (`tested`). Each row read costs
// about a third less without them.
QString whenEveryRow(const Kind& k, const QString& select, const QString& match, const QString& tested)
{
    const QString every = everyRowCounts(k);
    return select.arg(match, every) + QStringLiteral(" UNION ALL ")
           + select.arg(tested, QStringLiteral("(%1) IS NOT 1").arg(every));
}

// The row table, under the name an owner's extra condition uses.
QString rowRef(const Kind& k)
{
    return q(k.table("row")) + QStringLiteral(" AS ") + (k.alias.isEmpty() ? QStringLiteral("r") : q(k.alias));
}

QString rowName(const Kind& k)
{
    return k.alias.isEmpty() ? QStringLiteral("r") : q(k.alias);
}

// The rows whose numbers ("seq") `numbers` gives, in its order, each read by
// its number. The number is a range of one: on an equality SQLite would
// first read every row into a Bloom filter.
QString rowsByNumber(const Kind& k, const QString& numbers, const QString& columns = QStringLiteral("*"))
{
    return QStringLiteral("SELECT %3.%4 FROM (%2) AS \"kelm_w\" CROSS JOIN %1 NOT INDEXED ON %3.\"seq\" >= "
                          "\"kelm_w\".\"seq\" AND %3.\"seq\" <= \"kelm_w\".\"seq\"")
        .arg(rowRef(k), numbers, rowName(k), columns);
}

QString extra(bool filtered)
{
    return filtered ? QStringLiteral(" ${EXT_CONDITION}") : QString();
}

// The listing's rows, about (rows removed leave their numbers).
QString listedRows(const Kind& k)
{
    return QStringLiteral("(SELECT COALESCE(MAX(\"seq\"), 0) FROM %1) AS \"listedRows\"").arg(q(k.table("row")));
}

QString orderBy(const Kind& k)
{
    return QStringLiteral(" ORDER BY ${ORDER_BY_COLUMN} ${ASC_DESC}, %1 ASC").arg(q(k.keyColumn));
}

// A template without the results page's markers searches every column with
// "\" as its escape and lists no deleted items.
QString finish(const Kind& k, QString sql)
{
    if (k.escape) {
        sql.replace(QStringLiteral("LIKE ${SEARCH_STR}"), QStringLiteral("LIKE ${SEARCH_STR} ESCAPE '\\'"));
        sql.replace(kEscapeSlot, QStringLiteral("'\\'"));
    }
    // A statement that compares a column LIKE a bound pattern in its WHERE
    // can be compiled again at its first step after each bind (SQLite
    // looks whether the pattern lets it read an index): the pattern as an
    // expression, the same text, keeps it as prepared.
    sql.replace(QStringLiteral("LIKE ${SEARCH_STR}"), QStringLiteral("LIKE +${SEARCH_STR}"));
    if (!k.markers) {
        sql.replace(QStringLiteral("${CRITERIA_ALL}"), QStringLiteral("1"));
        sql.replace(QStringLiteral("${INCLUDE_DELETED_ITEMS}"), QStringLiteral("0"));
    }
    return sql;
}

// What a walk of the rows tests on each; `searched`: each column but the
// first read only when one of its values may match (matchOfSearched),
// which is asked before the rows are read: for the walks that read many.
QString walkFilter(const Kind& k, Compare compare, bool filtered, bool searched = false)
{
    return QStringLiteral("%1 AND %2 AND %3%4")
        .arg(kShown, inRange(k), searched ? matchOfSearched(k, compare) : matchOf(k, compare), extra(filtered));
}

// What is left to test of a row the ranks' index with the texts passed
// (walkFilter less `filtered`'s condition): that condition, or nothing.
QString passedFilter(bool filtered)
{
    return filtered ? QStringLiteral("1") + extra(true) : QString();
}

// The texts of the dates from the range's first day to its last.
const QString kFirstDay =
    QStringLiteral("COALESCE(strftime('%Y-%m-%d %H:%M:%f', julianday(${START_DATE}) - 1.0 / 86400), '')");
const QString kLastDay =
    QStringLiteral("COALESCE(strftime('%Y-%m-%d %H:%M:%f', julianday(${END_DATE}) + 1.0 / 86400), X'00')");

// The rows whose dates the program wrote, from the range's first day to
// its last, on the date order's index.
QString canonDays(const Kind& k)
{
    return QStringLiteral("\"canon\" = 1 AND %1 BETWEEN %2 AND %3").arg(q(k.dateColumn), kFirstDay, kLastDay);
}

// The order's values, each once, highest first, each a step back on the
// order's index, and a NULL where they end; with `byDate` only the
// range's days.
QString valuesDown(const Kind& k, bool byDate)
{
    const QString row = q(k.table("row"));
    const QString c = QStringLiteral("${ORDER_BY_COLUMN}");
    const QString next = QStringLiteral("(SELECT %1 FROM %2 ${SORT_INDEX} WHERE %3 ORDER BY %1 DESC LIMIT 1)");
    const QString first = byDate ? QStringLiteral("%1 BETWEEN %2 AND %3").arg(c, kFirstDay, kLastDay)
                                 : QStringLiteral("%1 IS NOT NULL").arg(c);
    const QString after = QStringLiteral("%1 < \"kelm_v\"").arg(c)
                          + (byDate ? QStringLiteral(" AND %1 >= %2").arg(c, kFirstDay) : QString());
    // Not materialized: SQLite would otherwise step through every value
    // before the first row is read (inside the walk-or-sorted page's
    // materialized walk).
    return QStringLiteral("\"kelm_values\" (\"kelm_v\") AS NOT MATERIALIZED (SELECT %1 UNION ALL SELECT %2 FROM "
                          "\"kelm_values\" WHERE \"kelm_v\" IS NOT NULL)")
        .arg(next.arg(c, row, first), next.arg(c, row, after));
}

// The rows in the descending order with the keys ascending: each value's
// rows on the order's index (value, key), the values highest first, then
// the rows without a value unless `byDate`. Read backwards, the index
// would give each value's rows in the wrong order, to be sorted again (all
// the rows of a value many rows share). Joined to "kelm_values"
// (valuesDown) in a WITH RECURSIVE; `also` further limits the rows (no
// range on the order's column: the index would be read over the range for
// each value), `limit` (when given) the rows walked. Each value's rows are
// a range of one value: on an equality SQLite would first read the whole
// index into a Bloom filter.
QString rowsDown(const Kind& k, bool byDate, const QString& also, const QString& limit = QString())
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

// The rows in the descending order with the keys ascending, not by date:
// the order's index read backwards, each value's rows sorted again (few
// when few rows share a value), then the rows without a value in the
// index's order, unsorted however many. `also` and `limit` as for
// rowsDown; the limit keeps the sorted rows' order.
QString rowsBack(const Kind& k, const QString& also, const QString& limit)
{
    const QString more = also.isEmpty() ? QString() : QStringLiteral(" AND ") + also;
    return QStringLiteral("SELECT * FROM (SELECT %1.* FROM %2 ${SORT_INDEX} WHERE %1.${ORDER_BY_COLUMN} IS NOT NULL%3%4 "
                          "LIMIT %5) UNION ALL SELECT %1.* FROM %2 ${SORT_INDEX} WHERE %1.${ORDER_BY_COLUMN} IS NULL%3 "
                          "LIMIT %5")
        .arg(rowName(k), rowRef(k), more, orderBy(k), limit);
}

// The few rows with other dates that match, up to the page's end.
QString oddRows(const Kind& k, const QString& filter, const QString& also)
{
    return QStringLiteral("SELECT * FROM (SELECT * FROM %1 INDEXED BY %2 WHERE \"canon\" = 0 AND %3%4%5 "
                          "LIMIT ${LIMIT_NUM} + ${OFFSET_NUM})")
        .arg(rowRef(k), q(k.table("row") + QStringLiteral("_odd")), filter, also, orderBy(k));
}

// The rows the index finds, sorted in the page's order.
QString sortedRows(const Kind& k, bool filtered, const QString& columns = QStringLiteral("${COLUMNS_LIST}"))
{
    const QString fts = q(k.table("fts"));
    return QStringLiteral("SELECT %1 FROM %2 CROSS JOIN %3 ON %4.\"rank\" = %2.\"rowid\" WHERE %2 MATCH %5 AND %6 AND "
                          "%7%8%9")
        .arg(columns, fts, rowRef(k), rowName(k), kPhrase, kShown, inRange(k), extra(filtered), orderBy(k));
}

// The last of the first `ranks` ranks, or the highest rank there can be;
// counted on the ranks' own index (the ranked rows' narrowest), which holds
// the same ranks as the one with the texts.
QString lastOfFirstRanks(const Kind& k, qint64 ranks)
{
    return QStringLiteral("COALESCE((SELECT \"rank\" FROM %1 INDEXED BY %2 WHERE %3 ORDER BY \"rank\" LIMIT 1 OFFSET "
                          "%4), 9223372036854775807)")
        .arg(q(k.table("row")), q(k.rankIndex()), kRanked, QString::number(ranks - 1));
}

// The numbers of the rows of the ranks' order; with `rankFilter`, those
// it passes, on the ranks' index with the texts. With `searched` (the same
// filter asking which columns may match), the first rows are read with
// `rankFilter` and the others with `searched`, which is asked only when
// the walk gets past them.
QString ranksWalked(const Kind& k, const QString& rankFilter, const QString& searched)
{
    const QString row = q(k.table("row"));
    if (rankFilter.isEmpty())
        return QStringLiteral("SELECT \"seq\" FROM %1 INDEXED BY %2 ORDER BY \"rank\"").arg(row, q(k.rankIndex()));
    const QString texts = q(k.textsIndex());
    if (searched.isEmpty())
        return QStringLiteral("SELECT \"seq\" FROM %1 INDEXED BY %2 WHERE %3 AND (%4) ORDER BY \"rank\"")
            .arg(row, texts, kRanked, rankFilter);
    const QString bound = lastOfFirstRanks(k, kRanksBeforeSearched);
    return QStringLiteral("SELECT * FROM (SELECT \"seq\" FROM %1 INDEXED BY %2 WHERE %3 AND \"rank\" <= %4 AND (%5) "
                          "ORDER BY \"rank\") UNION ALL SELECT * FROM (SELECT \"seq\" FROM %1 INDEXED BY %2 WHERE %3 AND "
                          "\"rank\" > %4 AND (%6) ORDER BY \"rank\")")
        .arg(row, texts, kRanked, bound, rankFilter, searched);
}

// The walk's matches fill the page (walkOr's "walked").
const QString kWalkFilled = QStringLiteral("(SELECT COUNT(*) FROM \"walked\") >= ${LIMIT_NUM} + ${OFFSET_NUM}");

// The page of a walk of the order's first `budget` rows when they hold the
// page's rows, else the page of `rest` (the matching rows in the page's
// order). `filter`: what each row the walk reads must pass (when given).
// With no `rest`, the walk reads every row (no budget) and its matches are
// the page.
QString walkOr(const Kind& k, bool dateOrder, const QString& filter, const QString& budget, SearchStatements::Read read,
               const QString& rest, const QString& rankFilter = QString(), const QString& postings = QString(),
               const QString& rankFilterSearched = QString(), const QString& withs = QString())
{
    const QString order = orderBy(k);
    const bool down = read == SearchStatements::Read::Values;
    const bool byRank = read == SearchStatements::Read::Ranks;
    // The page's rows by their numbers, as the ranks' index with the texts
    // passes them, sorted: nothing else to test.
    if (rest.isEmpty() && byRank && postings.isEmpty() && filter.isEmpty() && withs.isEmpty())
        return finish(k, QStringLiteral("SELECT ${COLUMNS_LIST} FROM (%1) AS %2%3 LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM}")
                             .arg(rowsByNumber(k, ranksWalked(k, rankFilter, rankFilterSearched)
                                                      + QStringLiteral(" LIMIT ${LIMIT_NUM} + ${OFFSET_NUM}")),
                                  rowName(k), order));
    const QString tested = filter.isEmpty() ? QStringLiteral("1") : filter;
    // The ranks' order holds every date in turn.
    const bool byDate = dateOrder && !byRank;
    // The first rows of the order, the matches among them up to the page's
    // end; the page is theirs when they fill it, else the rest's.
    const QString first =
        // The budget's rows read on the index alone, then each row by its
        // number: a row's columns are read only as the filter needs them.
        // With `rankFilter`, the ranks' index with the texts: only the rows
        // it passes are read.
        byRank ? rowsByNumber(k, ranksWalked(k, rankFilter, rankFilterSearched) + QStringLiteral(" LIMIT ") + budget)
        : down ? rowsDown(k, byDate, byDate ? QStringLiteral("\"canon\" = 1") : QString(), budget)
        : read == SearchStatements::Read::Backwards && !byDate
            ? rowsBack(k, QString(), budget)
            : QStringLiteral("SELECT * FROM %1 ${SORT_INDEX}%2%3 LIMIT %4")
                  .arg(rowRef(k), byDate ? QStringLiteral(" WHERE ") + canonDays(k) : QString(), order, budget);
    // With `postings` (the matches in the order, from a piece's postings),
    // those when they are few, else the walk.
    const QString few = QStringLiteral("(SELECT \"few\" FROM \"kelm_few\")");
    const QString walkedRows =
        postings.isEmpty()
            ? QStringLiteral("SELECT * FROM (%1) AS %2 WHERE %3 LIMIT ${LIMIT_NUM} + ${OFFSET_NUM}").arg(first, rowName(k), tested)
            : QStringLiteral("SELECT * FROM (%1 LIMIT CASE WHEN %4 THEN ${LIMIT_NUM} + ${OFFSET_NUM} ELSE 0 END) UNION ALL "
                             "SELECT * FROM (SELECT * FROM (%2) AS %3 WHERE %5 LIMIT CASE WHEN %4 THEN 0 ELSE "
                             "${LIMIT_NUM} + ${OFFSET_NUM} END)")
                  .arg(postings, first, rowName(k), few, tested);
    const QString fewWith = postings.isEmpty()
                                ? QString()
                                : QStringLiteral("\"kelm_few\" (\"few\") AS MATERIALIZED (SELECT %1), ").arg(fewPostings(k));
    // The matches sorted, as they come: no walk's end to look at.
    if (rest.isEmpty() && !down) {
        const QString ctes = fewWith + withs;
        return finish(k, QStringLiteral("%1SELECT ${COLUMNS_LIST} FROM (%2) AS %3%4 LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM}")
                             .arg(ctes.isEmpty() ? QString() : QStringLiteral("WITH ") + ctes.chopped(2) + QLatin1Char(' '),
                                  walkedRows, rowName(k), order));
    }
    const QString walked = QStringLiteral("WITH %1%2%4\"walked\" AS MATERIALIZED (%3) ")
                               .arg(down ? QStringLiteral("RECURSIVE ") + valuesDown(k, byDate) + QStringLiteral(", ")
                                         : QString(),
                                    fewWith, walkedRows, withs);
    const QString& filled = kWalkFilled;
    const QString walkPage = byDate ? QStringLiteral("SELECT * FROM \"walked\" WHERE %1 UNION ALL %2")
                                          .arg(filled, oddRows(k, tested, QStringLiteral(" AND ") + filled))
                                    : QStringLiteral("SELECT * FROM \"walked\" WHERE %1").arg(filled);
    // A limit of 0 leaves the rest unread.
    return finish(k, QStringLiteral("%1SELECT ${COLUMNS_LIST} FROM (%2 UNION ALL SELECT * FROM (%3 "
                                    "LIMIT CASE WHEN %4 THEN 0 ELSE ${LIMIT_NUM} + ${OFFSET_NUM} END))%5 "
                                    "LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM}")
                         .arg(walked, walkPage, rest, filled, order));
}

} // namespace

QString SearchStatements::orderTies(const Kind& k, bool byDate)
{
    // The first rows of the order, on its index alone.
    const QString c = QStringLiteral("${ORDER_BY_COLUMN}");
    const QString from = byDate ? QStringLiteral("%1 BETWEEN %2 AND %3").arg(c, kFirstDay, kLastDay)
                                : QStringLiteral("%1 IS NOT NULL").arg(c);
    return finish(k, QStringLiteral("(SELECT COUNT(*) * 1.0 / COUNT(DISTINCT \"kelm_v\") FROM (SELECT %1 AS \"kelm_v\" "
                                    "FROM %2 ${SORT_INDEX} WHERE %3 ORDER BY %1 DESC LIMIT %4))")
                         .arg(c, q(k.table("row")), from, QString::number(kTiesProbed)));
}

namespace {

// kSampled of the rows, their numbers spread evenly over them: a seek each
// (no index, which a condition on the sample could have chosen).
QString sampledRows(const Kind& k)
{
    return QStringLiteral("SELECT * FROM %1 NOT INDEXED WHERE \"seq\" IN (WITH RECURSIVE \"kelm_at\" (\"i\") AS (SELECT 1 UNION "
                          "ALL SELECT \"i\" + 1 FROM \"kelm_at\" WHERE \"i\" < %2) SELECT \"i\" * (SELECT "
                          "MAX(COALESCE(MAX(\"seq\"), 0) / %2, 1) FROM %1) FROM \"kelm_at\")")
        .arg(q(k.table("row")), QString::number(kSampled));
}

// The sample (kelm_sample) of the rows whose `condition` is not 1 is few:
// at most one in `share`.
QString fewInTheSample(const QString& condition, int share = kSampleShare)
{
    return QStringLiteral("(SELECT COUNT(*) FROM \"kelm_sample\" WHERE (%1) IS NOT 1) * %2 <= (SELECT COUNT(*) FROM "
                          "\"kelm_sample\")")
        .arg(condition, QString::number(share));
}

// A count of every row over every column, from a column of few texts
// (kind, form, maker): each of its values is tested once, a seek a value,
// and when the values that match hold nearly every row the count is the
// rows less those of the others, plus those of them that match in another
// column. Only texts, compared byte for byte on the column's sort index: a
// value stands for exactly its rows (2 and 2.0 are equal there, and not to
// LIKE). Made with the CTEs of `withs`, each only when its branch is asked.
QString fewValuesCounts(const Kind& k, Compare compare, const QString& every, QStringList* withs)
{
    const QString row = q(k.table("row"));
    QString branches;
    for (int i = 1; i < k.searchable.size(); ++i) {
        const QString index = k.sortIndex(k.searchable.at(i));
        if (index.isEmpty())
            continue;
        const QString c = q(k.searchable.at(i));
        const QString values = q(QStringLiteral("kelm_column%1_values").arg(i));
        const QString odd = q(QStringLiteral("kelm_column%1_odd").arg(i));
        const QString matches = anyOf(QStringList{QStringLiteral("kelm_v")}, compare);
        // The column's values, each a seek on its index, up to one more
        // than are few.
        *withs << QStringLiteral("%1 (\"kelm_v\") AS MATERIALIZED (%2)")
                      .arg(values, valuesWalk(k, k.searchable.at(i), kFewValues + 2));
        // The rows of the values that do not match and those without one,
        // up to one more than are few.
        *withs << QStringLiteral("%1 AS MATERIALIZED (SELECT \"seq\" FROM (SELECT \"kelm_v\" FROM %2 WHERE (%3) IS NOT 1) "
                                 "AS \"kelm_x\" CROSS JOIN %4 INDEXED BY %5 ON %6 >= \"kelm_x\".\"kelm_v\" AND %6 <= "
                                 "\"kelm_x\".\"kelm_v\" UNION ALL SELECT \"seq\" FROM %4 INDEXED BY %5 WHERE %6 IS NULL "
                                 "LIMIT (SELECT \"n\" FROM \"few\") + 1)")
                      .arg(odd, values, matches, row, q(index), c);
        QStringList others = k.searchable;
        others.removeAt(i);
        branches += QStringLiteral(" WHEN ${CRITERIA_ALL} = 1 AND %1 AND (SELECT COUNT(*) FROM %2) <= %3 AND NOT EXISTS "
                                   "(SELECT 1 FROM %2 WHERE typeof(\"kelm_v\") <> 'text') AND EXISTS (SELECT 1 FROM %2 "
                                   "WHERE %4) AND %8 AND (SELECT COUNT(*) FROM %5) <= (SELECT \"n\" FROM \"few\") THEN "
                                   "(SELECT \"n\" FROM \"total\") - (SELECT COUNT(*) FROM %5) + (SELECT COUNT(*) FROM %6 "
                                   "WHERE \"seq\" IN %5 AND (%7))")
                        .arg(every, values, QString::number(kFewValues), matches, odd, row, anyOf(others, compare),
                             fewInTheSample(anyOf(k.searchable.mid(i, 1), compare)));
    }
    return branches;
}

} // namespace

namespace {

// The rows of the first column whose text `first` does not match, on its
// sort index; with `startCases` (the ways of writing the typed text, one
// for each case of each of its letters), outside the ranges of the texts
// that start with it in any case (each of which holds it): those ranges
// are stepped over, and only the rows between them are compared. The
// statement's text depends on the number of cases alone.
QString firstMisses(const Kind& k, const QString& index, const QString& first, int startCases)
{
    const QString row = q(k.table("row"));
    const QString c = q(k.searchable.first());
    if (startCases < 1)
        return QStringLiteral("SELECT \"seq\" FROM %1 INDEXED BY %2 WHERE (%3) IS NOT 1").arg(row, q(index), first);
    // The typed text in each case, in the order of the texts they start.
    QStringList starts;
    for (int variant = 0; variant < startCases; ++variant)
        starts << QStringLiteral("kelm_start(${SEARCH_LITERAL}, %1)").arg(variant);
    // A text that starts with `s` sorts from `s` to `s` and a byte 0xFF
    // (in no UTF-8 text).
    const auto end = [](const QString& s) { return QStringLiteral("(%1 || CAST(X'FF' AS TEXT))").arg(s); };
    const QString part = QStringLiteral("SELECT \"seq\" FROM %1 INDEXED BY %2 WHERE %3 AND (%4) IS NOT 1");
    QStringList parts;
    parts << QStringLiteral("SELECT \"seq\" FROM %1 INDEXED BY %2 WHERE %3 IS NULL").arg(row, q(index), c);
    parts << part.arg(row, q(index), QStringLiteral("%1 < (%2)").arg(c, starts.first()), first);
    for (int i = 0; i + 1 < starts.size(); ++i)
        parts << part.arg(row, q(index), QStringLiteral("%1 >= %2 AND %1 < (%3)").arg(c, end(starts.at(i)), starts.at(i + 1)),
                          first);
    parts << part.arg(row, q(index), QStringLiteral("%1 >= %2").arg(c, end(starts.last())), first);
    return parts.join(QStringLiteral(" UNION ALL "));
}

} // namespace

namespace {

// The CTEs of the rows whose first text misses ("odd", up to one more than
// "few"), as firstMisses reads them, and of the sample (kelm_sample): the
// rows of kSampled numbers spread evenly over them. Made only when a way
// that reads them is asked; "few" is a share of the rows' numbers, one
// step where a count of the rows reads them all.
QString oddWiths(const Kind& k, const QString& index, const QString& first, int startCases)
{
    const QString row = q(k.table("row"));
    return QStringLiteral("\"total\" (\"n\") AS MATERIALIZED (SELECT COUNT(*) FROM %1), \"few\" (\"n\") AS "
                          "MATERIALIZED (SELECT COALESCE(MAX(\"seq\"), 0) / %3 FROM %1), \"odd\" AS MATERIALIZED "
                          "(%2 LIMIT (SELECT \"n\" FROM \"few\") + 1), \"kelm_sample\" AS MATERIALIZED (%4)")
        .arg(row, firstMisses(k, index, first, startCases), QString::number(kOddShare), sampledRows(k));
}

// When every row counts and nearly every first text matches (a start the
// serials share), the rows less those whose first text does not (oddWiths),
// plus, every column asked, those of them that match in another column;
// `firstAlone`: the first column alone asked. The others are read only
// when they are few.
QString oddBranch(const Kind& k, const QString& every, const QString& first, Compare compare, bool firstAlone)
{
    const QStringList others = k.searchable.mid(1);
    const QString otherRows =
        firstAlone || others.isEmpty()
            ? QStringLiteral("0")
            : QStringLiteral("(SELECT COUNT(*) FROM %1 WHERE \"seq\" IN \"odd\" AND (%2))")
                  .arg(q(k.table("row")), anyOf(others, compare));
    return QStringLiteral(" WHEN ${CRITERIA_ALL} = %4 AND %1 AND %3 AND (SELECT COUNT(*) FROM \"odd\") <= "
                          "(SELECT \"n\" FROM \"few\") THEN (SELECT \"n\" FROM \"total\") - "
                          "(SELECT COUNT(*) FROM \"odd\") + %2")
        .arg(every, otherRows, fewInTheSample(first), firstAlone ? QStringLiteral("0") : QStringLiteral("1"));
}

} // namespace

namespace {

// The rows shown and in range that pass `match`. Without the owner's
// condition, read on the ranks' index with the texts: it holds all a count
// tests, in fewer pages.
QString rowsCounted(const Kind& k, bool filtered, const QString& match)
{
    return QStringLiteral("(SELECT COUNT(*) FROM %1%2 WHERE %3 AND %4 AND %5%6)")
        .arg(rowRef(k), filtered ? QString() : QStringLiteral(" INDEXED BY ") + q(k.textsIndex()),
             filtered ? kShown : kRanked + QStringLiteral(" AND ") + kShown, inRange(k), match, extra(filtered));
}

// Every row read and compared as the template's LIKE scan compares it
// (`compare`), each column in turn: on a small table the ways around that
// (one kelm_has over every column, the look at each column's values for
// every new text) cost more than they save. `ways` (" WHEN ... THEN ..."):
// tried first when every row counts.
QString everyRowCompared(const Kind& k, bool filtered, Compare compare = Compare::Like, const QString& ways = QString())
{
    const QString match = matchOf(k, compare);
    if (filtered)
        return rowsCounted(k, true, match);
    // When every row counts, only the texts are compared.
    QString texts = QStringLiteral("(SELECT COUNT(*) FROM %1 INDEXED BY %2 WHERE %3 AND %4)")
                        .arg(q(k.table("row")), q(k.textsIndex()), kRanked, match);
    if (!ways.isEmpty())
        texts = QStringLiteral("CASE%1 ELSE %2 END").arg(ways, texts);
    return QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END").arg(everyRowCounts(k), texts, rowsCounted(k, false, match));
}

// A count's branch for a table of up to `rowsScanned` rows (its last
// number): everyRowCompared. None for 0.
QString smallTableCount(const Kind& k, bool filtered, qint64 rowsScanned)
{
    if (rowsScanned <= 0)
        return QString();
    return QStringLiteral(" WHEN (SELECT COALESCE(MAX(\"seq\"), 0) FROM %1) <= %2 THEN %3")
        .arg(q(k.table("row")), QString::number(rowsScanned), everyRowCompared(k, filtered));
}

// The count of "%" (every row with a text), the listing's first as its
// page opens: when every row counts, the rows less those without a first
// text when those are few (seeks on the first column's sort index), plus
// those of them with another text; else every row read and tested. Its
// statement is a tenth of the whole count's, whose first build and prepare
// cost more than any of its ways here.
QString everythingCount(const Kind& k, const QString& index)
{
    const QString row = q(k.table("row"));
    const QString first = q(k.searchable.first());
    const QStringList others = k.searchable.mid(1);
    const QString otherRows = others.isEmpty()
                                  ? QStringLiteral("0")
                                  : QStringLiteral("(SELECT COUNT(*) FROM %1 WHERE \"seq\" IN \"odd\" AND (%2))")
                                        .arg(row, anyOf(others, Compare::Every));
    QString ways;
    if (k.markers)
        ways += QStringLiteral(" WHEN ${CRITERIA_ALL} = 0 THEN (SELECT COUNT(*) FROM %1 INDEXED BY %2 WHERE %3)")
                    .arg(row, q(index), everyValue(first));
    ways += QStringLiteral(" WHEN (SELECT COUNT(*) FROM \"odd\") <= (SELECT \"n\" FROM \"few\") THEN (SELECT COUNT(*) "
                           "FROM %1) - (SELECT COUNT(*) FROM \"odd\") + %2")
                .arg(row, otherRows);
    return QStringLiteral("WITH \"few\" (\"n\") AS MATERIALIZED (SELECT COALESCE(MAX(\"seq\"), 0) / %1 FROM %2), \"odd\" "
                          "AS MATERIALIZED (SELECT \"seq\" FROM %2 INDEXED BY %3 WHERE %4 LIMIT (SELECT \"n\" "
                          "FROM \"few\") + 1) SELECT %5 AS \"numRecords\", %6")
        .arg(QString::number(kOddShare), row, q(index), noValue(first), everyRowCompared(k, false, Compare::Every, ways),
             listedRows(k));
}

} // namespace

QString SearchStatements::countByIndex(const Kind& k, bool filtered, int startCases, qint64 rowsScanned)
{
    const QString fts = q(k.table("fts"));
    // Each row found by the index costs a seek: on a small table, dearer
    // than reading every row once a few hundred match.
    const QString small = smallTableCount(k, filtered, rowsScanned);
    // The rows found, shown and in range, their ranks read on the ranks'
    // index; none is read when every row counts.
    const QString joined = QStringLiteral("(SELECT COUNT(*) FROM %1 CROSS JOIN %2 INDEXED BY %3 ON %4.\"rank\" = %1.\"rowid\" "
                                          "WHERE %1 MATCH %5 AND %6 AND %7%8)")
                               .arg(fts, rowRef(k), q(k.rankIndex()), rowName(k), kPhrase, kShown,
                                    inRange(k, rowName(k) + QLatin1Char('.')), extra(filtered));
    if (filtered)
        return finish(k, QStringLiteral("SELECT %1 AS \"numRecords\", %2")
                             .arg(small.isEmpty() ? joined : QStringLiteral("CASE%1 ELSE %2 END").arg(small, joined),
                                  listedRows(k)));
    const QString every = everyRowCounts(k);
    const QString all = QStringLiteral(" WHEN %1 THEN (SELECT COUNT(*) FROM %2 WHERE %2 MATCH %3) ELSE %4 END")
                            .arg(every, fts, kPhrase, joined);
    const QString index = k.sortIndex(k.searchable.first());
    if (startCases < 1 || index.isEmpty())
        return finish(k, QStringLiteral("SELECT CASE%1%2 AS \"numRecords\", %3").arg(small, all, listedRows(k)));
    // A typed text that nearly every first text starts with: the texts that
    // start with it are stepped over on the first column's sort index.
    const QString first = anyOf(k.searchable.mid(0, 1), Compare::Literal);
    const QString odd = (k.markers ? oddBranch(k, every, first, Compare::Literal, true) : QString())
                        + oddBranch(k, every, first, Compare::Literal, false);
    return finish(k, QStringLiteral("WITH %1 SELECT CASE%2%3%4 AS \"numRecords\", %5")
                         .arg(oddWiths(k, index, first, startCases), small, odd, all, listedRows(k)));
}

QString SearchStatements::countOfFewRows(const Kind& k, bool filtered)
{
    return finish(k, QStringLiteral("SELECT %1 AS \"numRecords\", %2")
                         .arg(everyRowCompared(k, filtered), listedRows(k)));
}

QString SearchStatements::countByScan(const Kind& k, bool everyText, bool filtered, Text text, bool piecePostings,
                                      int startCases, qint64 rowsScanned)
{
    const Compare compare = compareOf(everyText, text);
    const QString scan = rowsCounted(k, filtered, matchOfSearched(k, compare));
    // A piece's postings when they are few, their rows' texts tested on
    // the ranks' index with the texts.
    const QString postings =
        QStringLiteral("(SELECT COUNT(*) FROM %1 CROSS JOIN %2 INDEXED BY %3 ON %4.\"rank\" = %1.\"rowid\" WHERE %1 "
                       "MATCH %5 AND %4.\"rank\" IS NOT NULL AND %6 AND %7 AND %8%9)")
            .arg(q(k.table("fts")), rowRef(k), q(k.textsIndex()), rowName(k), kPiecePhrase, kShown,
                 inRange(k, rowName(k) + QLatin1Char('.')), matchOf(k, compare, rowName(k) + QLatin1Char('.')),
                 extra(filtered));
    const auto guarded = [&](const QString& count) {
        return piecePostings ? QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END").arg(fewPostings(k), postings, count)
                             : count;
    };
    const QString index = k.sortIndex(k.searchable.first());
    if (filtered || index.isEmpty())
        return finish(k, QStringLiteral("SELECT %1 AS \"numRecords\", %2").arg(guarded(scan), listedRows(k)));
    if (everyText)
        return finish(k, everythingCount(k, index));
    const QString row = q(k.table("row"));
    const QString every = everyRowCounts(k);
    const QString first = anyOf(k.searchable.mid(0, 1), compare);
    QString count = QStringLiteral("CASE");
    // When every row counts, only the texts are compared: the first
    // column's read on its sort index, any column's from the rows.
    if (k.markers)
        count += QStringLiteral(" WHEN ${CRITERIA_ALL} = 0 AND %1 THEN (SELECT COUNT(*) FROM %2 INDEXED BY %3 WHERE %4)")
                     .arg(every, row, q(index), first);
    count += smallTableCount(k, false, rowsScanned);
    QStringList withs;
    count += fewValuesCounts(k, compare, every, &withs);
    count += oddBranch(k, every, first, compare, false);
    // When most first texts match but too many miss to be read apart, the
    // other columns are read only where the first misses.
    if (k.searchable.size() > 1)
        count += QStringLiteral(" WHEN ${CRITERIA_ALL} = 1 AND %1 AND %2 THEN (SELECT COUNT(*) FROM %3 INDEXED BY %4 "
                                "WHERE %5 AND (%6 OR %7))")
                     .arg(every, fewInTheSample(first, kFirstFirstShare), row, q(k.textsIndex()), kRanked, first,
                          anyOfSearched(k, compare, QString(), 1));
    // Else the same two ways, each row's shown and dates tested too.
    count += QStringLiteral(" WHEN ${CRITERIA_ALL} = 1 AND %1 THEN (SELECT COUNT(*) FROM %2 INDEXED BY %5 WHERE %6 AND (%3)) "
                            "WHEN %7 THEN %8 ELSE %4 END")
                 .arg(every, row, anyOfSearched(k, compare), scan, q(k.textsIndex()), kRanked,
                      fewInTheSample(first, kFirstFirstShare), rowsCounted(k, false, matchOfFirstFirst(k, compare)));
    withs.prepend(oddWiths(k, index, first, compare == Compare::Literal ? startCases : 0));
    return finish(k, QStringLiteral("WITH %1 SELECT %2 AS \"numRecords\", %3")
                         .arg(withs.join(QStringLiteral(", ")), guarded(count), listedRows(k)));
}

QString SearchStatements::pageByPostings(const Kind& k, bool filtered, qint64 ranks)
{
    // The first ranks are tested on the ranks' index with the texts, as a
    // LIKE scan would read them: a page found there needs no postings. The
    // postings give the rest, past the last of them.
    const QString row = q(k.table("row"));
    const QString texts = q(k.textsIndex());
    const QString fts = q(k.table("fts"));
    const QString bound = lastOfFirstRanks(k, ranks);
    // Both give the rows' numbers, in the ranks' order: the page's rows
    // are read once, past the limit (not carried through the union).
    const QString first = QStringLiteral("SELECT \"seq\" FROM %1 INDEXED BY %2 WHERE %3 AND \"rank\" <= %4 AND (%5) "
                                         "ORDER BY \"rank\"")
                              .arg(row, texts, kRanked, bound, walkFilter(k, Compare::Literal, false));
    // The listing's own condition reads each row.
    const QString walked =
        filtered ? rowsByNumber(k, first, QStringLiteral("\"seq\"")) + QStringLiteral(" WHERE 1") + extra(true) : first;
    const QString posted = QStringLiteral("SELECT %3.\"seq\" FROM %1 CROSS JOIN %2 ON %3.\"rank\" = %1.\"rowid\" WHERE %1 "
                                          "MATCH %4 AND %1.\"rowid\" > %5 AND %6 AND %7%8 ORDER BY %1.\"rowid\"")
                               .arg(fts, rowRef(k), rowName(k), kPhrase, bound, kShown, inRange(k), extra(filtered));
    return finish(k, QStringLiteral("SELECT ${COLUMNS_LIST} FROM (%1) AS %2%3 LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM}")
                         .arg(rowsByNumber(k, QStringLiteral("SELECT * FROM (%1) UNION ALL SELECT * FROM (%2) LIMIT "
                                                             "${LIMIT_NUM} + ${OFFSET_NUM}")
                                                  .arg(walked, posted)),
                              rowName(k), orderBy(k)));
}

QString SearchStatements::pageSorted(const Kind& k, bool filtered)
{
    return finish(k, QStringLiteral("%1 LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM}").arg(sortedRows(k, filtered)));
}

QString SearchStatements::pageWalk(const Kind& k, bool byDate, bool everyText, bool filtered, Read read, Text text)
{
    const QString row = rowRef(k);
    const QString order = orderBy(k);
    const QString filter = walkFilter(k, compareOf(everyText, text), filtered);
    // In the ranks' order, the ranks' index with the texts: only the rows
    // it passes are read, until the page is full.
    if (read == Read::Ranks)
        return walkOr(k, byDate, passedFilter(filtered), QStringLiteral("-1"), read, QString(),
                      walkFilter(k, compareOf(everyText, text), false));
    if (read == Read::Backwards && !byDate)
        return finish(k, QStringLiteral("SELECT ${COLUMNS_LIST} FROM (%1) AS %2%3 LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM}")
                             .arg(rowsBack(k, filter, QStringLiteral("${LIMIT_NUM} + ${OFFSET_NUM}")), rowName(k), order));
    if (read == Read::Values) {
        const QString walked = byDate ? QStringLiteral("SELECT * FROM (%1 LIMIT ${LIMIT_NUM} + ${OFFSET_NUM}) UNION ALL %2")
                                            .arg(rowsDown(k, true, QStringLiteral("\"canon\" = 1 AND ") + filter),
                                                 oddRows(k, filter, QString()))
                                      : rowsDown(k, false, filter, QStringLiteral("${LIMIT_NUM} + ${OFFSET_NUM}"));
        return finish(k, QStringLiteral("WITH RECURSIVE %1 SELECT ${COLUMNS_LIST} FROM (%2) AS %3%4 "
                                        "LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM}")
                             .arg(valuesDown(k, byDate), walked, rowName(k), order));
    }
    if (!byDate)
        return finish(k, QStringLiteral("SELECT ${COLUMNS_LIST} FROM %1 ${SORT_INDEX} WHERE %2%3 "
                                        "LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM}")
                             .arg(row, filter, order));
    // By date, the walk starts at the range's first day: the dates written
    // as the program writes them sort as their days; the few others are
    // sorted in.
    return finish(k, QStringLiteral("SELECT ${COLUMNS_LIST} FROM ("
                                    "SELECT * FROM (SELECT * FROM %1 ${SORT_INDEX} WHERE %2 AND %3%4 "
                                    "LIMIT ${LIMIT_NUM} + ${OFFSET_NUM}) UNION ALL %5)%4 "
                                    "LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM}")
                         .arg(row, canonDays(k), filter, order, oddRows(k, filter, QString())));
}

QString SearchStatements::pageWalkOrSorted(const Kind& k, bool byDate, bool filtered, qint64 walkRows, Read read,
                                           bool textsScanned)
{
    const QString filter = walkFilter(k, Compare::Literal, filtered);
    const QString budget = QString::number(qMax<qint64>(0, walkRows));
    if (!textsScanned)
        return walkOr(k, byDate, filter, budget, read, sortedRows(k, filtered, rowName(k) + QStringLiteral(".*")));
    // The matches are many: each read by its rank through the postings costs
    // more than reading every row's texts on the ranks' index with the
    // texts, which holds the order's column. The best values kept there
    // give the page's rows, but for those of the last value kept, whose
    // ties go by the key (not on that index): they are read on the order's
    // index.
    const QString row = q(k.table("row"));
    const QString c = QStringLiteral("${ORDER_BY_COLUMN}");
    // A row whose first text matches reads no other column, where the
    // sample's first texts match often; where they seldom do, every column
    // in one call costs less than the first apart.
    const QString firstFirst = matchOfFirstFirst(k, Compare::Literal);
    const QString oneCall = matchOfSearched(k, Compare::Literal);
    const auto tested = [&](const QString& match) {
        return QStringLiteral("%1 AND %2 AND %3").arg(kShown, inRange(k), match);
    };
    const QString often = QStringLiteral("(SELECT \"often\" FROM \"kelm_first\")");
    // (The best values are a query of their own, not flattened into the
    // kept rows: kept straight, each match's row was made before it was
    // compared with the best so far, a fifth of the read.)
    const auto bestOf = [&](const QString& when) {
        return QStringLiteral("SELECT * FROM (SELECT %3 AS \"kelm_v\", \"seq\" FROM %4 INDEXED BY %5 WHERE %6 "
                              "AND %1 ORDER BY %3 ${ASC_DESC} LIMIT CASE WHEN %2 AND %7 THEN ${LIMIT_NUM} + "
                              "${OFFSET_NUM} ELSE 0 END)")
            .arg(QStringLiteral("%1"), QStringLiteral("%2"), c, row, q(k.textsIndex()), kRanked, when);
    };
    const QString best =
        QStringLiteral("\"kelm_first\" (\"often\") AS MATERIALIZED (SELECT COALESCE(SUM((%1) IS 1), 0) * %2 >= "
                       "COUNT(*) FROM (%3)), \"kelm_best\" AS MATERIALIZED (%4 UNION ALL %5 LIMIT -1), ")
            .arg(anyOf(k.searchable.mid(0, 1), Compare::Literal), QString::number(kFirstOftenShare), sampledRows(k),
                 whenEveryRow(k, bestOf(often), firstFirst, tested(firstFirst)),
                 whenEveryRow(k, bestOf(QStringLiteral("NOT ") + often), oneCall, tested(oneCall)));
    const QString last = QStringLiteral("(SELECT \"kelm_v\" FROM \"kelm_best\" ORDER BY \"kelm_v\" ${ASC_DESC} LIMIT 1 "
                                        "OFFSET (SELECT COUNT(*) - 1 FROM \"kelm_best\"))");
    const QString kept =
        rowsByNumber(k, QStringLiteral("SELECT \"seq\" FROM \"kelm_best\" WHERE \"kelm_v\" IS NOT %1").arg(last));
    const QString ties = QStringLiteral("SELECT %1.* FROM %2 ${SORT_INDEX} WHERE %3 IS %4 AND %1.%5 AND %6")
                             .arg(rowName(k), rowRef(k), c, last, kRanked, tested(firstFirst));
    const QString rest =
        QStringLiteral("SELECT * FROM (%1 UNION ALL %2) AS %3%4").arg(kept, ties, rowName(k), orderBy(k));
    return walkOr(k, byDate, filter, budget, read, rest, QString(), QString(), QString(), best);
}

namespace {

// The page of a text the index cannot find, in the order of a searched
// column (not the first) of few values, all texts, one of which at least
// holds the text: every row of such a value matches, so its first rows on
// the order's index are the page's, and only the rows of the other values
// (and those without one) that come before the last of them are tested,
// on the ranks' index with the texts, and sorted. Its parts, each for
// pageWalkOrScanned's union: the CTEs (`withs`), whether the order's
// values allow it (`ok`), the rows of the values that hold the text
// (`held`) and those of the others (`others`, tested by `filter` once
// read).
struct ValuedPage {
    QString withs, ok, held, others;
};

ValuedPage valuedPage(const Kind& k, bool filtered, Compare compare, bool descending)
{
    const QString c = QStringLiteral("${ORDER_BY_COLUMN}");
    const QString row = q(k.table("row"));
    ValuedPage v;
    // The order's values, each a seek on its index, up to one more than
    // are few; those that hold the text.
    const QString values = valuesWalkOn(k, c, QStringLiteral("${SORT_INDEX}"), kFewValues + 2);
    const QString held = QStringLiteral("(%1 IN \"kelm_held\")");
    // Only texts, compared byte for byte on the order's index: a value
    // stands for exactly its rows. Every column is searched.
    v.ok = QStringLiteral("(SELECT \"ok\" FROM \"kelm_valued\")");
    const QString ok = QStringLiteral("${CRITERIA_ALL} = 1 AND (SELECT COUNT(*) FROM \"kelm_ordervalues\") <= %1 AND NOT EXISTS "
                                      "(SELECT 1 FROM \"kelm_ordervalues\" WHERE typeof(\"kelm_v\") <> 'text') AND EXISTS "
                                      "(SELECT 1 FROM \"kelm_held\")")
                           .arg(QString::number(kFewValues));
    // The held values in the page's order, and the first rows of each, up
    // to the page's end: the page's rows among them.
    const QString next = descending ? QStringLiteral("MAX") : QStringLiteral("MIN");
    const QString beyond = descending ? QStringLiteral("<") : QStringLiteral(">");
    const QString heldRows =
        QStringLiteral("WITH RECURSIVE \"kelm_in\" (\"kelm_v\") AS (SELECT (SELECT %1(\"kelm_v\") FROM \"kelm_held\") "
                       "UNION ALL SELECT (SELECT %1(\"kelm_v\") FROM \"kelm_held\" WHERE \"kelm_v\" %2 \"kelm_in\".\"kelm_v\") "
                       "FROM \"kelm_in\" WHERE \"kelm_in\".\"kelm_v\" IS NOT NULL) SELECT %3.* FROM \"kelm_in\" CROSS JOIN "
                       "%4 ${SORT_INDEX} ON %3.%5 >= \"kelm_in\".\"kelm_v\" AND %3.%5 <= \"kelm_in\".\"kelm_v\" WHERE %6 AND "
                       "%7%8 LIMIT CASE WHEN %9 THEN ${LIMIT_NUM} + ${OFFSET_NUM} ELSE 0 END")
            .arg(next, beyond, rowName(k), rowRef(k), c, kShown, inRange(k), extra(filtered), v.ok);
    // The held rows' bound, one row read once (SQLite tests a row's terms
    // that hold a subquery after the others, here its texts): the last held
    // row's value, whether they fill the page, whether rows of a held value
    // may stand before that bound (a held value before the last one, or a
    // page they do not fill), and the held value when there is only one.
    const QString full = QStringLiteral("(SELECT COUNT(*) FROM \"kelm_heldrows\") >= ${LIMIT_NUM} + ${OFFSET_NUM}");
    const QString last =
        QStringLiteral("(SELECT %1(%2) FROM \"kelm_heldrows\")").arg(descending ? QStringLiteral("MIN") : QStringLiteral("MAX"), c);
    const QString bound =
        QStringLiteral("\"kelm_heldbound\" (\"kelm_last\", \"kelm_full\", \"kelm_again\", \"kelm_one\") AS MATERIALIZED "
                       "(SELECT %1, %2, NOT (%2) OR EXISTS (SELECT 1 FROM \"kelm_held\" WHERE \"kelm_v\" %3 %1), CASE WHEN "
                       "(SELECT COUNT(*) FROM \"kelm_held\") = 1 THEN (SELECT \"kelm_v\" FROM \"kelm_held\") END), ")
            .arg(last, full, descending ? QStringLiteral(">") : QStringLiteral("<"));
    // An other value (or none) comes before the last held row the page
    // may show; every one when the held rows do not fill the page.
    const QString before = descending ? QStringLiteral("(NOT \"kelm_b\".\"kelm_full\" OR %1 > \"kelm_b\".\"kelm_last\")")
                                      : QStringLiteral("(NOT \"kelm_b\".\"kelm_full\" OR %1 < \"kelm_b\".\"kelm_last\" OR "
                                                       "%1 IS NULL)");
    // The other values that come before it.
    const QString valuesBefore =
        QStringLiteral("FROM \"kelm_heldbound\" AS \"kelm_b\" CROSS JOIN \"kelm_ordervalues\" WHERE %1 IS NOT 1 AND %2 IS 1")
            .arg(held.arg(QStringLiteral("\"kelm_v\"")), before.arg(QStringLiteral("\"kelm_v\"")));
    const QString othersBefore =
        QStringLiteral("EXISTS (SELECT 1 %1) OR (EXISTS (SELECT 1 FROM \"kelm_heldbound\" AS \"kelm_b\" WHERE %2 IS 1) AND EXISTS "
                       "(SELECT 1 FROM %3 ${SORT_INDEX} WHERE %4 IS NULL))")
            .arg(valuesBefore, before.arg(QStringLiteral("NULL")), row, c);
    // A row of a held value is not tested again: where no held value comes
    // before the last held row, "before" leaves them out; else the one held
    // value is compared as a value, more looked up (a subquery: after the
    // texts).
    const QString notHeld = QStringLiteral("(NOT \"kelm_b\".\"kelm_again\" OR \"kelm_b\".\"kelm_one\" IS NULL OR %1 IS NOT "
                                           "\"kelm_b\".\"kelm_one\") AND (NOT \"kelm_b\".\"kelm_again\" OR \"kelm_b\".\"kelm_one\" "
                                           "IS NOT NULL OR %2 IS NOT 1)")
                                .arg(c, held.arg(c));
    v.withs = QStringLiteral("\"kelm_ordervalues\" (\"kelm_v\") AS MATERIALIZED (%1), \"kelm_held\" (\"kelm_v\") AS "
                             "MATERIALIZED (SELECT \"kelm_v\" FROM \"kelm_ordervalues\" WHERE (%2) IS 1), \"kelm_valued\" "
                             "(\"ok\") AS MATERIALIZED (SELECT %3), \"kelm_heldrows\" AS MATERIALIZED (%4), %5")
                  .arg(values, anyOf(QStringList{QStringLiteral("kelm_v")}, compare), ok, heldRows, bound);
    v.held = QStringLiteral("SELECT * FROM \"kelm_heldrows\"");
    // The others' rows are tested on the ranks' index with the texts. Where
    // the sample shows few that pass, they are read by their numbers; else
    // they are met on the order's index in the page's order, and only the
    // first up to the page's end read.
    const QString tested =
        QStringLiteral("SELECT * FROM (SELECT \"seq\" FROM \"kelm_heldbound\" AS \"kelm_b\" CROSS JOIN %1 INDEXED BY %2 WHERE "
                       "%3 AND %4 IS 1 AND %5 AND (%6) LIMIT CASE WHEN %7 AND (%8) AND (%9) THEN -1 ELSE 0 END)")
            .arg(row, q(k.textsIndex()), kRanked, before.arg(c), notHeld, QStringLiteral("%1"), v.ok, othersBefore,
                 QStringLiteral("%2"));
    const QString matched = whenEveryRow(k, tested, matchOfSearched(k, compare), walkFilter(k, compare, false, true));
    // Whether more than one sampled row in kRowsPerOtherRead is an other
    // value's match.
    v.withs += QStringLiteral("\"kelm_othersmany\" (\"many\") AS MATERIALIZED (SELECT COALESCE(SUM((%1) IS 1 AND %2 IS NOT "
                              "1), 0) * %3 > COUNT(*) FROM (%4)), ")
                   .arg(walkFilter(k, compare, false), held.arg(c), QString::number(kRowsPerOtherRead), sampledRows(k));
    // (Where the listing's own condition asks for the rows, every match is
    // read.)
    const QString many = filtered ? QStringLiteral("0") : QStringLiteral("(SELECT \"many\" FROM \"kelm_othersmany\")");
    // Those that pass, a query of its own asked where it is used (nested
    // in place, the statement would be deeper than SQLite parses).
    v.withs += QStringLiteral("\"kelm_othermatch\" (\"seq\") AS NOT MATERIALIZED (%1), ").arg(matched);
    const QString passing = QStringLiteral("\"seq\" IN \"kelm_othermatch\"");
    const QString otherValues =
        QStringLiteral("SELECT \"kelm_v\" %1 ORDER BY \"kelm_v\" DESC LIMIT %2").arg(valuesBefore, QString::number(kFewValues + 2));
    // Met ascending on the order's index as it stands (the rows without a
    // value first); descending, the other values before the bound in turn,
    // the rows of each on that index, then those without one (read
    // backwards, a value's ties would all be sorted again). Only where
    // other values' rows may come first: else the walk passes every entry
    // in vain.
    const QString limit =
        QStringLiteral(" LIMIT CASE WHEN %1 AND %2 AND (%3) THEN %4 ELSE 0 END")
            .arg(many, v.ok, othersBefore, QStringLiteral("${LIMIT_NUM} + ${OFFSET_NUM}"));
    const QString inOrder =
        descending ? QStringLiteral("SELECT %1.\"seq\" FROM (%2) AS \"kelm_o\" CROSS JOIN %3 ${SORT_INDEX} ON %1.%4 >= "
                                    "\"kelm_o\".\"kelm_v\" AND %1.%4 <= \"kelm_o\".\"kelm_v\" WHERE %1.%5 UNION ALL SELECT "
                                    "\"seq\" FROM %6 ${SORT_INDEX} WHERE %4 IS NULL AND %5%7")
                         .arg(rowName(k), otherValues, rowRef(k), c, passing, row, limit)
                   : QStringLiteral("SELECT \"seq\" FROM %1 ${SORT_INDEX} WHERE %2%3%4").arg(row, passing, orderBy(k), limit);
    v.others = rowsByNumber(k, QStringLiteral("SELECT * FROM (SELECT \"seq\" FROM \"kelm_othermatch\" LIMIT CASE WHEN %1 THEN 0 "
                                              "ELSE -1 END) UNION ALL SELECT * FROM (%2)")
                                   .arg(many, inOrder));
    return v;
}

} // namespace

QString SearchStatements::pageWalkOrScanned(const Kind& k, bool byDate, bool filtered, Text text, qint64 rowsPerWalked,
                                            Read read, bool piecePostings, qint64 rowsScanned, bool valuedOrder)
{
    const QString filter = walkFilter(k, compareOf(false, text), filtered);
    // A walk of every row in the ranks' order, as a LIKE scan of rows kept
    // in that order reads them: its matches are the page, however few. The
    // shown rows in range whose texts match are found on the ranks' index
    // with the texts, each read by its number; or, when a piece's postings
    // are few, on those (in the ranks' order too).
    if (read == Read::Ranks && rowsPerWalked <= 1) {
        const QString fts = q(k.table("fts"));
        const QString postings =
            // Each posting's texts are tested on that index before its row is read.
            piecePostings ? QStringLiteral("SELECT %1.* FROM %2 CROSS JOIN %3 INDEXED BY %6 ON %1.\"rank\" = %2.\"rowid\" "
                                           "WHERE %2 MATCH %4 AND %1.%7 AND %5 ORDER BY %2.\"rowid\"")
                                .arg(rowName(k), fts, rowRef(k), kPiecePhrase, filter, q(k.textsIndex()), kRanked)
                          : QString();
        return walkOr(k, byDate, passedFilter(filtered), QStringLiteral("-1"), read, QString(),
                      walkFilter(k, compareOf(false, text), false), postings,
                      walkFilter(k, compareOf(false, text), false, true));
    }
    // A sample of the rows says whether the matches are few. When they are,
    // the walk reads a far smaller share of the order's rows (a walk that
    // gives up costs more than the scan after it saves) and, once it gave
    // up, the texts are tested on the ranks' index with the texts and only
    // the rows that pass are read; else every row is read in turn. The
    // matches are sorted. (The sample's rows are read once for both counts.)
    const Compare compare = compareOf(false, text);
    // In the order of a searched column of few values, one of which holds
    // the text, once the walk gave up only the other values' rows before
    // the held ones' are tested: a short walk, as where the matches are few
    // (one that gives up leaves some 20 times the page's end of the others'
    // matches to read where they are spread). Where no value holds it, the
    // walk is as long as elsewhere: the rows are read whole after it. The
    // values are read before the walk only where the sample says they may
    // be few (at most one in kSampledPerValue of its rows a value).
    const QString sampled =
        QStringLiteral("\"kelm_sampled\" (\"few\", \"valued\") AS MATERIALIZED (SELECT COALESCE(SUM((%2) IS 1), 0) * %3 "
                       "<= COUNT(*), %4 FROM (%1)), ")
            .arg(sampledRows(k), walkFilter(k, compare, false), QString::number(kFewMatchesShare),
                 valuedOrder ? QStringLiteral("COUNT(DISTINCT ${ORDER_BY_COLUMN}) * %1 <= COUNT(*)")
                                   .arg(QString::number(kSampledPerValue))
                             : QStringLiteral("0"));
    const QString few = QStringLiteral("(SELECT \"few\" FROM \"kelm_sampled\")");
    const QString fewValues = QStringLiteral("(SELECT \"valued\" FROM \"kelm_sampled\")");
    const ValuedPage valued = valuedOrder ? valuedPage(k, filtered, compare, read != Read::Plain) : ValuedPage();
    const QString ok = valuedOrder ? valued.ok : QStringLiteral("0");
    const QString rows = QStringLiteral("(SELECT COALESCE(MAX(\"seq\"), 0) FROM %1)").arg(q(k.table("row")));
    // Where the matches are not few, a small table's walk may read every
    // row: a share of it cannot fill a page, and every row walked costs
    // little more than every row read.
    const QString small = rowsScanned > 0 ? QStringLiteral("%1 <= %2").arg(rows, QString::number(rowsScanned))
                                          : QStringLiteral("0");
    const QString budget = QStringLiteral("CASE WHEN %1 OR %6 THEN %2 / %3 WHEN %5 THEN %2 ELSE %2 / %4 END")
                               .arg(few, rows, QString::number(kRowsPerFewWalked),
                                    QString::number(qMax<qint64>(1, rowsPerWalked)), small,
                                    QStringLiteral("(%1 AND %2)").arg(fewValues, ok));
    // (A limit is reckoned once, before any row is read: 0 reads none.)
    const QString passed = QStringLiteral("SELECT * FROM (SELECT \"seq\" FROM %3 INDEXED BY %4 WHERE %5 AND (%1) "
                                          "LIMIT CASE WHEN %2 THEN -1 ELSE 0 END)")
                               .arg(QStringLiteral("%1"), QStringLiteral("%2"), q(k.table("row")), q(k.textsIndex()),
                                    kRanked);
    const QString passing =
        rowsByNumber(k, whenEveryRow(k, passed, matchOfSearched(k, compare), walkFilter(k, compare, false, true)));
    const QString valuedRows =
        valuedOrder ? QStringLiteral(" UNION ALL SELECT * FROM (%1 LIMIT CASE WHEN %3 THEN 0 ELSE -1 END) UNION ALL SELECT * "
                                     "FROM (%2 WHERE %4 LIMIT CASE WHEN %3 THEN 0 ELSE -1 END)")
                          .arg(valued.held, valued.others, kWalkFilled, filter)
                    : QString();
    const QString scanned =
        QStringLiteral("SELECT * FROM (SELECT * FROM (%3 WHERE %5 LIMIT CASE WHEN %7 OR %8 THEN 0 WHEN %4 THEN -1 ELSE 0 "
                       "END) UNION ALL SELECT * FROM (SELECT %1.* FROM %2 NOT INDEXED WHERE %6 LIMIT CASE WHEN %7 OR %4 OR "
                       "%8 THEN 0 ELSE -1 END)")
            .arg(rowName(k), rowRef(k), passing, few, filter, walkFilter(k, compare, filtered, true), kWalkFilled, ok)
        + valuedRows + QStringLiteral(")") + orderBy(k);
    return walkOr(k, byDate, filter, budget, read, scanned, QString(), QString(), QString(), valued.withs + sampled);
}

QString SearchStatements::unmatchedValues(const Kind& k, int column, Text text)
{
    if (column < 1 || column >= k.searchable.size() || k.sortIndex(k.searchable.at(column)).isEmpty())
        return QString();
    const Compare compare = compareOf(false, text);
    // Blobs and numbers are not taken: 7 and 7.0 are one value of the index
    // and two texts to LIKE.
    QString sql = finish(k, QStringLiteral("SELECT COUNT(*) <= %1 AND NOT EXISTS (SELECT 1 FROM \"kelm_values\" WHERE "
                                           "typeof(\"kelm_v\") <> 'text' OR (%2) IS NOT 0) FROM \"kelm_values\"")
                                .arg(QString::number(kUnmatchedValues), anyOf(QStringList{QStringLiteral("kelm_v")}, compare)));
    sql.replace(QStringLiteral("${SEARCH_STR}"), QStringLiteral("?1"));
    sql.replace(QStringLiteral("${SEARCH_PIECE}"), QStringLiteral("?2"));
    sql.replace(QStringLiteral("${SEARCH_LITERAL}"), QStringLiteral("?2"));
    return QStringLiteral("WITH \"kelm_values\" (\"kelm_v\") AS MATERIALIZED (%1) %2")
        .arg(valuesWalk(k, k.searchable.at(column), kUnmatchedValues + 2), sql);
}
