#include "database/search/SearchPlanner.h"

#include "database/search/SearchCosts.h"
#include "database/search/SearchStatements.h"
#include "database/search/SearchTextCache.h"
#include "database/search/SearchTokenizer.h"
#include "database/sqlite/SqliteLibrary.h"

#include <QSet>
#include <QVector>

#include <limits>
#include <functional>
#include <utility>

using namespace SearchCosts;
using Way = SearchPlanner::Way;

namespace {

// The cost table in use, as the planner takes it.
SearchCosts::Table costsInUse()
{
    SearchCosts::Table costs = SearchCosts::inUse();
    costs.ranksBeforePostings = qMax<qint64>(1, costs.ranksBeforePostings);
    costs.postingsReadAtOnce = qMax<qint64>(1, costs.postingsReadAtOnce);
    return costs;
}

// Patterns longer than this are left to LIKE alone (LIKE refuses patterns
// of more than 50,000 bytes).
constexpr int kLongestPattern = 1000;

// How a scan compares the rows' texts.
SearchStatements::Text textOf(const SearchCatalogue::Kind& k, const QString& searchString)
{
    if (!SearchPlanner::literalOf(k, searchString).isNull())
        return SearchStatements::Text::Literal;
    return SearchPlanner::pieceOf(k, searchString).isNull() ? SearchStatements::Text::Pattern
                                                            : SearchStatements::Text::Piece;
}

// A pattern whose run of plain characters the index finds (3 characters
// or more): its postings may be read in place of the rows.
bool piecePostings(const SearchCatalogue::Kind& k, const QString& searchString)
{
    const QVariant piece = SearchPlanner::pieceOf(k, searchString);
    return !piece.isNull() && piece.toString().toUcs4().size() >= 3;
}

// The letters a typed text may hold for the texts that start with it to be
// stepped over: one range of the sort index for each way of writing them.
constexpr int kStartLetters = 4;

// The ways of writing a Literal text of 1 to `most` characters, all
// ASCII, of which kStartLetters at most are letters: one for each case of
// each letter (2 to the number of them); else 0.
int startCasesOf(const SearchCatalogue::Kind& k, const QString& searchString, int most)
{
    const QString literal = SearchPlanner::literalOf(k, searchString).toString();
    if (literal.isEmpty() || literal.size() > most)
        return 0;
    int letters = 0;
    for (const QChar c : literal) {
        if (c.unicode() == 0 || c.unicode() >= 0x80)
            return 0;
        const bool letter = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
        letters += letter ? 1 : 0;
    }
    return letters > kStartLetters ? 0 : 1 << letters;
}

// While facts() plans a count or page to see which facts it reads: no
// statement's text is made, and a fact the search does not hold, once
// asked, is told here.
struct FactsProbe;
thread_local FactsProbe* factsProbe = nullptr;

struct FactsProbe
{
    FactsProbe() { factsProbe = this; }
    ~FactsProbe() { factsProbe = nullptr; }
    FactsProbe(const FactsProbe&) = delete;
    FactsProbe& operator=(const FactsProbe&) = delete;
    bool asked = false;
};

// A fact of the listing (the sample, the columns of few texts) is read to
// choose; `known` whether the search holds it.
bool factRead(bool known)
{
    if (!known && factsProbe)
        factsProbe->asked = true;
    return known;
}

// A statement's text depends on its kind and its way's arguments alone,
// and building it costs about what reading a first page does: each text is
// made once and kept (a few hundred in use at most).
constexpr int kKeptTexts = 512;

QString keptText(const SearchCatalogue::Kind& k, const char* way, const QVector<qint64>& args,
                 const std::function<QString()>& make)
{
    if (factsProbe)
        return QString();
    static SearchTextCache kept(kKeptTexts);
    QString key = k.tag + QLatin1Char('|') + QString::number(k.criteriaAll) + QLatin1Char('|') + QLatin1String(way);
    for (const qint64 a : args)
        key += QLatin1Char('|') + QString::number(a);
    return kept.text(key, make);
}

// The way named `name` whose statement is the kept text of `way` and
// `args` (keptText).
Way keptWay(const SearchCatalogue::Kind& k, const char* name, const char* way, const QVector<qint64>& args,
            const std::function<QString()>& make)
{
    return Way(QLatin1String(name), keptText(k, way, args, make));
}

// How a page reads its order's one sort index: a descending order but the
// first column's is walked a value at a time, each value's rows by key
// ascending (the templates' ties), or, when the count found few rows a
// value at the order's top, read backwards with each value's ties sorted.
SearchStatements::Read readOf(const SearchCatalogue::Kind& k, const SearchPlanner::Search& search)
{
    // Each column has one sort index, (value, key); read backwards it gives
    // each value's rows in the wrong order, to be sorted again (all the rows
    // of a value many rows share). The first column's texts are nearly all
    // different, and its index read backwards costs less than a seek a value.
    if (!search.descending || search.order == k.keyColumn || search.order == k.columns.first())
        return SearchStatements::Read::Plain;
    return search.facts.orderTies > 0 && search.facts.orderTies <= kFewTies ? SearchStatements::Read::Backwards
                                                                 : SearchStatements::Read::Values;
}

// The rows up to which a page looks at its table's size to read every
// row (the costs' rowsAlwaysScanned): none for a table the last count
// found larger. Were it smaller since, the statement is as right, and the
// count tells the rows for the next.
qint64 sizedUpTo(const SearchPlanner::Search& search, const SearchCosts::Table& costs)
{
    const qint64 scanned = costs.rowsAlwaysScanned;
    return search.facts.listed > scanned ? 0 : scanned;
}

// A count's way where every row may count (no owner's condition): the way
// made with every row counting (`make(true)`, named `name`), which gives
// no row where, in its own read, some row is not shown or not in the date
// range; then the one that tests them (`make(false)`, `tested`), right on
// any rows, answers in its place. That one alone where the last count
// found some row did not count (`everyRow` 0; the count tells it again).
// With `filtered`, the latter alone, named `name`. `way` and `args` key the
// texts as for keptText.
Way everyRowOr(const SearchCatalogue::Kind& k, bool filtered, int everyRow, const char* name, const char* tested,
               const char* way, QVector<qint64> args, const std::function<QString(bool)>& make)
{
    const auto text = [&](bool every) {
        QVector<qint64> key = args;
        key << every;
        return keptText(k, way, key,
                        [&] { return every ? make(true) + SearchStatements::everyRowOnly(k) : make(false); });
    };
    if (filtered)
        return Way(QLatin1String(name), text(false));
    if (everyRow == 0)
        return Way(QLatin1String(tested), text(false));
    Way every(QLatin1String(name), text(true));
    every.unfilled = std::make_shared<const Way>(QLatin1String(tested), text(false));
    return every;
}

// A page's way where its rows may all count (`make(true)`, named `name`):
// asked where the look at every row finds every row shown and in the date
// range, else the one that tests them (`make(false)`, `tested`), right on
// any rows, answers in its place. That one alone where the last count
// found some row did not count (`everyRow` 0). `way` and `args` key the
// texts as for keptText.
Way everyRowLooked(const SearchCatalogue::Kind& k, int everyRow, const char* name, const char* tested, const char* way,
                   QVector<qint64> args, const std::function<QString(bool)>& make)
{
    const auto text = [&](bool every) {
        QVector<qint64> key = args;
        key << every;
        return keptText(k, way, key, [&] { return make(every); });
    };
    if (everyRow == 0)
        return Way(QLatin1String(tested), text(false));
    Way every(QLatin1String(name), text(true));
    every.look = std::make_shared<const Way>(keptWay(k, SearchPlanner::kLookAtEveryRow, "everyRowLook", {},
                                                     [&] { return SearchStatements::everyRowLook(k); }));
    every.otherwise = std::make_shared<const Way>(QLatin1String(tested), text(false));
    return every;
}

// A way of a run's postings that reads the first of them at once
// (`atOnce`), and where they are not all of them, a look at them that
// chooses between `all`, the same way over all of them, and `otherwise`.
Way postingsOrLooked(const SearchCatalogue::Kind& k, Way atOnce, Way all, const Way& otherwise)
{
    all.look = std::make_shared<const Way>(keptWay(k, SearchPlanner::kLookAtPostings, "fewPostingsLook", {},
                                                   [&] { return SearchStatements::fewPostingsLook(k); }));
    all.otherwise = std::make_shared<const Way>(otherwise);
    atOnce.unfilled = std::make_shared<const Way>(all);
    return atOnce;
}

// A search's text as the planner compares it with the sample's texts,
// about as SQLite does: ASCII letters in either case; a "%text%" without
// wildcards held anywhere, any other pattern as LIKE reads it ("%" any run,
// "_" one character, "\" the next one itself where the kind escapes, up to
// its first NUL).
class SampleMatch
{
public:
    SampleMatch(const SearchCatalogue::Kind& k, const QString& searchString)
    {
        const QVariant literal = SearchPlanner::literalOf(k, searchString);
        literal_ = !literal.isNull();
        if (literal_) {
            for (const QChar c : literal.toString())
                pattern_ << folded(c).unicode();
            return;
        }
        for (int i = 0; i < searchString.size() && !searchString.at(i).isNull(); ++i) {
            const QChar c = searchString.at(i);
            if (k.escape && c == QLatin1Char('\\')) {
                if (++i == searchString.size()) {
                    none_ = true;
                    return;
                }
                pattern_ << folded(searchString.at(i)).unicode();
            } else {
                pattern_ << (c == QLatin1Char('%') ? kAny : c == QLatin1Char('_') ? kOne : int(folded(c).unicode()));
            }
        }
    }

