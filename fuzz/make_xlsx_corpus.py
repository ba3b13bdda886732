#!/usr/bin/python3
"""Writes the seed corpus of fuzz_xlsx under fuzz/corpus/fuzz_xlsx/ and its
hand-made regression inputs under fuzz/regressions/fuzz_xlsx/: the import
tests' small golden workbooks, workbooks written by python3-openpyxl, and
the same workbooks as parts ("name\\ncontent" each, ended by a NUL byte),
which the target stores in an archive of its own. Files are replaced,
nothing else is touched."""
import glob
import io
import os
import zipfile

import openpyxl

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
fuzz = os.path.join(root, "fuzz")
golden = os.path.join(root, "tests", "import", "golden")

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"


def write(folder, name, data):
    path = os.path.join(fuzz, folder, "fuzz_xlsx")
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, name), "wb") as f:
        f.write(data)


def fixed(data, method=zipfile.ZIP_DEFLATED):
    """The archive again with a fixed time stamp, so the bytes do not change between runs."""
    out = io.BytesIO()
    with zipfile.ZipFile(io.BytesIO(data)) as src, zipfile.ZipFile(out, "w", method) as dst:
        for info in src.infolist():
            dst.writestr(zipfile.ZipInfo(info.filename, (2020, 1, 1, 0, 0, 0)), src.read(info.filename), method)
    return out.getvalue()


def parts_of(data, keep=None):
    """The archive's parts in the target's own form; `keep` chooses them by name."""
    out = b""
    with zipfile.ZipFile(io.BytesIO(data)) as z:
        for name in z.namelist():
            if keep is None or keep(name):
                out += name.encode() + b"\n" + z.read(name) + b"\0"
    return out


def saved(wb):
    out = io.BytesIO()
    wb.save(out)
    return fixed(out.getvalue())


