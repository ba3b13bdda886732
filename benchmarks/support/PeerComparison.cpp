/*
 * Times our searches beside two peers on the same rows and turns the results into table lines and
 * worst-case ratios. add() comes first for a listing: it copies the rows into file_ and files both
 * peers under the listing's label, where measure() looks them up. For each text, printKeystrokes()
 * has measureInTurn() gather medians and text() format them, and text() also updates the running
 * maxima and different_. takeSummary() returns those and resets them, so a result passed to text()
 * twice is also counted twice.
 */
#include "PeerComparison.h"

#include "BenchTimes.h"
#include "OurSearch.h"

#include <cstdio>

PeerComparison::PeerComparison(const QString& dbPath, const QString& dir) : file_(dbPath, dir) {}

bool PeerComparison::add(const Listing& listing, qint64 searchFileBytes, double madeS)
{
    // Neither peer is filed until the copy and the bare peer have both succeeded, so when a
    // listing's first add() returns false, measure() finds nothing under its label.
    if (!file_.load(listing))
        return false;
    auto bare = std::make_shared<BarePeer>(file_, listing);
    if (!bare->make())
        return false;
    const double mib = 1024.0 * 1024.0;
    if (searchFileBytes >= 0)
        std::printf("  search file (every listing, as a whole file) %.1f MiB against this bare peer's %.1f MiB "
                    "(%.2f x)\n",
                    searchFileBytes / mib, bare->bytes() / mib, BenchTimes::ratio(searchFileBytes, bare->bytes()));
    if (madeS >= 0)
        std::printf("  search file (every listing) made in %.1f s against this bare peer's %.1f s (%.2f x)\n", madeS,
                    bare->madeSeconds(), BenchTimes::ratio(madeS, bare->madeSeconds()));
    // Filed before the sums below, which therefore include this listing. Adding a label again
    // replaces its peer, so it is not summed twice.
    bare_.insert(listing.label, bare);
    qint64 all = 0;
    double allS = 0;
    for (const auto& b : qAsConst(bare_)) {
        all += b->bytes();
        allS += b->madeSeconds();
    }
    // With a single listing this would repeat the line above, so it waits for a second. The search
    // file covers every listing, so it is set against the sum: 60 MiB against peers of 10 and 30
    // MiB gives 1.50 x.
    if (bare_.size() > 1 && searchFileBytes >= 0)
        std::printf("  the bare peers of the %d listings so far %.1f MiB (search file %.2f x)\n", int(bare_.size()),
                    all / mib, BenchTimes::ratio(searchFileBytes, all));
    if (bare_.size() > 1 && madeS >= 0)
        std::printf("  the bare peers of the %d listings so far made in %.1f s (search file %.2f x)\n",
                    int(bare_.size()), allS, BenchTimes::ratio(madeS, allS));
    like_.insert(listing.label, std::make_shared<LikePeer>(file_, listing));
    return true;
}

PeerComparison::Peers PeerComparison::measure(const Listing& page, const QString& typed, const QString& pattern,
                                              bool pageFirst)
{
    Peers p;
    // A label that was not added leaves that peer's figures at their defaults. The bare peer gets
    // the text as typed, the LIKE peer the pattern made from it.
    if (bare_.contains(page.label))
        p.bare = bare_.value(page.label)->measure(page, typed, pageFirst);
    if (like_.contains(page.label))
        p.like = like_.value(page.label)->measure(page, pattern, pageFirst);
    return p;
}

PeerComparison::Peers PeerComparison::measureInTurn(OurSearch& ours, const DatabaseTableQuery& q, const Listing& page,
                                                   const QString& typed, const QString& pattern, SearchFigures* our,
                                                   bool withPeers)
{
    constexpr int kRounds = 3;
    QVector<SearchFigures> ourRounds, bareRounds, likeRounds;
    // Ours runs first in each round because its result decides whether the peers time their page
    // or their count first.
    for (int round = 0; round < kRounds; ++round) {
        ourRounds << ours.measure(q);
        if (!withPeers)
            continue;
        // In the order ours ran: the page first when it needs no count.
        const Peers r = measure(page, typed, pattern, ourRounds.last().pageFirst);
        bareRounds << r.bare;
        likeRounds << r.like;
    }
    *our = SearchFigures::medianOf(ourRounds);
    Peers p;
    // Without peers both medians are skipped and p goes back with default figures; ours has still
    // had all its rounds.
    if (withPeers) {
        p.bare = SearchFigures::medianOf(bareRounds);
        p.like = SearchFigures::medianOf(likeRounds);
    }
    return p;
}

QString PeerComparison::header()
{
    // These widths must match those in text(). A ratio's heading is one wider than its number
    // there, for the x behind it: 9 for ours/bare against 8 and the x, 8 for (count) against 7 and
    // the x.
    return QStringLiteral("| %1 %2 %3 %4 | %5 %6 %7 %8 %9")
        .arg(QStringLiteral("bare cnt"), 9)
        .arg(QStringLiteral("page ms"), 8)
        .arg(QStringLiteral("found"), 8)
        .arg(QStringLiteral("ours/bare"), 9)
        .arg(QStringLiteral("LIKE cnt"), 9)
        .arg(QStringLiteral("page ms"), 8)
        .arg(QStringLiteral("found"), 8)
        .arg(QStringLiteral("ours/LIKE"), 9)
        .arg(QStringLiteral("(count)"), 8);
}

