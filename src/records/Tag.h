/*
 * Declares a record that adds one text column to I_DbRecord; fields() describes that column once,
 * and the constructors, both writers and the comparison in the source file work from it.
 */
#pragma once

#include "records/I_DbRecord.h"
#include "records/RecordFields.h"

// One user tag, by its case-sensitive name.
class Tag : public I_DbRecord
{
public:
    Tag() = default;
    explicit Tag(const QJsonValue& value);
    explicit Tag(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    ErrorCodeString validate(bool checkKey) const override;
    QString getTableName() const override { return QStringLiteral("Tag"); }

    bool operator==(const Tag& other) const;
    bool operator!=(const Tag& other) const { return !(*this == other); }

    static const RecordFields<Tag>& fields();

    QString tagName;
};