    bool operator()(const QString& text) const
    {
        if (text.isNull() || none_)
            return false;
        const int n = text.size();
        const int m = pattern_.size();
        if (literal_) {
            for (int at = 0; at + m <= n; ++at) {
                int j = 0;
                while (j < m && folded(text.at(at + j)).unicode() == pattern_.at(j))
                    ++j;
                if (j == m)
                    return true;
            }
            return false;
        }
        int t = 0;
        int i = 0;
        int star = -1;
        int resume = 0;
        while (t < n) {
            const int c = i < m ? pattern_.at(i) : kEnd;
            if (c == kOne || (c >= 0 && c == folded(text.at(t)).unicode())) {
                ++i;
                ++t;
            } else if (c == kAny) {
                star = i++;
                resume = t;
            } else if (star >= 0) {
                i = star + 1;
                t = ++resume;
            } else {
                return false;
            }
        }
        while (i < m && pattern_.at(i) == kAny)
            ++i;
        return i == m;
    }

private:
    static QChar folded(QChar c)
    {
        return c >= QLatin1Char('A') && c <= QLatin1Char('Z') ? QChar(c.unicode() + 32) : c;
    }
    static constexpr int kAny = -1;
    static constexpr int kOne = -2;
    static constexpr int kEnd = -3;
    bool literal_ = false;
    bool none_ = false;
    QVector<int> pattern_;
};

// The searched columns of few texts the listing's facts give; none while
// they are unknown.
qint64 valuedOf(const SearchPlanner::Search& search)
{
    return factRead(search.facts.valuedColumns >= 0) && search.facts.valuedColumns > 0 ? search.facts.valuedColumns : 0;
}

// What the sample of `search` says of its text (a text the index cannot
// find); nothing while it is unknown.
SearchStatements::Sampled sampledOf(const SearchCatalogue::Kind& k, const SearchPlanner::Search& search)
{
    SearchStatements::Sampled s;
    if (!factRead(search.facts.sampled))
        return s;
    const SampleMatch matches(k, search.searchString);
    const qint64 rows = search.facts.sample.size();
    const auto misses = [&](int column) {
        qint64 n = 0;
        for (const QStringList& row : search.facts.sample)
            n += column < row.size() && matches(row.at(column)) ? 0 : 1;
        return n;
    };
    // The columns a count may ask: the first, and those it tries as of few
    // texts.
    const qint64 first = misses(0);
    s.firstFew = first * kSampleShare <= rows;
    s.firstFirst = first * kFirstFirstShare <= rows;
    for (int i = 1; i < k.searchable.size() && i < 62; ++i) {
        const qint64 bit = qint64(1) << i;
        if ((valuedOf(search) & bit) && !k.sortIndex(k.searchable.at(i)).isEmpty() && misses(i) * kSampleShare <= rows)
            s.fewColumns |= bit;
    }
    return s;
}

// Of the sample of `search`, whether the rows whose first text holds its
// text are at least one in `share`; false without a sample.
bool firstHeldOf(const SearchCatalogue::Kind& k, const SearchPlanner::Search& search, int share)
{
    if (!factRead(search.facts.sampled))
        return false;
    const SampleMatch matches(k, search.searchString);
    qint64 held = 0;
    for (const QStringList& row : search.facts.sample)
        held += !row.isEmpty() && matches(row.first()) ? 1 : 0;
    return held * share >= search.facts.sample.size();
}

// ${CRITERIA_ALL} as a number 0 or 1 compares with the template's own
// (1 or 0 as bound); -1 for any other value.
int criteriaOf(const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::Bool:
    case QMetaType::Double:
    case QMetaType::Float: {
        const double v = value.toDouble();
        return v == 0 ? 0 : v == 1 ? 1 : -1;
    }
    default:
        return -1;
    }
}

