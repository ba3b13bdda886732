/*
 * Turns an item kind of the program into a Listing, with its own template and columns, and
 * supplies the texts to type into it.
 */
#include "ItemListing.h"

#include "MixedFill.h"
#include "app/KelmPreferences_1_0_3.h"
#include "ui/database/browser/ItemKind.h"

Listing ItemListing::of(const QString& kindText)
{
    const ItemKind kind = ItemKind::of(kindText, KelmPreferences());
    // The kind's id column becomes the default order.
    return Listing(kind.text, kind.templatePath, kind.queryColumns, kind.idColumn());
}

QString ItemListing::patternOf(const QString& typed)
{
    return ItemKind::searchPattern(typed, false);
}

QString ItemListing::serialOf(const QString& kindText)
{
    if (kindText == ItemKind::meters())
        return QStringLiteral("M-0001234");
    if (kindText == ItemKind::cts())
        return QStringLiteral("CT-0001234");
    if (kindText == ItemKind::vts())
        return QStringLiteral("VT-0001234");
    if (kindText == ItemKind::meterSites())
        return QStringLiteral("ST-0001234");
    // Any kind not named above gets this serial.
    return QStringLiteral("EV-0001234");
}

QStringList ItemListing::typedOf(const QString& kindText)
{
    // CT-0001234 gives eleven texts: the empty one and ten prefixes. Meters add six mixed ones to
    // their nine prefixes.
    return QStringList{QString()} + MixedFill::keystrokes(serialOf(kindText), kindText == ItemKind::meters());
}
