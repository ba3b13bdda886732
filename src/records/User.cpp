/*
 * Keeps a user's JSON form, database row and equality in step through one static field table.
 * Reading and writing let the base record do its part first, then run the table over the columns
 * listed here. A new member needs a table entry to be stored or compared, while validate() checks
 * its members by hand.
 */
#include "records/User.h"

namespace {

// The secrets: row only, no JSON key.
FieldTable<User>::Field rowOnly(const QString& name, QString User::*member)
{
    // Clearing both JSON functions leaves the row functions and the comparison in place. A user
    // read from JSON thus has an empty salt and fails validate().
    auto f = RecordFields<User>::makeColumn(name, member);
    f.write = nullptr;
    f.read = nullptr;
    return f;
}

} // namespace

const RecordFields<User>& User::fields()
{
    static const RecordFields<User> table = RecordFields<User>()
        .column(QStringLiteral("userName"), &User::userName)
        .column(QStringLiteral("firstName"), &User::firstName)
        .column(QStringLiteral("lastName"), &User::lastName)
        .column(rowOnly(QStringLiteral("salt"), &User::salt))
        .column(rowOnly(QStringLiteral("hashedPassword"), &User::hashedPassword))
        .column(QStringLiteral("isAdmin"), &User::isAdmin);
    return table;
}

User::User(const QJsonValue& value)
    : I_DbRecord(value)
{
    fields().read(value, *this);
}

User::User(const KeyValues& row)
    : I_DbRecord(row)
{
    fields().readRow(row, *this);
}

QJsonObject User::toJson() const
{
    QJsonObject object = I_DbRecord::toJson();
    fields().write(*this, object);
    return object;
}

KeyValues User::toKeyValue() const
{
    KeyValues row = I_DbRecord::toKeyValue();
    fields().writeRow(*this, row);
    return row;
}

ErrorCodeString User::validate(bool checkKey) const
{
    const ErrorCodeString base = I_DbRecord::validate(checkKey);
    // The first failure ends the checks, so their order decides which message is returned: a base
    // error hides any about the names.
    if (base.errorCode != 0)
        return base;
    if (userName.size() < 3)
        return invalid(QStringLiteral("Username should be at least 3 characters"));
    if (firstName.isEmpty())
        return invalid(QStringLiteral("firstName should not be empty!"));
    if (lastName.isEmpty())
        return invalid(QStringLiteral("lastName should not be empty!"));
    if (salt.isEmpty())
        return invalid(QStringLiteral("salt value should not be empty!"));
    if (hashedPassword.size() != hashedPasswordLength)
        return invalid(QStringLiteral("hashedPassword should be at least 64 characters long!"));
    return ErrorCodeString();
}

bool User::operator==(const User& other) const
{
    return I_DbRecord::operator==(other) && fields().equal(*this, other);
}
