#include "import/xlsx/ZipArchiveReader.h"

#include <QVector>
#include <QtEndian>

#include <limits>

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

quint64 u64(const QByteArray& b, int at)
{
    return qFromLittleEndian<quint64>(reinterpret_cast<const uchar*>(b.constData() + at));
}

// The fields of a central entry that its own have no room for (each of
// those at 0xffffffff, in the order given), from its zip64 extra field
// within [at, end). False where the field is missing or too short.
bool fromZip64Extra(const QByteArray& dir, int at, int end, const QVector<quint64*>& fields)
{
    while (at + 4 <= end) {
        const quint16 id = u16(dir, at);
        const int length = u16(dir, at + 2);
        at += 4;
        if (at + length > end)
            return false;
        if (id == 0x0001) {
            if (length < 8 * fields.size())
                return false;
            for (int i = 0; i < fields.size(); ++i)
                *fields.at(i) = u64(dir, at + 8 * i);
            return true;
        }
        at += length;
    }
    return false;
}

ErrorCodeString notZip()
{
    return ErrorCodeString(4, QStringLiteral("Not a ZIP archive."));
}

ErrorCodeString damagedEntry(const QString& name)
{
    return ErrorCodeString(4, QStringLiteral("Workbook entry %1 is damaged.").arg(name));
}

} // namespace

ErrorCodeString ZipArchiveReader::refuse(const QString& text)
{
    refused_ = true;
    return ErrorCodeString(4, text);
}

ErrorCodeString ZipArchiveReader::damage(const QString& name)
{
    damaged_ = true;
    return name.isEmpty() ? ErrorCodeString(4, QStringLiteral("Workbook is damaged.")) : damagedEntry(name);
}

ErrorCodeString ZipArchiveReader::open(const QString& path)
{
    entries_.clear();
    order_.clear();
    refused_ = false;
    damaged_ = false;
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
    quint64 count = u16(tail, eocd + 10);
    quint64 dirSize = u32(tail, eocd + 12);
    quint64 dirOffset = u32(tail, eocd + 16);
    // A field at its most defers to the zip64 end record, which the
    // locator just before the end record names.
    const qint64 locator = size - tailSize + eocd - 20;
    // Past the locator's signature, what does not hold together is damage.
    bool zip64 = false;
    if ((count == 0xffffu || dirSize == 0xffffffffu || dirOffset == 0xffffffffu) && eocd >= 20
        && u32(tail, eocd - 20) == 0x07064b50) {
        zip64 = true;
        const quint64 at = u64(tail, eocd - 12);
        if (at > quint64(locator) || quint64(locator) - at < 56 || !file_.seek(qint64(at)))
            return damage();
        const QByteArray record = file_.read(56);
        if (record.size() != 56 || u32(record, 0) != 0x06064b50)
            return damage();
        count = u64(record, 32);
        dirSize = u64(record, 40);
        dirOffset = u64(record, 48);
    }
    if (count > quint64(limits_.maxEntries))
        return refuse(QStringLiteral("Workbook has more than the limit of %1 entries.")
                                      .arg(limits_.maxEntries));
    if (dirOffset > quint64(size) || dirSize > quint64(size) - dirOffset || !file_.seek(qint64(dirOffset)))
        return zip64 ? damage() : notZip();
    const QByteArray dir = file_.read(qint64(dirSize));
    if (quint64(dir.size()) != dirSize)
        return notZip();
    int at = 0;
    for (int i = 0; i < int(count); ++i) {
        if (at + 46 > dir.size() || u32(dir, at) != 0x02014b50)
            return notZip();
        Entry e;
        const quint16 flags = u16(dir, at + 8);
        e.method = u16(dir, at + 10);
        e.crc = u32(dir, at + 16);
        quint64 compressedSize = u32(dir, at + 20);
        quint64 entrySize = u32(dir, at + 24);
        const int nameLength = u16(dir, at + 28);
        const int extraLength = u16(dir, at + 30);
        const int commentLength = u16(dir, at + 32);
        quint64 localOffset = u32(dir, at + 42);
        if (at + 46 + nameLength > dir.size())
            return notZip();
        const QString name = QString::fromUtf8(dir.mid(at + 46, nameLength));
        const int extra = at + 46 + nameLength;
        at = extra + extraLength + commentLength;
        if (flags & 0x1)
            return refuse(QStringLiteral("Encrypted workbooks are not supported."));
        QVector<quint64*> wide;
        for (quint64* field : {&entrySize, &compressedSize, &localOffset}) {
            if (*field == 0xffffffffu)
                wide.append(field);
        }
        if (!wide.isEmpty() && (extra + extraLength > dir.size() || !fromZip64Extra(dir, extra, extra + extraLength, wide)))
            return damage(name);
        // What lies in the archive lies within its size; a size past
        // qint64's is refused by the limit as any large one.
        if (!wide.isEmpty() && (compressedSize > quint64(size) || localOffset > quint64(size)))
            return damage(name);
        e.compressedSize = qint64(compressedSize);
        e.localOffset = qint64(localOffset);
        e.size = qint64(qMin<quint64>(entrySize, quint64(std::numeric_limits<qint64>::max())));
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
    damaged_ = false;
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
            return damagedEntry(name);
        }
        out.truncate(int(produced));
        data = out;
    } else {
        return ErrorCodeString(4, QStringLiteral("Workbook entry %1 uses an unsupported compression.").arg(name));
    }
    if (crc32(0L, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())) != e.crc) {
        data.clear();
        return damagedEntry(name);
    }
    return ErrorCodeString();
}
