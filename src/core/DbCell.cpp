/*
 * Converts a cell by its type tag, reading only the members that belong to it. For a text,
 * `string` takes precedence over `utf8`; with neither set the result is a null QString.
 */
#include "core/DbCell.h"

#include "core/RealText.h"

QString DbCell::text() const
{
    switch (type) {
    case Null:
        return QString();
    case Integer:
        return QString::number(integer);
    case Real: {
        char buffer[kRealTextChars];
        return QString::fromLatin1(buffer, writeRealText(real, buffer));
    }
    case Text:
        if (string)
            return *string;
        return utf8 ? QString::fromUtf8(utf8, bytes) : QString();
    }
    return QString();
}
