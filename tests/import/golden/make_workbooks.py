#!/usr/bin/python3
"""Writes the small .xlsx fixtures of the import tests (python3-openpyxl)."""
import io
import os
import zipfile

import openpyxl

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


def corrupt():
    with open(os.path.join(HERE, "codes.xlsx"), "rb") as f:
        data = f.read()
    with open(os.path.join(HERE, "corrupt.xlsx"), "wb") as f:
        f.write(data[: len(data) // 2])


if __name__ == "__main__":
    codes()
    later_sheet()
    oversized()
    with_dtd()
    corrupt()
