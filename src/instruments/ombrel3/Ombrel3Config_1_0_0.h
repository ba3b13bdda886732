#pragma once

#include "core/ErrorCodeString.h"
#include "core/I_Jsonable.h"
#include "instruments/types/PartNumber.h"
#include "instruments/types/SerialNumber.h"
#include "instruments/types/Version.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>

// Configuration of an Ombrel3 test set, revision 1.0.0r: identity of the unit,
// its main board and reference transformer, and its measurement limits.
// Every revision is read with the same keys and keeps the revision read.
class Ombrel3Config_1_0_0 : public I_Jsonable
{
public:
    Ombrel3Config_1_0_0() = default;
    explicit Ombrel3Config_1_0_0(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    // Code 4 "Rev is invalid" unless rev is 1.0.0r.
    ErrorCodeString validate() const;

    // insertedBy and insertedDateTime take no part.
    bool operator==(const Ombrel3Config_1_0_0& other) const;
    bool operator!=(const Ombrel3Config_1_0_0& other) const { return !(*this == other); }

    Version rev{1, 0, 0, 'r'};
    PartNumber mainBoardPN;
    SerialNumber mainBoardSN;
    QString systemModel;
    QString systemSerial;
    QString refXfrmModel;
    QString refXfrmSerial;
    QString hwRev;
    QString SOM;
    double maxRefRms = 23.0;
    double maxErrRms = 0.75;
    double hamMinRef = 0.04;
    double zeroPointRms = 0.001;
    double fullScaleRms = 5.0;
    double rcfSaturationThreshold = 1.05;
    double rcfMinimumThreshold = 0.85;
    QString insertedBy;
    QDateTime insertedDateTime;
};

// The current revision of the configuration.
using Ombrel3Config = Ombrel3Config_1_0_0;

Q_DECLARE_METATYPE(Ombrel3Config_1_0_0)
