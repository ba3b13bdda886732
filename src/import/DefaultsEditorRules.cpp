/*
 * Builds the editor's choice lists and derives values from the built-in meter tables; it holds no
 * state, so calls may come in any order. The class, voltage and accuracy lists are filled by
 * prepending, which turns the source lists around, and their texts come from the same helpers that
 * format a single stored value. Test amps come from the current range tables, looked up by class
 * name or by a preset's class.
 */
#include "import/DefaultsEditorRules.h"

#include "import/tables/HlnCodeTable.h"
#include "instruments/tables/CurrentRange.h"
#include "instruments/tables/MeterFormPreset.h"
#include "records/MeterLists.h"

#include <algorithm>

QVector<DefaultsEditorRules::Item> DefaultsEditorRules::formItems()
{
    QVector<Item> items;
    for (const quint8 form : meterForms())
        items.append({QString::number(form), int(form)});
    return items;
}

QVector<DefaultsEditorRules::Item> DefaultsEditorRules::baseItems()
{
    QVector<Item> items;
    for (const QString& base : meterBaseList())
        items.append({base, QVariant()});
    return items;
}

QVector<DefaultsEditorRules::Item> DefaultsEditorRules::classItems()
{
    QVector<Item> items;
    // Prepending reverses meterClassNames(), so the top row is that list's last name. A name that
    // is not a number would get 0 as its data.
    for (const QString& name : meterClassNames())
        items.prepend({name, name.toInt()});
    return items;
}

QVector<DefaultsEditorRules::Item> DefaultsEditorRules::voltageItems()
{
    QVector<Item> items;
    for (const double v : meterVoltageList())
        items.prepend(voltageItem(v));
    return items;
}

QVector<DefaultsEditorRules::Item> DefaultsEditorRules::accuracyClassItems()
{
    QVector<Item> items;
    for (const double c : meterAccuracyClassList())
        items.prepend(accuracyClassItem(c));
    return items;
}

QString DefaultsEditorRules::classText(int meterClass)
{
    return QString::number(meterClass);
}

QString DefaultsEditorRules::voltageText(double voltage)
{
    // Two fixed decimals, so 120 shows as "120.00"; the item's data keeps the unrounded number.
    return QString::number(voltage, 'f', 2);
}

QString DefaultsEditorRules::accuracyClassText(double accuracyClass)
{
    return QString::number(accuracyClass, 'f', 1);
}

DefaultsEditorRules::Item DefaultsEditorRules::classItem(int meterClass)
{
    return {classText(meterClass), meterClass};
}

DefaultsEditorRules::Item DefaultsEditorRules::voltageItem(double voltage)
{
    return {voltageText(voltage), voltage};
}

DefaultsEditorRules::Item DefaultsEditorRules::accuracyClassItem(double accuracyClass)
{
    return {accuracyClassText(accuracyClass), accuracyClass};
}

int DefaultsEditorRules::rowForMissingValue(const QVector<double>& shown, double value)
{
    // The first smaller entry gives the row: 150 into 320, 200, 100 goes to row 2, before 100.
    // With no smaller entry, or an empty list, the result is the list's size, which means append.
    const auto it = std::find_if(shown.cbegin(), shown.cend(), [value](double v) { return v < value; });
    return int(it - shown.cbegin());
}

DefaultsEditorRules::TestAmps DefaultsEditorRules::testAmpsForClass(const QString& className)
{
    const CurrentRange range = getRangeByName(className);
    return {range.classAmps, range.testAmps};
}

DefaultsEditorRules::PresetValues DefaultsEditorRules::presetValues(int form)
{
    // The mask also keeps the cast in range: form 265 picks the preset of form 9.
    const MeterFormPreset preset = getMeterFormPreset(static_cast<quint8>(form & 0xff));
    const CurrentRange range = getRangeByValue(preset.meterClass);
    return {preset.meterClass, preset.voltage, preset.kh, {range.classAmps, range.testAmps}};
}

bool DefaultsEditorRules::isDefaultCode(const HlnCodeTable& table, const QString& code)
{
    const QString t = code.trimmed();
    if (t.size() == 2)
        return table.isDefaultCode(t);
    // A three-character code is checked in two lookups, its first two characters as they are and
    // its third behind "!!": "125" needs both "12" and "!!5" in the table.
    if (t.size() == 3)
        return table.isDefaultCode(t.left(2)) && table.isDefaultCode(QStringLiteral("!!") + t.mid(2, 1));
    return false;
}
