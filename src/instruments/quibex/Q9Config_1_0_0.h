#pragma once

#include "core/ErrorCodeString.h"
#include "core/I_Jsonable.h"
#include "core/JArray.h"
#include "instruments/types/PartNumber.h"
#include "instruments/types/SerialNumber.h"
#include "instruments/types/Version.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>

// A Quibex tester's configuration: synthesizer limits, feedback correction
// factors, board serial and part numbers and hardware revisions. "rev" is
// read like any other key and written back as held.
class Q9Config_1_0_0 : public I_Jsonable
{
public:
    Q9Config_1_0_0() = default;
    explicit Q9Config_1_0_0(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    ErrorCodeString validate() const;

    // insertedBy and insertedDateTime are not compared.
    bool operator==(const Q9Config_1_0_0& other) const;
    bool operator!=(const Q9Config_1_0_0& other) const { return !(*this == other); }

    Version rev = Version(1, 0, 0, 'r');
    double maxSynCurrent = 50.0;
    double minSynCurrent = 0.01;
    double maxSynFrequency = 65.0;
    double minSynFrequency = 45.0;
    double defaultFrequency = 60.0;
    double feedbackAmplitudeCorrection = 0.1;
    double feedbackPhaseCorrection = 0.05;
    SerialNumber jawBoardSN;
    JArray<SerialNumber, 3> iMetBoardSN;
    JArray<SerialNumber, 3> vMetBoardSN;
    SerialNumber metBoardSN;
    SerialNumber wfgBoardSN;
    SerialNumber fuseBoardSN;
    SerialNumber digitalBoardSN;
    SerialNumber powerSupplyBoardSN;
    PartNumber jawBoardPN;
    JArray<PartNumber, 3> iMetBoardPN;
    JArray<PartNumber, 3> vMetBoardPN;
    PartNumber metBoardPN;
    PartNumber wfgBoardPN;
    PartNumber fuseBoardPN;
    PartNumber digitalBoardPN;
    PartNumber powerSupplyBoardPN;
    QString hardwareRev;
    QString mecDrawingRev;
    QString SOM;
    QString insertedBy;
    QDateTime insertedDateTime;
};

// The current configuration type.
using Q9Config = Q9Config_1_0_0;

Q_DECLARE_METATYPE(Q9Config_1_0_0)
