#pragma once

#include "core/ErrorCodeString.h"
#include "core/I_Jsonable.h"
#include "core/JArray.h"
#include "instruments/types/MetCalibration_2_0_1.h"
#include "instruments/types/Version.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QVector>

// Revision 3.0.0r of the metrology calibration. Read only so that a
// calibration an instrument still holds in this revision (or in 2.0.1r,
// which it upgrades) can be brought up to the current one.
class MetCalibration_3_0_0 : public I_Jsonable
{
public:
    class MetCalPoint : public I_Jsonable
    {
    public:
        MetCalPoint() = default;
        // Also takes the older name "rmsCorr" for amplCorr; "amplCorr" wins.
        explicit MetCalPoint(const QJsonValue& value);
        QJsonObject toJson() const;
        QJsonValue toJsonValue() const override { return toJson(); }
        bool operator==(const MetCalPoint& other) const;
        bool operator!=(const MetCalPoint& other) const { return !(*this == other); }

        double rmsX = 0.0;
        double rmsY = 0.0;
        double amplCorr = 1.0;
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
        double amplCorr = 1.0;
        double phaseCorr = 0.0;
    };

    class MetChanCalibration : public I_Jsonable
    {
    public:
        MetChanCalibration();
        // Starts from engCoef 0, 0 instead of 0, 1.
        explicit MetChanCalibration(const QJsonValue& value);
        QJsonObject toJson() const;
        QJsonValue toJsonValue() const override { return toJson(); }
        ErrorCodeString validate() const;
        // Every field except _chanIndex.
        bool operator==(const MetChanCalibration& other) const;
        bool operator!=(const MetChanCalibration& other) const { return !(*this == other); }

        qint32 chanType = 0; // MetChanType, written as its name
        qint32 _chanIndex = 0;
        JArray<double, 2> engCoef; // constant term, factor
        double phaseCorr = 0.0;
        qint32 calPtsChan = 0;
        QVector<QVector<MetCalPoint>> pwlPts;
        QVector<MetTempCor> adcTempPts;
        QVector<MetTempCor> ctTempPts;
        double seriesResistanceLine = 0.0;
        double seriesResistanceNeutral = 0.0;
    };

    MetCalibration_3_0_0() = default;
    // Reads a 3.0.0r document directly (its "rev" must be exactly that text);
    // anything else is read as 2.0.1r and upgraded.
    explicit MetCalibration_3_0_0(const QJsonValue& value);
    // The upgrade from 2.0.1r. An old document that fails its check gives the
    // default document, marked conversionFailed.
    explicit MetCalibration_3_0_0(const MetCalibration_2_0_1& old);

    static Version ownRev() { return Version(3, 0, 0, 'r'); }

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }
    ErrorCodeString validate() const;
    bool isCalibrated() const;
    bool operator==(const MetCalibration_3_0_0& other) const;
    bool operator!=(const MetCalibration_3_0_0& other) const { return !(*this == other); }

    // Code 0, or code 4 when the source could not be taken over.
    ErrorCodeString checkReadIntact() const;

    Version rev = ownRev();
    QDateTime calDate;
    QString technician;
    QString model;
    QString serialNo;
    QString standardModel;
    QString standardSerialNo;
    QVector<MetChanCalibration> chan;
    QVector<qint32> neutralCurrentChans;
    double calibratedFrequency = 60.0;
    bool meteringPhasors = true;

    // How the document was read; not written to JSON and no part of ==.
    // readFromRev: the revision the source JSON named (0.0.0A when none).
    // conversionFailed: the source was not an object, or an older or unknown
    // revision that failed its own check, so the defaults stand in for it.
    Version readFromRev = ownRev();
    bool conversionFailed = false;
    QString conversionError;
};
