#pragma once

#include <QString>

// What the label beside a table's pager says: a search under way, and the
// fast search being prepared (`preparedPercent` 0 to 99; anything else
// when it is not being prepared). A notice (a search text not searched
// for) is said in their place.
struct SearchStatusText
{
    static bool visible(bool searching, int preparedPercent, const QString& notice = QString());
    static QString text(bool searching, int preparedPercent, const QString& notice = QString());
};
