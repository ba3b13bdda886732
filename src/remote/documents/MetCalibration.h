/*
 * Groups the data of ten channels with the unit's own acquisition settings, date and constants,
 * all held by value, so copying a calibration copies everything. Until a date is set, calDate is
 * an invalid QDateTime.
 */
#pragma once

#include "remote/core/I_Jsonable.h"
#include "remote/documents/MetAcquireStruct.h"
#include "remote/documents/MetChanCalibration.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <array>

namespace kelmremote {

// Calibration of the whole unit.
class MetCalibration : public I_Jsonable
{
public:
    MetCalibration() = default;
    explicit MetCalibration(const QJsonObject& json);

    QJsonObject toJson() const override;

    std::array<MetChanCalibration, 10> chan;
    MetAcquireStruct acqStruc;
    QDateTime calDate;
    QString model;
    QString serialNo;
    double pulseTC = 0.02;
    double pulseConstant = 0.00001;
};

} // namespace kelmremote
