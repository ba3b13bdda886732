#pragma once

#include "core/I_Jsonable.h"
#include "instruments/types/SerialMcDeviceInfo.h"
#include "instruments/types/Version.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVector>

// What a Vorel test board reports of itself and its user cannot change:
// board revisions, sockets and VRMs, micro-controller boards, applicable
// meter forms, thermal limits, calibration state and identity. No revision
// of its own; the system only receives it.
class VorelFixedConfig : public I_Jsonable
{
public:
    VorelFixedConfig() = default;
    explicit VorelFixedConfig(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    bool operator==(const VorelFixedConfig& other) const;
    bool operator!=(const VorelFixedConfig& other) const { return !(*this == other); }

    Version mainBoardSoftwareRev;
    QString mainBoardLinuxRev;
    Version mainBoardFpgaRev;
    QString mainBoardFpgaName;
    QString mainBoardFpgaNameRev;
    bool hasK8800Board = false;
    Version k8800BoardSoftwareRev;
    QString k8800BoardLinuxRev;
    Version k8800BoardFpgaRev;
    QString k8800BoardFpgaName;
    QString k8800BoardFpgaNameRev;
    qint32 numExpectedSockets = 0;
    qint32 numExpectedVrms = 0;
    qint32 foundVrms = 0;
    QVector<SerialMcDeviceInfo> vrmMcDeviceInfos;
    bool hasXfrmBoard = false;
    SerialMcDeviceInfo xfrmMcDeviceInfo;
    quint8 auxSource = 0;
    QVector<quint8> applicableMeterForms;
    QVector<quint8> applicableDisconnectForms;
    QVector<quint8> applicablePlcForms;
    double thermalCutoff = 70.0;
    double thermalRestore = 50.0;
    bool isMetCalibrated = false;
    bool isWfgCalibrated = false;
    QString deviceModel;
    QString deviceSerial;
    QDateTime deviceCalDate;
    Version dbSchemaRev;
    QString buildDate;
    QString buildTime;
};

Q_DECLARE_METATYPE(VorelFixedConfig)
