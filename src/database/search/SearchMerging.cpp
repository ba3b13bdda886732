#include "database/search/SearchMerging.h"

#include "database/search/SearchCosts.h"
#include "database/search/SearchSchema.h"
#include "database/search/SearchSql.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QVector>

#include <sqlite3.h>

using namespace SearchSql;
using Kind = SearchCatalogue::Kind;

namespace {

// The trigram index merges its segments in steps of 64 pages times its
// levels, each in the save that reaches the step: tens of milliseconds in
// one save of many. Once a kind is made it merges nothing on its own; a
// save merges half a page of the file a level for each leaf the index
// gained (a small save's segment is one leaf), in steps of kMergeStep
// leaves gained: levels of 16 segments (kMergeAt) need fewer merges than
// its own levels of 4.
constexpr qint64 kMergeStep = 16;
// The steps one save takes at most (one that wrote more, an import, leaves
// the rest to the index's own merging of a crowded level).
constexpr qint64 kMostMergeSteps = 64;

using Level = SearchMerging::Level;

constexpr int kMergeAt = 16;
constexpr int kCrisisAt = 64;

// A step of a merge of the level goes on to the end of a text's postings:
// long where its segments are long (the making's), short in a level of
// many small segments (imports', single saves') however many leaves they
// hold together. Costly: more than `most` leaves, in segments of more than
// a kMergeAt-th of it each.
bool costly(const Level& level, qint64 most)
{
    return level.pages > most && level.pages > most / kMergeAt * qMax<qint64>(1, level.segments);
}

// The index's levels, from its structure record: a 4-byte cookie, then
// varints (levels, segments, a counter, and for each level the segments
// being merged, its segments and for each their id, first and last page).
// False for a record of another layout: the index then merges on its own.
bool indexLevels(sqlite3* db, const Kind& k, QVector<Level>* levels)
{
    levels->clear();
    const Stmt stmt = prepare(db, once(QStringLiteral("structure/") + k.tag, [&] {
        return QStringLiteral("SELECT \"block\" FROM %1 WHERE \"id\" = 10").arg(inSearch(k.table("fts") + QStringLiteral("_data")));
    }));
    if (!stmt)
        return false;
    sqlite3_stmt* raw = stmt.get();
    if (sqlite3_step(raw) != SQLITE_ROW || sqlite3_column_type(raw, 0) != SQLITE_BLOB)
        return false;
    const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(raw, 0));
    const int n = sqlite3_column_bytes(raw, 0);
    int i = 4;
    bool bad = false;
    const auto varint = [&]() -> quint64 {
        quint64 x = 0;
        for (int bytes = 0; bytes < 9; ++bytes) {
            if (i >= n) {
                bad = true;
                return 0;
            }
            const unsigned char c = p[i++];
            if (bytes == 8)
                return (x << 8) | c;
            x = (x << 7) | (c & 0x7f);
            if (!(c & 0x80))
                return x;
        }
        return x;
    };
    // A level count of a byte: the layout after the cookie is this one.
    if (n < 5 || p[4] >= 0x80)
        return false;
    const quint64 nLevel = varint();
    const quint64 nSegment = varint();
    varint();
    quint64 segments = 0;
    for (quint64 l = 0; l < nLevel && !bad; ++l) {
        Level level;
        level.merging = qint64(varint());
        const quint64 nSeg = varint();
        for (quint64 g = 0; g < nSeg && !bad; ++g) {
            varint();
            const quint64 first = varint();
            const quint64 last = varint();
            if (last + 1 < first)
                bad = true;
            level.pages += qint64(last + 1 - first);
            ++segments;
        }
        level.segments = qint64(nSeg);
        levels->append(level);
    }
    if (bad || i != n || segments != nSegment) {
        levels->clear();
        return false;
    }
    return true;
}

// The level the index's next merge takes, as the index chooses it: the
// one being merged, unless a level below it holds more segments; else the
// one of the most segments, where they are kMergeAt at least (its
// "usermerge"). -1: none.
int nextMerged(const QVector<Level>& levels, int least)
{
    int best = 0;
    qint64 most = 0;
    for (int l = 0; l < levels.size(); ++l) {
        if (levels.at(l).merging > 0) {
            if (levels.at(l).merging > most) {
                best = l;
                most = levels.at(l).merging;
            }
            break;
        }
        if (levels.at(l).segments > most) {
            best = l;
            most = levels.at(l).segments;
        }
    }
    if (levels.isEmpty() || (most < least && levels.at(best).merging == 0))
        return -1;
    return best;
}

// Whether a merge of the index may go on to a level of more than `most`
// leaves: one being merged, or one of `least` segments once a merge of the
// level below adds one (a merge goes on from level to level while it has
// leaves left to write).
bool mergesLarge(const QVector<Level>& levels, int least, qint64 most)
{
    for (const Level& level : levels) {
        if ((level.merging > 0 || level.segments + 1 >= least) && costly(level, most))
            return true;
    }
    return false;
}

