#pragma once

#include "core/ErrorCodeString.h"
#include "core/I_Jsonable.h"
#include "instruments/types/Version.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVector>

// Calibration of a waveform-generator board: one record per output channel.
// A single revision (1.0.0r); the revision is neither tested when reading
// nor checked by validate.
class WfgCalibration_1_0_0 : public I_Jsonable
{
public:
    // Channel types: 0 to 3 are valid; 2 is a current channel; a type 3
    // channel refers through priCurrentChan to a current channel.
    class WfgChanCalibration : public I_Jsonable
    {
    public:
        static constexpr qint32 CurrentChanType = 2;
        static constexpr qint32 CurrentReferringChanType = 3;

        WfgChanCalibration() = default;
        explicit WfgChanCalibration(const QJsonValue& value);

        QJsonObject toJson() const;
        QJsonValue toJsonValue() const override { return toJson(); }

        // The checks of this channel alone.
        ErrorCodeString validate() const;

        bool operator==(const WfgChanCalibration& other) const;
        bool operator!=(const WfgChanCalibration& other) const { return !(*this == other); }

        qint32 type = 0;
        double engUnits = 1.0;
        double phaseCorrection = 0.0;
        qint32 priCurrentChan = 0;
    };

    WfgCalibration_1_0_0() = default;
    explicit WfgCalibration_1_0_0(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    // Channel by channel, the first failure wins (code 4).
    ErrorCodeString validate() const;

    bool operator==(const WfgCalibration_1_0_0& other) const;
    bool operator!=(const WfgCalibration_1_0_0& other) const { return !(*this == other); }

    Version rev{1, 0, 0, 'r'};
    QString board;
    QString model;
    QString serial;
    QVector<WfgChanCalibration> chan;
    QDateTime calDateTime;
    bool calibrated = false;
};

Q_DECLARE_METATYPE(WfgCalibration_1_0_0)
Q_DECLARE_METATYPE(WfgCalibration_1_0_0::WfgChanCalibration)