def small(parts):
    """A workbook of the parts given (name -> XML), deflated."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in parts.items():
            z.writestr(zipfile.ZipInfo(name, (2020, 1, 1, 0, 0, 0)), text, zipfile.ZIP_DEFLATED)
    return out.getvalue()


def hand_made(sheet_data, shared=(), sheet_target="worksheets/sheet1.xml", shared_target="sharedStrings.xml"):
    sst = "".join("<si>%s</si>" % (s if s.startswith("<") else "<t>%s</t>" % s) for s in shared)
    return {
        "xl/workbook.xml": '<workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="Digit 3" sheetId="1" '
                           'r:id="rId1"/></sheets></workbook>' % (MAIN, REL),
        "xl/_rels/workbook.xml.rels":
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rId1" Type="%s/worksheet" Target="%s"/>'
            '<Relationship Id="rId2" Type="%s/sharedStrings" Target="%s"/></Relationships>'
            % (REL, sheet_target, REL, shared_target),
        "xl/worksheets/sheet1.xml": '<worksheet xmlns="%s"><sheetData>%s</sheetData></worksheet>' % (MAIN, sheet_data),
        "xl/sharedStrings.xml": '<sst xmlns="%s">%s</sst>' % (MAIN, sst),
    }


def as_parts(parts):
    return b"".join(name.encode() + b"\n" + text.encode() + b"\0" for name, text in parts.items())


# --- The import tests' golden workbooks (not those of millions of cells) ---
for name in ["codes.xlsx", "latersheet.xlsx", "dtd.xlsx", "corrupt.xlsx", "range_rows.xlsx", "range_cells.xlsx"]:
    with open(os.path.join(golden, name), "rb") as f:
        data = f.read()
    write("corpus", name.replace(".xlsx", ""), data)
    if name in ("codes.xlsx", "latersheet.xlsx"):
        # The parts the reader reads.
        write("corpus", name.replace(".xlsx", "-parts"),
              parts_of(data, lambda n: n.startswith("xl/") and "theme" not in n and "styles" not in n))

# --- Workbooks of the writer the tests use ---
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Digit 1-2"
ws.append(["Test Code", "Form", "Base", "Volts", "TA", "Kh (Watthours per disk revolution)", "RR", "Phase",
           "Wire", "Kt (electronic test pulse value)"])
ws.append(["A1", 2, "S", 240, 30, 7.2, 1, 1, 3, 1.8])
ws.append([True, False, 1e-7, -3, "=A1", "\u00e9\u4e2d\U0001F600", '12" box', None, "", " x "])
ws["C7"] = 12
ws["AB3"] = "wide"
other = wb.create_sheet("Digit 3")
other.append(["Barcode Character", "HLN Internal  Meter Data System Code", "Manufacturer Name"])
other.append(["G", 12.5, "Maker"])
data = saved(wb)
write("corpus", "openpyxl", data)
write("corpus", "openpyxl-parts",
      parts_of(data, lambda n: n.startswith("xl/") and "theme" not in n and "styles" not in n))

# --- Hand-made parts: inline strings, rich text, phonetic runs, cells
# without references, rows without numbers, a formula's cached value ---
inline = hand_made(
    '<row r="1"><c t="inlineStr"><is><t>Barcode Character</t></is></c><c r="B1" t="s"><v>0</v></c>'
    '<c t="s"><v>1</v></c></row>'
    '<row><c r="A2" t="b"><v>1</v></c><c r="C2"><f>1+1</f><v>2</v></c><c r="D2" t="str"><v>text</v></c>'
    '<c r="E2" t="e"><v>#N/A</v></c><c r="F2" t="inlineStr"><is><r><t>ri</t></r><r><t>ch</t></r></is></c></row>'
    '<row r="4" spans="1:2"><c r="A4" s="1"/><c r="B4"><v>1.5E3</v></c></row>',
    shared=["HLN Internal  Meter Data System Code", "<r><t>Manu</t></r><r><t>facturer Name</t></r>"
            "<rPh><t>x</t></rPh>"])
write("corpus", "inline-parts", as_parts(inline))
write("corpus", "inline-stored", fixed(small(inline), zipfile.ZIP_STORED))

# --- The crash recipes: a target that climbs out of the archive ---
REG = "regressions"
write(REG, "sheet-outside-archive", small(hand_made('<row r="1"><c r="A1" t="s"><v>0</v></c></row>',
                                                    shared=["x"], sheet_target="../../s.xml")))
write(REG, "shared-strings-outside-archive", small(hand_made('<row r="1"><c r="A1" t="s"><v>0</v></c></row>',
                                                             shared=["x"], shared_target="../../s.xml")))
write(REG, "absolute-outside-archive", as_parts(hand_made('<row r="1"><c r="A1"><v>1</v></c></row>',
                                                          sheet_target="/../s.xml")))
# Values that were read silently wrong.
for name, rows in [
    ("shared-index-past-end", '<row r="1"><c r="A1" t="s"><v>7</v></c></row>'),
    ("shared-index-negative", '<row r="1"><c r="A1" t="s"><v>-1</v></c></row>'),
    ("shared-index-huge", '<row r="1"><c r="A1" t="s"><v>99999999999</v></c></row>'),
    ("shared-index-text", '<row r="1"><c r="A1" t="s"><v>x</v></c></row>'),
    ("rows-backwards", '<row r="3"><c><v>3</v></c></row><row r="2"><c><v>2</v></c></row>'
                       '<row r="1"><c><v>1</v></c></row>'),
    ("cell-twice", '<row r="1"><c r="B1"><v>1</v></c><c r="A1"><v>2</v></c><c><v>3</v></c></row>'),
    ("cell-of-other-row", '<row r="1"><c r="A5"><v>1</v></c></row>'),
    ("cell-past-xfd", '<row r="1"><c r="XFD1"><v>1</v></c><c><v>2</v></c></row>'),
    ("cell-outside-row", '<c r="A1"><v>1</v></c><row r="2"><c><v>2</v></c></row>'),
]:
    write(REG, name, as_parts(hand_made(rows, shared=["a", "b"])))

# --- Archives of the zip64 forms: an end record whose fields defer to a
# zip64 end record, and central entries whose sizes and offsets lie in
# zip64 extra fields (the local headers' as zipfile's force_zip64 writes
# them) ---


def zip64(parts, end_record):
    import struct
    import zlib
    out = b""
    central = b""
    for name, text in parts.items():
        data = text.encode()
        packed = zlib.compress(data, 9)[2:-4]
        crc = zlib.crc32(data)
        name = name.encode()
        offset = len(out)
        local_extra = b"" if end_record else struct.pack("<HHQQ", 1, 16, len(data), len(packed))
        sizes = (len(packed), len(data)) if end_record else (0xffffffff, 0xffffffff)
        out += struct.pack("<IHHHHHIIIHH", 0x04034b50, 45, 0, 8, 0, 0x5021, crc, *sizes, len(name), len(local_extra))
        out += name + local_extra + packed
        if end_record:
            central_extra = b""
            fields = (len(packed), len(data), offset)
        else:
            central_extra = struct.pack("<HHQQQ", 1, 24, len(data), len(packed), offset)
            fields = (0xffffffff, 0xffffffff, 0xffffffff)
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014b50, 45, 45, 0, 8, 0, 0x5021, crc, fields[0], fields[1],
                               len(name), len(central_extra), 0, 0, 0, 0, fields[2])
        central += name + central_extra
    at = len(out)
    out += central
    count, size, place = len(parts), len(central), at
    if end_record:
        record = len(out)
        out += struct.pack("<IQHHIIQQQQ", 0x06064b50, 44, 45, 45, 0, 0, count, count, size, place)
        out += struct.pack("<IIQI", 0x07064b50, 0, record, 1)
        count, size, place = 0xffff, 0xffffffff, 0xffffffff
    out += struct.pack("<IHHHHIIH", 0x06054b50, 0, 0, count, count, size, place, 0)
    # zipfile reads them as the parts.
    with zipfile.ZipFile(io.BytesIO(out)) as z:
        assert z.testzip() is None
        assert {n: z.read(n).decode() for n in z.namelist()} == parts
    return out


codes3 = hand_made('<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>'
                   '<row r="2"><c r="A2" t="inlineStr"><is><t>G</t></is></c><c r="B2"><v>12</v></c></row>',
                   shared=["Barcode Character", "HLN Internal  Meter Data System Code"])
write("corpus", "zip64-end-record", zip64(codes3, True))
write("corpus", "zip64-extra-fields", zip64(codes3, False))

# --- Zip64 damage, told as a damaged workbook: the central directory that
# the zip64 end record puts past 4 GiB, and central entries whose zip64
# extra field holds room for one of their three fields ---
import struct

end_record = zip64(codes3, True)
at = end_record.rindex(b"PK\x06\x06") + 48
write(REG, "zip64-directory-past-4-gib", end_record[:at] + struct.pack("<Q", 0x100000010) + end_record[at + 8:])
write(REG, "zip64-extra-field-short",
      zip64(codes3, False).replace(struct.pack("<HH", 1, 24), struct.pack("<HH", 1, 8)))
