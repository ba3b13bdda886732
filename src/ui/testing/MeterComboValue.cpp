/*
 * Formats meter numbers as combo box texts and selects items by exactly that text, so the lists
 * must be filled with the same formatting.
 */
#include "ui/testing/MeterComboValue.h"

#include <QComboBox>

QString MeterComboValue::formText(int form)
{
    return QString::number(form);
}

QString MeterComboValue::voltageText(double voltage)
{
    return QString::number(voltage, 'f', 0);
}

QString MeterComboValue::classText(int meterClass)
{
    return QString::number(meterClass);
}

QString MeterComboValue::accuracyText(double accuracyClass)
{
    return QString::number(accuracyClass, 'f', 1);
}

bool MeterComboValue::select(QComboBox* combo, const QString& text)
{
    const int index = combo->findText(text, Qt::MatchExactly);
    if (index < 0)
        return false;
    combo->setCurrentIndex(index);
    return true;
}

void MeterComboValue::selectOrAdd(QComboBox* combo, const QString& text, const QVariant& data)
{
    if (select(combo, text))
        return;
    const double value = data.toDouble();
    int at = 0;
    // Stops at the first item not larger than the value, which keeps a descending list in order:
    // 277 lands between 480 and 240. Data that is no number counts as 0.
    while (at < combo->count() && combo->itemData(at).toDouble() > value)
        ++at;
    combo->insertItem(at, text, data);
    combo->setCurrentIndex(at);
}
