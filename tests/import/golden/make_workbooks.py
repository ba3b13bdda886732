#!/usr/bin/python3
"""Writes the small .xlsx fixtures of the import tests (python3-openpyxl)."""
import io
import os
import zipfile

try:
    import openpyxl
except ImportError:  # the hand-made workbooks need only zipfile
    openpyxl = None

HERE = os.path.dirname(os.path.abspath(__file__))

HEADER12 = ["Test Code", "Form", "Base", "Volts", "TA", "Kh (Watthours per disk revolution)",
            "RR", "Phase", "Wire", "Kt (electronic test pulse value)"]
HEADER3 = ["Barcode Character", "HLN Internal  Meter Data System Code", "Manufacturer Name"]


def fixed(path):
    """Rewrites the archive with a fixed time stamp so the bytes do not change between runs."""
    with zipfile.ZipFile(path) as src:
        parts = [(i.filename, src.read(i.filename)) for i in src.infolist()]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as dst:
        for name, data in parts:
            dst.writestr(zipfile.ZipInfo(name, (2020, 1, 1, 0, 0, 0)), data, zipfile.ZIP_DEFLATED)


def save(wb, name):
    path = os.path.join(HERE, name)
    wb.save(path)
    fixed(path)
    return path


def codes():
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Codes"
    ws.append(["not", "this", "one"])
    d3 = wb.create_sheet("Digit 3")
    d3.append(HEADER3)
    d3.append(["G", 12.5, "Maker, Inc."])
    d3.append(["H", 7, "Other"])
    d12 = wb.create_sheet("Digit 1-2 (2018)")
    d12.append(HEADER12)
    d12.append(["A1", 2, "S", 240, 30, 7.2, 1, 1, 3, 1.8])
    d12.append(["B2", 9, "S", 120, 2.5, 1.8, 1, 3, 4, 1.8])
    d12["A5"] = "Z9"  # a gap of one empty row
    d12["B5"] = 12
    return save(wb, "codes.xlsx")


def later_sheet():
    wb = openpyxl.Workbook()
    mixed = wb.active
    mixed.title = "Digit 1-2-3"
    mixed.append(HEADER3)
    mixed.append(["Q", 1, "Q maker"])
    first = wb.create_sheet("Old digit 1 2")
    first.append(["Test Code"])
    second = wb.create_sheet("New 2-1 digit")
    second.append(HEADER12)
    second.append(["C3", 5, "S", 120, 2.5, 1.8, 1, 3, 4, 1.8])
    return save(wb, "latersheet.xlsx")


def oversized():
    """A workbook whose sheet inflates to 80 MiB of blanks."""
    wb = openpyxl.Workbook()
    wb.active.title = "Digit 3"
    path = save(wb, "oversized.xlsx")
    with zipfile.ZipFile(path) as src:
        parts = [(i.filename, src.read(i.filename)) for i in src.infolist()]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as dst:
        for name, data in parts:
            if name == "xl/worksheets/sheet1.xml":
                data = b"<worksheet>" + b" " * (80 * 1024 * 1024) + b"</worksheet>"
            dst.writestr(zipfile.ZipInfo(name, (2020, 1, 1, 0, 0, 0)), data, zipfile.ZIP_DEFLATED)


def with_dtd():
    wb = openpyxl.Workbook()
    wb.active.title = "Digit 3"
    path = save(wb, "dtd.xlsx")
    with zipfile.ZipFile(path) as src:
        parts = [(i.filename, src.read(i.filename)) for i in src.infolist()]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as dst:
        for name, data in parts:
            if name == "xl/workbook.xml":
                doctype = b'<!DOCTYPE workbook [<!ENTITY lol "lol">]>'
                if data.startswith(b"<?xml"):
                    data = data.replace(b"?>", b"?>" + doctype, 1)
                else:
                    data = doctype + data
            dst.writestr(zipfile.ZipInfo(name, (2020, 1, 1, 0, 0, 0)), data, zipfile.ZIP_DEFLATED)


def by_hand(name, rows_xml):
    """A workbook of one sheet "Digit 3" written part by part, its rows as given."""
    parts = [
        ("xl/workbook.xml",
         b'<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
         b'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
         b'<sheets><sheet name="Digit 3" sheetId="1" r:id="rId1"/></sheets></workbook>'),
        ("xl/_rels/workbook.xml.rels",
         b'<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
         b'<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
         b'worksheet" Target="worksheets/sheet1.xml"/></Relationships>'),
        ("xl/worksheets/sheet1.xml",
         b'<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
         + rows_xml + b"</sheetData></worksheet>"),
    ]
    with zipfile.ZipFile(os.path.join(HERE, name), "w", zipfile.ZIP_DEFLATED) as dst:
        for part, data in parts:
            dst.writestr(zipfile.ZipInfo(part, (2020, 1, 1, 0, 0, 0)), data, zipfile.ZIP_DEFLATED)


def cell(ref, value):
    return b'<c r="%s"><v>%d</v></c>' % (ref.encode(), value)


def row(number, *cells):
    return b'<row r="%d">%s</row>' % (number, b"".join(cells))


def ranges():
    """Used ranges at and past the bounds: rows, and rows by the widest row."""
    by_hand("range_rows.xlsx", row(1, cell("XFD1", 1)) + row(1048577, cell("A1048577", 2)))
    by_hand("range_cells.xlsx", row(1, cell("XFD1", 1)) + row(20001, cell("A20001", 2)))
    by_hand("range_jumps.xlsx", b"".join(row(n * 1048576, cell("A%d" % (n * 1048576), n)) for n in range(1, 2001)))
    by_hand("range_tall.xlsx", row(1, cell("A1", 1), cell("C1", 3)) + row(1048576, cell("B1048576", 2)))
    by_hand("range_wide.xlsx", row(1, cell("A1", 1), cell("XFD1", 1)) + row(1220, cell("B1220", 2)))


def corrupt():
    with open(os.path.join(HERE, "codes.xlsx"), "rb") as f:
        data = f.read()
    with open(os.path.join(HERE, "corrupt.xlsx"), "wb") as f:
        f.write(data[: len(data) // 2])


if __name__ == "__main__":
    ranges()
    if openpyxl is None:
        raise SystemExit("python3-openpyxl is needed for the other workbooks")
    codes()
    later_sheet()
    oversized()
    with_dtd()
    corrupt()
