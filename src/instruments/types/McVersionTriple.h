#pragma once

#include "instruments/types/Version.h"

#include <QtGlobal>

// An image revision as the 1.0.0 firmware header holds it: three unsigned
// 32-bit numbers.
class McVersionTriple
{
public:
    McVersionTriple() = default;
    explicit McVersionTriple(quint32 majorNumber)
        : major{majorNumber}
    {
    }
    McVersionTriple(quint32 majorNumber, quint32 minorNumber, quint32 patchNumber)
        : major{majorNumber}
        , minor{minorNumber}
        , patch{patchNumber}
    {
    }

    // Each number cut to its low byte.
    Version toVersion(char letter) const
    {
        return Version(static_cast<quint8>(major & 0xFF), static_cast<quint8>(minor & 0xFF),
                       static_cast<quint8>(patch & 0xFF), letter);
    }

    quint32 major = 0;
    quint32 minor = 0;
    quint32 patch = 0;
};
