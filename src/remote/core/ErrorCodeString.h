#pragma once

#include "remote/core/I_Stringable.h"

#include <QString>

namespace kelmremote {

// Result of every client and core operation: 0 is success.
class ErrorCodeString : private I_Stringable
{
public:
    ErrorCodeString() = default;
    explicit ErrorCodeString(int code);
    ErrorCodeString(int code, const QString& text);
    // Reads the "<code>: <text>" form written by toString().
    explicit ErrorCodeString(const QString& text);

    QString toString() const override;

    int errorCode = 0;
    QString errorString;
};

} // namespace kelmremote
