#include "database/search/SearchStatements.h"

#include "database/search/SearchCosts.h"
#include "database/search/SearchRanks.h"
#include "database/search/SearchSql.h"
#include "database/search/SearchStatementParts.h"

#include <QStringList>

// The counts of a listing's search, and the ties at its order's top.

using SearchSql::q;
using namespace SearchCosts;
using namespace SearchStatementParts;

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

// A count over every column when every row counts, from a column of few texts
// (kind, form, maker): each of its values is tested once, a seek a value,
// and when the values that match hold nearly every row the count is the
// rows less those of the others, plus those of them that match in another
// column. Only texts, compared byte for byte on the column's sort index: a
// value stands for exactly its rows (2 and 2.0 are equal there, and not to
// LIKE). Made with the CTEs of `withs`, each only when its branch is asked;
// the columns tried are those of `columns` (a bit a searched column).
QString fewValuesCounts(const Kind& k, Compare compare, qint64 columns, QStringList* withs)
{
    const QString row = q(k.table("row"));
    QString branches;
    if (firstColumnAlone(k))
        return branches;
    for (int i = 1; i < k.searchable.size() && i < 62; ++i) {
        const QString index = k.sortIndex(k.searchable.at(i));
        const qint64 bit = qint64(1) << i;
        if (index.isEmpty() || !(columns & bit))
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
        *withs << QStringLiteral("%1 AS MATERIALIZED (SELECT \"rank\" FROM (SELECT \"kelm_v\" FROM %2 WHERE (%3) IS NOT 1) "
                                 "AS \"kelm_x\" CROSS JOIN %4 INDEXED BY %5 ON %6 >= \"kelm_x\".\"kelm_v\" AND %6 <= "
                                 "\"kelm_x\".\"kelm_v\" UNION ALL SELECT \"rank\" FROM %4 INDEXED BY %5 WHERE %6 IS NULL "
                                 "LIMIT (SELECT \"n\" FROM \"few\") + 1)")
                      .arg(odd, values, matches, row, q(index), c);
        QStringList others = k.searchable;
        others.removeAt(i);
        // Only right while the values are few texts, one of which matches,
        // and the others' rows few: each tested in the same read.
        branches += QStringLiteral(" WHEN (SELECT COUNT(*) FROM %1) <= %2 AND NOT EXISTS "
                                   "(SELECT 1 FROM %1 WHERE typeof(\"kelm_v\") <> 'text') AND EXISTS (SELECT 1 FROM %1 "
                                   "WHERE %3) AND (SELECT COUNT(*) FROM %4) <= (SELECT \"n\" FROM \"few\") THEN "
                                   "(SELECT \"n\" FROM \"total\") - (SELECT COUNT(*) FROM %4) + (SELECT COUNT(*) FROM %5 "
                                   "WHERE \"rank\" IN %4 AND (%6))")
                        .arg(values, QString::number(kFewValues), matches, odd, row, anyOf(others, compare));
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
        return QStringLiteral("SELECT \"rank\" FROM %1 INDEXED BY %2 WHERE (%3) IS NOT 1").arg(row, q(index), first);
    // The typed text in each case, in the order of the texts they start.
    QStringList starts;
    for (int variant = 0; variant < startCases; ++variant)
        starts << QStringLiteral("kelm_start(${SEARCH_LITERAL}, %1)").arg(variant);
    // A text that starts with `s` sorts from `s` to `s` and a byte 0xFF
    // (in no UTF-8 text).
    const auto end = [](const QString& s) { return QStringLiteral("(%1 || CAST(X'FF' AS TEXT))").arg(s); };
    const QString part = QStringLiteral("SELECT \"rank\" FROM %1 INDEXED BY %2 WHERE %3 AND (%4) IS NOT 1");
    QStringList parts;
    parts << QStringLiteral("SELECT \"rank\" FROM %1 INDEXED BY %2 WHERE %3 IS NULL").arg(row, q(index), c);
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
// "few"), as firstMisses reads them. Made only when a way that reads them
// is asked; "few" is a share of the listing's rows (listedRows), two steps
// where a count of the rows reads them all.
QString oddWiths(const Kind& k, const QString& index, const QString& first, int startCases)
{
    const QString row = q(k.table("row"));
    return QStringLiteral("\"total\" (\"n\") AS MATERIALIZED (SELECT COUNT(*) FROM %1), \"few\" (\"n\") AS "
                          "MATERIALIZED (SELECT %4 / %3), \"odd\" AS MATERIALIZED "
                          "(%2 LIMIT (SELECT \"n\" FROM \"few\") + 1)")
        .arg(row, firstMisses(k, index, first, startCases), QString::number(kOddShare), SearchRanks::listedRows(k));
}

// Nearly every first text matches (a start the serials share), every row
// counting: the rows less those whose first text does not (oddWiths),
// plus, every column asked, those of them that match in another column.
// Only right while those are few: told in the same read.
QString oddBranch(const Kind& k, Compare compare)
{
    const QStringList others = k.searchable.mid(1);
    const QString otherRows =
        firstColumnAlone(k)
            ? QStringLiteral("0")
            : QStringLiteral("(SELECT COUNT(*) FROM %1 WHERE \"rank\" IN \"odd\" AND (%2))")
                  .arg(q(k.table("row")), anyOf(others, compare));
    return QStringLiteral(" WHEN (SELECT COUNT(*) FROM \"odd\") <= (SELECT \"n\" FROM \"few\") THEN (SELECT \"n\" FROM "
                          "\"total\") - (SELECT COUNT(*) FROM \"odd\") + %1")
        .arg(otherRows);
}

// `arms` (" WHEN ... THEN ...", each in turn), else `otherwise`.
QString caseOf(const QString& arms, const QString& otherwise)
{
    return arms.isEmpty() ? otherwise : QStringLiteral("CASE%1 ELSE %2 END").arg(arms, otherwise);
}

} // namespace

namespace {

// The rows shown and in range that pass `match`. Without the owner's
// condition, every row in the ranks' order, on no index.
QString rowsCounted(const Kind& k, bool filtered, const QString& match)
{
    return QStringLiteral("(SELECT COUNT(*) FROM %1%2 WHERE %3 AND %4 AND %5%6)")
        .arg(rowRef(k), filtered ? QString() : QStringLiteral(" NOT INDEXED"),
             kShown, inRange(k), match, extra(filtered));
}

// Every row read and compared as the template's LIKE scan compares it
// (`compare`), each column in turn: on a small table the ways around that
// (one kelm_has over every column, the look at each column's values for
// every new text) cost more than they save. With `everyRow` (every row
// counts, not `filtered`) only the texts are compared, or `everyCount`
// answers when given.
QString everyRowCompared(const Kind& k, bool filtered, bool everyRow, Compare compare = Compare::Like,
                         const QString& everyCount = QString())
{
    const QString match = matchOf(k, compare);
    if (filtered || !everyRow)
        return rowsCounted(k, filtered, match);
    return !everyCount.isEmpty() ? everyCount
                                 : QStringLiteral("(SELECT COUNT(*) FROM %1 NOT INDEXED WHERE %2)").arg(q(k.table("row")), match);
}

// Whether every row counts, told for the planner's next count: known where
// the way was made for it.
QString everyRowTold(const Kind& k, bool everyRow)
{
    return QStringLiteral(", %1 AS \"everyRow\"").arg(everyRow ? QStringLiteral("1") : everyRowCounts(k));
}

} // namespace

QString SearchStatements::everyRowOnly(const Kind& k)
{
    return finish(k, QStringLiteral(" WHERE %1").arg(everyRowCounts(k)));
}

QString SearchStatements::countOfAll(const Kind& k, bool byTexts, bool everyRow)
{
    const QString row = q(k.table("row"));
    const QString index = k.sortIndex(k.searchable.first());
    const QString first = q(k.searchable.first());
    const QStringList others = k.searchable.mid(1);
    if (byTexts) {
        // Every row's texts read; the first column's misses counted up to
        // one more than are few, for the next count's way.
        // The first column alone asked: its texts on its sort index.
        const QString firstTexts =
            k.criteriaAll == 0 ? QStringLiteral("(SELECT COUNT(*) FROM %1 INDEXED BY %2 WHERE %3)")
                                     .arg(row, q(index), everyValue(first))
                               : QString();
        const QString misses =
            QStringLiteral("(SELECT COUNT(*) FROM (%1 LIMIT %2 / %3 + 1)) AS \"firstMisses\"")
                .arg(firstMissesOf(k, index), SearchRanks::listedRows(k), QString::number(kOddShare));
        return finish(k, QStringLiteral("SELECT %1 AS \"numRecords\", %2, %3%4")
                             .arg(everyRowCompared(k, false, everyRow, Compare::Every, firstTexts), listedRows(k), misses,
                                  everyRowTold(k, everyRow)));
    }
    // When every row counts: the rows less those without a first text,
    // plus, every column asked, those of them with another text. The first
    // column alone asked, the rows less those without one (as a count of
    // its index's texts would give them).
    const QString otherRows =
        firstColumnAlone(k)
            ? QStringLiteral("0")
            : QStringLiteral("(SELECT COUNT(*) FROM %1 WHERE \"rank\" IN \"odd\" AND (%2))")
                  .arg(row, anyOf(others, Compare::Every));
    const QString count = everyRow ? QStringLiteral("(SELECT COUNT(*) FROM %1) - (SELECT COUNT(*) FROM \"odd\") + %2")
                                         .arg(row, otherRows)
                                   : rowsCounted(k, false, matchOf(k, Compare::Every));
    return finish(k, QStringLiteral("WITH \"odd\" AS MATERIALIZED (%1) SELECT %2 AS \"numRecords\", %3, (SELECT COUNT(*) "
                                    "FROM \"odd\") AS \"firstMisses\"%4")
                         .arg(firstMissesOf(k, index), count, listedRows(k), everyRowTold(k, everyRow)));
}

QString SearchStatements::countByIndex(const Kind& k, bool filtered, int startCases, bool firstFew, bool everyRow)
{
    const QString fts = q(k.table("fts"));
    // The rows found, shown and in range, each read by its rank; none is
    // read when every row counts.
    const QString joined = QStringLiteral("(SELECT COUNT(*) FROM %1 CROSS JOIN %2 NOT INDEXED ON %3.\"rank\" = %1.\"rowid\" "
                                          "WHERE %1 MATCH %4 AND %5 AND %6%7)")
                               .arg(fts, rowRef(k), rowName(k), phrase(k), kShown,
                                    inRange(k, rowName(k) + QLatin1Char('.')), extra(filtered));
    if (filtered)
        return finish(k, QStringLiteral("SELECT %1 AS \"numRecords\", %2").arg(joined, listedRows(k)));
    if (!everyRow)
        return finish(k, QStringLiteral("SELECT %1 AS \"numRecords\", %2%3").arg(joined, listedRows(k), everyRowTold(k, false)));
    const QString all = QStringLiteral("(SELECT COUNT(*) FROM %1 WHERE %1 MATCH %2)").arg(fts, phrase(k));
    const QString index = k.sortIndex(k.searchable.first());
    if (startCases < 1 || index.isEmpty() || !firstFew)
        return finish(k, QStringLiteral("SELECT %1 AS \"numRecords\", %2%3").arg(all, listedRows(k), everyRowTold(k, true)));
    // A typed text that nearly every first text starts with: the texts that
    // start with it are stepped over on the first column's sort index.
    const QString first = anyOf(k.searchable.mid(0, 1), Compare::Literal);
    return finish(k, QStringLiteral("WITH %1 SELECT %2 AS \"numRecords\", %3%4")
                         .arg(oddWiths(k, index, first, startCases), caseOf(oddBranch(k, Compare::Literal), all),
                              listedRows(k), everyRowTold(k, true)));
}

QString SearchStatements::countOfPostings(const Kind& k, bool filtered, qint64 readAtOnce)
{
    const QString tested = QStringLiteral("%1 AND %2 AND %3%4")
                               .arg(kShown, inRange(k, rowName(k) + QLatin1Char('.')),
                                    matchOf(k, Compare::Piece, rowName(k) + QLatin1Char('.')), extra(filtered));
    // After the look: each posting's row tested, read by its rank.
    if (readAtOnce <= 0) {
        const QString postings = QStringLiteral("(SELECT COUNT(*) FROM %1 CROSS JOIN %2 NOT INDEXED ON %3.\"rank\" = "
                                                "%1.\"rowid\" WHERE %1 MATCH %4 AND %5)")
                                     .arg(q(k.table("fts")), rowRef(k), rowName(k), piecePhrase(k), tested);
        return finish(k, QStringLiteral("SELECT %1 AS \"numRecords\", %2").arg(postings, listedRows(k)));
    }
    // The first postings read once, each one's row looked up by its rank
    // and tested, in a read of its own: as a join, the postings read twice
    // (here and in the test that they are all there) let SQLite take them
    // for more than the rows and build a Bloom filter of every row first,
    // a read of the whole table. No row where they are not all read: the
    // count gives up.
    const QString postings = QStringLiteral("(SELECT COUNT(*) FROM \"kelm_postings\" AS \"kelm_p\" WHERE EXISTS (SELECT 1 "
                                            "FROM %1 NOT INDEXED WHERE %2.\"rank\" = \"kelm_p\".\"rank\" AND %3))")
                                 .arg(rowRef(k), rowName(k), tested);
    return finish(k, postingsRead(k, readAtOnce) + QStringLiteral("SELECT %1 AS \"numRecords\", %2 WHERE %3")
                                                       .arg(postings, listedRows(k), postingsReadFew(k, readAtOnce)));
}

QString SearchStatements::fewPostingsLook(const Kind& k)
{
    return finish(k, QStringLiteral("SELECT %1 AS \"look\"").arg(fewPostings(k)));
}

QString SearchStatements::countOfFewRows(const Kind& k, bool filtered, bool everyRow)
{
    return finish(k, QStringLiteral("SELECT %1 AS \"numRecords\", %2%3")
                         .arg(everyRowCompared(k, filtered, everyRow), listedRows(k),
                              filtered ? QString() : everyRowTold(k, everyRow)));
}

QString SearchStatements::countByScan(const Kind& k, bool everyText, bool filtered, Text text, int startCases,
                                      const Sampled& sampled, bool everyRow)
{
    const Compare compare = compareOf(everyText, text);
    const QString scan = rowsCounted(k, filtered, matchOfSearched(k, compare));
    const QString index = k.sortIndex(k.searchable.first());
    if (filtered || index.isEmpty())
        return finish(k, QStringLiteral("SELECT %1 AS \"numRecords\", %2").arg(scan, listedRows(k)));
    if (everyText)
        return countOfAll(k, false, everyRow);
    const QString row = q(k.table("row"));
    const QString first = anyOf(k.searchable.mid(0, 1), compare);
    QString count;
    QStringList withs;
    if (!everyRow) {
        // Each row's shown and dates tested too; the first column apart
        // where the sample says at most a quarter of the first texts miss.
        count = k.criteriaAll == 0 || !sampled.firstFirst ? scan : rowsCounted(k, false, matchOfFirstFirst(k, compare));
    } else if (k.criteriaAll == 0) {
        // The first column alone asked: its texts read on its sort index.
        count = QStringLiteral("(SELECT COUNT(*) FROM %1 INDEXED BY %2 WHERE %3)").arg(row, q(index), first);
    } else {
        QString arms = fewValuesCounts(k, compare, sampled.fewColumns, &withs);
        if (sampled.firstFew)
            arms += oddBranch(k, compare);
        // When most first texts match but too many miss to be read apart, the
        // other columns are read only where the first misses; else every
        // column in one call.
        const QString last =
            sampled.firstFirst && k.searchable.size() > 1
                ? QStringLiteral("(SELECT COUNT(*) FROM %1 NOT INDEXED WHERE %2 OR %3)")
                      .arg(row, first, anyOfSearched(k, compare, QString(), 1))
                : QStringLiteral("(SELECT COUNT(*) FROM %1 NOT INDEXED WHERE %2)").arg(row, anyOfSearched(k, compare));
        count = caseOf(arms, last);
        if (!arms.isEmpty())
            withs.prepend(oddWiths(k, index, first, compare == Compare::Literal ? startCases : 0));
    }
    return finish(k, QStringLiteral("%1SELECT %2 AS \"numRecords\", %3%4")
                         .arg(withs.isEmpty() ? QString() : QStringLiteral("WITH ") + withs.join(QStringLiteral(", ")) + QLatin1Char(' '),
                              count, listedRows(k), everyRowTold(k, everyRow)));
}