// What the sample of `search` says of a page's matches (none without a
// sample): they are few (at most one sampled row in kFewMatchesShare);
// for `column` (a searched column, -1 none), its values may be few (at most
// one in kSampledPerValue of the rows a value), and more than one row in
// kRowsPerOtherRead matches with a value of it that does not. The rows'
// shown and dates are not in the sample: it may find more matches than the
// page's own would, never fewer.
struct FewMatches {
    bool few = false;
    bool fewValues = false;
    bool othersMany = false;
};

FewMatches fewMatchesOf(const SearchCatalogue::Kind& k, const SearchPlanner::Search& search, int column)
{
    FewMatches f;
    if (!factRead(search.facts.sampled))
        return f;
    const SampleMatch matches(k, search.searchString);
    const int columns = k.criteriaAll == 0 ? 1 : k.searchable.size();
    qint64 matched = 0;
    qint64 others = 0;
    QSet<QString> values;
    for (const QStringList& row : search.facts.sample) {
        bool any = false;
        for (int i = 0; i < columns && i < row.size() && !any; ++i)
            any = matches(row.at(i));
        matched += any ? 1 : 0;
        if (column >= 0 && column < row.size() && !row.at(column).isNull())
            values.insert(row.at(column));
        others += any && column >= 0 && !(column < row.size() && matches(row.at(column))) ? 1 : 0;
    }
    const qint64 rows = search.facts.sample.size();
    f.few = matched * kFewMatchesShare <= rows;
    f.fewValues = column >= 0 && qint64(values.size()) * kSampledPerValue <= rows;
    f.othersMany = others * kRowsPerOtherRead > rows;
    return f;
}

// The kind whose search tables answer `query`, with the search's criteria
// (Kind::criteriaAll), or false.
bool localKindOf(const SearchPlanner::Query& query, SearchCatalogue::Kind* out = nullptr)
{
    if (!query.localSearch)
        return false;
    const SearchCatalogue::Kind* kind = SearchCatalogue::kindForTemplate(query.sqlTemplate);
    if (!kind)
        return false;
    static const QString criteria = QStringLiteral("${CRITERIA_ALL}");
    static const QString deleted = QStringLiteral("${INCLUDE_DELETED_ITEMS}");
    const QStringList& m = query.markers;
    if (kind->markers ? m.size() != 2 || !m.contains(criteria) || !m.contains(deleted) : !m.isEmpty())
        return false;
    const int all = kind->markers ? criteriaOf(query.criteriaAll) : 1;
    if (all < 0)
        return false;
    if (out) {
        *out = *kind;
        out->criteriaAll = all;
    }
    return true;
}

// The template's page read straight off kelm.db's items' index, where that
// index is among the file's and the kind has such a page.
SearchPlanner::Way streamedWayOf(const SearchPlanner::Query& query)
{
    if (query.mainIndexes.isEmpty() || !query.markers.isEmpty())
        return SearchPlanner::Way();
    const SearchCatalogue::Kind* kind = SearchCatalogue::kindForTemplate(query.sqlTemplate);
    if (!kind || !query.mainIndexes.contains(kind->streamIndex))
        return SearchPlanner::Way();
    SearchPlanner::Way way = SearchPlanner::streamedPage(*kind, query.search, query.columns);
    if (way.sql.isEmpty())
        way.name.clear();
    return way;
}

