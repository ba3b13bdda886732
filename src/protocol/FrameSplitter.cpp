#include "protocol/FrameSplitter.h"

#include <cstring>
#include <utility>

FrameSplitter::FrameSplitter(int limit)
    : maxPending(limit > 0 ? limit : defaultLimit)
{
}

void FrameSplitter::append(const QByteArray& bytes)
{
    if (start > 0) {
        if (start >= buffer.size()) {
            buffer.clear();
            scanned = 0;
        } else {
            buffer.remove(0, start);
            scanned -= start;
        }
        start = 0;
    }
    if (buffer.isEmpty())
        buffer = bytes; // shares the data: no copy for a whole-frame read
    else
        buffer.append(bytes);
}

bool FrameSplitter::takeFrame(QByteArray& frame)
{
    for (;;) {
        const int from = qMax(scanned, start);
        const int size = buffer.size();
        const char* data = buffer.constData();
        const void* hit = from < size ? std::memchr(data + from, 0, static_cast<size_t>(size - from))
                                      : nullptr;
        if (!hit) {
            scanned = size;
            if (skipping) {
                // Still inside the skipped frame: nothing of it is kept.
                skipped += size - start;
                buffer.clear();
                start = scanned = 0;
            } else if (size - start > maxPending) {
                buffer.clear();
                start = scanned = 0;
                skipping = true;
                overflowed = true;
            }
            return false;
        }
        const int end = static_cast<int>(static_cast<const char*>(hit) - data);
        const int frameStart = start;
        start = end + 1;
        scanned = start;
        if (skipping) {
            skipped += start - frameStart;
            skipping = false;
            continue;
        }
        if (end - frameStart > maxPending) {
            // Whole in one read, yet over the limit all the same.
            overflowed = true;
            continue;
        }
        frame = QByteArray::fromRawData(data + frameStart, end - frameStart);
        return true;
    }
}

bool FrameSplitter::takeOverflow()
{
    return std::exchange(overflowed, false);
}

QByteArray FrameSplitter::partialFrame() const
{
    if (skipping || start >= buffer.size())
        return QByteArray();
    return QByteArray::fromRawData(buffer.constData() + start, buffer.size() - start);
}

void FrameSplitter::skipFrame()
{
    skipped += pendingBytes();
    buffer.clear();
    start = scanned = 0;
    skipping = true;
}

qint64 FrameSplitter::takeSkippedBytes()
{
    return std::exchange(skipped, 0);
}

void FrameSplitter::clear()
{
    buffer.clear();
    start = scanned = 0;
    skipping = false;
}

void FrameSplitter::swap(FrameSplitter& other) noexcept
{
    buffer.swap(other.buffer);
    std::swap(start, other.start);
    std::swap(scanned, other.scanned);
    std::swap(skipping, other.skipping);
    std::swap(overflowed, other.overflowed);
    std::swap(skipped, other.skipped);
}
