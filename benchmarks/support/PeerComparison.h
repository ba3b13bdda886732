#pragma once

#include "BarePeer.h"
#include "LikePeer.h"
#include "Listing.h"
#include "PeerFile.h"
#include "SearchFigures.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <QVector>

#include <memory>

class DatabaseTableQuery;
class OurSearch;

// The peers of our searches on one kelm.db, in the same process on the same
// texts: per listing the bare peer (BarePeer) and the LIKE scan (LikePeer)
// over one copy of its rows, their figures beside ours with the ratios
// ours / bare peer (3 characters or more, no wildcard) and ours / LIKE scan
// (every text, the count alone too), and the slowest of those ratios over
// every text each ran and of each text's first search
// (SearchFigures::onceMs).
class PeerComparison
{
public:
    struct Peers
    {
        SearchFigures bare;
        SearchFigures like;
    };

    PeerComparison(const QString& dbPath, const QString& dir);

    // Copies the listing's rows and makes its bare peer; prints its size
    // and time beside the search file's (`searchFileBytes` as a whole
    // file, made in `madeS`; not printed when negative).
    bool add(const Listing& listing, qint64 searchFileBytes = -1, double madeS = -1);
    // The peers' figures for the page `page` of a listing added, each page
    // timed before its count with `pageFirst`.
    Peers measure(const Listing& page, const QString& typed, const QString& pattern, bool pageFirst = false);
    // Ours for `q` (in `our`) and, with `withPeers`, the peers' figures,
    // taken in turn in rounds: the machine's pace changes over seconds, and
    // each time is the median of its rounds.
    Peers measureInTurn(OurSearch& ours, const DatabaseTableQuery& q, const Listing& page, const QString& typed,
                        const QString& pattern, SearchFigures* our, bool withPeers = true);
    // The peers' part of a line beside `ours`, counting its ratios in.
    QString text(const SearchFigures& ours, const Peers& peers, const QString& typed);
    static QString header();
    // The slowest ratios so far, then begins again.
    QString takeSummary();
    // Our search and the peers' for each typed text ("" the whole list),
    // one line each, and the summary.
    void printKeystrokes(OurSearch& ours, const Listing& page, const QStringList& typed,
                         QString (*patternOf)(const QString& typed));

private:
    PeerFile file_;
    QHash<QString, std::shared_ptr<BarePeer>> bare_;
    QHash<QString, std::shared_ptr<LikePeer>> like_;
    double slowestBare_ = 0;
    QString slowestBareText_;
    double slowestLikeCount_ = 0;
    QString slowestLikeText_;
    // A text's first search against the LIKE scan's first of it.
    double slowestOnce_ = 0;
    QString slowestOnceText_;
    int different_ = 0;
};