// The plan of `query` but the statements ahead.
SearchPlanner::Plan planOf(const SearchPlanner::Query& query)
{
    SearchPlanner::Plan p;
    p.searchString = query.search.searchString;
    p.count.name = QLatin1String(SearchPlanner::kCountOfTemplate);
    p.page.name = QLatin1String(SearchPlanner::kPageOfTemplate);
    SearchCatalogue::Kind local;
    const SearchCatalogue::Kind* kind = localKindOf(query, &local) ? &local : nullptr;
    const QString& order = query.search.order;
    if (kind) {
        p.sortIndex = order == kind->keyColumn ? kind->keyIndex() : kind->sortIndex(order);
        p.literal = SearchPlanner::literalOf(*kind, p.searchString);
        p.piece = SearchPlanner::pieceOf(*kind, p.searchString);
        p.pageNeedsCount = SearchPlanner::pageNeedsCount(*kind, query.search);
        // (A page without the order's index is the template's.)
        p.facts = SearchPlanner::facts(*kind, query.search, query.wantCount, query.wantPage && !p.sortIndex.isEmpty());
        if (query.factsAlone)
            return p;
        if (query.wantCount)
            p.count = SearchPlanner::count(*kind, query.search);
        // A page reads its order's index (a count reads it for its ties).
        if (!p.sortIndex.isEmpty()) {
            if (query.wantPage)
                p.page = SearchPlanner::page(*kind, query.search);
            return p;
        }
    }
    const SearchPlanner::Way streamed = streamedWayOf(query);
    if (!streamed.sql.isEmpty()) {
        p.page = streamed;
        if (!kind) {
            p.literal = SearchPlanner::literalOf(*SearchCatalogue::kindForTemplate(query.sqlTemplate), p.searchString);
            p.pageNeedsCount = false;
        }
    }
    return p;
}

// Of the statements asked ahead, a way asked once: its statement's text,
// or the template's.
class AskedOnce
{
public:
    explicit AskedOnce(const Way& asked) : texts_{textOf(asked)} {}

    // `way` where none before asked its statement, else none.
    void keep(Way& way)
    {
        if (texts_.contains(textOf(way)))
            way = Way();
        else
            texts_ << textOf(way);
    }

private:
    static QString textOf(const Way& way) { return way.sql.isEmpty() ? way.name : way.sql; }
    QStringList texts_;
};

// The plans of the texts typed on from `query` (its plan `p`): a letter or
// a digit before the last "%", each as its first search asks it, with
// nothing counted yet on the first page.
std::vector<SearchPlanner::Plan> plansAhead(const SearchPlanner::Query& query, const SearchPlanner::Plan& p)
{
    std::vector<SearchPlanner::Plan> ahead;
    AskedOnce asked(p.count);
    for (const QChar typed : {QLatin1Char('a'), QLatin1Char('0')}) {
        SearchPlanner::Query next = query;
        next.search.searchString.insert(next.search.searchString.size() - 1, typed);
        if (next.search.searchString.toUtf8().size() > SqliteLibrary::likePatternBytes())
            continue;
        next.search.found = -1;
        next.search.facts.orderTies = -1;
        next.search.pageEnd = qMax(1, query.perPage);
        SearchPlanner::Plan n = planOf(next);
        asked.keep(n.count);
        if (n.pageNeedsCount) {
            n.page = Way();
        } else {
            // Its first page, as if nothing were counted yet.
            next.search.facts.listed = -1;
            n.page = planOf(next).page;
            asked.keep(n.page);
        }
        if (!n.count.name.isEmpty() || !n.page.name.isEmpty())
            ahead.push_back(n);
    }
    return ahead;
}

} // namespace

SearchPlanner::Plan SearchPlanner::plan(const Query& query)
{
    Plan p = planOf(query);
    if (query.ahead && localKindOf(query) && p.searchString.endsWith(QLatin1Char('%')))
        p.ahead = plansAhead(query, p);
    return p;
}

QString SearchPlanner::nameOf(PageWay way)
{
    switch (way) {
    case PageWay::Postings:
        return QLatin1String(kPageOfPostings);
    case PageWay::Sorted:
        return QLatin1String(kPageSorted);
    case PageWay::Walk:
        return QLatin1String(kPageWalked);
    case PageWay::WalkOrScanned:
        return QLatin1String(kPageWalkedOrScanned);
    case PageWay::WalkOrSorted:
        break;
    }
    return QLatin1String(kPageWalkedFirst);
}

QVariant SearchPlanner::literalOf(const Kind& k, const QString& searchString)
{
    if (searchString.size() < 2 || !searchString.startsWith(QLatin1Char('%')) || !searchString.endsWith(QLatin1Char('%')))
        return QVariant();
    const QString inner = searchString.mid(1, searchString.size() - 2);
    // (The index holds no trigram of its separator: such a text is
    // compared as a pattern.)
    if (inner.contains(QLatin1Char('%')) || inner.contains(QLatin1Char('_')) || inner.contains(QChar(0))
        || inner.contains(QLatin1Char(SearchTokenizer::kSeparator)) || (k.escape && inner.contains(QLatin1Char('\\'))))
        return QVariant();
    return inner;
}

