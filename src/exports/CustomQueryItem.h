#pragma once

#include "core/ErrorCodeString.h"
#include "core/I_Jsonable.h"

#include <QJsonObject>
#include <QMetaType>
#include <QString>

// A saved query: a name and its SQL text with parameters. Its JSON form is
// a one-member object {name: query}, the form of each member of the
// preferences' "customQueries".
class CustomQueryItem : public I_Jsonable
{
public:
    CustomQueryItem() = default;
    CustomQueryItem(const QString& name, const QString& query);
    // An object gives its first member in key order; anything else, or a
    // member whose value is not a string, leaves the fields empty.
    explicit CustomQueryItem(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    bool isEmpty() const { return name.isEmpty() && query.isEmpty(); }
    bool operator==(const CustomQueryItem& other) const;
    bool operator!=(const CustomQueryItem& other) const { return !(*this == other); }

    // Code 0; 4 for an empty name; 10004 when the query fails its check.
    ErrorCodeString validate() const;

    QString name;
    QString query;
};

Q_DECLARE_METATYPE(CustomQueryItem)
