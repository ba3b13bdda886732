/*
 * Holds one constant table, built on the first call and shared through the returned reference; its
 * rows must stay in reply order.
 */
#include "ui/testing/MeterReadingsFields.h"

const QVector<MeterReadingsFields::Field>& MeterReadingsFields::inReplyOrder()
{
    static const QVector<Field> fields{
        {"spnKwhrF", 0, 1000000.0, 1.0},    {"spnKwhrR", 0, 1000000.0, 1.0},
        {"spnKw", 3, 10000000.0, 0.001},    {"spnKvarhrF", 0, 1000000.0, 1.0},
        {"spnKvarhrR", 0, 1000000.0, 1.0},  {"spnCkvar", 3, 10000000.0, 0.001},
    };
    return fields;
}
