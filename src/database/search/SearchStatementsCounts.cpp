#include "database/search/SearchStatements.h"

#include "database/search/SearchCosts.h"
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
// LIKE). Made with the CTEs of `withs`, each only when its branch is asked;
// the columns tried are those of `valued` (a bit a searched column), and
// `found` gets, for each of them, its bit when its values are few texts.
QString fewValuesCounts(const Kind& k, Compare compare, const QString& every, qint64 valued,
                        const SearchStatements::Sampled& sampled, QStringList* withs, QStringList* found)
{
    const QString row = q(k.table("row"));
    QString branches;
    if (firstColumnAlone(k))
        return branches;
    for (int i = 1; i < k.searchable.size(); ++i) {
        const QString index = k.sortIndex(k.searchable.at(i));
        const qint64 bit = qint64(1) << i;
        if (index.isEmpty() || !(valued & bit))
            continue;
        // Left out where the sample says the column misses in many rows
        // (its values not read, it is told as before).
        if (sampled.known && !(sampled.fewColumns & bit)) {
            *found << QString::number(bit);
            continue;
        }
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
        const QString sample =
            sampled.known ? QString() : QStringLiteral(" AND ") + fewInTheSample(anyOf(k.searchable.mid(i, 1), compare));
        branches += QStringLiteral(" WHEN %1 AND (SELECT COUNT(*) FROM %2) <= %3 AND NOT EXISTS "
                                   "(SELECT 1 FROM %2 WHERE typeof(\"kelm_v\") <> 'text') AND EXISTS (SELECT 1 FROM %2 "
                                   "WHERE %4)%8 AND (SELECT COUNT(*) FROM %5) <= (SELECT \"n\" FROM \"few\") THEN "
                                   "(SELECT \"n\" FROM \"total\") - (SELECT COUNT(*) FROM %5) + (SELECT COUNT(*) FROM %6 "
                                   "WHERE \"seq\" IN %5 AND (%7))")
                        .arg(every, values, QString::number(kFewValues), matches, odd, row, anyOf(others, compare),
                             sample);
        *found << QStringLiteral("((SELECT COUNT(*) FROM %1) <= %2 AND NOT EXISTS (SELECT 1 FROM %1 WHERE "
                                 "typeof(\"kelm_v\") <> 'text')) * %3")
                      .arg(values, QString::number(kFewValues), QString::number(bit));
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
QString oddWiths(const Kind& k, const QString& index, const QString& first, int startCases, bool withSample = true)
{
    const QString row = q(k.table("row"));
    return QStringLiteral("\"total\" (\"n\") AS MATERIALIZED (SELECT COUNT(*) FROM %1), \"few\" (\"n\") AS "
                          "MATERIALIZED (SELECT COALESCE(MAX(\"seq\"), 0) / %3 FROM %1), \"odd\" AS MATERIALIZED "
                          "(%2 LIMIT (SELECT \"n\" FROM \"few\") + 1)%4")
        .arg(row, firstMisses(k, index, first, startCases), QString::number(kOddShare),
             withSample ? QStringLiteral(", \"kelm_sample\" AS MATERIALIZED (%1)").arg(sampledRows(k)) : QString());
}

// The sampled rows' searched texts, for the planner: a JSON array of one
// array a row (NULL for a value LIKE reads as none).
QString sampleTexts(const Kind& k)
{
    QStringList texts;
    for (const QString& c : k.searchable)
        texts << QStringLiteral("CASE WHEN typeof(%1) IN ('integer', 'real', 'text') THEN CAST(%1 AS TEXT) END").arg(q(c));
    return QStringLiteral("(SELECT json_group_array(json_array(%1)) FROM \"kelm_sample\")").arg(texts.join(QStringLiteral(", ")));
}

// When every row counts and nearly every first text matches (a start the
// serials share), the rows less those whose first text does not (oddWiths),
// plus, every column asked, those of them that match in another column.
// The others are read only when they are few.
QString oddBranch(const Kind& k, const QString& every, const QString& first, Compare compare, bool sampled = false)
{
    const QStringList others = k.searchable.mid(1);
    const QString otherRows =
        firstColumnAlone(k)
            ? QStringLiteral("0")
            : QStringLiteral("(SELECT COUNT(*) FROM %1 WHERE \"seq\" IN \"odd\" AND (%2))")
                  .arg(q(k.table("row")), anyOf(others, compare));
    // `sampled`: the planner found the first texts' misses few in its sample.
    return QStringLiteral(" WHEN %1%3 AND (SELECT COUNT(*) FROM \"odd\") <= "
                          "(SELECT \"n\" FROM \"few\") THEN (SELECT \"n\" FROM \"total\") - "
                          "(SELECT COUNT(*) FROM \"odd\") + %2")
        .arg(every, otherRows, sampled ? QString() : QStringLiteral(" AND ") + fewInTheSample(first));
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
// every new text) cost more than they save. `everyCount`: the count when
// every row counts, in place of the texts compared.
QString everyRowCompared(const Kind& k, bool filtered, Compare compare = Compare::Like,
                         const QString& everyCount = QString())
{
    const QString match = matchOf(k, compare);
    if (filtered)
        return rowsCounted(k, true, match);
    // When every row counts, only the texts are compared.
    const QString texts = !everyCount.isEmpty() ? everyCount
                                                : QStringLiteral("(SELECT COUNT(*) FROM %1 INDEXED BY %2 WHERE %3 AND %4)")
                                                      .arg(q(k.table("row")), q(k.textsIndex()), kRanked, match);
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

// The first column's rows that "%" does not match (no text), on its sort
// index: the ends of its order. A row table of the sources' own rows has
// none.
QString firstMissesOf(const Kind& k, const QString& index)
{
    return QStringLiteral("SELECT \"seq\" FROM %1 INDEXED BY %2 WHERE %3")
        .arg(q(k.table("row")), q(index), noValue(q(k.searchable.first())));
}

} // namespace

QString SearchStatements::countOfAll(const Kind& k, bool byTexts)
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
            QStringLiteral("(SELECT COUNT(*) FROM (%1 LIMIT (SELECT COALESCE(MAX(\"seq\"), 0) FROM %2) / %3 + 1)) AS "
                           "\"firstMisses\"")
                .arg(firstMissesOf(k, index), row, QString::number(kOddShare));
        return finish(k, QStringLiteral("SELECT %1 AS \"numRecords\", %2, %3")
                             .arg(everyRowCompared(k, false, Compare::Every, firstTexts), listedRows(k), misses));
    }
    // When every row counts: the rows less those without a first text,
    // plus, every column asked, those of them with another text. The first
    // column alone asked, the rows less those without one (as a count of
    // its index's texts would give them).
    const QString otherRows =
        firstColumnAlone(k)
            ? QStringLiteral("0")
            : QStringLiteral("(SELECT COUNT(*) FROM %1 WHERE \"seq\" IN \"odd\" AND (%2))")
                  .arg(row, anyOf(others, Compare::Every));
    const QString lessMisses = QStringLiteral("(SELECT COUNT(*) FROM %1) - (SELECT COUNT(*) FROM \"odd\") + %2").arg(row, otherRows);
    return finish(k, QStringLiteral("WITH \"odd\" AS MATERIALIZED (%1) SELECT CASE WHEN %2 THEN %3 ELSE %4 END AS "
                                    "\"numRecords\", %5, (SELECT COUNT(*) FROM \"odd\") AS \"firstMisses\"")
                         .arg(firstMissesOf(k, index), everyRowCounts(k), lessMisses,
                              rowsCounted(k, false, matchOf(k, Compare::Every)), listedRows(k)));
}

QString SearchStatements::countByIndex(const Kind& k, bool filtered, int startCases, qint64 rowsScanned, int firstFew)
{
    const QString fts = q(k.table("fts"));
    // Each row found by the index costs a seek: on a small table, dearer
    // than reading every row once a few hundred match.
    const QString small = smallTableCount(k, filtered, rowsScanned);
    // The rows found, shown and in range, their ranks read on the ranks'
    // index; none is read when every row counts.
    const QString joined = QStringLiteral("(SELECT COUNT(*) FROM %1 CROSS JOIN %2 INDEXED BY %3 ON %4.\"rank\" = %1.\"rowid\" "
                                          "WHERE %1 MATCH %5 AND %6 AND %7%8)")
                               .arg(fts, rowRef(k), q(k.rankIndex()), rowName(k), phrase(k), kShown,
                                    inRange(k, rowName(k) + QLatin1Char('.')), extra(filtered));
    if (filtered)
        return finish(k, QStringLiteral("SELECT %1 AS \"numRecords\", %2")
                             .arg(small.isEmpty() ? joined : QStringLiteral("CASE%1 ELSE %2 END").arg(small, joined),
                                  listedRows(k)));
    const QString every = everyRowCounts(k);
    const QString all = QStringLiteral(" WHEN %1 THEN (SELECT COUNT(*) FROM %2 WHERE %2 MATCH %3) ELSE %4 END")
                            .arg(every, fts, phrase(k), joined);
    const QString index = k.sortIndex(k.searchable.first());
    if (startCases < 1 || index.isEmpty())
        return finish(k, QStringLiteral("SELECT CASE%1%2 AS \"numRecords\", %3").arg(small, all, listedRows(k)));
    // A typed text that nearly every first text starts with: the texts that
    // start with it are stepped over on the first column's sort index.
    // (Where the planner's sample says many first texts miss, not asked.)
    const QString first = anyOf(k.searchable.mid(0, 1), Compare::Literal);
    const bool sampled = firstFew >= 0;
    const QString odd = firstFew == 0 ? QString() : oddBranch(k, every, first, Compare::Literal, sampled);
    return finish(k, QStringLiteral("WITH %1 SELECT CASE%2%3%4 AS \"numRecords\", %5")
                         .arg(oddWiths(k, index, first, startCases, !sampled), small, odd, all, listedRows(k)));
}

QString SearchStatements::countOfPostings(const Kind& k, bool filtered)
{
    // The piece's postings, their rows' texts tested on the ranks' index
    // with the texts.
    const QString postings =
        QStringLiteral("(SELECT COUNT(*) FROM %1 CROSS JOIN %2 INDEXED BY %3 ON %4.\"rank\" = %1.\"rowid\" WHERE %1 "
                       "MATCH %5 AND %4.\"rank\" IS NOT NULL AND %6 AND %7 AND %8%9)")
            .arg(q(k.table("fts")), rowRef(k), q(k.textsIndex()), rowName(k), piecePhrase(k), kShown,
                 inRange(k, rowName(k) + QLatin1Char('.')), matchOf(k, Compare::Piece, rowName(k) + QLatin1Char('.')),
                 extra(filtered));
    return finish(k, QStringLiteral("SELECT %1 AS \"numRecords\", %2").arg(postings, listedRows(k)));
}

QString SearchStatements::fewPostingsLook(const Kind& k)
{
    return finish(k, QStringLiteral("SELECT %1 AS \"look\"").arg(fewPostings(k)));
}

QString SearchStatements::countOfFewRows(const Kind& k, bool filtered)
{
    return finish(k, QStringLiteral("SELECT %1 AS \"numRecords\", %2")
                         .arg(everyRowCompared(k, filtered), listedRows(k)));
}

QString SearchStatements::countByScan(const Kind& k, bool everyText, bool filtered, Text text, bool piecePostings,
                                      int startCases, qint64 rowsScanned, qint64 valuedColumns, const Sampled& sampled)
{
    const Compare compare = compareOf(everyText, text);
    const QString scan = rowsCounted(k, filtered, matchOfSearched(k, compare));
    const QString index = k.sortIndex(k.searchable.first());
    if (filtered || index.isEmpty())
        return finish(k, QStringLiteral("SELECT %1 AS \"numRecords\", %2").arg(scan, listedRows(k)));
    if (everyText)
        return countOfAll(k, false);
    const QString row = q(k.table("row"));
    const QString every = everyRowCounts(k);
    const QString first = anyOf(k.searchable.mid(0, 1), compare);
    QString count = QStringLiteral("CASE");
    QStringList withs;
    QStringList found;
    if (k.criteriaAll == 0) {
        // The first column alone asked: when every row counts, its texts
        // read on its sort index; else every row read and tested.
        count += QStringLiteral(" WHEN %1 THEN (SELECT COUNT(*) FROM %2 INDEXED BY %3 WHERE %4)").arg(every, row, q(index), first)
                 + smallTableCount(k, false, rowsScanned) + QStringLiteral(" ELSE %1 END").arg(scan);
    } else {
        count += smallTableCount(k, false, rowsScanned);
        count += fewValuesCounts(k, compare, every, valuedColumns, sampled, &withs, &found);
        if (!sampled.known || sampled.firstFew)
            count += oddBranch(k, every, first, compare, sampled.known);
        const QString firstFirst = rowsCounted(k, false, matchOfFirstFirst(k, compare));
        // When most first texts match but too many miss to be read apart, the
        // other columns are read only where the first misses.
        const QString firstApart = QStringLiteral(" WHEN %1%2 THEN (SELECT COUNT(*) FROM %3 INDEXED BY "
                                                  "%4 WHERE %5 AND (%6 OR %7))");
        // Else every column in one call.
        const QString oneCall = QStringLiteral(" WHEN %1 THEN (SELECT COUNT(*) FROM %2 INDEXED BY %3 "
                                               "WHERE %4 AND (%5))")
                                    .arg(every, row, q(k.textsIndex()), kRanked, anyOfSearched(k, compare));
        if (sampled.known) {
            // As the planner's sample says: each row's shown and dates tested
            // too where not every row counts.
            if (sampled.firstFirst && k.searchable.size() > 1)
                count += firstApart.arg(every, QString(), row, q(k.textsIndex()), kRanked, first,
                                        anyOfSearched(k, compare, QString(), 1));
            else
                count += oneCall;
            count += QStringLiteral(" ELSE %1 END").arg(sampled.firstFirst ? firstFirst : scan);
        } else {
            if (k.searchable.size() > 1)
                count += firstApart.arg(every, QStringLiteral(" AND ") + fewInTheSample(first, kFirstFirstShare), row,
                                        q(k.textsIndex()), kRanked, first, anyOfSearched(k, compare, QString(), 1));
            // Else the same two ways, each row's shown and dates tested too.
            count += oneCall + QStringLiteral(" WHEN %1 THEN %2 ELSE %3 END")
                                   .arg(fewInTheSample(first, kFirstFirstShare), firstFirst, scan);
        }
    }
    withs.prepend(oddWiths(k, index, first, compare == Compare::Literal ? startCases : 0, !sampled.known));
    // The columns of few texts, where the count read their values (every
    // column asked, every row counted, not a table read whole nor a piece's
    // postings counted); the sample's texts, where it read them.
    const bool told = rowsScanned <= 0 && !piecePostings;
    QString valued =
        found.isEmpty() || !told
            ? QString()
            : QStringLiteral(", CASE WHEN %1 THEN %2 END AS \"valuedColumns\"")
                  .arg(every, found.join(QStringLiteral(" + ")));
    // (The first column alone asked, none when every row counts.)
    if (told && !sampled.known)
        valued += k.criteriaAll == 0
                      ? QStringLiteral(", CASE WHEN NOT (%1) THEN %2 END AS \"sample\"").arg(every, sampleTexts(k))
                      : QStringLiteral(", %1 AS \"sample\"").arg(sampleTexts(k));
    return finish(k, QStringLiteral("WITH %1 SELECT %2 AS \"numRecords\", %3%4")
                         .arg(withs.join(QStringLiteral(", ")), count, listedRows(k), valued));
}
