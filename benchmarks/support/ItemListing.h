#pragma once

#include "Listing.h"

#include <QString>
#include <QStringList>

// The items page's listings (ItemKind) as Listing, and what is typed in them.
class ItemListing
{
public:
    // The kind's listing in its default order (its first column).
    static Listing of(const QString& kindText);
    // The page's LIKE pattern of a typed text.
    static QString patternOf(const QString& typed);
    // A serial of the benchmarks' fills of the kind, typed one character
    // at a time.
    static QString serialOf(const QString& kindText);
    // The whole list (""), then each keystroke of serialOf(); for meters
    // also the mixed serials (MixedFill::keystrokes).
    static QStringList typedOf(const QString& kindText);
};
