#include "core/DbCell.h"

#include <charconv>
#include <cmath>

QString DbCell::text() const
{
    switch (type) {
    case Null:
        return QString();
    case Integer:
        return QString::number(integer);
    case Real: {
        if (std::isnan(real))
            return QStringLiteral("nan");
        if (std::isinf(real))
            return real > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
        char buffer[64];
        const auto end = std::to_chars(buffer, buffer + sizeof(buffer), real).ptr;
        return QString::fromLatin1(buffer, static_cast<int>(end - buffer));
    }
    case Text:
        if (string)
            return *string;
        return utf8 ? QString::fromUtf8(utf8, bytes) : QString();
    }
    return QString();
}
