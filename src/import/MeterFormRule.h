#pragma once

#include <QString>

// The meterForm field of an import row: digits directly followed by one
// letter anywhere in the field give the form and the base ("12K" is form
// 12, base "K"; "9SE" is form 9, base "S"); otherwise the whole field is
// the form (0 when it is no integer) and the base comes from the meterBase
// column when the file has one.
class MeterFormRule
{
public:
    int form = 0;
    bool hasBase = false;
    QString base;

    // `baseField` is null when the file has no meterBase column.
    static MeterFormRule apply(const QString& formField, const QString* baseField);
};
