#pragma once

#include <QRegularExpression>
#include <QString>

#include <cstring>

namespace kelmremote {

// Zero-terminated digit groups of serial and part numbers.
namespace DigitGroups {

template<size_t N>
void store(char (&target)[N], const QString& group)
{
    const QByteArray bytes = group.toUtf8();
    std::memset(target, 0, N);
    std::memcpy(target, bytes.constData(), std::min<size_t>(size_t(bytes.size()), N - 1));
}

template<size_t N>
QString read(const char (&source)[N])
{
    return QString::fromUtf8(source, int(strnlen(source, N)));
}

} // namespace DigitGroups

} // namespace kelmremote
