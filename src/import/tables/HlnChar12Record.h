#pragma once

#include <QString>

// One entry of the digit 1-2 meter-code table.
struct HlnChar12Record
{
    QString testCode;
    int form = 0;
    QString base;
    double volts = 0.0;
    double testAmps = 0.0;
    double kh = 0.0;
    float rr = 0.0f;
    int phase = 0;
    int wire = 0;
    double kt = 0.0;
};
