#pragma once

#include "remote/records/I_DbRecord.h"
#include "remote/records/RecordFields.h"

namespace kelmremote {

// One master unit of a test system, its socket and two slave sockets;
// "systemKey" names its system.
class Master : public I_DbRecord
{
public:
    Master();
    explicit Master(const QJsonObject& json);
    explicit Master(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    const QString& getTableName() const override;
    const QString& getPrimaryKeyName() const override;

    static const QString& staticTableName();
    static const QString& staticPrimaryKeyName();
    static const RecordFields<Master>& fields();

    qint64 systemKey = 0;
    QString masterModel;
    QString masterSerialNum;
    QString masterSocketSerialNum;
    int masterSocketRow = 0;
    int masterSocketCol = 0;
    QString slaveSocket1SerialNum;
    int slaveSocket1Row = 0;
    int slaveSocket1Col = 0;
    QString slaveSocket2SerialNum;
    int slaveSocket2Row = 0;
    int slaveSocket2Col = 0;
};

} // namespace kelmremote
