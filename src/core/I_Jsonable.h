#pragma once

#include <QJsonValue>

// Interface of every type that has a JSON form. Derived types are values
// with a constructor from a QJsonValue that starts from their defaults.
class I_Jsonable
{
public:
    virtual ~I_Jsonable() = default;
    virtual QJsonValue toJsonValue() const = 0;

protected:
    I_Jsonable() = default;
    I_Jsonable(const I_Jsonable&) = default;
    I_Jsonable& operator=(const I_Jsonable&) = default;
};
