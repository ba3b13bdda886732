#pragma once

#include "SearchFigures.h"
#include "database/search/SearchConnection.h"
#include "database/search/SearchPlanner.h"
#include "records/KeyValues.h"

#include <QHash>
#include <QString>

class DatabaseTableQuery;

// A page's search as the program runs it: on a search connection of its
// own, the statements DatabaseTableQuery builds (the matching texts kept,
// the count, then the first page placed with the count found, or the first
// page before its count when it does not depend on it), from the search
// file when it can answer, else from the template.
class OurSearch
{
public:
    explicit OurSearch(const QString& dbPath);

    // The count, the first page and the wait for it of `q`, each the
    // median of a few runs; `fromSearchFile` false runs the template.
    SearchFigures measure(DatabaseTableQuery q, bool fromSearchFile = true);
    // The page from the search file one way, whatever the planner would
    // choose: the walk of the order's index (the page asked without the
    // count found), or the sort of the rows found. Median ms; -1 when the
    // search file cannot answer.
    enum class Way { Walk, Sorted };
    double pageMs(const DatabaseTableQuery& q, Way way);
    // The page's cells in its columns.
    static QVector<QStringList> rowsOf(const KeyValueArray& rows, const QStringList& columns);

private:
    // Runs one search once; found -1 on an error.
    bool runOnce(const DatabaseTableQuery& q, qint64* found, KeyValueArray* page, double* countMs, double* pageMs,
                 double* firstMs);

    SearchConnection connection;
    // The named ways the last count took.
    QStringList countWays_;
    // What each listing's last count told, by its template, as the table
    // keeps it for the next text's count: the listing's rows, its rows
    // without a first text, its columns of few texts, its sample.
    QHash<QString, SearchPlanner::Facts> told_;
};
