#pragma once

#include "remote/documents/PwlPoint.h"
#include "remote/documents/Version.h"

#include <QByteArray>
#include <QJsonObject>

#include <array>

namespace kelmremote {

// Calibration of a measuring probe: one 512-byte little-endian block ending
// in a CRC-16 of bytes 0 to 509.
struct ProbeCalibrationBlock
{
    static constexpr int size = 512;
    static constexpr int checksumOffset = 510;

    ProbeCalibrationBlock();
    explicit ProbeCalibrationBlock(const QJsonObject& json);

    QJsonObject toJson() const;
    // The block as laid out on the probe.
    QByteArray toBytes() const;
    void updateChecksum();

    Version rev;
    char model[64];
    char serial[64];
    float engUnits = 1.0f;
    float phaseCorrection = 0.0f;
    std::array<PwlPoint, 16> pwl;
    bool calibrated = false;
    quint16 checksum = 0;
};

} // namespace kelmremote
