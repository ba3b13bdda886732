#pragma once

#include "remote/core/I_Jsonable.h"
#include "remote/documents/KeyValues.h"

#include <QJsonObject>
#include <QString>

namespace kelmremote {

// Base of every record of the tool: a 64-bit key and a dirty flag, and the
// class's table and primary-key names. The key travels under the primary-key
// name in both forms; "dirty" is read from both and written by neither.
class I_DbRecord : public I_Jsonable
{
public:
    ~I_DbRecord() override;

    QJsonObject toJson() const override = 0;
    virtual KeyValues toKeyValue() const = 0;
    virtual const QString& getTableName() const = 0;
    virtual const QString& getPrimaryKeyName() const = 0;
    virtual QJsonObject baseToJson() const;
    virtual KeyValues baseToKeyValue() const;

    qint64 primaryKey = 0;
    bool dirty = false;
    QString tableName;
    QString primaryKeyName;

protected:
    I_DbRecord(const QString& tableName, const QString& primaryKeyName);
    I_DbRecord(const QString& tableName, const QString& primaryKeyName, const QJsonObject& json);
    I_DbRecord(const QString& tableName, const QString& primaryKeyName, const KeyValues& row);
    I_DbRecord(const I_DbRecord&) = default;
    I_DbRecord(I_DbRecord&&) = default;
    I_DbRecord& operator=(const I_DbRecord&) = default;
    I_DbRecord& operator=(I_DbRecord&&) = default;
};

} // namespace kelmremote