QString PeerComparison::text(const SearchFigures& ours, const Peers& p, const QString& typed)
{
    QString bare;
    if (p.bare.ran()) {
        const double r = BenchTimes::ratio(ours.ms(), p.bare.ms());
        const bool same = p.bare.sameAs(ours);
        // Counted per peer, so a text on which both peers differ from ours adds two.
        different_ += same ? 0 : 1;
        bare = QStringLiteral("| %1 %2 %3 %4x%5")
                   .arg(p.bare.countMs, 9, 'f', 1)
                   .arg(p.bare.pageMs, 8, 'f', 2)
                   .arg(p.bare.found, 8)
                   .arg(r, 8, 'f', 2)
                   .arg(same ? QString() : QStringLiteral(" DIFFERENT"));
        // The maximum starts at 0, so a first ratio of 0.25 is taken and a later 2.00 replaces it.
        // Of equal ratios the earlier text stays.
        if (r > slowestBare_) {
            slowestBare_ = r;
            slowestBareText_ = typed;
        }
    } else {
        // Dashes in the same widths keep the LIKE columns in line; the closing space stands where
        // the x would be.
        bare = QStringLiteral("| %1 %2 %3 %4 ").arg(QStringLiteral("-"), 9).arg(QStringLiteral("-"), 8)
                   .arg(QStringLiteral("-"), 8).arg(QStringLiteral("-"), 8);
    }
    QString like = QStringLiteral("| LIKE failed");
    if (p.like.ran()) {
        const bool same = p.like.sameAs(ours);
        different_ += same ? 0 : 1;
        const double countRatio = BenchTimes::ratio(ours.countMs, p.like.countMs);
        like = QStringLiteral("| %1 %2 %3 %4x %5x%6")
                   .arg(p.like.countMs, 9, 'f', 1)
                   .arg(p.like.pageMs, 8, 'f', 2)
                   .arg(p.like.found, 8)
                   .arg(BenchTimes::ratio(ours.ms(), p.like.ms()), 8, 'f', 2)
                   .arg(countRatio, 7, 'f', 2)
                   .arg(same ? QString() : QStringLiteral(" DIFFERENT"));
        // Every text, wildcards in it or not: a text the index finds counts
        // in far less than the scan, so it shows here only when it does not.
        if (countRatio > slowestLikeCount_) {
            slowestLikeCount_ = countRatio;
            slowestLikeText_ = typed.isEmpty() ? QStringLiteral("(all)") : typed;
        }
        const double onceRatio = BenchTimes::ratio(ours.onceMs, p.like.onceMs);
        // A negative time of ours, or a scan time that is not above zero, gives no usable ratio
        // and stays out of the maximum.
        if (ours.onceMs >= 0 && p.like.onceMs > 0 && onceRatio > slowestOnce_) {
            slowestOnce_ = onceRatio;
            slowestOnceText_ = typed.isEmpty() ? QStringLiteral("(all)") : typed;
        }
    }
    return bare + QLatin1Char(' ') + like;
}

QString PeerComparison::takeSummary()
{
    // arg() fills the lowest-numbered marker left, not the next one in the text, so the values
    // follow the numbers: different_ is the fifth value although %5 is printed last.
    const QString s =
        QStringLiteral("slowest ours / bare peer %1 x (\"%2\", the texts it runs: 3 characters or more, no "
                       "wildcard); slowest count ours / LIKE scan %3 x (\"%4\", every text and the whole list); "
                       "slowest first search of a text ours / LIKE scan %6 x (\"%7\"); %5 counts or first pages "
                       "DIFFERENT from ours")
            .arg(slowestBare_, 0, 'f', 2)
            .arg(slowestBareText_)
            .arg(slowestLikeCount_, 0, 'f', 2)
            .arg(slowestLikeText_)
            .arg(different_)
            .arg(slowestOnce_, 0, 'f', 2)
            .arg(slowestOnceText_);
    // Cleared only after the string is built from them. Each text must be cleared with its ratio,
    // or a summary without new results would name an old text beside 0.00.
    slowestBare_ = 0;
    slowestLikeCount_ = 0;
    slowestOnce_ = 0;
    slowestBareText_.clear();
    slowestLikeText_.clear();
    slowestOnceText_.clear();
    different_ = 0;
    return s;
}

void PeerComparison::printKeystrokes(OurSearch& ours, const Listing& page, const QStringList& typed,
                                     QString (*patternOf)(const QString& typed))
{
    std::printf("%-12s %-16s %9s %8s %8s %s\n", "listing", "typed", "ours cnt", "page ms", "found",
                qPrintable(header()));
    for (const QString& t : typed) {
        const QString pattern = patternOf(t);
        SearchFigures f;
        const Peers p = measureInTurn(ours, page.query(pattern, true), page, t, pattern, &f);
        // The call to text() in this line is also what feeds the summary below; without it the
        // summary would show zeros.
        std::printf("%-12s %-16s %9.1f %8.2f %8lld%s %s\n", qPrintable(page.label),
                    qPrintable(t.isEmpty() ? QStringLiteral("(all)") : t), f.countMs, f.pageMs, f.found,
                    f.fromTemplate ? " (template)" : "", qPrintable(text(f, p, t)));
    }
    // Covers every text() call since the last takeSummary(), including calls made outside this
    // loop.
    std::printf("%s: %s\n", qPrintable(page.label), qPrintable(takeSummary()));
}
