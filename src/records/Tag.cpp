/*
 * Reads, writes, compares and validates a record with one column of its own, always handling the
 * I_DbRecord part first and then the table from fields().
 */
#include "records/Tag.h"

const RecordFields<Tag>& Tag::fields()
{
    static const RecordFields<Tag> table = RecordFields<Tag>()
        .column(QStringLiteral("tagName"), &Tag::tagName);
    return table;
}

Tag::Tag(const QJsonValue& value)
    : I_DbRecord(value)
{
    fields().read(value, *this);
}

Tag::Tag(const KeyValues& row)
    : I_DbRecord(row)
{
    fields().readRow(row, *this);
}

QJsonObject Tag::toJson() const
{
    QJsonObject object = I_DbRecord::toJson();
    fields().write(*this, object);
    return object;
}

KeyValues Tag::toKeyValue() const
{
    KeyValues row = I_DbRecord::toKeyValue();
    fields().writeRow(*this, row);
    return row;
}

ErrorCodeString Tag::validate(bool checkKey) const
{
    const ErrorCodeString base = I_DbRecord::validate(checkKey);
    if (base.errorCode != 0)
        return base;
    // The name is required only together with the key check, so a tag without a name passes
    // validate(false) if the base record does.
    if (checkKey && tagName.isEmpty())
        return ErrorCodeString(4, QStringLiteral("tagName should not be empty!"));
    return ErrorCodeString();
}

bool Tag::operator==(const Tag& other) const
{
    return I_DbRecord::operator==(other) && fields().equal(*this, other);
}
