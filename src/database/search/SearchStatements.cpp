#include "database/search/SearchStatements.h"

#include "database/search/SearchSql.h"
#include "database/search/SearchUpkeep.h"

#include <limits>

using SearchSql::q;
using Kind = SearchCatalogue::Kind;

namespace {

// Rows above which a page walks the sort index instead of sorting the
// matching rows, and above which a count no longer goes through the links.
int kWalkAbove = 10000;
int kLinkCountUpTo = 150000;

} // namespace

namespace {

// The template's search condition over the row table's columns.
QString matchOf(const Kind& k, const QString& alias)
{
    QStringList any;
    for (const QString& c : k.searchable)
        any << alias + q(c) + QStringLiteral(" LIKE ${SEARCH_STR}");
    return QStringLiteral("((${CRITERIA_ALL} = 0 AND %1) OR (${CRITERIA_ALL} = 1 AND (%2)))")
        .arg(any.first(), any.join(QStringLiteral(" OR ")));
}

const QString kCriteria = QStringLiteral("((${CRITERIA_ALL} = 0 AND \"col\" = 0) OR ${CRITERIA_ALL} = 1)");

// A typed text of 3 characters or more, which the trigram index can find.
const QString kIndexable = QStringLiteral("(${SEARCH_LITERAL} IS NOT NULL AND length(${SEARCH_LITERAL}) >= 3)");

// A typed text found in the trigram index, not in the dictionary: one it
// can find, unless the search kept beforehand that it is in nearly every
// row (${NOT_BROAD}; see keepMatchesSql()).
const QString kByIndex = QStringLiteral("(%1 AND ${NOT_BROAD})").arg(kIndexable);

// The typed text as a phrase of the index, folded as the indexed texts
// are, in the first column alone when ${CRITERIA_ALL} is 0; the empty
// phrase (it finds nothing) unless `when`. Over valid UTF-8 the phrase
// finds exactly the texts LIKE '%text%' finds.
QString indexPhrase(const QString& when = kByIndex)
{
    return QStringLiteral("CASE WHEN %1 THEN CASE WHEN ${CRITERIA_ALL} = 0 THEN 'c0 : ' ELSE '' END || '\"' || "
                          "replace(kelm_fold(${SEARCH_LITERAL}), '\"', '\"\"') || '\"' ELSE '\"\"' END")
        .arg(when);
}

// Rows sampled, in runs spread over the ranks, to tell a typed
// text found in nearly every row.
constexpr int kSampleRuns = 4;
constexpr int kSampleRun = 128;

// 1 when the typed text is in nearly every row (19 of 20 rows sampled):
// such a text is counted by the dictionary's shortcuts, which then read a
// few texts, where the index would read a posting for every row. (One in
// every row's first column is counted without either.)
QString nearlyEveryRow(const Kind& k)
{
    // Runs of ranked rows from points spread over the ranks.
    const QString row = q(k.table("row"));
    QStringList starts;
    for (int i = 0; i < kSampleRuns; ++i)
        starts << QStringLiteral("(%1)").arg(i);
    const QString runs =
        QStringLiteral("WITH x AS (SELECT (SELECT MIN(\"rank\") FROM %1) AS \"lo\", (SELECT MAX(\"rank\") FROM %1) AS \"hi\"), "
                       "s AS (SELECT x.\"lo\" + (x.\"hi\" - x.\"lo\") * v.\"column1\" / %2 AS \"f\", x.\"hi\" FROM x, "
                       "(VALUES %3) v WHERE x.\"hi\" IS NOT NULL), "
                       "t AS (SELECT s.\"f\", COALESCE((SELECT \"rank\" FROM %1 WHERE \"rank\" >= s.\"f\" ORDER BY \"rank\" "
                       "LIMIT 1 OFFSET %4), s.\"hi\") AS \"t\" FROM s) ")
            .arg(row)
            .arg(kSampleRuns)
            .arg(starts.join(QStringLiteral(", ")))
            .arg(kSampleRun - 1);
    const QString sampled = QStringLiteral("(SELECT COUNT(*) FROM %1 WHERE \"rank\" BETWEEN t.\"f\" AND t.\"t\")").arg(row);
    // The sampled rows' own texts (the index would read the postings of
    // a common trigram up to each run).
    const QString hits = QStringLiteral("(SELECT COUNT(*) FROM (SELECT 1 FROM %1 WHERE \"rank\" BETWEEN t.\"f\" AND t.\"t\" "
                                        "AND %2 LIMIT CASE WHEN %3 THEN -1 ELSE 0 END))")
                             .arg(row, matchOf(k, QString()), kIndexable);
    // At least 64 rows sampled.
    return QStringLiteral("COALESCE((%1SELECT h.\"n\" >= 64 AND h.\"hits\" * 20 >= h.\"n\" * 19 FROM (SELECT SUM(%2) AS \"n\", "
                          "SUM(%3) AS \"hits\" FROM t) h), 0)")
        .arg(runs, sampled, hits);
}

// ${NOT_BROAD} as the search kept it, or true when it kept nothing.
QString notBroad(QString sql, bool kept)
{
    return sql.replace(QStringLiteral("${NOT_BROAD}"), kept ? QStringLiteral("((SELECT \"b\" FROM temp.\"kelm_ls_broad\") IS NOT 1)")
                                                            : QStringLiteral("1"));
}

// The rowids of the index's rows that hold the typed text, as "rid"; none
// unless `when` holds (and the index is used).
QString indexed(const Kind& k, const QString& when = QStringLiteral("1"))
{
    return QStringLiteral("SELECT * FROM (SELECT \"rowid\" AS \"rid\" FROM %1 WHERE %1 MATCH %2 "
                          "LIMIT CASE WHEN %3 AND (%4) THEN -1 ELSE 0 END)")
        .arg(q(k.table("fts")), indexPhrase(), kByIndex, when);
}

// The same rows as `indexed`, by their seqs.
QString indexedSeqs(const Kind& k, const QString& when)
{
    return QStringLiteral("SELECT s.\"seq\" AS \"rid\" FROM (%1) i CROSS JOIN %2 s ON s.\"rank\" = i.\"rid\"")
        .arg(indexed(k, when), q(k.table("row")));
}

// Matching texts kept by a search connection for one search, up to this
// many; more means the search matches broadly and reads the dictionary.
int kKeptTexts = 20000;

// The dictionary entries that match (and meet `extra`), as `columns` of
// the dictionary. A typed text without wildcards (${SEARCH_LITERAL} not
// NULL) is found in the packs, at most `most` texts a pack, and the texts
// found are checked with LIKE; a pack where it is found in many texts has
// its vids read in order instead, and the texts past the packs are read
// one by one, all by their vids (an index of the texts would read them
// all). Any other search reads the whole dictionary. A text the trigram
// index serves reads none of it. The way not taken has a limit of 0.
QString dictionaryScan(const Kind& k, const QString& columns, const QString& extra, qint64 most)
{
    const QString val = q(k.table("val"));
    const QString match = QStringLiteral("\"txt\" LIKE ${SEARCH_STR} AND %1%2").arg(kCriteria, extra);
    const QString packed =
        QStringLiteral("SELECT * FROM (WITH \"h\" AS MATERIALIZED (SELECT \"lo\", \"hi\", "
                       "kelm_pack_hits(\"data\", ${SEARCH_LITERAL}, %4) AS \"found\" FROM %2) "
                       "SELECT %1 FROM \"h\" CROSS JOIN json_each(\"h\".\"found\") j CROSS JOIN %3 NOT INDEXED "
                       "ON %3.\"vid\" = j.\"value\" WHERE \"h\".\"found\" IS NOT NULL AND %5 "
                       "UNION ALL SELECT %1 FROM \"h\" CROSS JOIN %3 NOT INDEXED ON %3.\"vid\" BETWEEN \"h\".\"lo\" "
                       "AND \"h\".\"hi\" WHERE \"h\".\"found\" IS NULL AND %5) "
                       "UNION ALL SELECT %1 FROM %3 NOT INDEXED WHERE \"vid\" >= %6 AND %5")
            .arg(columns, q(k.table("pack")), val)
            .arg(most)
            .arg(match, SearchUpkeep::pastThePacks(k));
    return QStringLiteral("SELECT * FROM (SELECT %1 FROM %2 WHERE %3 LIMIT CASE WHEN ${SEARCH_LITERAL} IS NULL THEN -1 "
                          "ELSE 0 END) UNION ALL SELECT * FROM (%4 LIMIT CASE WHEN ${SEARCH_LITERAL} IS NULL OR %5 THEN 0 "
                          "ELSE -1 END)")
        .arg(columns, val, match, packed, kByIndex);
}

constexpr qint64 kAllTexts = std::numeric_limits<qint64>::max();

// The search kept every matching text: not more than it keeps, and not a
// text the first column holds in every row (it kept none of those).
QString keptAll()
{
    return QStringLiteral("((SELECT COUNT(*) FROM temp.\"kelm_ls_m\") <= %1 AND "
                          "(SELECT \"b\" FROM temp.\"kelm_ls_broad\") IS NOT 2)")
        .arg(kKeptTexts);
}

// The dictionary entries that match, as `columns`: from the texts the
// search kept beforehand when it kept them all, else from the dictionary.
QString textsMatching(const Kind& k, bool kept, const QString& columns)
{
    const QString scan = dictionaryScan(k, columns, QString(), kAllTexts);
    if (!kept)
        return scan;
    // The dictionary is read only when the kept texts are not all: a limit
    // of 0 skips the scan (a condition in WHERE would be tested row by row).
    const QString all = keptAll();
    return QStringLiteral("SELECT %1 FROM temp.\"kelm_ls_m\" WHERE %2 UNION ALL SELECT * FROM (%3 LIMIT CASE WHEN %2 "
                          "THEN 0 ELSE -1 END)")
        .arg(columns, all, scan);
}

// Whether the typed text (${SEARCH_LITERAL}, NULL unless the search is
// "%text%" without wildcards in the text) is in the first column of every
// row, read from the first and last texts there: every text between them
// shares the start they share, so text found within that start is in all.
QString everyFirstColumnHolds(const Kind& k)
{
    const QString val = q(k.table("val"));
    const QString p = QStringLiteral("instr(lower(a), lower(${SEARCH_LITERAL}))");
    return QStringLiteral("(${SEARCH_LITERAL} IS NOT NULL AND NOT EXISTS (SELECT 1 FROM %1 WHERE \"vid\" = -1 "
                          "AND \"n\" > 0) AND COALESCE((SELECT %2 > 0 AND substr(a, 1, %2 + length(${SEARCH_LITERAL}) - 1) "
                          "= substr(b, 1, %2 + length(${SEARCH_LITERAL}) - 1) FROM (SELECT "
                          "(SELECT \"txt\" FROM %1 WHERE \"col\" = 0 AND \"txt\" IS NOT NULL ORDER BY \"txt\" LIMIT 1) AS a, "
                          "(SELECT \"txt\" FROM %1 WHERE \"col\" = 0 AND \"txt\" IS NOT NULL ORDER BY \"txt\" DESC LIMIT 1) "
                          "AS b)), 0))")
        .arg(val, p);
}

// The rows whose first column matches (each row has one text there).
QString firstColumnMatches(const Kind& k, bool kept)
{
    const QString scan = QStringLiteral("(SELECT COALESCE(SUM(\"n\"), 0) FROM (SELECT * FROM (%1)%2))")
                             .arg(dictionaryScan(k, QStringLiteral("\"n\""), QStringLiteral(" AND \"col\" = 0"), kAllTexts));
    if (!kept)
        return scan.arg(QString());
    const QString all = keptAll();
    return QStringLiteral("((SELECT COALESCE(SUM(\"n\"), 0) FROM temp.\"kelm_ls_m\" WHERE \"col\" = 0 AND %1) + %2)")
        .arg(all, scan.arg(QStringLiteral(" LIMIT CASE WHEN %1 THEN 0 ELSE -1 END").arg(all)));
}

// m lists the matching entries, read once for a count's figures and for
// the rows taken through their links; it is only made when one is needed.
QString matchedTexts(const Kind& k, bool kept)
{
    return QStringLiteral("m AS MATERIALIZED (%1)").arg(textsMatching(k, kept, QStringLiteral("\"vid\", \"col\", \"n\"")));
}

const QString kShown = QStringLiteral("\"hidden\" IN (0, ${INCLUDE_DELETED_ITEMS})");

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

// The row table, under the name an owner's extra condition uses.
QString rowRef(const Kind& k)
{
    return k.alias.isEmpty() ? q(k.table("row")) : q(k.table("row")) + QStringLiteral(" AS ") + q(k.alias);
}

QString rowName(const Kind& k, const QString& otherwise)
{
    return k.alias.isEmpty() ? otherwise : q(k.alias);
}

// A template without the results page's markers searches every column with
// "\" as its escape and lists no deleted items.
QString finish(const Kind& k, QString sql)
{
    sql = notBroad(sql, false);
    if (k.escape)
        sql.replace(QStringLiteral("LIKE ${SEARCH_STR}"), QStringLiteral("LIKE ${SEARCH_STR} ESCAPE '\\'"));
    if (!k.markers) {
        sql.replace(QStringLiteral("${CRITERIA_ALL}"), QStringLiteral("1"));
        sql.replace(QStringLiteral("${INCLUDE_DELETED_ITEMS}"), QStringLiteral("0"));
    }
    return sql;
}

} // namespace

