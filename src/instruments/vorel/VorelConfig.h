#pragma once

#include "core/ErrorCodeString.h"
#include "core/I_Jsonable.h"
#include "core/JArray.h"
#include "instruments/types/PartNumber.h"
#include "instruments/types/SerialNumber.h"
#include "instruments/types/Version.h"
#include "instruments/vorel/VorelSynthType.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QStringList>

// The configuration of a Vorel test board: its boards' serial and part
// numbers, capabilities, meter sockets, synthesizer and limits. One
// revision, 1.0.0r, read as it comes.
class VorelConfig : public I_Jsonable
{
public:
    VorelConfig();
    explicit VorelConfig(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    // Code 4 with the first rule that fails.
    ErrorCodeString validate() const;

    // Every member but insertedBy and insertedDateTime.
    bool operator==(const VorelConfig& other) const;
    bool operator!=(const VorelConfig& other) const { return !(*this == other); }

    static Version currentRev() { return Version(1, 0, 0, 'r'); }

    Version rev = currentRev();
    QString sysProduct;
    QString sysSerialNumber;
    QString sysHardwareRev;
    QString moduleHardwareRev;
    SerialNumber mainBoardSN;
    PartNumber mainBoardPN;
    SerialNumber k8800BoardSN;
    PartNumber k8800BoardPN;
    SerialNumber iiBoardSN;
    PartNumber iiBoardPN;
    JArray<SerialNumber, 6> frontEndSNs;
    JArray<PartNumber, 6> frontEndPNs;
    QString mainBoardSomSerial;
    QString k8800BoardSomSerial;
    bool accuracyCapable = false;
    bool plcCapable = false;
    bool disconnectCapable = false;
    QStringList socketSerials;
    qint32 masterSocketIndex = 0;
    qint32 numSocketlessVRMs = 0;
    VR_SYNTH_TYPE synthType = NoSynthesizer;
    double maxSynVoltage = 350.0;
    double minSynVoltage = 30.0;
    double maxSynCurrent = 50.0;
    double minSynCurrent = 0.01;
    double maxSynFrequency = 65.0;
    double minSynFrequency = 45.0;
    double defaultFrequency = 60.0;
    double maxLineToLineVoltage = 650.0;
    double maxPeakCurrent = 150.0;
    double nSampleLimitMultiplier = 1.0 / 3.0;
    double stdDevLimit = 1.1;
    double parallelVoltageLimit = 270.0;
    bool metrologyFlipCurrent = false;
    bool updatedFromOldVorel = false;
    QString insertedBy;
    QDateTime insertedDateTime;
};

Q_DECLARE_METATYPE(VorelConfig)
