/*
 * Completes a partly known meter from stored meters, custom codes and the code tables.
 * fillMeterFromDb works on a meter the caller holds and reports whether it changed, while
 * findMeterByScan builds a meter from scanned text. Both try stored meters first and turn to codes
 * only when no row is found. mergeMeterFields is the field-by-field step that adds values without
 * wiping known ones.
 */
#include "database/DatabaseHandle.h"

#include "instruments/tables/CurrentRange.h"

// --- Meter completion ------------------------------------------------------

namespace {

// A source value equal to the default counts as "not given" and is copied only with `force`.
// `changed` is only ever set, not cleared, so one flag can collect the outcome of a long row of
// calls.
template <class T>
void mergeValue(T& target, const T& source, const T& defaultValue, bool force, bool& changed)
{
    if (!(source == target) && (force || !(source == defaultValue))) {
        target = source;
        changed = true;
    }
}

// NaN is unequal to everything, so a NaN source is copied.
void mergeReal(double& target, double source, double defaultValue, bool force, bool& changed)
{
    if (source != target && (force || source != defaultValue)) {
        target = source;
        changed = true;
    }
}

// Compares the trimmed source, so blanks around it cause no change by themselves. An empty source
// clears the target only with `force`.
void mergeText(QString& target, const QString& source, const QString& defaultValue, bool force, bool& changed)
{
    const QString trimmed = source.trimmed();
    if (trimmed != target && (force || (!trimmed.isEmpty() && trimmed != defaultValue))) {
        target = trimmed;
        changed = true;
    }
}

} // namespace

// meterSerial is not among the merged fields, so the target keeps its own serial even with
// `force`.
bool mergeMeterFields(Meter& target, const Meter& source, bool force, bool resetIdentity)
{
    // A fresh Meter supplies the default for each comparison, which keeps this list in step with
    // the defaults of the class.
    const Meter d;
    bool changed = false;
    mergeValue(target.meterForm, source.meterForm, d.meterForm, force, changed);
    mergeText(target.meterBase, source.meterBase, d.meterBase, force, changed);
    mergeReal(target.meterVoltage, source.meterVoltage, d.meterVoltage, force, changed);
    mergeReal(target.meterKh, source.meterKh, d.meterKh, force, changed);
    mergeReal(target.meterKt, source.meterKt, d.meterKt, force, changed);
    mergeValue(target.meterClass, source.meterClass, d.meterClass, force, changed);
    mergeReal(target.meterTA, source.meterTA, d.meterTA, force, changed);
    mergeReal(target.meterAccuracyClass, source.meterAccuracyClass, d.meterAccuracyClass, force, changed);
    mergeReal(target.multiplier, source.multiplier, d.multiplier, force, changed);
    mergeText(target.meterModel, source.meterModel, d.meterModel, force, changed);
    mergeText(target.meterManufacturer, source.meterManufacturer, d.meterManufacturer, force, changed);
    mergeText(target.meterCatalogNum, source.meterCatalogNum, d.meterCatalogNum, force, changed);
    mergeText(target.meterUtilitySerial, source.meterUtilitySerial, d.meterUtilitySerial, force, changed);
    mergeText(target.meterComSerial, source.meterComSerial, d.meterComSerial, force, changed);
    mergeValue(target.isBidirectional, source.isBidirectional, d.isBidirectional, force, changed);
    mergeValue(target.hasKYZ, source.hasKYZ, d.hasKYZ, force, changed);
    mergeValue(target.hasDemand, source.hasDemand, d.hasDemand, force, changed);
    mergeValue(target.vectorialArithmatic, source.vectorialArithmatic, d.vectorialArithmatic, force, changed);
    mergeValue(target.meterImage, source.meterImage, d.meterImage, force, changed);
    mergeText(target.meterNotes, source.meterNotes, d.meterNotes, force, changed);
    mergeValue(target.meterRetired, source.meterRetired, d.meterRetired, force, changed);
    mergeText(target.meterFunctionalityCode, source.meterFunctionalityCode, d.meterFunctionalityCode, force, changed);
    mergeText(target.defaultSequence, source.defaultSequence, d.defaultSequence, force, changed);
    mergeValue(target.modificationNum, source.modificationNum, d.modificationNum, force, changed);
    mergeText(target.revReason, source.revReason, d.revReason, force, changed);
    mergeValue(target.previousKey, source.previousKey, d.previousKey, force, changed);

    // A class given by the source wins. Otherwise the class is worked out from the test amps of
    // the target, even over a class it already had, so this must run after meterTA has been
    // merged. With neither, the class stays as merged.
    if (source.meterClass != d.meterClass) {
        if (target.meterClass != source.meterClass) {
            target.meterClass = source.meterClass;
            changed = true;
        }
    } else if (target.meterTA != 0.0) {
        const int byAmps = classAmpsForTestAmps(target.meterTA);
        if (target.meterClass != byAmps) {
            target.meterClass = byAmps;
            changed = true;
        }
    }

    // Cuts the tie to a stored row. The old values are tested before they are cleared, since
    // afterwards a change could not be seen.
    if (resetIdentity) {
        if (target.recordKey != 0 || !target.insertedBy.isEmpty() || !target.insertedDateTime.isNull()
            || target.dirty)
            changed = true;
        target.recordKey = 0;
        target.insertedBy.clear();
        target.insertedDateTime = QDateTime();
        target.dirty = false;
    }
    return changed;
}

