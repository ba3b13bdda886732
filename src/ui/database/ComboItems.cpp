/*
 * Looks up an item in a choice box by text or data, appends it when none matches, and makes it
 * current; a null box is left alone.
 */
#include "ui/database/ComboItems.h"

#include <QComboBox>

void ComboItems::selectOrAddItem(QComboBox* box, const QString& text)
{
    if (!box)
        return;
    int index = box->findData(text, Qt::DisplayRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        box->addItem(text);
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

void ComboItems::selectOrAddData(QComboBox* box, const QString& text, const QVariant& data)
{
    if (!box)
        return;
    int index = findData(box, data);
    if (index < 0) {
        box->addItem(text, data);
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

int ComboItems::findData(const QComboBox* box, const QVariant& data)
{
    if (!box)
        return -1;
    for (int i = 0; i < box->count(); ++i) {
        const QVariant item = box->itemData(i);
        // An item without data never matches, even when the data sought is itself invalid.
        if (!item.isValid())
            continue;
        // Numbers compare by value, so int 5 finds double 5.0; strings are left to QVariant's own
        // comparison.
        const bool numeric = data.canConvert<double>() && item.canConvert<double>()
            && data.type() != QVariant::String && item.type() != QVariant::String;
        if (numeric ? item.toDouble() == data.toDouble() : item == data)
            return i;
    }
    return -1;
}
