/*
 * Holds one named query, converts it to and from a JSON object with the name as key and the SQL
 * text as value, and checks it through CustomQuery.
 */
#include "exports/CustomQueryItem.h"

#include "exports/CustomQuery.h"

#include <QCoreApplication>
#include <QStringList>

CustomQueryItem::CustomQueryItem(const QString& name, const QString& query)
    : name(name), query(query)
{
}

CustomQueryItem::CustomQueryItem(const QJsonValue& value)
{
    // Any value other than a filled object leaves name and query empty, and validate then refuses
    // the item for its name.
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    if (object.isEmpty())
        return;
    // QJsonObject keeps its keys sorted, so begin() is the first in key order.
    const auto first = object.begin();
    name = first.key();
    // toString gives an empty text when the JSON value is not a string.
    query = first.value().toString();
}

QJsonObject CustomQueryItem::toJson() const
{
    QJsonObject object;
    object.insert(name, query);
    return object;
}

bool CustomQueryItem::operator==(const CustomQueryItem& other) const
{
    return name == other.name && query == other.query;
}

ErrorCodeString CustomQueryItem::validate() const
{
    if (name.isEmpty())
        return ErrorCodeString(4, QCoreApplication::translate("CustomQueryItem", "Name should not be empty!"));
    QStringList problems;
    const int result = CustomQuery::checkQuery(query, problems);
    if (result == CustomQuery::QueryOk)
        return ErrorCodeString();
    QString reason;
    switch (result) {
    case CustomQuery::RestrictedKeyword:
        reason = QStringLiteral("Contains one or more restricted keywords!");
        break;
    case CustomQuery::MultiQuery:
        reason = QStringLiteral("Multi-query not allowed");
        break;
    case CustomQuery::InvalidParam:
        reason = QStringLiteral("One or more query parameters is invalid!");
        break;
    default:
        break;
    }
    // Passing both texts in one arg call keeps a "%2" inside the name from being replaced by the
    // reason.
    return ErrorCodeString(10004, QStringLiteral("Custom Query [%1] is invalid: %2").arg(name, reason));
}
