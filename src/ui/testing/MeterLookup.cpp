/*
 * Resolves a typed serial to a meter and tells the panel how to take the result in. lookUp()
 * reloads the custom codes, stops early for a code that is still being typed, and otherwise
 * searches by the chosen basis. Its forceEditable and foundInDb results are the inputs
 * nameplateEditable() needs.
 */
#include "ui/testing/MeterLookup.h"

#include "database/DatabaseHandle.h"
#include "instruments/vorel/VorelStatus.h"

MeterLookup::MeterLookup(DatabaseHandle& database, bool useCodeTables) : db(database), useCodes(useCodeTables) {}

bool MeterLookup::isPartialCustomCode(const QString& trimmed) const
{
    if (!useCodes || trimmed.isEmpty())
        return false;
    const HlnCodeTable& codes = db.getCodeTables();
    return !codes.findCustomCode(trimmed) && codes.isCustomCodePrefix(trimmed);
}

QString MeterLookup::column(int basis)
{
    switch (basis) {
    case 0:
        return QStringLiteral("meterSerial");
    case 1:
        return QStringLiteral("meterUtilitySerial");
    case 2:
        return QStringLiteral("meterComSerial");
    default:
        return QString();
    }
}

MeterLookup::Result MeterLookup::lookUp(const Meter& base, const QString& text, int basis)
{
    Result r;
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        r.meter.meterSerial.clear();
        r.meter.meterUtilitySerial.clear();
        r.meter.meterComSerial.clear();
        return r;
    }

    // A code saved since the handle was made counts too.
    if (useCodes)
        db.getCodeTables().reloadCustomCodes(QString());
    Meter m = base;
    // Must follow the reload: against old tables, a code saved in full a moment ago could still
    // pass for a partial one.
    const bool partial = (basis == 0 || basis == 1) && isPartialCustomCode(t);
    if (basis == 0) {
        m.meterSerial = t;
        if (partial) {
            r.meter = m;
            r.typedText = t;
            r.forceEditable = true;
            return r;
        }
        // Drops the utility serial carried over from the base meter, which may belong to another
        // meter than the typed serial.
        m.meterUtilitySerial.clear();
        db.fillMeterFromDb(m, useCodes);
    } else if (basis == 1) {
        m.meterSerial.clear();
        m.meterUtilitySerial = t;
        if (partial) {
            r.meter = m;
            r.forceEditable = true;
            r.keepShownSerials = false;
            return r;
        }
        db.fillMeterFromDb(m, useCodes);
        // With the codes off, a utility serial the fill did not find gets a second search directly
        // on its column.
        if (m.recordKey <= 0 && !useCodes)
            m = db.findMeter(column(1), t);
    } else if (basis == 2) {
        m = db.findMeter(column(2), t);
    }

    r.meter = m;
    // For a basis outside 0 to 2 nothing was searched and m is still the base meter, so this
    // reports the base's own key.
    r.foundInDb = m.recordKey > 0;
    r.typedText = basis == 0 ? t : QString();
    r.keepShownSerials = basis == 0;
    return r;
}

bool MeterLookup::nameplateEditable(bool forceEditable, bool foundInDb, const VorelStatus& status)
{
    // Tested first, so an active board locks the fields even when forceEditable is set.
    if (status.isActiveMode())
        return false;
    return forceEditable || (status.operatingMode == VorelStatus::OpIdle && !foundInDb);
}
