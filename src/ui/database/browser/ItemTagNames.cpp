/*
 * Works out both tag menus with one helper that subtracts a list of names from another, drops
 * duplicates and sorts the rest.
 */
#include "ui/database/browser/ItemTagNames.h"

#include <algorithm>

namespace {

QStringList without(const QStringList& names, const QStringList& taken)
{
    QStringList out;
    for (const QString& n : names) {
        // Names b, a, b with a taken give just b.
        if (!taken.contains(n) && !out.contains(n))
            out << n;
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

QStringList ItemTagNames::cellMenuNames(const QStringList& allTags, const QStringList& carried)
{
    return without(allTags, carried);
}

QStringList ItemTagNames::filterMenuNames(const QStringList& inUse, const QStringList& filters)
{
    return without(inUse, filters);
}
