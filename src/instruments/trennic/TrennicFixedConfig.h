#pragma once

#include "core/I_Jsonable.h"
#include "instruments/types/Version.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>

// What a Trennic instrument reports of itself and the program never changes:
// revisions, model, serial, calibration and thermal limits.
class TrennicFixedConfig : public I_Jsonable
{
public:
    TrennicFixedConfig() = default;
    explicit TrennicFixedConfig(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    bool operator==(const TrennicFixedConfig& other) const;
    bool operator!=(const TrennicFixedConfig& other) const { return !(*this == other); }

    Version softwareRev;
    QString linuxRev;
    Version mbFpgaRev;
    Version ctFpgaRev;
    Version dbSchemaRev;
    QString deviceModel;
    QString deviceSerial;
    QDateTime deviceCalDate;
    QString technician;
    double thermalCutoff = 100.0;
    double thermalRestore = 80.0;
};

Q_DECLARE_METATYPE(TrennicFixedConfig)
