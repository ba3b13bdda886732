/*
 * Formats a double into the caller's buffer without a terminating zero, so the returned length is
 * the only mark of the end.
 */
#include "core/RealText.h"

#include <charconv>
#include <cmath>
#include <cstring>

int writeRealText(double value, char* out)
{
    const char* special = std::isnan(value) ? "nan" : std::isinf(value) ? (value > 0 ? "inf" : "-inf") : nullptr;
    if (special) {
        const int n = static_cast<int>(std::strlen(special));
        std::memcpy(out, special, static_cast<size_t>(n));
        return n;
    }
    return static_cast<int>(std::to_chars(out, out + kRealTextChars, value).ptr - out);
}
