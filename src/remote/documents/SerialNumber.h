#pragma once

#include "remote/core/I_Stringable.h"

namespace kelmremote {

// Board serial number "12345-67-8901"; blank when built from other text.
class SerialNumber : public I_Stringable
{
public:
    SerialNumber();
    explicit SerialNumber(const QString& text);

    QString toString() const override;
    // A blank number equals no number.
    bool operator==(const SerialNumber& other) const;

    char first[6];
    char second[3];
    char third[5];
};

} // namespace kelmremote
