#pragma once

#include "Listing.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

struct sqlite3;

// What a kelm.db's search file holds and what reads it: each table and
// index by its size (SQLite's dbstat), with the ways whose plans (EXPLAIN
// QUERY PLAN) read it: the statements the planner gives a listing's
// searches, for each typed text in every order and both directions, and the
// statements the program ran while watched (saves, the making).
class SearchFileReport
{
public:
    // Statements of the search file run by the connections opened from now
    // on are kept under the label set; call before any connection opens.
    static void watchConnections();
    // The label of the statements run from now on; "" keeps none.
    static void setWatched(const QString& label);

    explicit SearchFileReport(const QString& dbPath);
    ~SearchFileReport();
    SearchFileReport(const SearchFileReport&) = delete;
    SearchFileReport& operator=(const SearchFileReport&) = delete;

    // The planner's statements for `listing` (its count, its page with the
    // count unknown and known, and the sorted page), for each typed text,
    // in each of its columns' orders, descending and ascending.
    void addSearches(const Listing& listing, const QStringList& typed, QString (*patternOf)(const QString& typed));
    // Plans the watched statements, then prints the objects by size, each
    // with the ways that read it, and the ways that read nothing.
    void print();

private:
    // A read-only connection to the file with its search file attached,
    // opened at the first use.
    sqlite3* planning();
    // The objects the plan of `sql` reads, by name.
    QSet<QString> readBy(const QString& sql, const QVector<QVariant>& values, bool* planned);
    void note(const QString& object, const QString& way, const QString& detail);

    QString dbPath_;
    sqlite3* db_ = nullptr;
    // Object -> way -> the orders (or statements) it reads it in.
    QHash<QString, QMap<QString, QStringList>> readers_;
    int statements_ = 0;
    int unplanned_ = 0;
};
