/*
 * Converts the four base columns of a record to and from JSON, key-value rows and typed database
 * rows. One static table of columns drives reading, writing, comparing and the column list, so
 * these agree on names and order. Derived classes call these methods first and then add their own
 * columns.
 */
#include "records/I_DbRecord.h"

#include "records/RecordFields.h"

namespace {

const RecordFields<I_DbRecord>& fields()
{
    // Built once on first use and shared by all records; the order of the calls sets the column
    // order.
    static const RecordFields<I_DbRecord> table = RecordFields<I_DbRecord>()
        .column(QStringLiteral("recordKey"), &I_DbRecord::recordKey)
        .column(QStringLiteral("insertedBy"), &I_DbRecord::insertedBy)
        .column(QStringLiteral("insertedDateTime"), &I_DbRecord::insertedDateTime)
        .column(QStringLiteral("dirty"), &I_DbRecord::dirty);
    return table;
}

} // namespace

I_DbRecord::I_DbRecord(const QJsonValue& value)
{
    fields().read(value, *this);
}

I_DbRecord::I_DbRecord(const KeyValues& row)
    : I_DbRecord(KeyValuesRow(row))
{
}

I_DbRecord::I_DbRecord(const DbRow& row)
{
    fields().readRow(row, *this);
}

QJsonObject I_DbRecord::toJson() const
{
    return fields().toJson(*this);
}

KeyValues I_DbRecord::toKeyValue() const
{
    KeyValues row;
    fields().writeRow(*this, row);
    return row;
}

void I_DbRecord::writeValues(DbRowValues& row) const
{
    // toKeyValue() is virtual, so the columns of a derived class are included. They are appended
    // after whatever row already holds.
    const KeyValues texts = toKeyValue();
    row.columns.reserve(row.columns.size() + texts.size());
    row.values.reserve(row.values.size() + texts.size());
    for (auto it = texts.constBegin(); it != texts.constEnd(); ++it)
        row.add(it.key(), QVariant(it.value()));
}

void I_DbRecord::writeBaseValues(DbRowValues& row) const
{
    fields().writeValues(*this, row);
}

ErrorCodeString I_DbRecord::validate(bool checkKey) const
{
    // Zero stands for a missing key.
    if (checkKey && recordKey == 0)
        return invalid(QStringLiteral("RecordKey should not be empty!"));
    return ErrorCodeString();
}

// Covers the base part alone; a derived class must compare its own columns as well.
bool I_DbRecord::operator==(const I_DbRecord& other) const
{
    return fields().equal(*this, other);
}

QStringList I_DbRecord::baseColumns()
{
    return fields().columns();
}

// For the table EvseTestResult and a zero key the text reads "Invalid EvseTestResult entry -
// RecordKey should not be empty!". The table name comes from a pure virtual method, so a
// constructor of this class must not call this.
ErrorCodeString I_DbRecord::invalid(const QString& message) const
{
    return ErrorCodeString(4, QStringLiteral("Invalid ") + getTableName()
                                  + QStringLiteral(" entry - ") + message);
}
