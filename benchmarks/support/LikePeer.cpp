#include "LikePeer.h"

#include "BenchTimes.h"
#include "PeerFile.h"

#include <sqlite3.h>

#include <cstdio>

LikePeer::LikePeer(PeerFile& file, const Listing& listing) : file_(file), listing_(listing) {}

// The template's: any searched column LIKE ?1.
QString LikePeer::condition() const
{
    QStringList like;
    for (const QString& c : listing_.searched())
        like << QStringLiteral("r.%1 LIKE ?1%2").arg(PeerFile::quoted(c),
                                                    listing_.escape() ? QStringLiteral(" ESCAPE '\\'") : QString());
    return like.join(QStringLiteral(" OR "));
}

qint64 LikePeer::count(const QString& pattern)
{
    qint64 found = -1;
    if (!file_.run(QStringLiteral("SELECT count(*) FROM %1 r WHERE %2").arg(file_.rowsOf(listing_), condition()),
                   {pattern}, [&](sqlite3_stmt* st) { found = sqlite3_column_int64(st, 0); }))
        return -1;
    return found;
}

bool LikePeer::page(const Listing& asked, const QString& pattern, QVector<QStringList>* rows)
{
    QStringList columns;
    for (const QString& c : asked.columns)
        columns << QStringLiteral("r.") + PeerFile::quoted(c);
    const QString order =
        asked.inDefaultOrder()
            ? QStringLiteral("r.\"rank\"")
            : QStringLiteral("r.%1 %2, r.%3 ASC")
                  .arg(PeerFile::quoted(asked.orderColumn), asked.descending ? QStringLiteral("DESC") : QStringLiteral("ASC"),
                       PeerFile::quoted(listing_.keyColumn()));
    rows->clear();
    return file_.run(QStringLiteral("SELECT %1 FROM %2 r WHERE %3 ORDER BY %4 LIMIT ?2")
                         .arg(columns.join(QStringLiteral(", ")), file_.rowsOf(listing_), condition(), order),
                     {pattern, asked.perPage},
                     [&](sqlite3_stmt* st) { rows->append(PeerFile::cellsOf(st, asked.columns.size())); });
}

SearchFigures LikePeer::measure(const Listing& asked, const QString& pattern)
{
    SearchFigures f;
    f.found = count(pattern);
    if (f.found < 0) {
        std::printf("LIKE peer: %s\n", qPrintable(file_.error()));
        return SearchFigures();
    }
    f.countMs = BenchTimes::medianMs([&] { return count(pattern) == f.found; });
    f.pageMs = BenchTimes::medianMs(
        [&] { return page(asked, pattern, &f.rows) && f.rows.size() == qMin<qint64>(asked.perPage, f.found); });
    return f;
}
