/*
 * Works out what the icons beside the serial fields should say by comparing the screen with the
 * database. decide() finds the meter of the active search, looks up who owns the utility and comm
 * serials, and from these derives conflicts, a revert offer, or an exists or mismatch state.
 * revertTarget() finds the meter to load for a clicked icon through the same lookup helpers. No
 * state is kept between calls, and a record key of 0 stands for no meter throughout.
 */
#include "ui/testing/MeterSerialIcons.h"

#include "database/DatabaseHandle.h"

#include <QCoreApplication>
#include <QtGlobal>

namespace {
// The whole source text is the translation key, so changing a message below, even its padding
// spaces, loses its translation.
QString tr(const char* text)
{
    return QCoreApplication::translate("u_ManualMeterTesting", text);
}

// Compares x + 1 with y + 1, so values near zero compare as equal.
bool fuzzyEqual(double x, double y)
{
    // The tolerance of qFuzzyCompare is relative and vanishes at 0. Shifted by 1, 0 and 1e-13
    // compare as 1 and 1.0000000000001, which are equal.
    return qFuzzyCompare(x + 1.0, y + 1.0);
}

bool textDiffers(const QString& a, const QString& b)
{
    return a.trimmed() != b.trimmed();
}
} // namespace

Meter MeterSerialIcons::latestBySerial(DatabaseHandle& db, const QString& serial)
{
    const QString key = serial.trimmed();
    return key.isEmpty() ? Meter() : db.getMeter(key);
}

Meter MeterSerialIcons::byUtilitySerial(DatabaseHandle& db, const QString& text, bool hlnCodeUse)
{
    Meter probe;
    probe.meterSerial.clear();
    probe.meterUtilitySerial = text;
    db.fillMeterFromDb(probe, hlnCodeUse);
    // The match supplies just the serial; the meter itself is fetched again by that serial, so
    // that the lookups by different bases end in the same record.
    if (probe.recordKey != 0)
        return latestBySerial(db, probe.meterSerial);
    // Second try, directly on the column, for a serial the fill did not resolve.
    const Meter found = db.findMeter(QStringLiteral("meterUtilitySerial"), text);
    return found.recordKey != 0 ? latestBySerial(db, found.meterSerial) : found;
}

Meter MeterSerialIcons::byCommSerial(DatabaseHandle& db, const QString& text)
{
    const Meter found = db.findMeter(QStringLiteral("meterComSerial"), text);
    return found.recordKey != 0 ? latestBySerial(db, found.meterSerial) : found;
}

Meter MeterSerialIcons::searchedMeter(DatabaseHandle& db, int basis, const QString& text, bool hlnCodeUse)
{
    switch (basis) {
    case MeterSn: {
        Meter probe;
        probe.meterSerial = text;
        db.fillMeterFromDb(probe, hlnCodeUse);
        // Uses the serial as it stands after the fill, not the typed text.
        return probe.recordKey != 0 ? latestBySerial(db, probe.meterSerial) : Meter();
    }
    case UtilitySerial:
        return byUtilitySerial(db, text, hlnCodeUse);
    case CommSerial:
        return byCommSerial(db, text);
    default:
        return db.getMeter(text);
    }
}

bool MeterSerialIcons::deviceMismatch(const Meter& stored, int operatingMode, const QVector<Meter>& deviceMeters)
{
    // Nothing to compare when the stored meter has neither form nor voltage, or when the operating
    // mode is 0.
    if ((stored.meterForm <= 0 && stored.meterVoltage <= 0) || operatingMode == 0)
        return false;
    const Meter device = deviceMeters.isEmpty() ? Meter() : deviceMeters.first();
    const int deviceForm = device.meterForm;
    // Loses its fraction: a device voltage of 120.7 becomes 120 and agrees with a stored 120.
    const int deviceVoltage = static_cast<int>(device.meterVoltage);
    // A form or voltage of 0 or below on either side counts as unknown and cannot cause a
    // mismatch: stored form 9 against device form 0 passes on to the voltage.
    if (stored.meterForm > 0 && deviceForm > 0 && stored.meterForm != deviceForm)
        return true;
    if (stored.meterVoltage > 0 && deviceVoltage > 0)
        return stored.meterVoltage != static_cast<double>(deviceVoltage);
    return false;
}

