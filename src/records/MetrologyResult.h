/*
 * Declares a record of measured values, held as plain public numbers, with conversions to and from
 * JSON and rows. A member added here takes part in those conversions and in equality only once it
 * is also entered in the field table of the implementation.
 */
#pragma once

#include "records/I_DbRecord.h"

#include <QMetaType>

// What an instrument measured during one test: per power pair, per channel
// and in total. Owned by meter and site-scan test results.
class MetrologyResult : public I_DbRecord
{
public:
    MetrologyResult() = default;
    explicit MetrologyResult(const QJsonValue& value);
    explicit MetrologyResult(const KeyValues& row);
    explicit MetrologyResult(const DbRow& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    void writeValues(DbRowValues& row) const override;
    ErrorCodeString validate(bool checkKey) const override;
    QString getTableName() const override { return QStringLiteral("MetrologyResult"); }

    bool operator==(const MetrologyResult& other) const;
    bool operator!=(const MetrologyResult& other) const { return !(*this == other); }

    // The record's own columns, in table order.
    static QStringList columns();

    double pp1VRms = 0.0;
    double pp2VRms = 0.0;
    double pp3VRms = 0.0;
    double pp1VPhase = 0.0;
    double pp2VPhase = 0.0;
    double pp3VPhase = 0.0;
    double pp1IRms = 0.0;
    double pp2IRms = 0.0;
    double pp3IRms = 0.0;
    double pp1IPhase = 0.0;
    double pp2IPhase = 0.0;
    double pp3IPhase = 0.0;
    double pp1Wh = 0.0;
    double pp2Wh = 0.0;
    double pp3Wh = 0.0;
    double pp1Varh = 0.0;
    double pp2Varh = 0.0;
    double pp3Varh = 0.0;
    double pp1Vah = 0.0;
    double pp2Vah = 0.0;
    double pp3Vah = 0.0;
    double totalWh = 0.0;
    double totalVarh = 0.0;
    double totalVah = 0.0;
    double pF = 0.0;
    double rmsVa = 0.0;
    double rmsVb = 0.0;
    double phaseVb = 0.0;
    double rmsVc = 0.0;
    double phaseVc = 0.0;
    double rmsIa = 0.0;
    double phaseIa = 0.0;
    double rmsIb = 0.0;
    double phaseIb = 0.0;
    double rmsIc = 0.0;
    double phaseIc = 0.0;
    // Starts at 60.0 and not at zero, so a default record already holds a frequency before
    // anything was measured.
    double frequency = 60.0;
    double seconds = 0.0;
    // Starts at -1, which keeps a record without a count distinct from one that counted 0 pulses.
    int pulses = -1;
};

// Lets the record travel in a QVariant, which requires the public default constructor and copying
// to remain available.
Q_DECLARE_METATYPE(MetrologyResult)
