#pragma once

#include "core/ErrorCodeString.h"

#include <QChar>

// One test point of a standards validation.
class StandardValidationTestPoint
{
public:
    // Code 4 with the first problem: seconds, iterations, element (A, B, C
    // or S, either case) and a load that gives energy.
    ErrorCodeString validate() const;

    // 3 for all three elements ("S"), else 1.
    int elementFactor() const;
    QChar upperElement() const { return element.toUpper(); }

    double voltage = 120.0;   // V rms
    double current = 5.0;     // A rms
    double phase = 0.0;       // degrees, current against voltage
    double frequency = 60.0;  // Hz, written to the results only
    QChar element = QLatin1Char('S');
    int seconds = 5;          // target pulses, or target seconds without a reference
    int iterations = 3;
};
