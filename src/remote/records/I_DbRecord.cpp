/*
 * Reads and writes the part shared by the records, the primary key and, on reading only, the dirty
 * flag, before derived constructors and writers add their own fields.
 */
#include "remote/records/I_DbRecord.h"

#include "remote/records/RecordFields.h"

namespace kelmremote {

namespace {

const QString& dirtyName()
{
    static const QString name = QStringLiteral("dirty");
    return name;
}

} // namespace

I_DbRecord::I_DbRecord(const QString& tableName, const QString& primaryKeyName)
    : tableName(tableName)
    , primaryKeyName(primaryKeyName)
{
}

I_DbRecord::I_DbRecord(const QString& tableName, const QString& primaryKeyName,
                       const QJsonObject& json)
    : I_DbRecord(tableName, primaryKeyName)
{
    const QJsonValue key = json.value(primaryKeyName);
    // A key sent as a JSON number is ignored and primaryKey stays 0.
    if (key.isString())
        primaryKey = RecordValue::jsonKey(key);
    const QJsonValue flag = json.value(dirtyName());
    if (flag.isBool())
        dirty = flag.toBool();
}

I_DbRecord::I_DbRecord(const QString& tableName, const QString& primaryKeyName,
                       const KeyValues& row)
    : I_DbRecord(tableName, primaryKeyName)
{
    primaryKey = RecordValue::rowKey(row.value(primaryKeyName));
    dirty = RecordValue::rowBool(row.value(dirtyName()));
}

I_DbRecord::~I_DbRecord() = default;

QJsonObject I_DbRecord::baseToJson() const
{
    QJsonObject json;
    // Text keeps all 64 bits of the key, while a number held as a double is exact only up to 2^53:
    // 9007199254740993 would come back as 9007199254740992.
    json.insert(primaryKeyName, RecordValue::rowText(primaryKey));
    return json;
}

KeyValues I_DbRecord::baseToKeyValue() const
{
    KeyValues row;
    row.insert(primaryKeyName, RecordValue::rowText(primaryKey));
    return row;
}

} // namespace kelmremote
