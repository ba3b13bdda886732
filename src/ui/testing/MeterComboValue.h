#pragma once

#include <QString>
#include <QVariant>

class QComboBox;

// The texts the meter panel's combo boxes show for a meter's numbers, and
// how a value is chosen in them. A voltage, class or accuracy class that a
// list lacks is added to it, so that the combo shows, and gives back, the
// meter's own value and not the previous meter's.
class MeterComboValue
{
public:
    static QString formText(int form);
    static QString voltageText(double voltage);
    static QString classText(int meterClass);
    static QString accuracyText(double accuracyClass);

    // Makes the item with `text` current. When none has it, an item (text,
    // data) is added first, placed among the others by its number (the
    // lists run from the largest value down) and made current.
    static void selectOrAdd(QComboBox* combo, const QString& text, const QVariant& data);
    // Makes the item with `text` current; false, and the current item left
    // as it is, when the list has none (the form lists are the board's).
    static bool select(QComboBox* combo, const QString& text);
};
