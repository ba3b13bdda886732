#pragma once

#include <QString>
#include <QVariant>

class QComboBox;

// Choice boxes that must show a stored value even when their list lacks it:
// the value is appended as an item and chosen, so saving gives it back.
class ComboItems
{
public:
    // The item whose text equals `text` (exact, case-sensitive) becomes
    // current; a missing text is appended first (without data). Nothing for
    // a null box.
    static void selectOrAddItem(QComboBox* box, const QString& text);
    // The item whose data equals `data` becomes current; when none has it,
    // an item `text` with that data is appended and chosen.
    static void selectOrAddData(QComboBox* box, const QString& text, const QVariant& data);
    // The index of the item whose data equals `data` (numbers by value); -1 when none.
    static int findData(const QComboBox* box, const QVariant& data);
};
