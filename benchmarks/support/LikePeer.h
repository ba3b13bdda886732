#pragma once

#include "Listing.h"
#include "SearchFigures.h"

#include <QString>

class PeerFile;

// A plain LIKE '%text%' scan of a listing's rows (its copy in PeerFile): the
// count, and the first page in the page's order (in the default order the
// rows walked by rank until a page is found, in another sorted).
class LikePeer
{
public:
    LikePeer(PeerFile& file, const Listing& listing);

    // The count and the first page for the page's LIKE `pattern`.
    SearchFigures measure(const Listing& page, const QString& pattern, bool pageFirst = false);

private:
    QString condition() const;
    qint64 count(const QString& pattern);
    bool page(const Listing& page, const QString& pattern, QVector<QStringList>* rows);

    PeerFile& file_;
    Listing listing_;
};
