#pragma once

#include <QString>

namespace kelmremote {

// Base of the tool's values that have one text form.
class I_Stringable
{
public:
    virtual ~I_Stringable() {}
    virtual QString toString() const = 0;
};

} // namespace kelmremote