QVariant SearchPlanner::pieceOf(const Kind& k, const QString& searchString)
{
    if (!literalOf(k, searchString).isNull() || searchString.size() > kLongestPattern)
        return QVariant();
    // LIKE reads the pattern up to its first NUL.
    const QString pattern = searchString.left(searchString.indexOf(QChar(0)));
    QString run;
    QString longest;
    for (int i = 0; i < pattern.size(); ++i) {
        QChar c = pattern.at(i);
        if (c == QLatin1Char('%') || c == QLatin1Char('_')) {
            run.clear();
            continue;
        }
        if (k.escape && c == QLatin1Char('\\')) {
            // The escaped character stands for itself; a last escape
            // matches nothing.
            if (++i == pattern.size())
                return QVariant();
            c = pattern.at(i);
        }
        // A run the index finds holds no separator of its texts.
        if (c == QLatin1Char(SearchTokenizer::kSeparator)) {
            run.clear();
            continue;
        }
        run += c;
        if (run.size() > longest.size())
            longest = run;
    }
    // A character is not cut in two.
    if (!longest.isEmpty() && longest.at(longest.size() - 1).isHighSurrogate())
        longest.chop(1);
    return longest.isEmpty() ? QVariant() : QVariant(longest);
}

SearchPlanner::Path SearchPlanner::pathOf(const Kind& k, const QString& searchString)
{
    if (!searchString.isEmpty() && searchString.count(QLatin1Char('%')) == searchString.size())
        return Path::Everything;
    const QVariant literal = literalOf(k, searchString);
    // The index holds trigrams: a text of 3 characters or more.
    return !literal.isNull() && literal.toString().toUcs4().size() >= 3 ? Path::Index : Path::Scan;
}

