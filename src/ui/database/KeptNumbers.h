#pragma once

#include <QHash>

class QDoubleSpinBox;

// Stored numbers a spin box cannot show exactly (more decimals, outside its
// range): while the box still shows what it was given, the stored number is
// the form's value, so an untouched field saves what was loaded.
class KeptNumbers
{
public:
    // Sets the box to `stored` (clamped and rounded by the box) and remembers both.
    void show(QDoubleSpinBox* box, double stored);
    // Forgets the box: it now shows a value of the form's own.
    void forget(QDoubleSpinBox* box);
    // The stored number while the box shows what it was given, else its value.
    double value(const QDoubleSpinBox* box) const;

private:
    struct Kept
    {
        double shown = 0.0;
        double stored = 0.0;
    };
    QHash<const QDoubleSpinBox*, Kept> kept;
};
