#pragma once

#include <QVector>

// The six register readings of the meter readings popup, in the order the
// board's reply carries them (kWhr forward, kWhr reverse, kW, kVARhr
// forward, kVARhr reverse, CkVAR), which is not the grid's reading order:
// each field's object name and its range. Energies are whole numbers, the
// demands carry three decimals; nothing below 0.
class MeterReadingsFields
{
public:
    struct Field
    {
        const char* objectName;
        int decimals;
        double maximum;
        double step;
    };

    static const QVector<Field>& inReplyOrder();
};
