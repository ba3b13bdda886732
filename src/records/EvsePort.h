#pragma once

#include "records/EvsePortType.h"
#include "records/I_DbMiniRecord.h"
#include "records/RecordFields.h"

#include <QMetaType>

// One port of an EVSE charger revision (table EvsePort), identified by the
// charger revision's key and its index within the charger.
class EvsePort : public I_DbMiniRecord
{
public:
    EvsePort() = default;
    EvsePort(int portIndex, const QString& portName, EvsePortType portType);
    explicit EvsePort(const QJsonValue& value);
    explicit EvsePort(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    ErrorCodeString validate(bool checkKey) const override;
    QString getTableName() const override { return QStringLiteral("EvsePort"); }

    bool operator==(const EvsePort& other) const;
    bool operator!=(const EvsePort& other) const { return !(*this == other); }

    static const RecordFields<EvsePort>& fields();

    qint64 evseChargerKey = 0;
    int portIndex = 0;
    QString portName;
    EvsePortType portType = EvsePortTypeNone;
};

Q_DECLARE_METATYPE(EvsePort)