QString SearchStatements::countSql(const Kind& k, bool filtered, bool kept)
{
    const QString row = q(k.table("row"));
    const QString link = q(k.table("link"));
    const QString cnt = q(k.table("cnt"));
    if (filtered) {
        // An owner's condition: the rows the index finds, the rows of few
        // matching texts through their links, else every shown row.
        const QString r = rowName(k, QStringLiteral("r"));
        const QString byIndex =
            QStringLiteral("WHEN %1 THEN (SELECT COUNT(*) FROM (%2) c CROSS JOIN %3 ON %4 = c.\"rid\" "
                           "WHERE %5 AND %6 AND %7 ${EXT_CONDITION}) ")
                .arg(kByIndex, indexed(k), k.alias.isEmpty() ? row + QStringLiteral(" r") : rowRef(k),
                     SearchUpkeep::indexRowid(r + QLatin1Char('.')), kShown, inRange(k), matchOf(k, QString()));
        return finish(
        k, notBroad(QStringLiteral(
                   "WITH %1 SELECT CASE ${BY_INDEX}WHEN (SELECT COALESCE(SUM(\"n\"), 0) FROM m) <= %2 "
                   "THEN (SELECT COUNT(*) FROM (SELECT DISTINCT \"rid\" FROM %3 WHERE \"vid\" IN (SELECT \"vid\" FROM m) "
                   "AND %4 AND %5) c CROSS JOIN %6 ON %7.\"seq\" = c.\"rid\" WHERE 1 ${EXT_CONDITION}) "
                   "ELSE (SELECT COUNT(*) FROM %6 WHERE %4 AND %8 AND %9 ${EXT_CONDITION}) END AS \"numRecords\"")
                   .arg(matchedTexts(k, kept))
                   .arg(kWalkAbove)
                   .arg(link, kShown, inRange(k), k.alias.isEmpty() ? row + QStringLiteral(" r") : rowRef(k), r,
                        inRange(k), matchOf(k, QString()))
                   .replace(QStringLiteral("${BY_INDEX}"), byIndex), kept));
    }
    // Rows shown in the date range: the whole days inside it from the day
    // counters, the parts of days at its ends on the date index. Every term
    // tests both ends, so an open end (NULL) counts nothing, as BETWEEN does.
    const QString from = QStringLiteral("julianday(${START_DATE})");
    const QString to = QStringLiteral("julianday(${END_DATE})");
    const QString firstDay = QStringLiteral("(CAST(%1 AS INTEGER) + (%1 > CAST(%1 AS INTEGER)))").arg(from);
    const QString endDay = QStringLiteral("(CAST(%1 AS INTEGER) - (%1 < CAST(%1 AS INTEGER)))").arg(to);
    QString shownInRange =
        QStringLiteral("CASE WHEN %4 >= %5 THEN (SELECT COUNT(*) FROM %2 WHERE %3 AND \"jd\" BETWEEN %6 AND %7) "
                       "ELSE (SELECT COALESCE(SUM(\"rows\"), 0) FROM %1 WHERE %3 AND \"day\" >= %4 AND \"day\" < %5) "
                       "+ (SELECT COUNT(*) FROM %2 WHERE %3 AND \"jd\" >= %6 AND \"jd\" < %4 AND \"jd\" <= %7) "
                       "+ (SELECT COUNT(*) FROM %2 WHERE %3 AND \"jd\" >= %5 AND \"jd\" <= %7 AND \"jd\" >= %6) END")
            .arg(cnt, row, kShown, firstDay, endDay, from, to);
    if (!k.dateRange)
        shownInRange = QStringLiteral("(SELECT COALESCE(SUM(\"rows\"), 0) FROM %1 WHERE %2)").arg(cnt, kShown);
    else if (k.undatedInRange)
        shownInRange = QStringLiteral("(%1) + CASE WHEN %2 <= %3 THEN (SELECT COUNT(*) FROM %4 WHERE %5 AND \"jd\" IS NULL) "
                                      "ELSE 0 END")
                           .arg(shownInRange, from, to, row, kShown);
    // The matching rows of each column, summed in one pass of the
    // dictionary; from them the total (an upper bound of the matching
    // rows), the columns that match, the column that matches most and the
    // rows where that column does not match.
    QStringList sums;
    QStringList ns;
    QStringList present;
    QStringList which;
    for (int c = 0; c < k.searchable.size(); ++c) {
        sums << QStringLiteral("SUM(CASE WHEN \"col\" = %1 THEN \"n\" END) AS \"n%1\"").arg(c);
        ns << QStringLiteral("COALESCE(\"n%1\", 0)").arg(c);
        present << QStringLiteral("(\"n%1\" IS NOT NULL)").arg(c);
        which << QStringLiteral("WHEN COALESCE(\"n%1\", 0) = %2 THEN %1").arg(c).arg(QStringLiteral("${BEST}"));
    }
    const QString best = QStringLiteral("MAX(%1)").arg(ns.join(QStringLiteral(", ")));
    // The rows the index finds, exact as the phrase is: when every row is
    // shown and in range, the index's own count (no row is read), else
    // those shown and in range (from the ranks' index).
    const QString indexCount =
        QStringLiteral("CASE WHEN (%1) = (SELECT COALESCE(SUM(\"rows\"), 0) FROM %2) THEN (SELECT COUNT(*) FROM (%3)) "
                       "ELSE (SELECT COUNT(*) FROM (%3) c CROSS JOIN %4 r INDEXED BY %8 ON %5 = c.\"rid\" WHERE %6 AND %7) END")
            .arg(shownInRange, cnt, indexed(k), row, SearchUpkeep::indexRowid(QStringLiteral("r.")), kShown,
                 inRange(k, QStringLiteral("r.")), q(k.rankIndex()));
    const QString stats =
        QStringLiteral("SELECT %1 AS \"n\", %2 AS \"cols\", CASE %3 END AS \"bcol\", "
                       "(SELECT SUM(\"rows\") FROM %4) - %5 AS \"k\" FROM (SELECT %6 FROM (%7))")
            .arg(ns.join(QStringLiteral(" + ")), present.join(QStringLiteral(" + ")),
                 which.join(QLatin1Char(' ')).replace(QStringLiteral("${BEST}"), best), cnt, best,
                 sums.join(QStringLiteral(", ")), QStringLiteral("SELECT \"col\", \"n\" FROM m"));
    return finish(
        k, notBroad(QStringLiteral(
               "WITH %1 "
               // Everything, when no row lacks the first column: the rows
               // shown, without reading the dictionary.
               "SELECT CASE WHEN ${SEARCH_STR} IN ('%', '%%') AND NOT EXISTS (SELECT 1 FROM %9 WHERE \"vid\" = -1 "
               "AND \"n\" > 0) THEN %8 "
               // The first column matches in every row: the rows shown,
               // without reading the other columns' texts.
               "WHEN ${EVERY_FIRST} THEN %8 "
               // Texts of 3 characters or more: the rows the index finds.
               "WHEN ${BY_INDEX} THEN ${INDEX_COUNT} "
               "WHEN ${FIRST_COLUMN} = (SELECT COALESCE(SUM(\"rows\"), 0) FROM ${CNT}) THEN %8 ELSE (SELECT CASE "
               "WHEN x.\"n\" = 0 THEN 0 "
               // A column matched in every row.
               "WHEN x.\"k\" = 0 THEN %8 "
               // One column matches, and every row is shown: its rows.
               "WHEN x.\"cols\" = 1 AND (%8) = (SELECT COALESCE(SUM(\"rows\"), 0) FROM ${CNT}) THEN x.\"n\" "
               // Texts of nearly every row: all rows less those that match
               // in none of the columns, found among the rows of the column
               // that matched most whose text there does not match.
               "WHEN x.\"k\" <= %7 AND x.\"k\" < x.\"n\" THEN (%8) - "
               "(SELECT COUNT(*) FROM %3 l INNER JOIN %2 r ON r.\"seq\" = l.\"rid\" "
               "WHERE l.\"vid\" IN (SELECT \"vid\" FROM %9 WHERE \"col\" = x.\"bcol\" "
               "AND (\"txt\" LIKE ${SEARCH_STR}) IS NOT 1) AND l.%5 AND %6 AND %10 IS NOT 1) "
               // Few matching texts: count their links.
               "WHEN x.\"n\" <= %7 THEN CASE WHEN x.\"cols\" = 1 "
               "THEN (SELECT COUNT(*) FROM %3 WHERE \"vid\" IN (SELECT \"vid\" FROM m) AND %5 AND %12) "
               "ELSE (SELECT COUNT(DISTINCT \"rid\") FROM %3 WHERE \"vid\" IN (SELECT \"vid\" FROM m) AND %5 AND %12) END "
               "ELSE (SELECT COUNT(*) FROM %2 WHERE %5 AND %12 AND %11) END "
               "FROM (%4) x) END AS \"numRecords\"")
               .arg(matchedTexts(k, kept), row, link, stats, kShown, inRange(k, QStringLiteral("l.")))
               .arg(kLinkCountUpTo)
               .arg(shownInRange, q(k.table("val")), matchOf(k, QStringLiteral("r.")), matchOf(k, QString()), inRange(k))
               .replace(QStringLiteral("${EVERY_FIRST}"), everyFirstColumnHolds(k))
               .replace(QStringLiteral("${BY_INDEX}"), kByIndex)
               .replace(QStringLiteral("${INDEX_COUNT}"), indexCount)
               .replace(QStringLiteral("${FIRST_COLUMN}"), firstColumnMatches(k, kept))
               .replace(QStringLiteral("${CNT}"), cnt), kept));
}

