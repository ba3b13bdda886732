#pragma once

#include "core/ErrorCodeString.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>

// Reads entries of a ZIP archive (stored or deflated; its counts, sizes and
// places in its own fields or in its zip64 records) from an untrusted file.
// The archive size, the entry count, each entry's size and its compression
// ratio are bounded; a refused archive or entry gives code 4 naming the
// limit.
class ZipArchiveReader
{
public:
    struct Limits
    {
        qint64 maxArchiveSize = qint64(256) * 1024 * 1024;
        int maxEntries = 10000;
        qint64 maxEntrySize = qint64(64) * 1024 * 1024;
        // Uncompressed over compressed, checked for entries above 1 MiB.
        qint64 maxRatio = 200;
    };

    ZipArchiveReader() = default;
    explicit ZipArchiveReader(const Limits& limits) : limits_(limits) {}

    // Code 4 for a file that is not a ZIP archive or breaks a limit.
    ErrorCodeString open(const QString& path);
    QStringList entryNames() const { return order_; }
    bool contains(const QString& name) const { return entries_.contains(name); }
    ErrorCodeString read(const QString& name, QByteArray& data);
    // The last failure was a limit, not a damaged or foreign file.
    bool refused() const { return refused_; }
    // The last failure was an archive's damage (its zip64 records or
    // fields), not a file that is no archive.
    bool damaged() const { return damaged_; }

private:
    struct Entry
    {
        quint16 method = 0;
        quint32 crc = 0;
        qint64 compressedSize = 0;
        qint64 size = 0;
        qint64 localOffset = 0;
    };

    ErrorCodeString refuse(const QString& text);
    // Damage of the entry `name`, or of the archive's own records where
    // `name` is empty.
    ErrorCodeString damage(const QString& name = QString());

    Limits limits_;
    QFile file_;
    QHash<QString, Entry> entries_;
    QStringList order_;
    bool refused_ = false;
    bool damaged_ = false;
};
