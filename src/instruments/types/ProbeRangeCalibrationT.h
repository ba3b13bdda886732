#pragma once

#include "core/FieldTable.h"
#include "instruments/types/ProbeCalPoint.h"

#include <QJsonObject>
#include <QJsonValue>

// One measuring range of a probe calibration image: conversion factor,
// phase correction, span and a table of Points correction points (11 in
// revisions 1.1.x, 12 in 1.0.x). A conversion factor of exactly -1.0 marks
// a range not in use.
template <int Points>
struct ProbeRangeCalibrationT
{
    ProbeRangeCalibrationT() = default;
    // "pwl" is read only from an array of exactly Points elements.
    explicit ProbeRangeCalibrationT(const QJsonValue& value) { table().read(value, *this); }
    static ProbeRangeCalibrationT fromJson(const QJsonValue& value)
    {
        return ProbeRangeCalibrationT(value);
    }

    QJsonObject toJson() const { return table().toJson(*this); }
    QJsonValue toJsonValue() const { return toJson(); }

    bool inUse() const { return conversionFactor != -1.0f; }

    float conversionFactor = -1.0f;
    float phaseCorrection = 0.0f;
    float minValue = 1.0f;
    float maxValue = 1000.0f;
    ProbeCalPoint pwl[Points];

private:
    static const FieldTable<ProbeRangeCalibrationT>& table()
    {
        using R = ProbeRangeCalibrationT;
        static const FieldTable<R> t =
            FieldTable<R>()
                .add(QStringLiteral("conversionFactor"), &R::conversionFactor)
                .add(QStringLiteral("phaseCorrection"), &R::phaseCorrection)
                .add(QStringLiteral("minValue"), &R::minValue)
                .add(QStringLiteral("maxValue"), &R::maxValue)
                // Images compare as bytes; the table gives no equality.
                .custom(
                    QStringLiteral("pwl"), [](const R& r) { return ::toJsonValue(r.pwl); },
                    [](const QJsonValue& v, R& r) { ::fromJsonValue(v, r.pwl); });
        return t;
    }
};

static_assert(sizeof(ProbeRangeCalibrationT<11>) == 148, "a 1.1.x range is 148 bytes");
static_assert(sizeof(ProbeRangeCalibrationT<12>) == 160, "a 1.0.x range is 160 bytes");
