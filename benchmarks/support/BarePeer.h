#pragma once

#include "Listing.h"
#include "SearchFigures.h"

#include <QString>

class PeerFile;

// SQLite's FTS5 trigram index over a listing's texts, as bare as it goes,
// in a file of its own: a contentless table whose rowids are the rows'
// ranks (the listing's default order) and a rank table back to the rows'
// keys. A search is `count(*) ... MATCH`, then the first postings joined to
// their rows (in the default order by rowid; in another order the matches
// joined and sorted). Nothing is checked again with LIKE. It serves texts
// of 3 characters or more without wildcards.
class BarePeer
{
public:
    // The listing's rows must be in `file` (PeerFile::load).
    BarePeer(PeerFile& file, const Listing& listing);

    // Builds and optimises the index and the rank table from the copy of
    // the rows; prints the time and the size.
    bool make();
    double madeSeconds() const { return madeS_; }
    // The index and the rank table.
    qint64 bytes();
    static bool serves(const QString& typed);
    // The count and the first page of the listing's page for `typed`;
    // nothing run when it does not serve the text.
    SearchFigures measure(const Listing& page, const QString& typed, bool pageFirst = false);

private:
    qint64 count(const QString& typed);
    bool page(const Listing& page, const QString& typed, QVector<QStringList>* rows);

    PeerFile& file_;
    Listing listing_;
    QString schema_;
    double madeS_ = -1;
};
