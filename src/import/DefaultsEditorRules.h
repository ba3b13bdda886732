#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

class HlnCodeTable;

// What the defaults editor decides without its widgets: the lists it
// offers in the order they are shown (top first), the values a form's
// preset or a meter class gives, where a stored value missing from a list
// goes, and which codes are codes of the default tables.
class DefaultsEditorRules
{
public:
    struct Item
    {
        QString text;
        QVariant data; // invalid for the bases
    };

    struct TestAmps
    {
        double maximum = 0.0;
        double value = 0.0;
    };

    struct PresetValues
    {
        int meterClass = 0;
        double voltage = 0.0;
        double kh = 0.0;
        TestAmps testAmps;
    };

    DefaultsEditorRules() = delete;

    // The built-in form numbers, in the presets' order (data: the number).
    static QVector<Item> formItems();
    static QVector<Item> baseItems();
    // Highest first, as each item is put at the top (data: the class).
    static QVector<Item> classItems();
    // Highest first (data: the voltage).
    static QVector<Item> voltageItems();
    // Highest first (data: the class).
    static QVector<Item> accuracyClassItems();

    static QString classText(int meterClass);
    static QString voltageText(double voltage);
    static QString accuracyClassText(double accuracyClass);
    // A class, voltage or accuracy class as the item its list would show.
    static Item classItem(int meterClass);
    static Item voltageItem(double voltage);
    static Item accuracyClassItem(double accuracyClass);

    // The row at which a value missing from a list shown highest first is
    // added, so that the list stays in order.
    static int rowForMissingValue(const QVector<double>& shown, double value);

    // The TA box's maximum and value for a class name; 0 and 0 for a name
    // that is no class.
    static TestAmps testAmpsForClass(const QString& className);
    // The values a form's preset gives (the number's low eight bits choose
    // the preset; an unknown form gives the default preset).
    static PresetValues presetValues(int form);

    // Two characters of the digit 1-2 table, or those followed by a
    // character of the digit 3 table; other lengths never are.
    static bool isDefaultCode(const HlnCodeTable& table, const QString& code);
};
