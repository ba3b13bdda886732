/*
 * Builds a contentless FTS5 trigram index and a rank table in a schema of their own, then has
 * counts and first pages measured against them. make() must succeed before measure() is called,
 * since count() and page() read the tables it creates. measure() hands those two to PeerFile as
 * callbacks, and both turn the typed text into the same quoted phrase, so they match the same
 * rows.
 */
#include "BarePeer.h"

#include "PeerFile.h"

#include <QElapsedTimer>

#include <sqlite3.h>

#include <cstdio>

namespace {

// A typed text as one FTS5 phrase.
QString phrase(const QString& typed)
{
    // Doubling inner quotes keeps the text one FTS5 string, so a word such as AND is searched, not
    // obeyed: a"b becomes "a""b".
    return QLatin1Char('"') + QString(typed).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

} // namespace

// The listing is copied, but the file is held by reference and must outlive this object.
BarePeer::BarePeer(PeerFile& file, const Listing& listing)
    : file_(file), listing_(listing), schema_(QStringLiteral("bare ") + listing.label)
{
}

bool BarePeer::make()
{
    QElapsedTimer clock;
    clock.start();
    const QString s = PeerFile::quoted(schema_);
    QStringList names;
    QStringList texts;
    const QStringList searched = listing_.searched();
    // Column names and texts are gathered in the same order, so c0 is filled from the first
    // searched column, c1 from the second.
    for (int c = 0; c < searched.size(); ++c) {
        names << QStringLiteral("c%1").arg(c);
        texts << QStringLiteral("CAST(r.%1 AS TEXT)").arg(PeerFile::quoted(searched.at(c)));
    }
    // The SQL runs only if the schema was attached. 'optimize' comes after the rows, so that it
    // merges the whole index.
    const bool ok =
        file_.attachNew(schema_)
        && file_.run(QStringLiteral("BEGIN; "
                                    "CREATE TABLE %1.\"ranks\" (\"rank\" INTEGER PRIMARY KEY, \"key\" INTEGER NOT NULL); "
                                    "INSERT INTO %1.\"ranks\" SELECT r.\"rank\", r.%2 FROM %3 r ORDER BY r.\"rank\"; "
                                    "CREATE VIRTUAL TABLE %1.\"texts\" USING fts5(%4, content='', tokenize='trigram'); "
                                    "INSERT INTO %1.\"texts\" (\"rowid\", %4) SELECT r.\"rank\", %5 FROM %3 r "
                                    "ORDER BY r.\"rank\"; "
                                    "INSERT INTO %1.\"texts\" (\"texts\") VALUES ('optimize'); "
                                    "COMMIT;")
                         .arg(s, PeerFile::quoted(listing_.keyColumn()), file_.rowsOf(listing_),
                              names.join(QStringLiteral(", ")), texts.join(QStringLiteral(", "))));
    madeS_ = clock.nsecsElapsed() / 1e9;
    if (!ok) {
        std::printf("cannot make the bare peer of %s: %s\n", qPrintable(listing_.label), qPrintable(file_.error()));
        // Ends a transaction that a failed statement may have left open.
        file_.run(QStringLiteral("ROLLBACK"));
        return false;
    }
    std::printf("bare peer of %s (fts5 trigram, contentless, rowids the ranks, and a rank table): built and "
                "optimised in %.1f s, %.1f MiB\n",
                qPrintable(listing_.label), madeS_, bytes() / (1024.0 * 1024.0));
    return true;
}

qint64 BarePeer::bytes()
{
    return file_.bytesOf(schema_);
}

bool BarePeer::serves(const QString& typed)
{
    // A trigram index has no entry for fewer than three characters, and a phrase would take the
    // wildcards literally: "M-" and "M_00012" are refused, "M-0" is served.
    return typed.size() >= 3 && !typed.contains(QLatin1Char('%')) && !typed.contains(QLatin1Char('_'));
}

qint64 BarePeer::count(const QString& typed)
{
    // MATCH on the table's own name searches all its columns, and a row matching in several counts
    // once.
    return file_.count(QStringLiteral("SELECT count(*) FROM %1.\"texts\" WHERE \"texts\" MATCH ?").arg(PeerFile::quoted(schema_)),
                       {phrase(typed)});
}

bool BarePeer::page(const Listing& asked, const QString& typed, QVector<QStringList>* rows)
{
    // %1 and %2 are put back as themselves, left for PeerFile::page() to fill. CROSS JOIN holds
    // SQLite to this order: matches, ranks, then rows.
    return file_.page(listing_, asked,
                      QStringLiteral("SELECT %1 FROM %3.\"texts\" f CROSS JOIN %3.\"ranks\" k ON k.\"rank\" = f.\"rowid\" "
                                     "CROSS JOIN %4 r ON r.%5 = k.\"key\" WHERE f.\"texts\" MATCH ? ORDER BY %2 LIMIT ?")
                          .arg(QStringLiteral("%1"), QStringLiteral("%2"), PeerFile::quoted(schema_), file_.rowsOf(listing_),
                               PeerFile::quoted(listing_.keyColumn())),
                      QStringLiteral("f.\"rowid\""), {phrase(typed), asked.perPage}, rows);
}

SearchFigures BarePeer::measure(const Listing& asked, const QString& typed, bool pageFirst)
{
    if (!serves(typed))
        return SearchFigures();
    return file_.measure(
        asked, [&] { return count(typed); }, [&](QVector<QStringList>* rows) { return page(asked, typed, rows); },
        "bare peer", pageFirst);
}
