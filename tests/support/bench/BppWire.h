#pragma once

#include "bench/I_BppController.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <array>

// Reply frames as a board sends them.
namespace BppWire {

using Header = std::array<quint8, 3>;

inline QByteArray frame(const Header& h, const QByteArray& data)
{
    return I_BppController::buildFrame(h[0], h[1], h[2], data);
}

// The data of an acknowledge: 32-bit little-endian code, then the text
// (NUL-terminated when `terminate`).
inline QByteArray ackData(qint32 code, const QString& text = QString(), bool terminate = true)
{
    char word[4];
    qToLittleEndian<qint32>(code, word);
    QByteArray data(word, 4);
    data.append(text.toUtf8());
    if (terminate)
        data.append('\0');
    return data;
}

inline QByteArray ack(const Header& h, qint32 code = 0, const QString& text = QString())
{
    return frame(h, ackData(code, text));
}

inline QByteArray fromHex(const char* hex)
{
    return QByteArray::fromHex(QByteArray(hex));
}

} // namespace BppWire
