#pragma once

#include <QByteArray>
#include <QFile>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtEndian>

#include <zlib.h>

// A small .xlsx written part by part: one sheet whose rows are given as the
// XML of its sheetData, and the shared strings it names. Each part is
// deflated, so a sheet of long, repetitive text stays a few kilobytes.
namespace handmadeworkbook {

inline QByteArray deflated(const QByteArray& data)
{
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    QByteArray out(int(deflateBound(&z, uLong(data.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.truncate(int(z.total_out));
    deflateEnd(&z);
    return rc == Z_STREAM_END ? out : QByteArray();
}

inline void put16(QByteArray& out, quint16 v)
{
    uchar b[2];
    qToLittleEndian(v, b);
    out.append(reinterpret_cast<const char*>(b), 2);
}

inline void put32(QByteArray& out, quint32 v)
{
    uchar b[4];
    qToLittleEndian(v, b);
    out.append(reinterpret_cast<const char*>(b), 4);
}

inline void put64(QByteArray& out, quint64 v)
{
    uchar b[8];
    qToLittleEndian(v, b);
    out.append(reinterpret_cast<const char*>(b), 8);
}

// Where an archive keeps its counts, sizes and places: in the fields of
// its end record and entries, in a zip64 end record (the end record's
// fields at their most), or in a zip64 extra field of each central entry
// (the entry's sizes and offset at their most).
enum class Form { Plain, Zip64EndRecord, Zip64Extras };

// A ZIP archive of the parts, each deflated (or, with `stored`, as it is).
inline QByteArray zip(const QVector<QPair<QByteArray, QByteArray>>& parts, bool stored = false,
                      Form form = Form::Plain)
{
    QByteArray out;
    QByteArray directory;
    const quint16 method = stored ? 0 : 8;
    for (const auto& part : parts) {
        const QByteArray packed = stored ? part.second : deflated(part.second);
        const quint32 crc =
            quint32(crc32(0L, reinterpret_cast<const Bytef*>(part.second.constData()), uInt(part.second.size())));
        const quint32 offset = quint32(out.size());
        // Local header, then the central directory's entry.
        put32(out, 0x04034b50);
        for (const quint16 v : {quint16(20), quint16(0), method, quint16(0), quint16(0x5021)})
            put16(out, v);
        put32(out, crc);
        put32(out, quint32(packed.size()));
        put32(out, quint32(part.second.size()));
        put16(out, quint16(part.first.size()));
        put16(out, 0);
        out += part.first + packed;

        const bool extras = form == Form::Zip64Extras;
        put32(directory, 0x02014b50);
        const quint16 version = form == Form::Plain ? 20 : 45;
        for (const quint16 v : {version, version, quint16(0), method, quint16(0), quint16(0x5021)})
            put16(directory, v);
        put32(directory, crc);
        put32(directory, extras ? 0xffffffffu : quint32(packed.size()));
        put32(directory, extras ? 0xffffffffu : quint32(part.second.size()));
        put16(directory, quint16(part.first.size()));
        put16(directory, extras ? 28 : 0);
        for (int i = 0; i < 3; ++i)
            put16(directory, 0); // comment, disk, internal attributes
        put32(directory, 0);
        put32(directory, extras ? 0xffffffffu : offset);
        directory += part.first;
        if (extras) {
            put16(directory, 0x0001);
            put16(directory, 24);
            put64(directory, quint64(part.second.size()));
            put64(directory, quint64(packed.size()));
            put64(directory, offset);
        }
    }
    const quint32 directoryOffset = quint32(out.size());
    out += directory;
    const bool endRecord = form == Form::Zip64EndRecord;
    if (endRecord) {
        const quint64 recordOffset = quint64(out.size());
        put32(out, 0x06064b50);
        put64(out, 44);
        put16(out, 45);
        put16(out, 45);
        put32(out, 0);
        put32(out, 0);
        put64(out, quint64(parts.size()));
        put64(out, quint64(parts.size()));
        put64(out, quint64(directory.size()));
        put64(out, directoryOffset);
        put32(out, 0x07064b50);
        put32(out, 0);
        put64(out, recordOffset);
        put32(out, 1);
    }
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, endRecord ? 0xffff : quint16(parts.size()));
    put16(out, endRecord ? 0xffff : quint16(parts.size()));
    put32(out, endRecord ? 0xffffffffu : quint32(directory.size()));
    put32(out, endRecord ? 0xffffffffu : directoryOffset);
    put16(out, 0);
    return out;
}

inline QByteArray escaped(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

using Parts = QVector<QPair<QByteArray, QByteArray>>;

// The parts of a workbook of the one sheet `sheetName`: `rowsXml` is its
// sheetData's content; a cell of type "s" names `shared` by index. The
// relationships name the sheet's and the shared strings' parts by the
// targets given.
inline Parts parts(const QString& sheetName, const QByteArray& rowsXml, const QStringList& shared = {},
                   const QByteArray& sheetTarget = "worksheets/sheet1.xml",
                   const QByteArray& sharedTarget = "sharedStrings.xml")
{
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    QByteArray strings = "<sst xmlns=\"" + main + "\">";
    for (const QString& s : shared)
        strings += "<si><t xml:space=\"preserve\">" + escaped(s) + "</t></si>";
    strings += "</sst>";
    return {
        {"xl/workbook.xml", "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel + "\"><sheets><sheet name=\""
                                + escaped(sheetName) + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\""
             + rel + "/worksheet\" Target=\"" + sheetTarget + "\"/><Relationship Id=\"rId2\" Type=\"" + rel
             + "/sharedStrings\" Target=\"" + sharedTarget + "\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", "<worksheet xmlns=\"" + main + "\"><sheetData>" + rowsXml + "</sheetData></worksheet>"},
        {"xl/sharedStrings.xml", strings},
    };
}

// The workbook of those parts.
inline QByteArray workbook(const QString& sheetName, const QByteArray& rowsXml, const QStringList& shared = {},
                           const QByteArray& sheetTarget = "worksheets/sheet1.xml",
                           const QByteArray& sharedTarget = "sharedStrings.xml")
{
    return zip(parts(sheetName, rowsXml, shared, sheetTarget, sharedTarget));
}

// One row of cells holding inline strings, from column A on.
inline QByteArray inlineRow(int number, const QStringList& cells)
{
    QByteArray out = "<row r=\"" + QByteArray::number(number) + "\">";
    for (const QString& cell : cells)
        out += "<c t=\"inlineStr\"><is><t xml:space=\"preserve\">" + escaped(cell) + "</t></is></c>";
    return out + "</row>";
}

// A sheet of `cells` cells, 100 to a row, each naming the one shared string
// of `textBytes` letters: every use is that text again. Its part within
// 1 MiB stays clear of the archive reader's bound on the compression ratio.
inline QByteArray sharedStringFlood(const QString& sheetName, int textBytes, int cells)
{
    QByteArray rows;
    for (int done = 0, number = 1; done < cells; ++number) {
        rows += "<row r=\"" + QByteArray::number(number) + "\">";
        for (int i = 0; i < 100 && done < cells; ++i, ++done)
            rows += "<c t=\"s\"><v>0</v></c>";
        rows += "</row>";
    }
    return workbook(sheetName, rows, {QString(textBytes, QLatin1Char('x'))});
}

inline bool write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace handmadeworkbook
