/*
 * Looks an instrument's software name up in a fixed table and returns everything the window needs
 * to show for it. There are three outcomes: an empty name gives the default result, an unlisted
 * name gives only a red message, and a listed name gives captions, key visibility and a green
 * message.
 */
#include "remote/ui/UnitCaptions.h"

#include <QHash>

namespace kelmremote {

namespace {

struct Entry
{
    QStringList captions;
    bool visible;
};

// Built once, on the first call. Both calls in forSoftwareName() return this same hash, which the
// comparison of constFind() with constEnd() relies on.
const QHash<QString, Entry>& table()
{
    static const QHash<QString, Entry> entries{
        {QStringLiteral("Trennic"),
         {{QStringLiteral("METROLOGY"), QStringLiteral("PHASORS"), QStringLiteral("WAVEFORMS"),
           QStringLiteral("HARMONICS")},
          true}},
        {QStringLiteral("Vorel"),
         {{QStringLiteral("FORM"), QStringLiteral("VOLTAGE"), QStringLiteral("CURRENT"),
           QStringLiteral("DIRECTION")},
          true}},
        {QStringLiteral("Dallix"),
         {{QStringLiteral("EVSE"), QStringLiteral("EVSE"), QStringLiteral("EVSE"),
           QStringLiteral("EVSE")},
          false}},
    };
    return entries;
}

} // namespace

UnitCaptions UnitCaptions::forSoftwareName(const QString& name)
{
    UnitCaptions result;
    if (name.isEmpty())
        return result;
    const auto it = table().constFind(name);
    if (it == table().constEnd()) {
        // known stays false and captions stays empty here, so the buttons keep their text and the
        // fast keys stay hidden.
        result.message = QStringLiteral("Unsupported unit! Manually select resolution");
        result.red = 255;
        result.alpha = 250;
        return result;
    }
    result.known = true;
    result.captions = it->captions;
    result.fastKeysVisible = it->visible;
    result.message = name + QStringLiteral(" unit detected!");
    result.red = 50;
    result.green = 205;
    result.blue = 50;
    result.alpha = 250;
    return result;
}

} // namespace kelmremote