QString SearchStatements::pageSql(const Kind& k, PageWay way, bool byDate, bool filtered, bool kept, bool ranked)
{
    const QString row = rowRef(k);
    const QString order = QStringLiteral(" ORDER BY ${ORDER_BY_COLUMN} ${ASC_DESC}, %1 ASC").arg(q(k.keyColumn));
    const QString filter = QStringLiteral("%1 AND %2 AND %3%4")
                               .arg(kShown, inRange(k), matchOf(k, QString()),
                                    filtered ? QStringLiteral(" ${EXT_CONDITION}") : QString());
    if (ranked) {
        // The index's postings in rank order, their rows checked, up to the
        // page; the way given when the index is not used.
        const QString fts = q(k.table("fts"));
        const QString byRank =
            QStringLiteral("SELECT ${COLUMNS_LIST} FROM %1 CROSS JOIN %2 ON %3.\"rank\" = %1.\"rowid\" WHERE %1 MATCH %4 "
                           "AND %5 ORDER BY %1.\"rowid\" LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM}")
                .arg(fts, k.alias.isEmpty() ? row + QStringLiteral(" r") : row, rowName(k, QStringLiteral("r")),
                     indexPhrase(), filter);
        return QStringLiteral("SELECT * FROM (%1) UNION ALL SELECT * FROM (SELECT * FROM (%2) LIMIT CASE WHEN %3 THEN 0 "
                              "ELSE -1 END)")
            .arg(finish(k, notBroad(byRank, kept)), pageSql(k, way, byDate, filtered, kept),
                 notBroad(kByIndex, kept));
    }
    // Walks the order's index up to `limit` rows past the offset. By date,
    // the walk starts at the range's first day: the dates written as the
    // program writes them sort as their days; the few others are sorted in.
    const auto walk = [&](const QString& limit) {
        if (!byDate)
            return QStringLiteral("SELECT ${COLUMNS_LIST} FROM %1 ${SORT_INDEX} WHERE %2%3 LIMIT %4 OFFSET ${OFFSET_NUM}")
                .arg(row, filter, order, limit);
        const QString date = q(k.dateColumn);
        return QStringLiteral(
                   "SELECT ${COLUMNS_LIST} FROM ("
                   "SELECT * FROM (SELECT * FROM %1 ${SORT_INDEX} WHERE \"canon\" = 1 AND %2 BETWEEN "
                   "COALESCE(strftime('%Y-%m-%d %H:%M:%f', julianday(${START_DATE}) - 1.0 / 86400), '') AND "
                   "COALESCE(strftime('%Y-%m-%d %H:%M:%f', julianday(${END_DATE}) + 1.0 / 86400), X'00') "
                   "AND %3%4 LIMIT (%5) + ${OFFSET_NUM}) "
                   "UNION ALL SELECT * FROM (SELECT * FROM %1 INDEXED BY %6 WHERE \"canon\" = 0 AND %3%4 "
                   "LIMIT (%5) + ${OFFSET_NUM}))%4 LIMIT %5 OFFSET ${OFFSET_NUM}")
            .arg(row, date, filter, order, limit, q(k.table("row") + QStringLiteral("_odd")));
    };
    // Either way in one statement, the way not taken reading no rows (a
    // limit of 0, an empty list of texts). Unknown count: the dictionary
    // decides. A known count: a walk when the rows found are over half of
    // all rows, else their links (a walk may pass every row that does not
    // match before it finds those that do).
    const bool both = way == PageWay::Either || way == PageWay::Share;
    const QString walkWhen = way == PageWay::Either
                                 ? QStringLiteral("(SELECT \"n\" FROM s) > %1").arg(kWalkAbove)
                                 : QStringLiteral("${FOUND_NUM} * 2 > (SELECT COALESCE(SUM(\"rows\"), 0) FROM %1)")
                                       .arg(q(k.table("cnt")));
    const QString linkWhen = way == PageWay::Either
                                 ? QStringLiteral("(SELECT \"n\" FROM s) BETWEEN 1 AND %1").arg(kWalkAbove)
                                 : QStringLiteral("NOT (%1)").arg(walkWhen);
    const QString r = rowName(k, QStringLiteral("r"));
    // The rows of the matching texts' links, or those the index finds
    // (their texts checked, as the rows are read anyway).
    const QString linked =
        QStringLiteral("SELECT ${COLUMNS_LIST} FROM (SELECT DISTINCT \"rid\" FROM %1 "
                       "WHERE \"vid\" IN (SELECT \"vid\" FROM m%5) AND %2 AND %3 UNION ALL %9) c "
                       "CROSS JOIN %4 ON %8.\"seq\" = c.\"rid\" AND (NOT %10 OR (%2 AND %3 AND %11))%7%6")
            .arg(q(k.table("link")), kShown, inRange(k), k.alias.isEmpty() ? row + QStringLiteral(" r") : row,
                 both ? QStringLiteral(" WHERE ") + linkWhen : QString(), order,
                 filtered ? QStringLiteral(" ${EXT_CONDITION}") : QString(), r,
                 indexedSeqs(k, both ? linkWhen : QStringLiteral("1")))
            .arg(kByIndex, matchOf(k, QString()));
    switch (way) {
    case PageWay::Walk:
        return finish(k, notBroad(walk(QStringLiteral("${LIMIT_NUM}")), kept));
    case PageWay::Linked:
        return finish(k, notBroad(QStringLiteral("WITH %1 %2 LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM}")
                                      .arg(matchedTexts(k, kept), linked),
                                  kept));
    case PageWay::Either:
    case PageWay::Share:
        break;
    }
    return finish(k, notBroad(QStringLiteral("WITH %1%2 SELECT * FROM (%3) "
                                    "UNION ALL SELECT * FROM (%4 LIMIT CASE WHEN %5 THEN ${LIMIT_NUM} ELSE 0 END "
                                    "OFFSET ${OFFSET_NUM})")
                         .arg(matchedTexts(k, kept),
                              way == PageWay::Either ? QStringLiteral(", s AS MATERIALIZED (SELECT CASE WHEN %1 "
                                                                      "THEN (SELECT COUNT(*) FROM (%2 LIMIT %3)) ELSE "
                                                                      "(SELECT COALESCE(SUM(\"n\"), 0) FROM m) END AS \"n\")")
                                                           .arg(kByIndex, indexed(k))
                                                           .arg(qint64(kWalkAbove) + 1)
                                                     : QString(),
                              walk(QStringLiteral("CASE WHEN %1 THEN ${LIMIT_NUM} ELSE 0 END").arg(walkWhen)), linked,
                              linkWhen),
                              kept));
}

