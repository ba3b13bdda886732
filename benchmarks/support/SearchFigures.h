#pragma once

#include <algorithm>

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
    // The text's first search, count and page, as a new keystroke meets it
    // (the statements built and prepared then); the first round's.
    double onceMs = -1;
    bool pageFirst = false;
    qint64 found = -1;
    // The first page, cell texts in the page's columns.
    QVector<QStringList> rows;
    // The search file could not answer: the template's figures.
    bool fromTemplate = false;
    // The named ways the count's last run took, in turn (a look, then the
    // way it chose); empty for the template's.
    QStringList countWays;

    bool ran() const { return countMs >= 0 && pageMs >= 0; }
    double ms() const { return ran() ? countMs + pageMs : -1; }
    bool sameAs(const SearchFigures& o) const { return found >= 0 && found == o.found && rows == o.rows; }

    // The first round's rows and counts with the median of each time over
    // the rounds that ran; the first round when one did not.
    static SearchFigures medianOf(const QVector<SearchFigures>& rounds)
    {
        if (rounds.isEmpty())
            return SearchFigures();
        SearchFigures f = rounds.first();
        QVector<double> counts, pages, firsts;
        for (const SearchFigures& r : rounds) {
            if (!r.ran())
                return f;
            counts << r.countMs;
            pages << r.pageMs;
            firsts << r.firstMs;
        }
        const auto median = [](QVector<double> v) {
            std::sort(v.begin(), v.end());
            return v.at(v.size() / 2);
        };
        f.countMs = median(counts);
        f.pageMs = median(pages);
        f.firstMs = median(firsts);
        return f;
    }
};
