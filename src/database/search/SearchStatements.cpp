#include "database/search/SearchStatements.h"

#include "database/search/SearchCosts.h"
#include "database/search/SearchRanks.h"
#include "database/search/SearchSql.h"
#include "database/search/SearchStatementParts.h"

#include <QStringList>

using SearchSql::q;
using Kind = SearchCatalogue::Kind;

using namespace SearchCosts;
using namespace SearchStatementParts;

QString SearchStatements::pageByPostings(const Kind& k, bool filtered, qint64 ranks)
{
    // The first ranks are tested on the rows, in the ranks' order as a LIKE
    // scan would read them: a page found there needs no postings. The
    // postings give the rest, past the last of them.
    const QString row = q(k.table("row"));
    const QString fts = q(k.table("fts"));
    const QString bound = lastOfFirstRanks(k, ranks);
    // Both give the rows' ranks, in their order: the page's rows are read
    // once, past the limit (not carried through the union).
    const QString first = QStringLiteral("SELECT \"rank\" FROM %1 NOT INDEXED WHERE \"rank\" <= %2 AND (%3) "
                                         "ORDER BY \"rank\"")
                              .arg(row, bound, walkFilter(k, Compare::Literal, false));
    // The listing's own condition reads each row.
    const QString walked =
        filtered ? rowsByNumber(k, first, QStringLiteral("\"rank\"")) + QStringLiteral(" WHERE 1") + extra(true) : first;
    const QString posted = QStringLiteral("SELECT %3.\"rank\" FROM %1 CROSS JOIN %2 ON %3.\"rank\" = %1.\"rowid\" WHERE %1 "
                                          "MATCH %4 AND %1.\"rowid\" > %5 AND %6 AND %7%8 ORDER BY %1.\"rowid\"")
                               .arg(fts, rowRef(k), rowName(k), phrase(k), bound, kShown, inRange(k), extra(filtered));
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
    // In the ranks' order, the rows as they are kept, until the page is
    // full.
    if (read == Read::Ranks)
        return walkOr(k, byDate, passedFilter(filtered), QStringLiteral("-1"), read, false,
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

QString SearchStatements::pageWalkedFirst(const Kind& k, bool byDate, bool filtered, qint64 walkRows, Read read)
{
    return walkedPage(k, byDate, walkFilter(k, Compare::Literal, filtered), QString::number(qMax<qint64>(0, walkRows)),
                      read);
}

QString SearchStatements::pageOfTexts(const Kind& k, bool firstOften, bool everyRow)
{
    // The matches are many: each read by its rank through the postings costs
    // more than reading every row in the ranks' order. The best values kept
    // there give the page's rows, but for those of the last value kept,
    // whose ties go by the key (not in that order): they are read on the
    // order's index.
    const QString row = q(k.table("row"));
    const QString c = QStringLiteral("${ORDER_BY_COLUMN}");
    // A row whose first text matches reads no other column, where the
    // sample's first texts match often; where they seldom do, every column
    // in one call costs less than the first apart.
    const QString firstFirst = matchOfFirstFirst(k, Compare::Literal);
    const QString match = firstOften ? firstFirst : matchOfSearched(k, Compare::Literal);
    const auto tested = [&](const QString& m) { return QStringLiteral("%1 AND %2 AND %3").arg(kShown, inRange(k), m); };
    // (The best values are a query of their own, not flattened into the
    // kept rows: kept straight, each match's row was made before it was
    // compared with the best so far, a fifth of the read.)
    const QString bestOf =
        QStringLiteral("SELECT * FROM (SELECT %3 AS \"kelm_v\", \"rank\" FROM %4 NOT INDEXED WHERE %1 ORDER BY %3 "
                       "${ASC_DESC} LIMIT CASE WHEN %2 THEN ${LIMIT_NUM} + ${OFFSET_NUM} ELSE 0 END)")
            .arg(QStringLiteral("%1"), QStringLiteral("%2"), c, row);
    const QString best = QStringLiteral("\"kelm_best\" AS MATERIALIZED (%1 LIMIT -1), ")
                             .arg(rowsThatCount(everyRow, bestOf, match, tested(match)));
    const QString last = QStringLiteral("(SELECT \"kelm_v\" FROM \"kelm_best\" ORDER BY \"kelm_v\" ${ASC_DESC} LIMIT 1 "
                                        "OFFSET (SELECT COUNT(*) - 1 FROM \"kelm_best\"))");
    const QString kept =
        rowsByNumber(k, QStringLiteral("SELECT \"rank\" FROM \"kelm_best\" WHERE \"kelm_v\" IS NOT %1").arg(last));
    const QString ties = QStringLiteral("SELECT %1.* FROM %2 ${SORT_INDEX} WHERE %3 IS %4 AND %5")
                             .arg(rowName(k), rowRef(k), c, last, tested(firstFirst));
    return finish(k, QStringLiteral("WITH %1SELECT ${COLUMNS_LIST} FROM (%2 UNION ALL %3) AS %4%5 "
                                    "LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM}")
                         .arg(best.chopped(2) + QLatin1Char(' '), kept, ties, rowName(k), orderBy(k)));
}

namespace {

// The page of a text the index cannot find, in the order of a searched
// column (not the first) of few values, all texts, one of which at least
// holds the text: every row of such a value matches, so its first rows on
// the order's index are the page's, and only the rows of the other values
// (and those without one) that come before the last of them are tested,
// in the ranks' order, and sorted. Its parts, for the walk
// and the scanned page: the CTEs (`withs`), whether the order's
// values allow it (`ok`), the rows of the values that hold the text
// (`held`) and those of the others (`others`, tested by `filter` once
// read).
struct ValuedPage {
    QString withs, ok, held, others;
};

// Whether the order's values allow a valued page (kelm_valued's "ok").
const QString kValuedOk = QStringLiteral("(SELECT \"ok\" FROM \"kelm_valued\")");
// A value (%1) that holds the text.
const QString kHeldValue = QStringLiteral("(%1 IN \"kelm_held\")");

// The CTEs of the order's values, those that hold the text, whether they
// allow the page, the held values' first rows and their bound.
QString valuedWiths(const Kind& k, bool filtered, Compare compare, bool descending)
{
    const QString c = QStringLiteral("${ORDER_BY_COLUMN}");
    // The order's values, each a seek on its index, up to one more than
    // are few; those that hold the text.
    const QString values = valuesWalkOn(k, c, QStringLiteral("${SORT_INDEX}"), kFewValues + 2);
    // Only texts, compared byte for byte on the order's index: a value
    // stands for exactly its rows. Every column is searched (the planner asks
    // it so).
    const QString ok = QStringLiteral("(SELECT COUNT(*) FROM \"kelm_ordervalues\") <= %1 AND NOT EXISTS "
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
            .arg(next, beyond, rowName(k), rowRef(k), c, kShown, inRange(k), extra(filtered), kValuedOk);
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
    return QStringLiteral("\"kelm_ordervalues\" (\"kelm_v\") AS MATERIALIZED (%1), \"kelm_held\" (\"kelm_v\") AS "
                          "MATERIALIZED (SELECT \"kelm_v\" FROM \"kelm_ordervalues\" WHERE (%2) IS 1), \"kelm_valued\" "
                          "(\"ok\") AS MATERIALIZED (SELECT %3), \"kelm_heldrows\" AS MATERIALIZED (%4), %5")
        .arg(values, anyOf(QStringList{QStringLiteral("kelm_v")}, compare), ok, heldRows, bound);
}

// What picks the rows of the other values (and those without one) that
// come before the last held row the page may show: `before` (of a value
// %1), and the values (`valuesBefore`, a FROM and WHERE) and whether any
// row (`othersBefore`) comes before it.
struct OthersBefore {
    QString before, valuesBefore, othersBefore;
};

OthersBefore othersBeforeOf(const Kind& k, bool descending)
{
    const QString c = QStringLiteral("${ORDER_BY_COLUMN}");
    const QString row = q(k.table("row"));
    const QString& held = kHeldValue;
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
    return {before, valuesBefore, othersBefore};
}

// The other values' rows that pass, in the ranks' order (kelm_othermatch's
// query): those before the last held row, a held value's not tested again.
QString otherMatches(const Kind& k, Compare compare, bool everyRow, const OthersBefore& o)
{
    const QString c = QStringLiteral("${ORDER_BY_COLUMN}");
    const QString row = q(k.table("row"));
    const QString& held = kHeldValue;
    // A row of a held value is not tested again: where no held value comes
    // before the last held row, "before" leaves them out; else the one held
    // value is compared as a value, more looked up (a subquery: after the
    // texts).
    const QString notHeld = QStringLiteral("(NOT \"kelm_b\".\"kelm_again\" OR \"kelm_b\".\"kelm_one\" IS NULL OR %1 IS NOT "
                                           "\"kelm_b\".\"kelm_one\") AND (NOT \"kelm_b\".\"kelm_again\" OR \"kelm_b\".\"kelm_one\" "
                                           "IS NOT NULL OR %2 IS NOT 1)")
                                .arg(c, held.arg(c));
    // The others' rows are tested in the ranks' order. Where the sample
    // shows few that pass, they are read by their ranks; else
    // they are met on the order's index in the page's order, and only the
    // first up to the page's end read.
    const QString tested =
        QStringLiteral("SELECT * FROM (SELECT \"rank\" FROM \"kelm_heldbound\" AS \"kelm_b\" CROSS JOIN %1 NOT INDEXED WHERE "
                       "%2 IS 1 AND %3 AND (%4) LIMIT CASE WHEN %5 AND (%6) AND (%7) THEN -1 ELSE 0 END)")
            .arg(row, o.before.arg(c), notHeld, QStringLiteral("%1"), kValuedOk, o.othersBefore, QStringLiteral("%2"));
    return rowsThatCount(everyRow, tested, matchOfSearched(k, compare), walkFilter(k, compare, false, true));
}

// The others' matches by their ranks (`many`: read in the page's order on
// the order's index, only the first up to the page's end; else all of
// kelm_othermatch).
QString otherValueRows(const Kind& k, bool descending, const QString& many, const OthersBefore& o)
{
    const QString c = QStringLiteral("${ORDER_BY_COLUMN}");
    const QString row = q(k.table("row"));
    const QString passing = QStringLiteral("\"rank\" IN \"kelm_othermatch\"");
    const QString otherValues =
        QStringLiteral("SELECT \"kelm_v\" %1 ORDER BY \"kelm_v\" DESC LIMIT %2").arg(o.valuesBefore, QString::number(kFewValues + 2));
    // Met ascending on the order's index as it stands (the rows without a
    // value first); descending, the other values before the bound in turn,
    // the rows of each on that index, then those without one (read
    // backwards, a value's ties would all be sorted again). Only where
    // other values' rows may come first: else the walk passes every entry
    // in vain.
    const QString limit =
        QStringLiteral(" LIMIT CASE WHEN %1 AND %2 AND (%3) THEN %4 ELSE 0 END")
            .arg(many, kValuedOk, o.othersBefore, QStringLiteral("${LIMIT_NUM} + ${OFFSET_NUM}"));
    const QString inOrder =
        descending ? QStringLiteral("SELECT %1.\"rank\" FROM (%2) AS \"kelm_o\" CROSS JOIN %3 ${SORT_INDEX} ON %1.%4 >= "
                                    "\"kelm_o\".\"kelm_v\" AND %1.%4 <= \"kelm_o\".\"kelm_v\" WHERE %1.%5 UNION ALL SELECT "
                                    "\"rank\" FROM %6 ${SORT_INDEX} WHERE %4 IS NULL AND %5%7")
                         .arg(rowName(k), otherValues, rowRef(k), c, passing, row, limit)
                   : QStringLiteral("SELECT \"rank\" FROM %1 ${SORT_INDEX} WHERE %2%3%4").arg(row, passing, orderBy(k), limit);
    return rowsByNumber(k, QStringLiteral("SELECT * FROM (SELECT \"rank\" FROM \"kelm_othermatch\" LIMIT CASE WHEN %1 THEN 0 "
                                          "ELSE -1 END) UNION ALL SELECT * FROM (%2)")
                               .arg(many, inOrder));
}

ValuedPage valuedPage(const Kind& k, bool filtered, Compare compare, bool descending, bool othersMany, bool everyRow)
{
    ValuedPage v;
    v.ok = kValuedOk;
    v.withs = valuedWiths(k, filtered, compare, descending);
    v.held = QStringLiteral("SELECT * FROM \"kelm_heldrows\"");
    const OthersBefore o = othersBeforeOf(k, descending);
    // More than one sampled row in kRowsPerOtherRead an other value's match,
    // as the planner's sample says. (Where the listing's own condition asks
    // for the rows, every match is read.)
    const QString many = !filtered && othersMany ? QStringLiteral("1") : QStringLiteral("0");
    // Those that pass, a query of its own asked where it is used (nested
    // in place, the statement would be deeper than SQLite parses).
    v.withs += QStringLiteral("\"kelm_othermatch\" (\"rank\") AS NOT MATERIALIZED (%1), ")
                   .arg(otherMatches(k, compare, everyRow, o));
    v.others = otherValueRows(k, descending, many, o);
    return v;
}

} // namespace

QString SearchStatements::pageRanksWalked(const Kind& k, bool filtered, Text text)
{
    // A walk of every row in the ranks' order, as a LIKE scan of rows kept
    // in that order reads them: its matches are the page, however few.
    const QString filter = walkFilter(k, compareOf(false, text), false);
    return walkOr(k, false, passedFilter(filtered), QStringLiteral("-1"), Read::Ranks, false, filter,
                  walkFilter(k, compareOf(false, text), false, true));
}

namespace {

// A page of a text the index cannot find, in two ways: the walk of a share
// of the order's rows (`budget`, its CTEs `walkWiths`) and the rest, every
// match sorted (`rest`, its CTEs `withs`).
struct ScanParts {
    QString filter, budget, walkWiths, rest, withs;
};

ScanParts scanParts(const Kind& k, bool filtered, SearchStatements::Text text, qint64 rowsPerWalked,
                    SearchStatements::Read read, bool everyRowWalked, bool valuedOrder, bool fewMatches, bool fewValues,
                    bool othersMany, bool countsEveryRow)
{
    ScanParts parts;
    const QString filter = walkFilter(k, compareOf(false, text), filtered);
    parts.filter = filter;
    // The planner's sample of the rows says whether the matches are few.
    // When they are, the walk reads a far smaller share of the order's rows
    // (a walk that gives up costs more than the scan after it saves) and,
    // once it gave up, the texts are tested in the ranks' order and only the
    // rows that pass are read again; else every row is read in turn. The
    // matches are sorted.
    const Compare compare = compareOf(false, text);
    // In the order of a searched column of few values, one of which holds
    // the text, once the walk gave up only the other values' rows before
    // the held ones' are tested: a short walk, as where the matches are few
    // (one that gives up leaves some 20 times the page's end of the others'
    // matches to read where they are spread). Where no value holds it, the
    // walk is as long as elsewhere: the rows are read whole after it. The
    // values are read before the walk only where the sample says they may
    // be few (at most one in kSampledPerValue of its rows a value).
    const ValuedPage valued =
        valuedOrder ? valuedPage(k, filtered, compare, read != SearchStatements::Read::Plain, othersMany, countsEveryRow) : ValuedPage();
    const QString ok = valuedOrder ? valued.ok : QStringLiteral("0");
    const QString rows = SearchRanks::listedRows(k);
    // A small table's walk reads every row, where the matches are not few: a
    // share of it cannot fill a page, and every row walked costs little
    // more than every row read.
    const QString fewWalk = QStringLiteral("%1 / %2").arg(rows, QString::number(kRowsPerFewWalked));
    const QString whole = everyRowWalked ? rows
                                         : QStringLiteral("%1 / %2").arg(rows, QString::number(qMax<qint64>(1, rowsPerWalked)));
    if (fewMatches) {
        parts.budget = fewWalk;
    } else {
        // The order's values, where the sample says they may be few, still
        // choose here (read before the walk).
        parts.budget = valuedOrder && fewValues ? QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END").arg(ok, fewWalk, whole)
                                                : whole;
    }
    parts.withs = valued.withs;
    // The walk reads the order's values only for its budget.
    if (valuedOrder && fewValues)
        parts.walkWiths = parts.withs;
    // (A limit is reckoned once, before any row is read: 0 reads none.)
    const QString passed = QStringLiteral("SELECT * FROM (SELECT \"rank\" FROM %1 NOT INDEXED WHERE (%2) LIMIT -1)")
                               .arg(q(k.table("row")),
                                    countsEveryRow ? matchOfSearched(k, compare) : walkFilter(k, compare, false, true));
    const QString passing = rowsByNumber(k, passed);
    const QString valuedRows =
        valuedOrder ? QStringLiteral(" UNION ALL %1 UNION ALL SELECT * FROM (%2 WHERE %3)").arg(valued.held, valued.others, filter)
                    : QString();
    // The matches few: only the rows that pass are read again; else every
    // row in turn (neither where few values hold the text).
    const QString passingRows = QStringLiteral("SELECT * FROM (%1 WHERE %2 LIMIT CASE WHEN %3 THEN 0%4 ELSE %5 END)");
    const QString everyRow = QStringLiteral("SELECT * FROM (SELECT %1.* FROM %2 NOT INDEXED WHERE %3%4)");
    const QString unlessValued = valuedOrder ? QStringLiteral(" LIMIT CASE WHEN %1 THEN 0 ELSE -1 END").arg(ok) : QString();
    const QString everyRowRead = walkFilter(k, compare, filtered, true);
    const QString restRows =
        fewMatches ? passingRows.arg(passing, filter, ok, QString(), QStringLiteral("-1"))
                   : everyRow.arg(rowName(k), rowRef(k), everyRowRead, unlessValued);
    parts.rest = restRows + valuedRows;
    return parts;
}

} // namespace

QString SearchStatements::pageWalkedAhead(const Kind& k, bool byDate, bool filtered, Text text, qint64 rowsPerWalked,
                                          Read read, bool everyRowWalked, bool valuedOrder, bool fewMatches, bool fewValues,
                                          bool othersMany)
{
    const ScanParts parts = scanParts(k, filtered, text, rowsPerWalked, read, everyRowWalked, valuedOrder, fewMatches,
                                      fewValues, othersMany, false);
    return walkOr(k, byDate, parts.filter, parts.budget, read, true, QString(), QString(), parts.walkWiths);
}

QString SearchStatements::pageScanned(const Kind& k, bool filtered, Text text, Read read, bool valuedOrder, bool fewMatches,
                                      bool fewValues, bool othersMany, bool everyRow)
{
    const ScanParts parts =
        scanParts(k, filtered, text, 1, read, false, valuedOrder, fewMatches, fewValues, othersMany, everyRow);
    return restPage(k, parts.rest, parts.withs);
}

QString SearchStatements::pageOfRunPostings(const Kind& k, bool filtered, Text text, qint64 readAtOnce)
{
    const QString filter = walkFilter(k, compareOf(false, text), filtered);
    const QString page = QStringLiteral("SELECT ${COLUMNS_LIST} FROM (%1 LIMIT ${LIMIT_NUM} + ${OFFSET_NUM}) AS %2%3 LIMIT "
                                        "${LIMIT_NUM} OFFSET ${OFFSET_NUM}");
    // Each posting's row is read by its rank.
    if (readAtOnce <= 0) {
        const QString postings =
            QStringLiteral("SELECT %1.* FROM %2 CROSS JOIN %3 NOT INDEXED ON %1.\"rank\" = %2.\"rowid\" WHERE %2 MATCH %4 "
                           "AND %5 ORDER BY %2.\"rowid\"")
                .arg(rowName(k), q(k.table("fts")), rowRef(k), piecePhrase(k), filter);
        return finish(k, page.arg(postings, rowName(k), orderBy(k)));
    }
    // The first postings read once, where they are all of them: where they
    // are not, none is looked up (the IN's list is empty), and the page
    // gives up. Each row is looked up by its rank, whatever the
    // statistics say (as a list to test, a small table's are read whole).
    const QString postings = QStringLiteral("SELECT %1.* FROM \"kelm_postings\" AS \"kelm_p\" CROSS JOIN %2 NOT INDEXED ON "
                                            "%1.\"rank\" = \"kelm_p\".\"rank\" WHERE %3 AND %4 ORDER BY %1.\"rank\"")
                                 .arg(rowName(k), rowRef(k), postingsReadFew(k, readAtOnce), filter);
    return finish(k, postingsRead(k, readAtOnce) + page.arg(postings, rowName(k), orderBy(k)));
}

QString SearchStatements::everyRowLook(const Kind& k)
{
    return finish(k, QStringLiteral("SELECT %1 AS \"look\"").arg(everyRowCounts(k)));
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
