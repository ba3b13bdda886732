#pragma once

#include "records/EvsePortType.h"
#include "records/I_DbMiniRecord.h"
#include "records/RecordFields.h"

#include <QMetaType>

// One port of a charger model of the library (table EvseChargerLibraryPort).
class EvseChargerLibraryPort : public I_DbMiniRecord
{
public:
    EvseChargerLibraryPort() = default;
    EvseChargerLibraryPort(int portIndex, const QString& portName, EvsePortType portType);
    explicit EvseChargerLibraryPort(const QJsonValue& value);
    explicit EvseChargerLibraryPort(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    // The texts are those of a charger's port; the key must never be 0.
    ErrorCodeString validate(bool checkKey) const override;
    QString getTableName() const override { return QStringLiteral("EvseChargerLibraryPort"); }

    bool operator==(const EvseChargerLibraryPort& other) const;
    bool operator!=(const EvseChargerLibraryPort& other) const { return !(*this == other); }

    static const RecordFields<EvseChargerLibraryPort>& fields();

    qint64 evseChargerLibraryKey = 0;
    int portIndex = 0;
    QString portName;
    EvsePortType portType = EvsePortTypeNone;
};

Q_DECLARE_METATYPE(EvseChargerLibraryPort)
