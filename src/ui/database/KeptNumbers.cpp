/*
 * Keeps, for each spin box pointer, the pair of displayed and given number, and treats any
 * difference from the displayed one as an edit.
 */
#include "ui/database/KeptNumbers.h"

#include <QDoubleSpinBox>

void KeptNumbers::show(QDoubleSpinBox* box, double stored)
{
    if (!box)
        return;
    box->setValue(stored);
    // Read back after setValue(): 1.23456 in a two-decimal box keeps 1.23 as shown.
    kept.insert(box, Kept{box->value(), stored});
}

void KeptNumbers::forget(QDoubleSpinBox* box)
{
    kept.remove(box);
}

double KeptNumbers::value(const QDoubleSpinBox* box) const
{
    if (!box)
        return 0.0;
    const auto it = kept.constFind(box);
    if (it != kept.constEnd() && it->shown == box->value())
        return it->stored;
    return box->value();
}
