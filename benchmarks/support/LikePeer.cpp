/*
 * Answers a listing's search by a plain LIKE over the rows PeerFile holds. count() and page()
 * share condition(), so both match the same rows, and measure() passes them to PeerFile as
 * callbacks.
 */
#include "LikePeer.h"

#include "PeerFile.h"

LikePeer::LikePeer(PeerFile& file, const Listing& listing) : file_(file), listing_(listing) {}

// The template's: any searched column LIKE ?1.
QString LikePeer::condition() const
{
    // Each column is compared with the same numbered parameter, so the pattern is bound once
    // however many columns there are, and page() can use ?2 for its limit.
    QStringList like;
    for (const QString& c : listing_.searched())
        like << QStringLiteral("r.%1 LIKE ?1%2").arg(PeerFile::quoted(c),
                                                    listing_.escape() ? QStringLiteral(" ESCAPE '\\'") : QString());
    return like.join(QStringLiteral(" OR "));
}

qint64 LikePeer::count(const QString& pattern)
{
    return file_.count(QStringLiteral("SELECT count(*) FROM %1 r WHERE %2").arg(file_.rowsOf(listing_), condition()),
                       {pattern});
}

bool LikePeer::page(const Listing& asked, const QString& pattern, QVector<QStringList>* rows)
{
    // %1 and %2 survive this arg() for PeerFile::page() to fill.
    return file_.page(listing_, asked,
                      QStringLiteral("SELECT %1 FROM %3 r WHERE %4 ORDER BY %2 LIMIT ?2")
                          .arg(QStringLiteral("%1"), QStringLiteral("%2"), file_.rowsOf(listing_), condition()),
                      QStringLiteral("r.\"rank\""), {pattern, asked.perPage}, rows);
}

SearchFigures LikePeer::measure(const Listing& asked, const QString& pattern, bool pageFirst)
{
    return file_.measure(
        asked, [&] { return count(pattern); }, [&](QVector<QStringList>* rows) { return page(asked, pattern, rows); },
        "LIKE peer", pageFirst);
}