namespace {

// As SearchPlanner::pageWayOf(), walkRowsOf() and manyWalkRowsOf(), by the
// costs `costs`.
SearchPlanner::PageWay pageWayWith(const SearchCatalogue::Kind& k, const SearchPlanner::Search& search,
                                   const SearchCosts::Table& costs)
{
    const SearchPlanner::Path path = SearchPlanner::pathOf(k, search.searchString);
    if (path != SearchPlanner::Path::Index)
        return path == SearchPlanner::Path::Scan ? SearchPlanner::PageWay::WalkOrScanned : SearchPlanner::PageWay::Walk;
    // The postings come in the ranks' order: the listing's first.
    if (search.order == k.rankColumn && search.descending)
        return SearchPlanner::PageWay::Postings;
    if (search.found < 0)
        return SearchPlanner::PageWay::Walk;
    if (search.found <= costs.sortUpTo)
        return SearchPlanner::PageWay::Sorted;
    return SearchPlanner::PageWay::WalkOrSorted;
}

qint64 walkRowsWith(const SearchPlanner::Search& search, bool down, const SearchCosts::Table& costs)
{
    if (costs.walkRows >= 0)
        return costs.walkRows;
    // Not a multiple of the rows passed with the matches spread evenly: a
    // run of rows that match nothing often comes first (the newest rows).
    const qint64 share = qMax<qint64>(0, search.found) / kFoundPerWalked;
    if (!down)
        return share;
    const double ties = search.facts.orderTies;
    const double cost = ties > 0 ? qMin<double>(kDownCost, 1 + kSeekRows / ties) : kDownCost;
    return qint64(share / cost);
}

qint64 manyWalkRowsWith(const SearchPlanner::Search& search, bool down, const SearchCosts::Table& costs)
{
    const qint64 rows = walkRowsWith(search, down, costs);
    if (costs.walkRows >= 0 || search.found <= 0)
        return rows;
    const qint64 listed = search.facts.listed;
    const double spread = double(kManyWalkSpread) * double(qMax<qint64>(1, search.pageEnd)) * double(listed)
                          / double(search.found);
    return qMin(rows, qMax(listed / kRowsPerManyWalked, qint64(spread)));
}

// Whether the count or the page of `search` (`count`, `page`), as they
// are planned, would be chosen from a fact the search does not hold: they
// are planned without their statements; the page also as the count may
// leave it (many matches), since it is planned again after the count, once
// the facts are kept.
bool readsUnknownFacts(const SearchCatalogue::Kind& k, const SearchPlanner::Search& search, bool count, bool page)
{
    const FactsProbe probe;
    if (count)
        SearchPlanner::count(k, search);
    if (page) {
        SearchPlanner::page(k, search);
        if (SearchPlanner::pathOf(k, search.searchString) == SearchPlanner::Path::Index) {
            const qint64 upTo = costsInUse().sortUpTo;
            SearchPlanner::Search counted = search;
            const qint64 sorted = upTo < std::numeric_limits<qint64>::max() ? upTo + 1 : upTo;
            counted.facts.listed = qMax(search.facts.listed, sorted);
            counted.found = counted.facts.listed;
            SearchPlanner::page(k, counted);
        }
    }
    return probe.asked;
}

// The counts.

// The whole list ("%") where every row may count: less the rows without a
// first text, unless the last count found them many (a row table of the
// sources' own rows has none).
Way countOfAll(const SearchCatalogue::Kind& k, const SearchPlanner::Search& search)
{
    const SearchPlanner::Facts& f = search.facts;
    const bool byTexts = f.firstMisses >= 0 && f.listed >= 0 && f.firstMisses > f.listed / kOddShare;
    const char* name = byTexts ? SearchPlanner::kCountOfAllByTexts : SearchPlanner::kCountOfAll;
    const char* tested = byTexts ? SearchPlanner::kCountOfAllByTextsTested : SearchPlanner::kCountOfAllTested;
    return everyRowOr(k, false, f.everyRow, name, tested, "countOfAll", {byTexts},
                      [&](bool everyRow) { return SearchStatements::countOfAll(k, byTexts, everyRow); });
}

// The rows read and compared, for a text or (`every`) the whole list; with
// the owner's condition, or without the first column's sort index
// (`indexed`), the rows are tested alone.
Way countByScan(const SearchCatalogue::Kind& k, const SearchPlanner::Search& search, bool every, bool indexed)
{
    const bool filtered = search.filtered;
    const int cases = startCasesOf(k, search.searchString, 2);
    const SearchStatements::Text text = textOf(k, search.searchString);
    // The ways the sample of the rows and the columns of few texts (the
    // listing's facts) choose, chosen here: a count of a text over every
    // column, on the first column's sort index.
    const SearchStatements::Sampled sampled = !every && !filtered && indexed && k.criteriaAll != 0
                                                  ? sampledOf(k, search)
                                                  : SearchStatements::Sampled();
    const char* name = every ? SearchPlanner::kCountOfAll : SearchPlanner::kCountByScan;
    return everyRowOr(k, filtered || !indexed, search.facts.everyRow, name, SearchPlanner::kCountByScanTested,
                      "countByScan",
                      {every, filtered, qint64(text), cases, sampled.firstFew, sampled.firstFirst, sampled.fewColumns},
                      [&](bool everyRow) {
                          return SearchStatements::countByScan(k, every, filtered, text, cases, sampled, everyRow);
                      });
}

// A pattern whose run the index finds: its first postings (`atOnce`), read
// once, where they are all of them. Where they are not, a look at them:
// their count where they are few, else the scan.
Way countOfPostings(const SearchCatalogue::Kind& k, bool filtered, qint64 atOnce, const Way& scan)
{
    const Way posted = keptWay(k, SearchPlanner::kCountOfPostings, "countOfPostings", {filtered, atOnce},
                               [&] { return SearchStatements::countOfPostings(k, filtered, atOnce); });
    const Way all = keptWay(k, SearchPlanner::kCountOfPostings, "countOfPostings", {filtered, 0},
                            [&] { return SearchStatements::countOfPostings(k, filtered); });
    return postingsOrLooked(k, posted, all, scan);
}

// The count of a text the index cannot find, or of the whole list; of
// every row alone where the table held few rows (`fewRows`).
Way countScanned(const SearchCatalogue::Kind& k, const SearchPlanner::Search& search, bool fewRows,
                 const SearchCosts::Table& costs)
{
    const bool every = SearchPlanner::pathOf(k, search.searchString) == SearchPlanner::Path::Everything;
    const bool filtered = search.filtered;
    const bool indexed = !k.sortIndex(k.searchable.first()).isEmpty();
    if (fewRows && !every && !filtered && indexed)
        return everyRowOr(k, false, search.facts.everyRow, SearchPlanner::kCountOfFewRows,
                          SearchPlanner::kCountOfFewRowsTested, "countOfFewRows", {0},
                          [&](bool everyRow) { return SearchStatements::countOfFewRows(k, false, everyRow); });
    if (every && !filtered && indexed)
        return countOfAll(k, search);
    const Way scan = countByScan(k, search, every, indexed);
    if (!piecePostings(k, search.searchString))
        return scan;
    return countOfPostings(k, filtered, costs.postingsReadAtOnce, scan);
}

// A count with the ties at the order's top after it (`ties`), as the page
// that follows it reads them.
QString withOrderTies(const SearchCatalogue::Kind& k, bool ties, bool byDate, const QString& count)
{
    if (!ties)
        return count;
    return count + QStringLiteral(", ") + SearchStatements::orderTies(k, byDate) + QStringLiteral(" AS \"orderTies\"");
}

// The count of a text the index finds; of every row where the table held
// few rows (`fewRows`).
Way countIndexed(const SearchCatalogue::Kind& k, const SearchPlanner::Search& search, bool fewRows)
{
    const bool filtered = search.filtered;
    const int everyRow = search.facts.everyRow;
    // The page that follows the count reads its order's index one way or
    // the other by the ties at the order's top.
    SearchPlanner::Search unknown = search;
    unknown.facts.orderTies = -1;
    const bool ties = readOf(k, unknown) == SearchStatements::Read::Values && !k.sortIndex(search.order).isEmpty();
    const bool byDate = search.order == k.dateColumn;
    if (fewRows)
        return everyRowOr(k, filtered, everyRow, SearchPlanner::kCountOfFewRows, SearchPlanner::kCountOfFewRowsTested,
                          "countOfFewRows", {filtered, ties, byDate, 1}, [&](bool every) {
                              const QString count = SearchStatements::countOfFewRows(k, filtered, every);
                              return withOrderTies(k, ties, byDate, count);
                          });
    const int cases = startCasesOf(k, search.searchString, SearchStatements::kStartChars);
    // Nearly every first text holds it, as the sample says: read by the
    // count of a short text where every row may count.
    const bool firstFew = cases > 0 && !filtered && everyRow != 0 && !k.sortIndex(k.searchable.first()).isEmpty()
                          && sampledOf(k, search).firstFew;
    return everyRowOr(k, filtered, everyRow, SearchPlanner::kCountByIndex, SearchPlanner::kCountByIndexTested,
                      "countByIndex", {filtered, cases, ties, byDate, firstFew}, [&](bool every) {
                          return withOrderTies(k, ties, byDate,
                                               SearchStatements::countByIndex(k, filtered, cases, firstFew, every));
                      });
}

// The pages.

// The rows found, read by the index and sorted.
Way pageSorted(const SearchCatalogue::Kind& k, bool filtered)
{
    return keptWay(k, SearchPlanner::kPageSorted, "pageSorted", {filtered},
                   [&] { return SearchStatements::pageSorted(k, filtered); });
}

// The read of every row's texts for many matches, the first column apart
// where the sample says the first texts hold it often.
Way pageOfTexts(const SearchCatalogue::Kind& k, const SearchPlanner::Search& search)
{
    const bool often = firstHeldOf(k, search, kFirstOftenShare);
    return everyRowLooked(k, search.facts.everyRow, SearchPlanner::kPageOfTexts, SearchPlanner::kPageOfTextsTested,
                          "pageOfTexts", {often},
                          [&](bool everyRow) { return SearchStatements::pageOfTexts(k, often, everyRow); });
}

// A text the index finds, in another order than the first: the walk of a
// share of the order's rows, and when it gives up the sorted page; of many
// matches, in an order of a searched column, a short walk, then the texts
// read in turn.
Way pageWalkedFirst(const SearchCatalogue::Kind& k, const SearchPlanner::Search& search,
                    const SearchCosts::Table& costs)
{
    const bool byDate = search.order == k.dateColumn;
    const bool filtered = search.filtered;
    const SearchStatements::Read read = readOf(k, search);
    // Read backwards, a walk takes the share of one a value at a time: a
    // walk that gives up costs no more than it did, and one that fills the
    // page costs less (no seeks).
    const bool down = read != SearchStatements::Read::Plain;
    const bool many = !filtered && !byDate && k.searchable.contains(search.order) && search.facts.listed > 0
                      && search.found * kRowsPerManyMatches >= search.facts.listed;
    const qint64 rows = many ? manyWalkRowsWith(search, down, costs) : walkRowsWith(search, down, costs);
    Way walked = keptWay(k, SearchPlanner::kPageWalkedFirst, "pageWalkedFirst", {byDate, filtered, rows, qint64(read)},
                         [&] { return SearchStatements::pageWalkedFirst(k, byDate, filtered, rows, read); });
    walked.unfilled = std::make_shared<const Way>(many ? pageOfTexts(k, search) : pageSorted(k, filtered));
    return walked;
}

// Every row read for a page of a text the index cannot find, its matches
// sorted (`how` the order's read, `valued` an order of a column of few
// texts, `few` what the sample says of the matches).
Way pageScanned(const SearchCatalogue::Kind& k, const SearchPlanner::Search& search, SearchStatements::Text text,
                SearchStatements::Read how, bool valued, const FewMatches& few)
{
    const bool filtered = search.filtered;
    // Where the rows are read in the ranks' order, the texts alone are
    // compared when every row counts.
    const QVector<qint64> args{filtered, qint64(text), qint64(how), valued, few.few, few.fewValues, few.othersMany};
    const auto scanned = [&](bool everyRow) {
        return SearchStatements::pageScanned(k, filtered, text, how, valued, few.few, few.fewValues, few.othersMany,
                                             everyRow);
    };
    if (few.few || valued)
        return everyRowLooked(k, search.facts.everyRow, SearchPlanner::kPageScanned, SearchPlanner::kPageScannedTested,
                              "pageScanned", args, scanned);
    return keptWay(k, SearchPlanner::kPageScanned, "pageScanned", args + QVector<qint64>{0},
                   [&] { return scanned(false); });
}

// A text the index cannot find, in another order than the ranks': the walk
// of a share of the order's rows (every row where the last count found
// few), and where its matches do not fill the page, every match sorted.
Way pageWalkedAhead(const SearchCatalogue::Kind& k, const SearchPlanner::Search& search,
                    const SearchCosts::Table& costs)
{
    const bool byDate = search.order == k.dateColumn;
    const bool filtered = search.filtered;
    const SearchStatements::Read read = readOf(k, search);
    const bool down = read != SearchStatements::Read::Plain;
    const SearchStatements::Text text = textOf(k, search.searchString);
    const qint64 rows = down ? kDownCost * kRowsPerWalked : kRowsPerWalked;
    // Not a column the last count found of many values, or of other
    // values than texts.
    const int column = k.searchable.indexOf(search.order);
    const bool valued = !byDate && column > 0 && k.criteriaAll == 1 && !k.sortIndex(search.order).isEmpty()
                        && (valuedOf(search) & (qint64(1) << column));
    // Whether the matches are few, and the order's values may be, as the
    // listing's sample says.
    const FewMatches few = fewMatchesOf(k, search, valued ? column : -1);
    // A table the last count found of few rows: its walk reads every row.
    const bool whole = sizedUpTo(search, costs) > 0 && search.facts.listed >= 0;
    Way walked = keptWay(k, whole ? SearchPlanner::kPageWalkedWholeAhead : SearchPlanner::kPageWalkedAhead,
                         "pageWalkedAhead",
                         {byDate, filtered, qint64(text), rows, qint64(read), whole, valued, few.few, few.fewValues,
                          few.othersMany},
                         [&] {
                             return SearchStatements::pageWalkedAhead(k, byDate, filtered, text, rows, read, whole,
                                                                      valued, few.few, few.fewValues, few.othersMany);
                         });
    walked.unfilled = std::make_shared<const Way>(pageScanned(k, search, text, read, valued, few));
    return walked;
}

// A text the index cannot find, in the ranks' order: the walk of every row
// until the page is found. For a pattern whose run the index finds, the
// run's first postings (`atOnce`), read once, where they are all of them;
// else the walk. A page of them that gives no row (they are more, or match
// none) is asked again after a look at them.
Way pageRanksWalked(const SearchCatalogue::Kind& k, const SearchPlanner::Search& search, qint64 atOnce)
{
    const bool filtered = search.filtered;
    const SearchStatements::Text text = textOf(k, search.searchString);
    const Way walked = keptWay(k, SearchPlanner::kPageWalkedOrScanned, "pageRanksWalked", {filtered, qint64(text)},
                               [&] { return SearchStatements::pageRanksWalked(k, filtered, text); });
    if (!piecePostings(k, search.searchString))
        return walked;
    const Way all = keptWay(k, SearchPlanner::kPageOfRunPostings, "pageOfRunPostings", {filtered, qint64(text), 0},
                            [&] { return SearchStatements::pageOfRunPostings(k, filtered, text); });
    Way posted = keptWay(k, SearchPlanner::kPageOfRunPostings, "pageOfRunPostings", {filtered, qint64(text), atOnce},
                         [&] { return SearchStatements::pageOfRunPostings(k, filtered, text, atOnce); });
    posted.anyRows = true;
    return postingsOrLooked(k, posted, all, walked);
}

// The walk of the order's rows until the page is found.
Way pageWalked(const SearchCatalogue::Kind& k, const SearchPlanner::Search& search)
{
    const bool byDate = search.order == k.dateColumn;
    const bool filtered = search.filtered;
    const SearchStatements::Read read = readOf(k, search);
    const bool down = read != SearchStatements::Read::Plain;
    const bool every = SearchPlanner::pathOf(k, search.searchString) == SearchPlanner::Path::Everything;
    const SearchStatements::Text text = textOf(k, search.searchString);
    // The ranks' order walks the rows as they are kept, as a LIKE scan of
    // rows kept in that order reads them, unless its own sort index gives
    // it as it is.
    const SearchStatements::Read how = search.order == k.rankColumn && search.descending && down
                                           ? SearchStatements::Read::Ranks
                                           : read;
    return keptWay(k, SearchPlanner::kPageWalked, "pageWalk", {byDate, every, filtered, qint64(how), qint64(text)},
                   [&] { return SearchStatements::pageWalk(k, byDate, every, filtered, how, text); });
}

} // namespace

