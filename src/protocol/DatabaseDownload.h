#pragma once

#include "core/ErrorCodeString.h"

#include <QByteArray>
#include <QJsonObject>

// The checks of a chunked database download, one reply at a time. Every
// reply must carry whole numbers that name the chunk asked for, within a
// total that does not change and stays under the bound, and Base64 data
// that keeps the joined size under its bound: otherwise a partial database
// could pass for a whole one, or the download never end.
class DatabaseDownload
{
public:
    DatabaseDownload(qint64 maxBytes, int maxChunks);

    // The chunk to ask for next (the first is 1).
    int nextChunk() const { return wanted; }
    // Checks one reply and keeps its data; any error ends the download.
    ErrorCodeString take(const QJsonObject& reply);
    bool isComplete() const { return complete; }
    // Per cent of the chunks received.
    double progress() const { return expectedTotal ? double(received) * 100.0 / double(expectedTotal) : 0.0; }
    const QByteArray& data() const { return gathered; }

private:
    QByteArray gathered;
    qint64 maxBytes;
    int maxChunks;
    int wanted = 1;
    int received = 0;
    int expectedTotal = 0;
    bool complete = false;
    bool failed = false;
};
