#pragma once

#include "core/ErrorCodeString.h"
#include "core/I_Jsonable.h"
#include "instruments/types/Version.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QVector>

// Revision 2.0.1r of the metrology calibration, the oldest one read. A
// 2.0.0r document is read with the same keys and turned into 2.0.1r (phase
// and offset corrections change sign). Exists only to be upgraded.
class MetCalibration_2_0_1 : public I_Jsonable
{
public:
    class MetCalPoint : public I_Jsonable
    {
    public:
        MetCalPoint() = default;
        explicit MetCalPoint(const QJsonValue& value);
        QJsonObject toJson() const;
        QJsonValue toJsonValue() const override { return toJson(); }
        bool operator==(const MetCalPoint& other) const;
        bool operator!=(const MetCalPoint& other) const { return !(*this == other); }

        double rmsX = 0.0;
        double rmsY = 0.0;
        double rmsCorr = 1.0;
        double phaseCorr = 0.0;
    };

    class MetTempCor : public I_Jsonable
    {
    public:
        MetTempCor() = default;
        explicit MetTempCor(const QJsonValue& value);
        QJsonObject toJson() const;
        QJsonValue toJsonValue() const override { return toJson(); }
        bool operator==(const MetTempCor& other) const;
        bool operator!=(const MetTempCor& other) const { return !(*this == other); }

        double temp = 0.0;
        double rmsCorr = 1.0;
        double phaseCorr = 0.0;
    };

    class MetChanCalibration : public I_Jsonable
    {
    public:
        MetChanCalibration() = default;
        explicit MetChanCalibration(const QJsonValue& value);
        QJsonObject toJson() const;
        QJsonValue toJsonValue() const override { return toJson(); }
        ErrorCodeString validate() const;
        // Every field except _chanIndex and calPtsChan.
        bool operator==(const MetChanCalibration& other) const;
        bool operator!=(const MetChanCalibration& other) const { return !(*this == other); }

        qint32 chanType = 0; // MetChanType, written as its number
        qint32 _chanIndex = 0;
        double engCallFactor = 1.0;
        double phaseCorr = 0.0;
        double offsetCorr = 0.0;
        qint32 calPtsChan = 0;
        QVector<QVector<MetCalPoint>> calPts;
        QVector<MetTempCor> adcTempPts;
        QVector<MetTempCor> ctTempPts;
        double seriesResistance = 0.0;
    };

    MetCalibration_2_0_1() = default;
    explicit MetCalibration_2_0_1(const QJsonValue& value);

    static Version ownRev() { return Version(2, 0, 1, 'r'); }

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }
    ErrorCodeString validate() const;
    bool operator==(const MetCalibration_2_0_1& other) const;
    bool operator!=(const MetCalibration_2_0_1& other) const { return !(*this == other); }

    Version rev = ownRev();
    QDateTime calDate;
    QString technician;
    QString model;
    QString serialNo;
    QString standardModel;
    QString standardSerialNo;
    QVector<MetChanCalibration> chan;
    double calibratedFrequency = 60.0;
    bool calibratedWithMeteringPhasors = true;

    // The revision the source JSON named, before any fix-up (0.0.0A when it
    // named none). Not written to JSON and no part of ==.
    Version readFromRev = ownRev();
};
