#pragma once

#include <QByteArray>
#include <QVector>

#include <array>

// Splits the bytes a board receives into frames of the binary packet
// protocol. Bytes outside a frame are skipped; a frame announcing more than
// 4096 data bytes is skipped from its STX on.
class BppFrameParser
{
public:
    struct Frame
    {
        std::array<quint8, 3> header{{0, 0, 0}};
        QByteArray data;
        bool crcOk = false;
        bool etxOk = false;
        QByteArray raw;

        quint8 command() const { return header[1]; }
    };

    QVector<Frame> feed(const QByteArray& bytes);
    // Decodes one complete frame (for frames carried inside data).
    static bool parse(const QByteArray& raw, Frame& frame);

private:
    QByteArray pending;
};