// Searches by serial, and by utility serial only when the serial is blank; with both blank it
// returns false and leaves the meter alone.
bool DatabaseHandle::fillMeterFromDb(Meter& meter, bool useCodeTables)
{
    const QString serial = meter.meterSerial.trimmed();
    const QString utilitySerial = meter.meterUtilitySerial.trimmed();
    const bool byUtility = serial.isEmpty() && !utilitySerial.isEmpty();
    const QString key = byUtility ? utilitySerial : serial;
    if (key.isEmpty())
        return false;
    // Refers to the field that was searched, so trimming it in place already counts as a change: "
    // 123 " becomes "123" and the result is true even if nothing else is found.
    QString& searched = byUtility ? meter.meterUtilitySerial : meter.meterSerial;
    bool changed = searched != key;
    searched = key;

    Meter found;
    if (byUtility) {
        // The utility serial only leads to the holder's meterSerial; the meter itself is then
        // loaded by that serial, as in the other branch.
        const Meter holder = findMeter(QStringLiteral("meterUtilitySerial"), key);
        if (holder.recordKey != 0)
            found = getMeter(holder.meterSerial);
    } else {
        found = getMeter(key);
    }
    if (found.recordKey != 0) {
        if (meter == found)
            return changed;
        // The stored meter replaces the caller's fields completely, and the searched field is then
        // set back to the key in case the stored spelling differs.
        meter = found;
        (byUtility ? meter.meterUtilitySerial : meter.meterSerial) = key;
        return true;
    }

    // The blank source brings no values of its own; the call is made to derive the class from the
    // test amps and to clear the record identity, as no stored row matches.
    mergeMeterFields(meter, Meter(), false, true);
    if (!useCodeTables)
        return changed;

    codeTables.reloadCustomCodes(QString());
    QString code;
    if (codeTables.findCustomCode(key)) {
        code = key;
    } else {
        // Tries ever shorter beginnings, so the longest known code wins: "AB12" is tried whole,
        // then as "AB1", "AB" and "A". Pattern matching comes after that.
        for (int n = key.size(); n >= 1 && code.isEmpty(); --n) {
            if (codeTables.findCustomCode(key.left(n)))
                code = key.left(n);
        }
        if (code.isEmpty())
            codeTables.matchCustomCode(key, nullptr, &code);
    }
    // The code is applied to a blank meter, so the merge can tell values that came from the code
    // from values the caller already had.
    const Meter fromCodes = codeTables.applyCodeToMeter(Meter(), code.isEmpty() ? key : code);
    // The merge stands left of || on purpose: the other way round, an earlier change would skip
    // it.
    changed = mergeMeterFields(meter, fromCodes, false, false) || changed;
    (byUtility ? meter.meterUtilitySerial : meter.meterSerial) = key;
    return changed;
}

// Tries the full text, then the text without its first three characters, then the codes.
Meter DatabaseHandle::findMeterByScan(const QString& text)
{
    const QString t = text.trimmed();
    Meter found = getMeter(t);
    if (found.recordKey != 0)
        return found;
    // The length test leaves at least one character to search for: "XYZ1234" is retried as "1234".
    if (t.size() > 3) {
        found = getMeter(t.mid(3));
        if (found.recordKey != 0)
            return found;
    }

    HlnCodeRecord record;
    // Both lookups are given the same record, with the exact one last, so its data is not
    // overwritten by the looser match.
    const bool matched = codeTables.matchCustomCode(t, &record);
    const bool prefix = codeTables.isCustomCodePrefix(t);
    const bool exact = codeTables.findCustomCode(t, &record);
    if (exact || matched) {
        // The library entry of the form gives the starting values. The assignments below then
        // overwrite their fields without a test for defaults, unlike mergeMeterFields.
        const MeterLibrary formDefault = getMeterLibraryForm(QString::number(record.form));
        Meter meter = formDefault.recordKey != 0 ? Meter(formDefault) : Meter();
        meter.meterSerial = t;
        meter.meterForm = record.form;
        meter.meterBase = record.base;
        meter.meterVoltage = record.voltage;
        meter.meterClass = record.meterClass;
        meter.meterKh = record.kh;
        meter.meterKt = record.kt;
        meter.meterTA = record.testAmps;
        meter.meterAccuracyClass = record.accuracyClass;
        meter.multiplier = record.multiplier;
        meter.meterModel = record.model;
        meter.meterManufacturer = record.manufacturer;
        meter.meterFunctionalityCode = record.functionalityCode;
        meter.isBidirectional = record.bidirectional;
        meter.hasKYZ = record.kyzCapable;
        meter.hasDemand = record.demandCapable;
        meter.vectorialArithmatic = record.vectorialArithmetic;
        return meter;
    }
    // Text that is just the beginning of a custom code is returned as a bare serial, without being
    // read as a code.
    Meter plain;
    plain.meterSerial = t;
    if (prefix)
        return plain;
    return codeTables.applyCodeToMeter(plain, t);
}