bool MeterSerialIcons::screenDiffers(const Meter& u, const Meter& d, int basis, bool completeView)
{
    // These fields count in both views. Form, class and voltage must be equal exactly, the other
    // numbers within the fuzzy tolerance, and the base apart from outer blanks.
    if (u.meterForm != d.meterForm || u.meterClass != d.meterClass || textDiffers(u.meterBase, d.meterBase)
        || u.meterVoltage != d.meterVoltage || !fuzzyEqual(u.meterKh, d.meterKh) || !fuzzyEqual(u.meterKt, d.meterKt)
        || !fuzzyEqual(u.meterTA, d.meterTA) || !fuzzyEqual(u.meterAccuracyClass, d.meterAccuracyClass))
        return true;
    if (!completeView)
        return false;
    if (textDiffers(u.meterManufacturer, d.meterManufacturer) || textDiffers(u.meterModel, d.meterModel)
        || textDiffers(u.meterFunctionalityCode, d.meterFunctionalityCode)
        || textDiffers(u.meterCatalogNum, d.meterCatalogNum) || textDiffers(u.meterNotes, d.meterNotes))
        return true;
    // The field that was searched by is left out, here and for the comm serial below. The meter
    // serial is not compared at all; decide() handles it.
    if (basis != UtilitySerial && textDiffers(u.meterUtilitySerial, d.meterUtilitySerial))
        return true;
    if (basis != CommSerial && textDiffers(u.meterComSerial, d.meterComSerial))
        return true;
    if (!fuzzyEqual(u.multiplier, d.multiplier))
        return true;
    return u.hasDemand != d.hasDemand || u.hasKYZ != d.hasKYZ || u.isBidirectional != d.isBidirectional
           || u.vectorialArithmatic != d.vectorialArithmatic;
}

QString MeterSerialIcons::ownerOf(DatabaseHandle& db, Kind kind, const QString& serial, bool hlnCodeUse)
{
    if (serial.isEmpty() || kind == MeterSn)
        return QString();
    if (kind == UtilitySerial && hlnCodeUse) {
        Meter probe;
        probe.meterSerial.clear();
        probe.meterUtilitySerial = serial;
        db.fillMeterFromDb(probe, true);
        const QString owner = probe.meterSerial.trimmed();
        // An owner taken from the codes counts if a meter is stored under that serial; otherwise
        // the column search below decides.
        if (!owner.isEmpty() && db.getMeter(owner).recordKey != 0)
            return owner;
    }
    const Meter found = db.findMeter(kind == UtilitySerial ? QStringLiteral("meterUtilitySerial")
                                                           : QStringLiteral("meterComSerial"),
                                     serial);
    const QString owner = found.meterSerial.trimmed();
    if (found.recordKey != 0 && !owner.isEmpty() && db.getMeter(owner).recordKey != 0)
        return owner;
    // An empty owner means unknown, and decide() raises no conflict from it.
    return QString();
}

