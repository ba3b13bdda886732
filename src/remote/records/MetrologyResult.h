/*
 * Declares a flat record of measured values with no behaviour beyond conversion to and from JSON
 * and rows; the members are public and are filled either by those conversions or directly by a
 * caller.
 */
#pragma once

#include "remote/records/I_DbRecord.h"
#include "remote/records/RecordFields.h"

namespace kelmremote {

// The quantities measured during one test, stored as they come.
class MetrologyResult : public I_DbRecord
{
public:
    MetrologyResult();
    explicit MetrologyResult(const QJsonObject& json);
    explicit MetrologyResult(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    const QString& getTableName() const override;
    const QString& getPrimaryKeyName() const override;

    static const QString& staticTableName();
    static const QString& staticPrimaryKeyName();
    // A member added below stays out of both stored forms until it is also entered in this table.
    static const RecordFields<MetrologyResult>& fields();

    double PP1_V = 0.0;
    double PP2_V = 0.0;
    double PP3_V = 0.0;
    double PP1_V_phase = 0.0;
    double PP2_V_phase = 0.0;
    double PP3_V_phase = 0.0;
    double PP1_I = 0.0;
    double PP2_I = 0.0;
    double PP3_I = 0.0;
    double PP1_I_phase = 0.0;
    double PP2_I_phase = 0.0;
    double PP3_I_phase = 0.0;
    double PP1_Wh = 0.0;
    double PP2_Wh = 0.0;
    double PP3_Wh = 0.0;
    double PP1_VARh = 0.0;
    double PP2_VARh = 0.0;
    double PP3_VARh = 0.0;
    double PP1_VAh = 0.0;
    double PP2_VAh = 0.0;
    double PP3_VAh = 0.0;
    // Stored separately from the PP1 to PP3 values; changing one of those does not update the
    // totals.
    double totalWh = 0.0;
    double totalVARh = 0.0;
    double totalVAh = 0.0;
    double totalVAh_ar = 0.0;
    double PF = 0.0;
    double PF_ar = 0.0;
    // A whole number: a JSON value of 2.0 is read as 2, but 2.5 as 0.
    int metrologyMode = 0;
    // Has no phase member beside it, unlike VB, VC, IA, IB and IC.
    double VA = 0.0;
    double VB = 0.0;
    double VB_phase = 0.0;
    double VC = 0.0;
    double VC_phase = 0.0;
    double IA = 0.0;
    double IA_phase = 0.0;
    double IB = 0.0;
    double IB_phase = 0.0;
    double IC = 0.0;
    double IC_phase = 0.0;
    double frequency = 0.0;
};

} // namespace kelmremote
