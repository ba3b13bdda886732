#pragma once

#include <QStringList>
#include <QVector>

// What one search cost one way: the count and the first page, median ms.
struct SearchFigures
{
    double countMs = -1;
    double pageMs = -1;
    // Until the first page shows: the page alone when it comes before its
    // count (`pageFirst`), else count + page.
    double firstMs = -1;
    bool pageFirst = false;
    qint64 found = -1;
    // The first page, cell texts in the page's columns.
    QVector<QStringList> rows;
    // The search file could not answer: the template's figures.
    bool fromTemplate = false;

    bool ran() const { return countMs >= 0 && pageMs >= 0; }
    double ms() const { return ran() ? countMs + pageMs : -1; }
    bool sameAs(const SearchFigures& o) const { return found >= 0 && found == o.found && rows == o.rows; }
};
