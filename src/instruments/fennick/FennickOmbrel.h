#pragma once

#include "core/I_Jsonable.h"

#include <QJsonObject>
#include <QMetaType>

// One comparator measurement of the transformer under test: the reference
// and error channels, the transformer measured directly and computed from
// the two channels, and the figures derived from each (ratio correction,
// phase error, accuracy and correction factors). Phases in degrees,
// accuracy figures in percent.
class FennickOmbrel : public I_Jsonable
{
public:
    FennickOmbrel() = default;
    // Starts from the defaults; reads the keys of an object that have the
    // right JSON type ("measurementId" only from a decimal text).
    explicit FennickOmbrel(const QJsonValue& value);
    // Derives every figure from the raw quantities; measurementId stays 0.
    FennickOmbrel(double rmsRef, double rmsErrChan, double rmsTutMeasured, double phaseErrChan,
                  double phaseTutMeasured, bool isVt);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    // Exact: a NaN field makes a record unequal even to itself.
    bool operator==(const FennickOmbrel& other) const;
    bool operator!=(const FennickOmbrel& other) const { return !(*this == other); }

    bool isVt = true;
    double rmsRef = 0.0;
    double rmsErrChan = 0.0;
    double rmsTutMeasured = 0.0;
    double phaseErrChan = 0.0;
    double phaseTutMeasured = 0.0;
    double rmsTutComputed = 0.0;
    double phaseTutComputed = 0.0;
    double rcfMeasured = 0.0;
    double phaseErrMeasured = 0.0;
    double acc1Measured = 0.0;
    double acc2Measured = 0.0;
    double accClassMeasured = 0.0;
    double tcf1Measured = 0.0;
    double tcf2Measured = 0.0;
    double tcfMeasured = 0.0;
    double rcfComputed = 0.0;
    double phaseErrComputed = 0.0;
    double acc1Computed = 0.0;
    double acc2Computed = 0.0;
    double accClassComputed = 0.0;
    double tcf1Computed = 0.0;
    double tcf2Computed = 0.0;
    double tcfComputed = 0.0;
    qint64 measurementId = 0;
};

Q_DECLARE_METATYPE(FennickOmbrel)
