#pragma once

#include "core/I_Jsonable.h"

#include <QJsonObject>
#include <QMetaType>

#include <array>

// One comparator measurement of an Ombrel3 test set: the reference, error
// and TUT channels and the figures derived from them, once from the TUT as
// measured and once from the TUT computed out of reference and error.
// Phases are in degrees.
class Ombrel3Ombrel : public I_Jsonable
{
public:
    Ombrel3Ombrel() = default;
    explicit Ombrel3Ombrel(const QJsonValue& value);
    // Derives every figure from the five channel values. A TUT value of 0
    // gives no ratio: the RCF, accuracy and TCF figures of that side stay 0
    // rather than infinite.
    Ombrel3Ombrel(double rmsRef, double rmsErrChan, double rmsTutMeasured, double phaseErrChan,
                  double phaseTutMeasured);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    // Exact: a NaN makes records unequal.
    bool operator==(const Ombrel3Ombrel& other) const;
    bool operator!=(const Ombrel3Ombrel& other) const { return !(*this == other); }

    // (RCF - 1) x 100, signed.
    double percentErrorMeasured() const;
    double percentErrorComputed() const;

    // The figures the accumulators average linearly (every double but the
    // five phases) and the phases, averaged over the half circle.
    using LinearFigures = std::array<double Ombrel3Ombrel::*, 18>;
    using AngleFigures = std::array<double Ombrel3Ombrel::*, 5>;
    static const LinearFigures& linearFigures();
    static const AngleFigures& angleFigures();

    // Adds 180, reduces into [0, 360) and subtracts 180: 180 gives -180.
    static double wrapAngle(double degrees);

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

Q_DECLARE_METATYPE(Ombrel3Ombrel)
