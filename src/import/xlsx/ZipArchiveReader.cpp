#include "import/xlsx/ZipArchiveReader.h"

#include <QtEndian>

#include <zlib.h>

namespace {

quint16 u16(const QByteArray& b, int at)
{
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(b.constData() + at));
}

quint32 u32(const QByteArray& b, int at)
{
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(b.constData() + at));
}

ErrorCodeString notZip()
{
    return ErrorCodeString(4, QStringLiteral("Not a ZIP archive."));
}

} // namespace

ErrorCodeString ZipArchiveReader::refuse(const QString& text)
{
    refused_ = true;
    return ErrorCodeString(4, text);
}

ErrorCodeString ZipArchiveReader::open(const QString& path)
{
    entries_.clear();
    order_.clear();
    refused_ = false;
    file_.close();
    file_.setFileName(path);
    if (!file_.open(QIODevice::ReadOnly))
        return ErrorCodeString(4, QStringLiteral("File could not be opened."));
    const qint64 size = file_.size();
    if (size > limits_.maxArchiveSize)
        return refuse(QStringLiteral("Workbook is larger than the limit of %1 bytes.")
                                      .arg(limits_.maxArchiveSize));
    // End of central directory: within the last 22 + 65535 bytes.
    const qint64 tailSize = qMin<qint64>(size, 22 + 65535);
    if (tailSize < 22 || !file_.seek(size - tailSize))
        return notZip();
    const QByteArray tail = file_.read(tailSize);
    int eocd = -1;
    for (int i = tail.size() - 22; i >= 0; --i) {
        if (u32(tail, i) == 0x06054b50) {
            eocd = i;
            break;
        }
    }
    if (eocd < 0)
        return notZip();
    const int count = u16(tail, eocd + 10);
    const qint64 dirSize = u32(tail, eocd + 12);
    const qint64 dirOffset = u32(tail, eocd + 16);
    if (count > limits_.maxEntries)
        return refuse(QStringLiteral("Workbook has more than the limit of %1 entries.")
                                      .arg(limits_.maxEntries));
    if (dirOffset + dirSize > size || !file_.seek(dirOffset))
        return notZip();
    const QByteArray dir = file_.read(dirSize);
    if (dir.size() != dirSize)
        return notZip();
    int at = 0;
    for (int i = 0; i < count; ++i) {
        if (at + 46 > dir.size() || u32(dir, at) != 0x02014b50)
            return notZip();
        Entry e;
        const quint16 flags = u16(dir, at + 8);
        e.method = u16(dir, at + 10);
        e.crc = u32(dir, at + 16);
        e.compressedSize = u32(dir, at + 20);
        e.size = u32(dir, at + 24);
        const int nameLength = u16(dir, at + 28);
        const int extraLength = u16(dir, at + 30);
        const int commentLength = u16(dir, at + 32);
        e.localOffset = u32(dir, at + 42);
        if (at + 46 + nameLength > dir.size())
            return notZip();
        const QString name = QString::fromUtf8(dir.mid(at + 46, nameLength));
        at += 46 + nameLength + extraLength + commentLength;
        if (flags & 0x1)
            return refuse(QStringLiteral("Encrypted workbooks are not supported."));
        if (e.size == 0xffffffffu || e.compressedSize == 0xffffffffu || e.localOffset == 0xffffffffu)
            return refuse(QStringLiteral("Workbook entry %1 is larger than the limit of %2 bytes.")
                                          .arg(name)
                                          .arg(limits_.maxEntrySize));
        // Which of the two a reader takes is its own choice.
        if (entries_.contains(name))
            return ErrorCodeString(4, QStringLiteral("Workbook entry %1 appears twice in the archive.").arg(name));
        order_.append(name);
        entries_.insert(name, e);
    }
    return ErrorCodeString();
}

ErrorCodeString ZipArchiveReader::read(const QString& name, QByteArray& data)
{
    data.clear();
    refused_ = false;
    const auto it = entries_.constFind(name);
    if (it == entries_.constEnd())
        return ErrorCodeString(4, QStringLiteral("Workbook entry %1 is missing.").arg(name));
    const Entry e = it.value();
    if (e.size > limits_.maxEntrySize)
        return refuse(QStringLiteral("Workbook entry %1 is larger than the limit of %2 bytes.")
                                      .arg(name)
                                      .arg(limits_.maxEntrySize));
    if (e.size > 1024 * 1024 && e.size > limits_.maxRatio * qMax<qint64>(e.compressedSize, 1))
        return refuse(QStringLiteral("Workbook entry %1 is compressed beyond the limit of %2 to 1.")
                                      .arg(name)
                                      .arg(limits_.maxRatio));
    if (!file_.seek(e.localOffset))
        return notZip();
    const QByteArray local = file_.read(30);
    if (local.size() != 30 || u32(local, 0) != 0x04034b50)
        return notZip();
    const qint64 dataOffset = e.localOffset + 30 + u16(local, 26) + u16(local, 28);
    if (dataOffset + e.compressedSize > file_.size() || !file_.seek(dataOffset))
        return notZip();
    const QByteArray packed = file_.read(e.compressedSize);
    if (packed.size() != e.compressedSize)
        return notZip();

    if (e.method == 0) {
        if (e.compressedSize != e.size)
            return notZip();
        data = packed;
    } else if (e.method == 8) {
        z_stream z{};
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
            return ErrorCodeString(4, QStringLiteral("Workbook entry %1 cannot be inflated.").arg(name));
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
        z.avail_in = uInt(packed.size());
        // One byte of room more than declared: more output is a lie.
        QByteArray out(int(e.size) + 1, '\0');
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = uInt(out.size());
        const int rc = inflate(&z, Z_FINISH);
        const qint64 produced = qint64(z.total_out);
        inflateEnd(&z);
        if (rc != Z_STREAM_END || produced != e.size) {
            data.clear();
            return ErrorCodeString(4, QStringLiteral("Workbook entry %1 is damaged.").arg(name));
        }
        out.truncate(int(produced));
        data = out;
    } else {
        return ErrorCodeString(4, QStringLiteral("Workbook entry %1 uses an unsupported compression.").arg(name));
    }
    if (crc32(0L, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())) != e.crc) {
        data.clear();
        return ErrorCodeString(4, QStringLiteral("Workbook entry %1 is damaged.").arg(name));
    }
    return ErrorCodeString();
}
