/*
 * Cuts a byte stream into STX-led packets and decodes them. feed() keeps unfinished bytes in
 * pending between calls and hands parse() exactly one frame's worth at a time. A wrong CRC or end
 * byte does not drop a frame; it is reported in the frame's flags.
 */
#include "support/bench/BppFrameParser.h"

#include "instruments/types/Crc16.h"

#include <QtEndian>

namespace {
constexpr int kMaxData = 4096;
}

bool BppFrameParser::parse(const QByteArray& raw, Frame& frame)
{
    if (raw.size() < 9 || raw.at(0) != 0x02)
        return false;
    const int length = qFromBigEndian<quint16>(raw.constData() + 4);
    // Nine bytes surround the data: with length 4 the frame has 13, the CRC at 10 and 11 and the
    // end byte at 12.
    if (raw.size() != length + 9)
        return false;
    frame.header = {{static_cast<quint8>(raw.at(1)), static_cast<quint8>(raw.at(2)),
                     static_cast<quint8>(raw.at(3))}};
    frame.data = raw.mid(6, length);
    frame.crcOk = qFromBigEndian<quint16>(raw.constData() + 6 + length) == crc16CcittFalse(frame.data);
    frame.etxOk = raw.at(length + 8) == 0x03;
    frame.raw = raw;
    return true;
}

QVector<BppFrameParser::Frame> BppFrameParser::feed(const QByteArray& bytes)
{
    pending.append(bytes);
    QVector<Frame> frames;
    for (;;) {
        const int start = pending.indexOf('\x02');
        if (start < 0) {
            pending.clear();
            break;
        }
        pending.remove(0, start);
        if (pending.size() < 6)
            break;
        const int length = qFromBigEndian<quint16>(pending.constData() + 4);
        if (length > kMaxData) {
            // Drops just the start byte, so that a real frame beginning in the bytes after it is
            // still found.
            pending.remove(0, 1);
            continue;
        }
        if (pending.size() < length + 9)
            break;
        Frame frame;
        parse(pending.left(length + 9), frame);
        frames.append(frame);
        pending.remove(0, length + 9);
    }
    return frames;
}
