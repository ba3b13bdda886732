#pragma once

#include <QJsonObject>

namespace kelmremote {

// Base of every JSON document of the tool.
class I_Jsonable
{
public:
    virtual ~I_Jsonable() {}
    virtual QJsonObject toJson() const = 0;
};

} // namespace kelmremote