SearchPlanner::PageWay SearchPlanner::pageWayOf(const Kind& k, const Search& search)
{
    return pageWayWith(k, search, costsInUse());
}

qint64 SearchPlanner::walkRowsOf(const Search& search, bool down)
{
    return walkRowsWith(search, down, costsInUse());
}

qint64 SearchPlanner::manyWalkRowsOf(const Search& search, bool down)
{
    return manyWalkRowsWith(search, down, costsInUse());
}

bool SearchPlanner::pageNeedsCount(const Kind& k, const Search& search)
{
    return pathOf(k, search.searchString) == Path::Index && !(search.order == k.rankColumn && search.descending);
}

SearchPlanner::Way SearchPlanner::facts(const Kind& k, const Search& search, bool count, bool page)
{
    if (search.facts.sampled && search.facts.valuedColumns >= 0)
        return Way();
    if (!readsUnknownFacts(k, search, count, page))
        return Way();
    const bool misses = search.facts.firstMisses < 0;
    return keptWay(k, kFactsOfTheListing, "listingFacts", {misses},
                   [&] { return SearchStatements::listingFacts(k, misses); });
}

SearchPlanner::Way SearchPlanner::count(const Kind& k, const Search& search)
{
    const SearchCosts::Table costs = costsInUse();
    // A table that held few rows at the last count: its count reads every
    // row, the way the whole statement takes there, asked alone. Its text
    // is a tenth of the whole's, whose first build and prepare cost ten
    // times the count itself there. Were the table grown since, the count
    // is still right, as slow as a LIKE scan, and tells the rows for the
    // next; while no count told them, the whole way, as right on a table of
    // few rows. ("%" has a small statement of its own, right on any table.)
    const qint64 scanned = costs.rowsAlwaysScanned;
    const qint64 listed = search.facts.listed;
    const bool fewRows = scanned > 0 && listed >= 0 && listed <= scanned;
    if (pathOf(k, search.searchString) == Path::Index)
        return countIndexed(k, search, fewRows);
    return countScanned(k, search, fewRows, costs);
}

