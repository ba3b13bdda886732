#pragma once

#include "records/I_DbRecord.h"
#include "records/RecordFields.h"

// One person who may work with the system. The password is held only as a
// salt and a hash, opaque texts here. Both stay in the row (the database
// needs them) but never appear in the JSON form.
class User : public I_DbRecord
{
public:
    // The accepted length of hashedPassword: the hex text of a 128-byte key.
    static constexpr int hashedPasswordLength = 256;

    User() = default;
    explicit User(const QJsonValue& value);
    explicit User(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    ErrorCodeString validate(bool checkKey) const override;
    QString getTableName() const override { return QStringLiteral("User"); }

    bool operator==(const User& other) const;
    bool operator!=(const User& other) const { return !(*this == other); }

    static const RecordFields<User>& fields();

    QString userName;
    QString firstName;
    QString lastName;
    QString salt;
    QString hashedPassword;
    bool isAdmin = false;
};