QStringList SearchStatements::keepMatchesSql(const Kind& k)
{
    // First whether the typed text is in nearly every row: the count and
    // the page then take it from the dictionary (2: in every row's first
    // column, counted without it; its texts are not kept, so that short
    // texts such as a serial's first characters read no pack).
    return QStringList{
        QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS \"kelm_ls_broad\" (\"b\" INTEGER)"),
        QStringLiteral("DELETE FROM temp.\"kelm_ls_broad\""),
        finish(k, QStringLiteral("INSERT INTO temp.\"kelm_ls_broad\" (\"b\") SELECT CASE WHEN %1 THEN 2 ELSE %2 END")
                      .arg(everyFirstColumnHolds(k), nearlyEveryRow(k))),
        QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS \"kelm_ls_m\" (\"vid\" INTEGER PRIMARY KEY, \"col\" INTEGER, "
                       "\"n\" INTEGER)"),
        QStringLiteral("DELETE FROM temp.\"kelm_ls_m\""),
        finish(k, notBroad(QStringLiteral("INSERT INTO temp.\"kelm_ls_m\" SELECT * FROM (%1) LIMIT CASE WHEN "
                                          "(SELECT \"b\" FROM temp.\"kelm_ls_broad\") = 2 THEN 0 ELSE %2 END")
                               .arg(dictionaryScan(k, QStringLiteral("\"vid\", \"col\", \"n\""), QString(), kKeptTexts + 1))
                               .arg(kKeptTexts + 1),
                           true)),
    };
}

int SearchStatements::walkAbove()
{
    return kWalkAbove;
}

int SearchStatements::linkCountUpTo()
{
    return kLinkCountUpTo;
}

void SearchStatements::setThresholds(int walkAbove, int linkCountUpTo, int keptTexts, int packSize)
{
    SearchUpkeep::setPackSize(packSize);
    kWalkAbove = walkAbove;
    kLinkCountUpTo = linkCountUpTo;
    kKeptTexts = keptTexts;
}
