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

// A Trennic instrument's configuration: synthesizer limits, feedback
// correction factors and the serial and part numbers of its boards. "rev" is
// read like any other key and written back as held.
class TrennicConfig_2_0_0 : public I_Jsonable
{
public:
    TrennicConfig_2_0_0() = default;
    explicit TrennicConfig_2_0_0(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    ErrorCodeString validate() const;

    // insertedBy and insertedDateTime are not compared.
    bool operator==(const TrennicConfig_2_0_0& other) const;
    bool operator!=(const TrennicConfig_2_0_0& other) const { return !(*this == other); }

    Version rev = Version(2, 0, 0, 'r');
    double maxSynCurrent = 5.0;
    double minSynCurrent = 0.01;
    double maxSynFrequency = 65.0;
    double minSynFrequency = 45.0;
    double defaultFrequency = 60.0;
    double feedbackAmplitudeCorrection = 0.1;
    double feedbackPhaseCorrection = 0.05;
    SerialNumber mainBoardSN;
    SerialNumber ctBoardSN;
    SerialNumber gpsBoardSN;
    SerialNumber pbBoardSN;
    SerialNumber i2cBoardSN;
    PartNumber mainBoardPN;
    PartNumber ctBoardPN;
    PartNumber gpsBoardPN;
    PartNumber pbBoardPN;
    PartNumber i2cBoardPN;
    QString hwRev;
    QString SOM;
    QString insertedBy;
    QDateTime insertedDateTime;
};

// The current configuration type.
using TrennicConfig = TrennicConfig_2_0_0;

Q_DECLARE_METATYPE(TrennicConfig_2_0_0)
