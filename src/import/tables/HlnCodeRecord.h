#pragma once

#include <QString>

// One custom meter code, its fields in the column order of the custom file.
struct HlnCodeRecord
{
    QString code;
    int form = 0;
    QString base;
    double kh = 0.0;
    double kt = 0.0;
    double testAmps = 0.0;
    int meterClass = 0;
    double voltage = 0.0;
    double accuracyClass = 0.0;
    int multiplier = 1;
    QString functionalityCode;
    QString model;
    QString manufacturer;
    bool bidirectional = false;
    bool kyzCapable = false;
    bool demandCapable = false;
    bool vectorialArithmetic = false;
};
