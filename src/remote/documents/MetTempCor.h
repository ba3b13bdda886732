#pragma once

#include "remote/core/I_Jsonable.h"

#include <QJsonObject>

namespace kelmremote {

// One temperature-correction point.
class MetTempCor : public I_Jsonable
{
public:
    MetTempCor() = default;
    explicit MetTempCor(const QJsonObject& json);

    QJsonObject toJson() const override;

    double temp = 0.0;
    double ampCorr = 0.0;
    double phaseCorr = 0.0;
};

} // namespace kelmremote
