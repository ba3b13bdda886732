#pragma once

#include <QStringList>

// The tag names the items page offers in its menus.
class ItemTagNames
{
public:
    // A tag cell's menu: every tag the item does not carry, sorted by code unit.
    static QStringList cellMenuNames(const QStringList& allTags, const QStringList& carried);
    // The filter menu: the kind's tags in use that are not filters yet, each
    // once, sorted; "Select" is enabled exactly when this is not empty.
    static QStringList filterMenuNames(const QStringList& inUse, const QStringList& filters);
};
