#include "remote/documents/Network.h"

#include <QRegularExpression>

namespace kelmremote {

namespace {

const QRegularExpression& pattern()
{
    static const QRegularExpression re(
        QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"));
    return re;
}

} // namespace

Network::Network(quint8 a, quint8 b, quint8 c, quint8 d, quint8 extra)
    : octets{a, b, c, d}
    , extra(extra)
{
}

Network::Network(quint32 address)
    : octets{quint8(address >> 24), quint8(address >> 16), quint8(address >> 8), quint8(address)}
{
}

Network::Network(const QString& text)
{
    const QRegularExpressionMatch match = pattern().match(text);
    if (!match.hasMatch())
        return;
    uint values[4];
    for (int i = 0; i < 4; ++i) {
        values[i] = match.captured(i + 1).toUInt();
        if (values[i] > 255)
            return;
    }
    for (int i = 0; i < 4; ++i)
        octets[i] = quint8(values[i]);
}

QString Network::toString() const
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(uint(octets[0]))
        .arg(uint(octets[1]))
        .arg(uint(octets[2]))
        .arg(uint(octets[3]));
}

bool Network::operator==(const Network& other) const
{
    for (int i = 0; i < 4; ++i) {
        if (octets[i] != other.octets[i])
            return false;
    }
    return true;
}

} // namespace kelmremote