MeterSerialIcons::Result MeterSerialIcons::decide(DatabaseHandle& db, const Input& in)
{
    Result r;
    const QString search = in.searchText.trimmed();
    if (search.isEmpty()) {
        r.clearAll = true;
        return r;
    }
    if (in.hlnCodeUse && (in.basis == MeterSn || in.basis == UtilitySerial)) {
        const HlnCodeTable& codes = db.getCodeTables();
        // The start of a custom code is not searched yet; the icons are cleared until the code is
        // whole or no longer matches a beginning.
        if (!codes.findCustomCode(search) && codes.isCustomCodePrefix(search)) {
            r.clearAll = true;
            return r;
        }
    }

    const Meter d = searchedMeter(db, in.basis, search, in.hlnCodeUse);
    r.found = d;
    const bool found = d.recordKey > 0;
    const bool mismatch = deviceMismatch(d, in.operatingMode, in.deviceMeters);

    const QString sn = in.meterSn.trimmed();
    const QString ut = in.utilitySerial.trimmed();
    const QString ct = in.commSerial.trimmed();
    const QString utilityOwner = ownerOf(db, UtilitySerial, ut, in.hlnCodeUse);
    const QString commOwner = ownerOf(db, CommSerial, ct, in.hlnCodeUse);
    // Looked up by the serial on screen, which may be another meter than the one the search found.
    const Meter snMeter = latestBySerial(db, sn);

    // Set for Meter SN conflicts, which force the revert offer below; a utility or comm conflict
    // does not set it.
    bool flagged = false;
    const QString expected = found ? d.meterSerial.trimmed() : QString();
    if (!expected.isEmpty() && !sn.isEmpty() && expected != sn) {
        r.conflict[MeterSn] = expectedSerialText(in.nomMeterSN, expected);
        flagged = true;
    }
    // The screen's serial is a stored meter, so it is the reference for the other two: with "A" on
    // screen and a utility serial owned by "B", the utility field gets the conflict naming "B".
    if (snMeter.recordKey != 0) {
        if (!ut.isEmpty() && !utilityOwner.isEmpty() && utilityOwner != sn)
            r.conflict[UtilitySerial] = otherOwnerText(in.nomUtilitySerial, utilityOwner);
        if (!ct.isEmpty() && !commOwner.isEmpty() && commOwner != sn)
            r.conflict[CommSerial] = otherOwnerText(in.nomCommSerial, commOwner);
    } else if (!utilityOwner.isEmpty() && !commOwner.isEmpty() && utilityOwner != commOwner) {
        // The screen's serial is not stored and the two owners disagree, so neither can be taken
        // as right and both fields are marked with their owners.
        r.conflict[UtilitySerial] = ownerText(in.nomUtilitySerial, utilityOwner);
        r.conflict[CommSerial] = ownerText(in.nomCommSerial, commOwner);
    } else {
        // Here the owners agree or at most one is known, so one name is enough. A serial "X" on
        // screen against owner "A" is marked itself, and this text replaces the one set above.
        const QString owner = !utilityOwner.isEmpty() ? utilityOwner : commOwner;
        if (!sn.isEmpty() && !owner.isEmpty() && sn != owner) {
            r.conflict[MeterSn] = conflictingSerialsText(in.nomMeterSN, owner);
            flagged = true;
        }
    }

    // A device mismatch takes precedence: it rules out both the revert offer and the exists state.
    if (found && !mismatch) {
        // An empty serial field also asks for a revert when the found meter has a serial to put
        // there. The exists state needs all three conditions to be false.
        r.revert = screenDiffers(in.screen, d, in.basis, in.completeView)
                   || (sn.isEmpty() && !d.meterSerial.trimmed().isEmpty()) || flagged;
        if (!r.revert) {
            r.basisState = ExistsState;
            r.basisText = existsText(d.recordKey);
        }
    } else if (mismatch) {
        r.basisState = MismatchState;
        r.basisText = deviceMismatchText();
    }
    return r;
}

Meter MeterSerialIcons::revertTarget(DatabaseHandle& db, int basis, Kind clicked, const QString& text,
                                     bool hlnCodeUse)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Meter();
    // A click on the utility or comm icon fixes the search itself, while a click on the Meter SN
    // icon follows the active basis: with basis CommSerial the text is searched as a comm serial.
    if (clicked == UtilitySerial || (clicked == MeterSn && basis == UtilitySerial))
        return byUtilitySerial(db, t, hlnCodeUse);
    if (clicked == CommSerial || (clicked == MeterSn && basis == CommSerial))
        return byCommSerial(db, t);
    // Takes the same steps as searchedMeter(), so the meter loaded is found in the way decide()
    // found the one it compared.
    if (basis == MeterSn) {
        Meter probe;
        probe.meterSerial = t;
        db.fillMeterFromDb(probe, hlnCodeUse);
        return probe.recordKey != 0 ? latestBySerial(db, probe.meterSerial) : Meter();
    }
    return latestBySerial(db, t);
}

QString MeterSerialIcons::expectedSerialText(const QString& name, const QString& serial)
{
    return tr("%1 does not match the meter found by the active search.                             .\n"
              "Expected Meter SN: %2\n")
        .arg(name, serial);
}

QString MeterSerialIcons::otherOwnerText(const QString& name, const QString& owner)
{
    return tr("%1 belongs to a different meter.                                    .\nOwner Meter SN: %2\n")
        .arg(name, owner);
}

QString MeterSerialIcons::ownerText(const QString& name, const QString& owner)
{
    return tr("%1 belongs to Meter SN: %2                                    .\n").arg(name, owner);
}

QString MeterSerialIcons::conflictingSerialsText(const QString& name, const QString& owner)
{
    return tr("%1 conflicts with other serials.                       .\nUtility/Comm belong to Meter SN: %2\n")
        .arg(name, owner);
}

QString MeterSerialIcons::deviceMismatchText()
{
    return tr("Meter does not match the active device (Form/Voltage).                                 .\n");
}

QString MeterSerialIcons::revertText()
{
    return tr("UI values differ from DB. Click to revert.                        .\n");
}

QString MeterSerialIcons::existsText(qint64 recordKey)
{
    // The record key line is added after translation and so stays in English: key 42 puts "Record
    // Key: 42" on a line of its own.
    return tr("Meter exists in database.%1\n").arg(QStringLiteral("\nRecord Key: ") + QString::number(recordKey));
}