SearchPlanner::Way SearchPlanner::page(const Kind& k, const Search& search)
{
    const SearchCosts::Table costs = costsInUse();
    switch (pageWayWith(k, search, costs)) {
    case PageWay::Postings: {
        const qint64 ranks = costs.ranksBeforePostings;
        const bool filtered = search.filtered;
        return keptWay(k, kPageOfPostings, "pageByPostings", {filtered, ranks},
                       [&] { return SearchStatements::pageByPostings(k, filtered, ranks); });
    }
    case PageWay::Sorted:
        return pageSorted(k, search.filtered);
    case PageWay::WalkOrSorted:
        return pageWalkedFirst(k, search, costs);
    case PageWay::WalkOrScanned:
        if (search.order == k.rankColumn && search.descending)
            return pageRanksWalked(k, search, costs.postingsReadAtOnce);
        return pageWalkedAhead(k, search, costs);
    case PageWay::Walk:
        break;
    }
    return pageWalked(k, search);
}

SearchPlanner::Way SearchPlanner::streamedPage(const Kind& k, const Search& search, const QStringList& columns)
{
    if (search.filtered || k.markers || !k.dateRange || search.order != k.rankColumn)
        return Way();
    const SearchStatements::Text text = literalOf(k, search.searchString).isNull() ? SearchStatements::Text::Pattern
                                                                                   : SearchStatements::Text::Literal;
    return Way(QLatin1String(kPageStreamed), SearchStatements::pageStreamed(k, columns, search.descending, text));
}
