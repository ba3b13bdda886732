#pragma once

#include "ui/database/DatabaseTableQuery.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

// One listing as a page asks it: its template, the page's columns, order and
// range. What its template searches and its tie key are read from the
// template itself.
class Listing
{
public:
    Listing() = default;
    // The page's default order, descending, over the whole range up to the
    // end of today; 20 rows a page.
    Listing(const QString& label, const QString& templatePath, const QStringList& columns,
            const QString& defaultOrder);

    QString label;
    QString sqlTemplate;
    QStringList columns;
    // The listing's default order (descending, the key ascending after it).
    QString defaultOrder;
    // The page's order.
    QString orderColumn;
    bool descending = true;
    QDateTime startDate;
    QDateTime endDate;
    QMap<QString, QVariant> markers;
    int perPage = 20;

    // The columns the template's LIKE searches, in its order.
    QStringList searched() const;
    // The template's LIKE has ESCAPE '\'.
    bool escape() const;
    // The key the template orders ties by.
    QString keyColumn() const;
    // The page is in the default order.
    bool inDefaultOrder() const { return orderColumn == defaultOrder && descending; }
    // The page's query for `pattern`: from the search file when `local`.
    DatabaseTableQuery query(const QString& pattern, bool local) const;
};
