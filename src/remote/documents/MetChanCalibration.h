#pragma once

#include "remote/core/I_Jsonable.h"
#include "remote/documents/MetCalPoint.h"
#include "remote/documents/MetTempCor.h"

#include <QJsonObject>

#include <array>

namespace kelmremote {

// Calibration of one input channel.
class MetChanCalibration : public I_Jsonable
{
public:
    MetChanCalibration() = default;
    explicit MetChanCalibration(const QJsonObject& json);

    QJsonObject toJson() const override;

    int chanEna = 0;
    int offsetCorr = 0;
    quint32 gainCorr = 2000000000u;
    double phaseCorr = 0.0;
    double engCallFactor = 1.0;
    int usePiecewise = 0;
    std::array<std::array<MetCalPoint, 16>, 8> calPts;
    std::array<MetTempCor, 16> mbTempPts;
    std::array<MetTempCor, 16> ctTempPts;
};

} // namespace kelmremote
