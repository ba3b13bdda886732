#pragma once

#include <QString>

// One entry of the digit 3 meter-code table.
struct HlnChar3Record
{
    QString barcodeCharacter;
    float internalCode = 0.0f;
    QString manufacturerName;
};