// Whether the merge of level `next` (one the saves take), once it ends, goes
// on in the same statement to a costly level: the index then takes the
// level of the most segments (`least` at least; the lowest of equals), the
// merge that ended having taken its inputs away and (a new one) put its
// output in the level above.
bool goesOnToCostly(const QVector<Level>& levels, int next, int least, qint64 most)
{
    QVector<Level> after = levels;
    Level& ended = after[next];
    if (ended.merging == 0 && next + 1 < after.size())
        ++after[next + 1].segments;
    ended.segments -= ended.merging > 0 ? ended.merging : ended.segments;
    ended.merging = 0;
    const int then = nextMerged(after, least);
    return then >= 0 && then != next && costly(after.at(then), most);
}

// The index has a merge to make now that goes on to a level larger than
// the saves merge: the builder makes it.
bool owedTo(const QVector<Level>& levels, int least)
{
    return nextMerged(levels, least) >= 0 && mergesLarge(levels, least, SearchCosts::inUse().savesMergeLeaves);
}

// By file and kind: the index's pages at the last save, and those gained
// since its last merge.
struct Gained
{
    qint64 pages = 0, since = 0;
};
struct GainedPages
{
    QMutex mutex;
    QHash<QString, Gained> byKind;
};
GainedPages& gainedPages()
{
    static GainedPages gained;
    return gained;
}

// Turns the index's own merging off, once (setMerging() below): the
// saves merge a level once it holds kMergeAt segments; the index itself
// merges a level of kCrisisAt at once, where the saves fall behind.
ErrorCodeString setMerging(sqlite3* db, const Kind& k, const QString& option, int value)
{
    return exec(db, QStringLiteral("INSERT INTO %1 (%1, \"rank\") VALUES ('%2', %3)")
                        .arg(q(k.table("fts")), option)
                        .arg(value));
}

ErrorCodeString ownMerging(sqlite3* db, const Kind& k)
{
    qint64 automerge = -1;
    bool found = false;
    ErrorCodeString r = run(db, QStringLiteral("SELECT \"v\" FROM %1 WHERE \"k\" = 'automerge'")
                                    .arg(inSearch(k.table("fts") + QStringLiteral("_config"))),
                            {}, &automerge, &found);
    if (r.errorCode != 0 || (found && automerge == 0))
        return r;
    for (const auto& option : {qMakePair(QStringLiteral("usermerge"), kMergeAt), qMakePair(QStringLiteral("crisismerge"), kCrisisAt),
                               qMakePair(QStringLiteral("automerge"), 0)}) {
        r = setMerging(db, k, option.first, option.second);
        if (r.errorCode != 0)
            return r;
    }
    return r;
}

} // namespace

ErrorCodeString SearchMerging::mergeWhileMade(sqlite3* db, const Kind& k)
{
    ErrorCodeString r = setMerging(db, k, QStringLiteral("automerge"), kMergeAt);
    return r.errorCode != 0 ? r : setMerging(db, k, QStringLiteral("crisismerge"), kCrisisAt);
}

ErrorCodeString SearchMerging::mergeFirstLevel(sqlite3* db, const Kind& k, qint64 pages, bool* merged)
{
    *merged = false;
    QVector<Level> levels;
    if (!indexLevels(db, k, &levels) || levels.isEmpty())
        return ErrorCodeString();
    const Level& first = levels.first();
    // The index merges the level with the most segments, from as many as
    // it is told, or goes on with a merge begun above (where it looks no
    // further). The first level's output, one more segment on the level
    // above it, must not start a merge there, nor the pages left over.
    qint64 above = 0;
    for (int l = 1; l < levels.size(); ++l) {
        above = qMax(above, levels.at(l).segments);
        if (levels.at(l).merging > 0)
            break;
    }
    const qint64 least = qMax<qint64>(2, above + 2);
    if (first.merging == 0 && (first.segments < least || least > kMergeAt))
        return ErrorCodeString();
    // A first level as large as the levels above (a small index, made in
    // few pieces) is left: its merge would write about the whole index
    // again, and leave the file the old pages free.
    qint64 pagesAbove = 0;
    for (int l = 1; l < levels.size(); ++l)
        pagesAbove += levels.at(l).pages;
    if (first.merging == 0 && first.pages >= pagesAbove)
        return ErrorCodeString();
    ErrorCodeString r = setMerging(db, k, QStringLiteral("usermerge"), int(qMin<qint64>(least, kMergeAt)));
    if (r.errorCode == 0)
        r = exec(db, QStringLiteral("INSERT INTO %1 (%1, \"rank\") VALUES ('merge', %2)")
                         .arg(q(k.table("fts")))
                         .arg(qBound<qint64>(1, pages, first.pages)));
    if (r.errorCode == 0)
        r = setMerging(db, k, QStringLiteral("usermerge"), kMergeAt);
    *merged = r.errorCode == 0;
    return r;
}

