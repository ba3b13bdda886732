#pragma once

#include <QByteArray>

// Cuts a byte stream into frames, each ended by one 0x00 byte.
//
// Every received byte is scanned once for the terminator, so a large frame
// arriving in many small reads costs linear time, and consumed frames are
// removed from the front at most once per append. The incomplete remainder
// is bounded: when it grows past the limit it is dropped, and the rest of
// that frame (up to its terminator) is discarded as it arrives. A complete
// frame over the limit is dropped as well.
class FrameSplitter
{
public:
    static constexpr int defaultLimit = 64 * 1024 * 1024;

    explicit FrameSplitter(int limit = defaultLimit);

    void append(const QByteArray& bytes);

    // Takes the next complete frame (without its terminator). The returned
    // array shares the internal storage: use it before the next append(),
    // clear() or swap().
    bool takeFrame(QByteArray& frame);

    // True once after a frame was dropped for exceeding the limit.
    bool takeOverflow();

    // The start of the incomplete frame, as far as it has come (empty while
    // a frame is skipped). Shares the internal storage, as takeFrame() does.
    QByteArray partialFrame() const;
    // Drops the incomplete frame and discards the rest of it as it arrives,
    // up to its terminator.
    void skipFrame();
    bool isSkipping() const { return skipping; }
    // The bytes discarded since the last call: the tails of skipped and
    // oversized frames, with their terminators.
    qint64 takeSkippedBytes();

    bool isEmpty() const { return pendingBytes() == 0 && !skipping; }
    int pendingBytes() const { return buffer.size() - start; }

    void clear();
    // Exchanges the contents; each keeps its own limit.
    void swap(FrameSplitter& other) noexcept;

    int limit() const { return maxPending; }
    void setLimit(int bytes) { maxPending = bytes > 0 ? bytes : defaultLimit; }

private:
    QByteArray buffer;
    int start = 0;   // first byte not yet handed out
    int scanned = 0; // bytes before this index hold no terminator (from start)
    int maxPending;
    bool skipping = false; // discarding the tail of a frame
    bool overflowed = false;
    qint64 skipped = 0;
};
