#pragma once

#include "Listing.h"
#include "SearchFigures.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

struct sqlite3;
struct sqlite3_stmt;

// The peers' own connection to a kelm.db (SQLite alone: no search file, no
// program code), with a file of their own attached as "peer" that holds a
// copy of each listing's rows: the rows its template lists over the page's
// range, "rank" their place in the listing's default order.
class PeerFile
{
public:
    PeerFile(const QString& dbPath, const QString& dir);
    ~PeerFile();
    PeerFile(const PeerFile&) = delete;
    PeerFile& operator=(const PeerFile&) = delete;

    // Copies the rows of `listing` (its columns, searched columns and key)
    // from its template, in its default order. Prints the time.
    bool load(const Listing& listing);
    // The table of the copy, quoted with its schema.
    QString rowsOf(const Listing& listing) const;
    // The copy's columns: the page's, then the searched and the key.
    static QStringList columnsOf(const Listing& listing);

    // Attaches a new file in `dir` as `schema`.
    bool attachNew(const QString& schema);
    // Bytes the pages in use of `schema` take.
    qint64 bytesOf(const QString& schema);

    // The count a count(*) statement gives; -1 on an error.
    qint64 count(const QString& sql, const QVariantList& values);
    // The first page of `page` (a page of `listing`) by `sql`, whose %1
    // takes the page's columns of the copy "r" and %2 its order: `inDefault`
    // in the listing's default order, else the order column, then the key.
    bool page(const Listing& listing, const Listing& page, const QString& sql, const QString& inDefault,
              const QVariantList& values, QVector<QStringList>* rows);
    // Counts once, then gives the medians of `count` and `read` (the
    // first page of `page`), the page after its count each time, or before
    // it with `pageFirst` (as ours run); `peer` names it in an error.
    SearchFigures measure(const Listing& page, const std::function<qint64()>& count,
                          const std::function<bool(QVector<QStringList>*)>& read, const char* peer,
                          bool pageFirst = false);

    // Runs every statement of `sql` with `values` bound to each; a read that
    // is the whole text is kept prepared for its next run.
    bool run(const QString& sql, const QVariantList& values = {},
             const std::function<void(sqlite3_stmt*)>& row = {});
    // A row's cells as the program reads them into texts.
    static QStringList cellsOf(sqlite3_stmt* stmt, int columns);
    static QString quoted(const QString& name);
    QString error() const { return error_; }

private:
    bool copy(const Listing& listing);
    bool step(sqlite3_stmt* stmt, const QVariantList& values, const std::function<void(sqlite3_stmt*)>& row);
    static bool bind(sqlite3_stmt* stmt, int i, const QVariant& v, bool numbersAsText);

    sqlite3* db_ = nullptr;
    // The reads run again, by their texts.
    QHash<QString, sqlite3_stmt*> kept_;
    QString dir_;
    QString error_;
};
