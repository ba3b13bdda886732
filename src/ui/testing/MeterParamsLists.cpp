/*
 * Supplies the entries of the meter parameters popup and turns its field values back into a meter.
 * List entries pair a text with a number, both made from the instrument tables. Service lists come
 * from a form's preset, sequence names from the database, and meterForForm() prefers the library
 * over the preset. confirmedMeter() is the last step and works on a copy, so the caller's meter
 * stays as it was.
 */
#include "ui/testing/MeterParamsLists.h"

#include "database/DatabaseHandle.h"
#include "instruments/tables/CurrentRange.h"
#include "instruments/tables/MeterFormPreset.h"
#include "records/MeterLibrary.h"
#include "records/MeterLists.h"

#include <algorithm>

namespace {
const QString kSpPrefix = QStringLiteral("SP ");
const QString kUniversal = QStringLiteral("Universal");

MeterFormPreset presetOf(int form)
{
    // The range is checked before the cast because quint8 wraps: 257 would become 1 and fetch
    // another form's preset. Out of range gives an empty preset.
    return form >= 0 && form <= 255 ? getMeterFormPreset(static_cast<quint8>(form)) : MeterFormPreset();
}
} // namespace

QVector<MeterParamsLists::Entry> MeterParamsLists::formEntries()
{
    QVector<Entry> entries;
    for (quint8 form : meterForms())
        entries.append({formText(form), double(form)});
    return entries;
}

QStringList MeterParamsLists::baseEntries()
{
    return meterBases();
}

QVector<MeterParamsLists::Entry> MeterParamsLists::classEntries()
{
    QVector<Entry> entries;
    // Prepending reverses the table, so the list runs downwards as long as currentRanges() runs
    // upwards. A name that is no whole number would get 0 as its number.
    for (const CurrentRange& range : currentRanges())
        entries.prepend({range.name, double(range.name.toInt())});
    return entries;
}

QVector<MeterParamsLists::Entry> MeterParamsLists::voltageEntries()
{
    QVector<Entry> entries;
    for (double voltage : meterVoltages())
        entries.prepend({voltageText(voltage), voltage});
    return entries;
}

QVector<MeterParamsLists::Entry> MeterParamsLists::accuracyEntries()
{
    QVector<Entry> entries;
    for (double accuracy : meterAccuracyClasses())
        entries.prepend({accuracyText(accuracy), accuracy});
    return entries;
}

QString MeterParamsLists::formText(int form)
{
    return QString::number(form);
}

QString MeterParamsLists::classText(int meterClass)
{
    return QString::number(meterClass);
}

QString MeterParamsLists::voltageText(double voltage)
{
    // Two decimals, where MeterComboValue::voltageText has none: 120 is "120.00" here and "120"
    // there, so the two texts do not match in an exact search.
    return QString::number(voltage, 'f', 2);
}

QString MeterParamsLists::accuracyText(double accuracyClass)
{
    return QString::number(accuracyClass, 'f', 1);
}

double MeterParamsLists::testAmpsLimit(int meterClass)
{
    const CurrentRange range = getRangeByValue(meterClass);
    // An empty range name marks a class the table lacks. Its number then serves as the limit,
    // raised to 0 if negative: -5 gives 0.
    return range.name.isEmpty() ? qMax(0, meterClass) : range.classAmps;
}

double MeterParamsLists::defaultTestAmps(const QString& className)
{
    return getRangeByName(className).testAmps;
}

QString MeterParamsLists::spEntryText(const QString& serviceName)
{
    return serviceName.startsWith(kSpPrefix) ? serviceName.mid(kSpPrefix.size()) : serviceName;
}

QString MeterParamsLists::spServiceName(const QString& entryText)
{
    // Reverses spEntryText for prefixed names and for "Universal". Any other name stored without
    // the prefix would gain one here.
    return entryText == kUniversal ? entryText : kSpPrefix + entryText;
}

QStringList MeterParamsLists::spServiceEntries(int form)
{
    const MeterFormPreset preset = presetOf(form);
    if (preset.service.name.isEmpty())
        return {};
    return {spEntryText(preset.service.name)};
}

QStringList MeterParamsLists::tpServiceEntries(int form)
{
    QStringList names;
    for (const Service& service : presetOf(form).services)
        names.append(service.name);
    return names;
}

QStringList MeterParamsLists::sequenceNames(DatabaseHandle& db, const QString& serviceName,
                                            Sequence::SEQUENCE_DEVICE_TYPE deviceType)
{
    QStringList names = db.getAllSequenceNames(serviceName, deviceType);
    names += db.getAllSequenceNames(kUniversal, deviceType);
    // A name can be stored under both services, and when serviceName is itself "Universal" the
    // same query has run twice.
    names.removeDuplicates();
    // Sorts by character code, not by number or locale: "Test 10" comes before "Test 2", and
    // capitals before small letters.
    std::sort(names.begin(), names.end());
    return names;
}

Meter MeterParamsLists::meterForForm(DatabaseHandle& db, int form)
{
    const MeterLibrary entry = db.getMeterLibraryForm(formText(form));
    // Key 0 means the library has no entry for the form, and the preset below is used.
    if (entry.recordKey != 0)
        return Meter(entry);
    Meter preset(form);
    preset.meterForm = form; // kept for a form the presets lack
    return preset;
}

Meter MeterParamsLists::confirmedMeter(Meter meter, const Fields& fields)
{
    // Text that is no whole number becomes 0 here, and likewise for the class below.
    meter.meterForm = fields.formText.toInt();
    meter.meterBase = fields.base;
    meter.meterVoltage = fields.voltage;
    meter.meterKh = fields.kh;
    meter.meterKt = fields.kt;
    meter.meterTA = fields.testAmps;
    meter.multiplier = fields.multiplier;
    meter.meterClass = fields.classText.toInt();
    meter.meterAccuracyClass = fields.accuracyClass;
    meter.meterManufacturer = fields.manufacturer.trimmed();
    meter.meterModel = fields.model.trimmed();
    meter.meterCatalogNum = fields.catalogNum.trimmed();
    meter.hasDemand = fields.hasDemand;
    meter.hasKYZ = fields.hasKYZ;
    meter.isBidirectional = fields.isBidirectional;
    meter.vectorialArithmatic = fields.vectorialArithmetic;
    meter.meterFunctionalityCode = fields.functionalityCode.trimmed();
    return meter;
}
