#pragma once

#include <QByteArray>

// A writer of the file is known as waiting while it tries for a lock (or
// gave up), so that a builder lets it in before its next piece
// (FileTraffic). Null: not a writer's connection, nothing is counted.
class WriterWaits
{
public:
    explicit WriterWaits(const QByteArray* file);
    ~WriterWaits();
    WriterWaits(const WriterWaits&) = delete;
    WriterWaits& operator=(const WriterWaits&) = delete;

private:
    const QByteArray* file_;
};
