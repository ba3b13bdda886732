#pragma once

#include "remote/records/I_DbRecord.h"
#include "remote/records/Master.h"
#include "remote/records/RecordFields.h"

#include <QVector>

namespace kelmremote {

// One test system with its master units; the masters travel in JSON only.
class System : public I_DbRecord
{
public:
    System();
    explicit System(const QJsonObject& json);
    explicit System(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    const QString& getTableName() const override;
    const QString& getPrimaryKeyName() const override;

    static const QString& staticTableName();
    static const QString& staticPrimaryKeyName();
    static const RecordFields<System>& fields();

    QString sysProduct;
    QString sysSerialNum;
    QString sysHardwareRev;
    QString sysName;
    QVector<Master> masters;
};

} // namespace kelmremote
