#pragma once

#include "remote/core/I_Stringable.h"

namespace kelmremote {

// Board part number "123-4567-8901-AB1Z"; blank when built from other text.
class PartNumber : public I_Stringable
{
public:
    PartNumber();
    explicit PartNumber(const QString& text);

    QString toString() const override;
    // A blank number equals no number.
    bool operator==(const PartNumber& other) const;

    char first[4];
    char second[5];
    char third[5];
    char fourth[5];
};

} // namespace kelmremote
