#pragma once

#include "database/LocalSearch.h"
#include "records/KeyValues.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

struct sqlite3;
struct sqlite3_stmt;

// SQLite's FTS5 with the trigram tokenizer over the texts the search tables
// list, to compare them with: per kind a contentless index of the
// searchable columns of each row of kelm_<tag>_row (as text), its rowid
// the row's place in one order, and a table from that place to the row's
// seq. Each kind's index is a file of its own, attached to a connection of
// its own on the kelm.db. A text of 3 characters or more is looked up in
// the index and its rows checked with LIKE (the trigram index folds case
// unlike LIKE); shorter texts, wildcards and the whole list scan the rows.
class TrigramPeer
{
public:
    // One search as the page asks it; only rows not hidden are listed.
    struct Search
    {
        QString typed;       // the text typed
        QString pattern;     // the LIKE pattern the page binds
        QString startDate;   // the range as the page binds it
        QString endDate;
        QStringList columns; // the page's columns
        QString order;       // the page's order, the key ascending after it
        bool descending = true;
        int perPage = 20;
    };

    // `dir` holds the index files, named after `path` and the kind.
    TrigramPeer(const QString& path, const QString& dir);
    ~TrigramPeer();
    TrigramPeer(const TrigramPeer&) = delete;
    TrigramPeer& operator=(const TrigramPeer&) = delete;

    // Makes the index of `kind` in one transaction, in the order of
    // `order` (the key ascending after it).
    bool make(const LocalSearch::Kind& kind, const QString& order, bool descending);
    // make() timed, printing the time, the index's size and the search
    // tables' beside it under `label`.
    bool makeAndPrint(const LocalSearch::Kind& kind, const QString& order, bool descending, const QString& label);
    // Bytes of the index and its places (from dbstat, else the file's pages).
    qint64 peerBytes(const LocalSearch::Kind& kind);
    // Bytes of the kind's search tables (with their indexes) from dbstat;
    // `kept` gets those of the rows and items (which any design keeps).
    // -1 when this SQLite has no dbstat.
    qint64 tablesBytes(const LocalSearch::Kind& kind, qint64* kept);
    // The index serves the text: 3 characters or more, no wildcard.
    static bool indexed(const QString& typed);

    // The rows found; -1 on an error.
    qint64 count(const LocalSearch::Kind& kind, const Search& s);
    // The first page in the page's columns; false on an error.
    bool page(const LocalSearch::Kind& kind, const Search& s, QVector<QStringList>* rows);
    // A page read by the page's own way, in the same form.
    static QVector<QStringList> rowsOf(const KeyValueArray& rows, const QStringList& columns);

    QString error() const { return error_; }

private:
    QString schemaOf(const LocalSearch::Kind& kind) const;
    QString conditions(const LocalSearch::Kind& kind) const;
    bool run(const QString& sql, const QVariantList& values, const std::function<void(sqlite3_stmt*)>& row);
    bool exec(const QString& sql);

    sqlite3* db_ = nullptr;
    QString path_;
    QString dir_;
    QString error_;
    // The order each kind's index was made in.
    QHash<QString, QPair<QString, bool>> made_;
};
