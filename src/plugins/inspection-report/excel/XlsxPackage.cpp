/*
 * Reads all parts of a zip package into memory and writes them out again as a new zip. load()
 * keeps two forms of each part, the unpacked data that part() hands out and the compressed bytes
 * as stored. save() copies the stored bytes of untouched parts and compresses only those that
 * setPart() replaced. Names are compared exactly, by a linear search through the entries, whose
 * order is the order in the file.
 */
#include "XlsxPackage.h"

#include <QBuffer>
#include <QDateTime>
#include <QSaveFile>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

namespace tarnwick {

namespace {

// Reads at most limit + 1 bytes in chunks, so a part that claims one size and
// holds another cannot make it allocate the whole limit.
QByteArray readBounded(QIODevice& in, qint64 limit)
{
    QByteArray all;
    char chunk[65536];
    // The limit is tested between chunks, so the last chunk can carry the result up to 65536 bytes
    // past it. A read error ends the loop just as the end of the data does; telling them apart is
    // left to the caller.
    while (all.size() <= limit) {
        const qint64 n = in.read(chunk, sizeof chunk);
        if (n <= 0)
            break;
        all.append(chunk, int(n));
    }
    return all;
}

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

// Forgets the earlier parts first. After a failure the entries read so far remain, so the result
// has to be checked before the parts are used.
bool XlsxPackage::load(const QString& path, QString* error)
{
    entries.clear();
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return fail(error, QStringLiteral("not a zip package: %1").arg(path));
    if (zip.getEntriesCount() > maxParts)
        return fail(error, QStringLiteral("too many parts"));
    qint64 total = 0;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info))
            return fail(error, QStringLiteral("unreadable zip entry"));
        // Folder entries hold no data and are not kept, so save() does not write them.
        if (info.name.endsWith(QLatin1Char('/')))
            continue;
        // The declared sizes are tested before any data is read. Together the unpacked parts may
        // come to four times the limit for one, 4 * 64 MiB = 256 MiB.
        if (qint64(info.uncompressedSize) > maxPartSize || qint64(info.compressedSize) > maxPartSize)
            return fail(error, QStringLiteral("part too large: %1").arg(info.name));
        total += qint64(info.uncompressedSize);
        if (total > 4 * maxPartSize)
            return fail(error, QStringLiteral("package too large"));
        Entry e;
        e.name = info.name;
        e.crc = info.crc;
        {
            QuaZipFile raw(&zip);
            // The last argument asks for the raw compressed bytes; the method and level filled in
            // here are needed to write them back unaltered.
            if (!raw.open(QIODevice::ReadOnly, &e.method, &e.level, true))
                return fail(error, QStringLiteral("unreadable part: %1").arg(info.name));
            e.stored = readBounded(raw, maxPartSize);
            raw.close();
        }
        {
            // The same entry is read a second time, now unpacked. The blocks end the first reader
            // before this one opens, as a zip has only one current file open at a time.
            QuaZipFile plain(&zip);
            if (!plain.open(QIODevice::ReadOnly))
                return fail(error, QStringLiteral("unreadable part: %1").arg(info.name));
            e.data = readBounded(plain, maxPartSize);
            plain.close();
            // Asked after close(), because the checksum is compared when the entry is closed.
            if (plain.getZipError() != UNZ_OK || e.data.size() != qint64(info.uncompressedSize))
                return fail(error, QStringLiteral("damaged part: %1").arg(info.name));
        }
        e.unchanged = true;
        entries.append(e);
    }
    zip.close();
    if (zip.getZipError() != UNZ_OK)
        return fail(error, QStringLiteral("damaged zip package"));
    return true;
}

bool XlsxPackage::save(const QString& path, QString* error) const
{
    // The zip is built in memory first, so an error while packing never reaches the target file.
    QBuffer buffer;
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        return fail(error, QStringLiteral("cannot create the package"));
    const QDateTime now = QDateTime::currentDateTime();
    for (const Entry& e : entries) {
        QuaZipFile out(&zip);
        bool opened;
        if (e.unchanged) {
            QuaZipNewInfo info(e.name);
            info.dateTime = now;
            info.uncompressedSize = ulong(e.data.size());
            // Raw writing passes the bytes through as they are, so the checksum, method and
            // unpacked size have to be supplied; they cannot be derived from compressed data here.
            opened = out.open(QIODevice::WriteOnly, info, nullptr, e.crc, e.method, e.level, true);
            if (opened)
                opened = out.write(e.stored) == e.stored.size();
        } else {
            QuaZipNewInfo info(e.name);
            info.dateTime = now;
            opened = out.open(QIODevice::WriteOnly, info);
            if (opened)
                opened = out.write(e.data) == e.data.size();
        }
        out.close();
        // Closing comes first because finishing the entry can fail as well.
        if (!opened || out.getZipError() != ZIP_OK)
            return fail(error, QStringLiteral("cannot write part %1").arg(e.name));
    }
    zip.close();
    if (zip.getZipError() != ZIP_OK)
        return fail(error, QStringLiteral("cannot finish the package"));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, file.errorString());
    // The target is replaced only by commit(); if writing fails before that, an existing file
    // keeps its contents.
    if (file.write(buffer.data()) != buffer.data().size() || !file.commit())
        return fail(error, file.errorString());
    return true;
}

int XlsxPackage::indexOf(const QString& name) const
{
    for (int i = 0; i < entries.size(); ++i)
        if (entries.at(i).name == name)
            return i;
    return -1;
}

bool XlsxPackage::contains(const QString& name) const
{
    return indexOf(name) >= 0;
}

// A missing part and an empty one both give an empty array; contains() tells them apart.
QByteArray XlsxPackage::part(const QString& name) const
{
    const int i = indexOf(name);
    return i < 0 ? QByteArray() : entries.at(i).data;
}

void XlsxPackage::setPart(const QString& name, const QByteArray& data)
{
    int i = indexOf(name);
    if (i < 0) {
        entries.append(Entry());
        i = entries.size() - 1;
        entries[i].name = name;
    }
    Entry& e = entries[i];
    // Setting the same data again keeps the stored bytes, so the part is still copied and not
    // compressed anew.
    if (e.unchanged && e.data == data)
        return;
    e.data = data;
    // The stored bytes belong to the old data, and save() would write them if unchanged stayed
    // true.
    e.stored.clear();
    e.unchanged = false;
}

void XlsxPackage::removePart(const QString& name)
{
    const int i = indexOf(name);
    if (i >= 0)
        entries.remove(i);
}

QStringList XlsxPackage::partNames() const
{
    QStringList names;
    for (const Entry& e : entries)
        names << e.name;
    return names;
}

// The name is not reserved: until the caller adds a part under it, the next call gives the same
// one. With drawing1 and drawing3 present, the result is drawing2.
QString XlsxPackage::freeName(const QString& prefix, const QString& suffix) const
{
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n) + suffix;
        if (!contains(name))
            return name;
    }
}

} // namespace tarnwick
