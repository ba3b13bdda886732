#pragma once

#include "core/ErrorCodeString.h"
#include "core/I_Jsonable.h"
#include "core/JArray.h"
#include "instruments/types/MetChanType.h"
#include "instruments/types/Version.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVector>

class MetCalibration_3_0_0;

// The metrology calibration of an instrument's measuring board, current
// revision 4.0.0r: per channel its type and measuring ranges, per range the
// engineering coefficients, a phase correction, the correction grid and two
// temperature tables. A plain value; copies share nothing mutable.
//
// Reading JSON never fails. A document of another revision is read through
// the older revisions and upgraded; when that cannot be done the defaults
// stand in for it and checkReadIntact() says so. Such a document must not be
// sent back to an instrument: it would wipe the instrument's calibration.
class MetCalibration_4_0_0 : public I_Jsonable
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
        double amplCorr = 1.0;  // factor
        double phaseCorr = 0.0; // degrees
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

        double temp = 0.0; // degrees Celsius
        double amplCorr = 1.0;
        double phaseCorr = 0.0;
    };

    class MetRangeCalibration : public I_Jsonable
    {
    public:
        MetRangeCalibration();
        // Starts from engCoef 0, 0 instead of 0, 1.
        explicit MetRangeCalibration(const QJsonValue& value);
        QJsonObject toJson() const;
        QJsonValue toJsonValue() const override { return toJson(); }
        // The correction grid and temperature tables.
        ErrorCodeString validate() const;
        bool operator==(const MetRangeCalibration& other) const;
        bool operator!=(const MetRangeCalibration& other) const { return !(*this == other); }

        qint32 _rangeIndex = 0;
        qint32 _chanIndex = 0;
        double _rangeMax = 0.0;
        double _rangeMin = 0.0;
        JArray<double, 2> engCoef; // constant term, factor
        double phaseCorr = 0.0;
        QVector<QVector<MetCalPoint>> pwlPts;
        QVector<MetTempCor> adcTempPts;
        QVector<MetTempCor> ctTempPts;
    };

    class MetChanCalibration : public I_Jsonable
    {
    public:
        MetChanCalibration() = default;
        explicit MetChanCalibration(const QJsonValue& value);
        QJsonObject toJson() const;
        QJsonValue toJsonValue() const override { return toJson(); }
        ErrorCodeString validate() const;
        // Compares _chanIndex, chanType and chanCalRange only.
        bool operator==(const MetChanCalibration& other) const;
        bool operator!=(const MetChanCalibration& other) const { return !(*this == other); }

        qint32 _chanIndex = 0;
        qint32 chanType = MetChanUnknown; // MetChanType, written as its name
        QVector<MetRangeCalibration> chanCalRange;
        qint32 calPtsChan = 0;
        double seriesResistanceLine = 0.0;
        double seriesResistanceNeutral = 0.0;
    };

    MetCalibration_4_0_0() = default;
    explicit MetCalibration_4_0_0(const QJsonValue& value);
    // The upgrade from 3.0.0r: one range per channel. An old document that
    // fails its check (or was itself not read intact) gives the default
    // document, marked conversionFailed.
    explicit MetCalibration_4_0_0(const MetCalibration_3_0_0& old);

    static Version ownRev() { return Version(4, 0, 0, 'r'); }

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }
    ErrorCodeString validate() const;
    bool isCalibrated() const;
    // A copy with every table correction reset to 1.0 and 0.0.
    MetCalibration_4_0_0 withDefaultCorrections() const;
    bool operator==(const MetCalibration_4_0_0& other) const;
    bool operator!=(const MetCalibration_4_0_0& other) const { return !(*this == other); }

    // Code 0 when the document holds what the source JSON held (read
    // directly or upgraded); code 4 with the reason when the source was not
    // an object, or of an unknown or newer revision, or an older one that
    // failed its own check. Refuse to send such a document back.
    ErrorCodeString checkReadIntact() const;

    Version rev = ownRev();
    QDateTime calDate;
    QString technician;
    QString model;
    QString serialNo;
    QString standardModel;
    QString standardSerialNo;
    QVector<MetChanCalibration> chan; // in channel order
    QVector<qint32> neutralCurrentChans; // positions in chan
    double calibratedFrequency = 60.0;
    bool meteringPhasors = true;

    // How the document was read; not written to JSON and no part of ==.
    // readFromRev: the revision the source JSON named (0.0.0A when none).
    Version readFromRev = ownRev();
    bool conversionFailed = false;
    QString conversionError;
};

Q_DECLARE_METATYPE(MetCalibration_4_0_0)