ErrorCodeString SearchMerging::mergeAsWritten(sqlite3* db, const Kind& k, bool moved, bool* owed)
{
    QVector<Level> all;
    if (!indexLevels(db, k, &all))
        return ErrorCodeString();
    const qint64 levels = all.size();
    qint64 pages = 0;
    for (const Level& level : qAsConst(all))
        pages += level.pages;
    if (owed)
        *owed = owedTo(all, kMergeAt);
    const QString key = QString::fromUtf8(sqlite3_db_filename(db, SearchSql::schema().toUtf8().constData()))
                        + QLatin1Char('/') + k.tag;
    qint64 steps = 0;
    // The leaves the merge writes at most (-1: as its steps write).
    qint64 leaves = -1;
    // The index's own merging is looked at where the index is new to this
    // process, has fewer pages (merged, or made again) or is merged now.
    bool look = false;
    {
        GainedPages& gained = gainedPages();
        QMutexLocker lock(&gained.mutex);
        auto it = gained.byKind.find(key);
        // The leaves this save gave the index.
        qint64 own = 0;
        if (it == gained.byKind.end()) {
            it = gained.byKind.insert(key, Gained{pages, 0});
            look = true;
        } else {
            look = pages < it->pages;
            own = qMax<qint64>(0, pages - it->pages);
            it->since += own;
            it->pages = pages;
        }
        const SaveMerge merge = saveMerge(all, own, it->since, moved);
        steps = merge.steps;
        leaves = merge.leaves;
        it->since = qMax<qint64>(0, it->since - steps * kMergeStep);
        // What one save cannot take is not handed to the next ones.
        if (steps == kMostMergeSteps)
            it->since = qMin(it->since, kMergeStep - 1);
    }
    const ErrorCodeString r = look || steps > 0 ? ownMerging(db, k) : ErrorCodeString();
    if (r.errorCode != 0 || steps <= 0)
        return r;
    const qint64 written = steps * kMergeStep * qMax<qint64>(2, levels) / 2 * SearchSchema::kLeavesAPage;
    return exec(db, QStringLiteral("INSERT INTO %1 (%1, \"rank\") VALUES ('merge', %2)")
                        .arg(q(k.table("fts")))
                        .arg(leaves < 0 ? written : qMin(written, leaves)));
}

SearchMerging::SaveMerge SearchMerging::saveMerge(const QVector<Level>& levels, qint64 own, qint64 since, bool moved)
{
    SaveMerge r;
    // A small save that gave rows other ranks leaves its step to the
    // next save, which then pays one of the two costs. One that wrote a
    // step's worth itself (an import) merges for it: left over, the
    // leaves of a run of imports would fall to the single save after
    // them, and the index's levels would fill up meanwhile.
    // A save merges levels of a few times the leaves it wrote at most
    // (an import's then, a single save's up to the cost table's bound):
    // a larger one is left to the builder, till a level nears the
    // index's own crisis merge. Where the merge, once it ends, would go
    // on to a costly level, the save writes a leaf: the merge stops once
    // it wrote one, not at the next level (a level of small saves'
    // segments merges into one leaf or two). A level of many small
    // segments is no costly one, however many leaves it holds.
    const qint64 most = qMax(SearchCosts::inUse().savesMergeLeaves, 32 * own);
    const int next = nextMerged(levels, kMergeAt);
    bool nearCrisis = false;
    for (const Level& level : levels)
        nearCrisis = nearCrisis || level.segments >= kCrisisAt - kMergeAt;
    const bool large = next >= 0 && costly(levels.at(next), most) && !nearCrisis;
    if (next >= 0 && !large && !nearCrisis && goesOnToCostly(levels, next, kMergeAt, most))
        r.leaves = 1;
    r.steps = large || (moved && own < kMergeStep) ? 0 : qMin(kMostMergeSteps, since / kMergeStep);
    // Near the crisis merge each save takes a step of a level of small
    // segments: left to the leaves single saves gain (one a save), the
    // level would reach it, and the index merge it whole in one save.
    if (nearCrisis && next >= 0 && r.steps == 0 && !costly(levels.at(next), most))
        r.steps = 1;
    return r;
}

bool SearchMerging::mergeOwed(sqlite3* db, const Kind& k)
{
    QVector<Level> levels;
    return indexLevels(db, k, &levels) && owedTo(levels, kMergeAt);
}

ErrorCodeString SearchMerging::mergePiece(sqlite3* db, const Kind& k, qint64 ms)
{
    QElapsedTimer piece;
    piece.start();
    ErrorCodeString r = ownMerging(db, k);
    QVector<Level> levels;
    qint64 before = -1;
    while (r.errorCode == 0 && indexLevels(db, k, &levels) && owedTo(levels, kMergeAt)) {
        // The leaves of the levels and those being merged: a step that
        // changed neither left nothing to do.
        qint64 now = 0;
        for (int l = 0; l < levels.size(); ++l)
            now += (levels.at(l).pages + levels.at(l).merging) * (l + 1);
        if (now == before)
            break;
        before = now;
        if (piece.elapsed() >= ms)
            break;
        // A step goes on to the end of a text's postings.
        r = exec(db, QStringLiteral("INSERT INTO %1 (%1, \"rank\") VALUES ('merge', %2)")
                         .arg(q(k.table("fts")))
                         .arg(kMergeStep * SearchSchema::kLeavesAPage));
    }
    return r;
}
