#pragma once

// Little-endian fields of the binary records, read and written at fixed
// offsets of a byte buffer.

#include "instruments/types/Version.h"

#include <QtEndian>

namespace kelm_le {

inline quint16 getU16(const char* p)
{
    return qFromLittleEndian<quint16>(p);
}

inline quint32 getU32(const char* p)
{
    return qFromLittleEndian<quint32>(p);
}

inline void putU16(char* p, quint16 v)
{
    qToLittleEndian<quint16>(v, p);
}

inline void putU32(char* p, quint32 v)
{
    qToLittleEndian<quint32>(v, p);
}

// A Version is its four bytes: major, minor, patch, letter.
inline Version getVersion(const char* p)
{
    return Version(static_cast<quint8>(p[0]), static_cast<quint8>(p[1]), static_cast<quint8>(p[2]), p[3]);
}

inline void putVersion(char* p, const Version& v)
{
    p[0] = static_cast<char>(v.major);
    p[1] = static_cast<char>(v.minor);
    p[2] = static_cast<char>(v.patch);
    p[3] = v.letter;
}

} // namespace kelm_le
