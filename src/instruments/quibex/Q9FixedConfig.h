/*
 * Declares a plain value type with public members that is built from a JSON value, written back as
 * an object and compared by value.
 */
#pragma once

#include "core/I_Jsonable.h"
#include "instruments/types/SerialMcDeviceInfo.h"
#include "instruments/types/Version.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>

// What a Quibex tester reports of itself and the program never changes.
class Q9FixedConfig : public I_Jsonable
{
public:
    Q9FixedConfig() = default;
    explicit Q9FixedConfig(const QJsonValue& value);

    QJsonObject toJson() const;
    // Meets the I_Jsonable interface by wrapping the object from toJson, so both forms carry the
    // same content.
    QJsonValue toJsonValue() const override { return toJson(); }

    bool operator==(const Q9FixedConfig& other) const;
    bool operator!=(const Q9FixedConfig& other) const { return !(*this == other); }

    Version softwareRev;
    QString linuxRev;
    Version metFpgaRev;
    Version wfgFpgaRev;
    Version dbSchemaRev;
    QString deviceModel;
    QString deviceSerial;
    QDateTime deviceCalDate;
    QString technician;
    SerialMcDeviceInfo handheld;
    bool isMetCalibrated = false;
    bool isWfgCalibrated = false;
    double thermalCutoff = 100.0;
    double thermalRestore = 80.0;
    QString buildDate;
    QString buildTime;
};

// Lets the type travel in a QVariant; this needs the public default constructor and copying to
// stay available.
Q_DECLARE_METATYPE(Q9FixedConfig)
