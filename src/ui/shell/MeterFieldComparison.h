#pragma once

#include "records/Meter.h"

#include <QString>
#include <QVector>

// The meter fields that the meter difference dialogs show side by side:
// their texts, and whether a stored and a new meter differ in them.
class MeterFieldComparison
{
public:
    enum Field {
        Serial,
        UtilitySerial,
        ComSerial,
        Form,
        Base,
        Kh,
        Kt,
        TA,
        MeterClass,
        Voltage,
        AccuracyClass,
        Manufacturer,
        Model,
        CatalogNum,
        FunctionalityCode,
        Notes,
        Multiplier,
        Bidirectional,
        Kyz,
        Demand,
        VectorialArithmetic
    };

    static bool isBoolean(Field field);
    // The value of a Boolean field; false for the others.
    static bool flag(const Meter& meter, Field field);
    // The field as the dialogs show it; empty for a Boolean field.
    static QString text(const Meter& meter, Field field);

    // Each field on its own: integers and flags equal or not, numbers
    // compared exactly (a NaN on either side differs), texts exactly and
    // case-sensitively.
    static bool differs(const Meter& a, const Meter& b, Field field);
    static QVector<Field> differingFields(const Meter& a, const Meter& b, const QVector<Field>& fields);

    // The fields of the meter information dialog (all of them) and of the
    // bulk-test dialog (neither notes nor multiplier).
    static const QVector<Field>& informationFields();
    static const QVector<Field>& bulkTestFields();
};
