/*
 * Declares the board record, which holds its six channel records by value and puts them into its
 * JSON under "chan".
 */
#pragma once

#include "remote/core/I_Jsonable.h"
#include "remote/documents/Version.h"
#include "remote/documents/WfgChanCalibration.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <array>

namespace kelmremote {

// Calibration record of a waveform-generator board with its six channels.
class WfgCalibration : public I_Jsonable
{
public:
    WfgCalibration();
    explicit WfgCalibration(const QJsonObject& json);

    QJsonObject toJson() const override;

    // Starts at 1.0.0r, not at the 0.0.0A of a default Version.
    Version version{1, 0, 0, 'r'};
    QString board;
    QString model;
    QString serial;
    std::array<WfgChanCalibration, 6> chan;
    // Has no initialiser here; the default constructor sets it to the current time.
    QDateTime calDateTime;
    bool calibrated = false;
};

} // namespace kelmremote
