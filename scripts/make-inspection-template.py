#!/usr/bin/python3
"""Writes the EVSE inspection worksheet template used by the Tarnwick plug-in.

Layout: sheet "MAIN", print area A1:J494, a header page (rows 1-69) and five
port pages of 85 rows from row 70, two port blocks per page (the second 41
rows below the first), and one banner picture per page named image0.jpeg to
image5.jpeg (openpyxl cannot name pictures, so the drawing is written here).

Usage: /usr/bin/python3 scripts/make-inspection-template.py [output.xlsx]
"""
import os
import struct
import sys
import zipfile
import zlib

from openpyxl import Workbook
from openpyxl.styles import Alignment, Border, Font, PatternFill, Side

DEFAULT_OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "reports",
                           "Measurement Canada", "EVSE Inspection Worksheet rev8.xlsx")


def png(width=8, height=2):
    raw = b"".join(b"\x00" + b"\x1f\x3a\x6e" * width for _ in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def build(path):
    wb = Workbook()
    ws = wb.active
    ws.title = "MAIN"
    for col, width in zip("ABCDEFGHIJ", (14, 10, 12, 14, 14, 14, 14, 13, 13, 12)):
        ws.column_dimensions[col].width = width
    bold = Font(name="Calibri", size=11, bold=True)
    title = Font(name="Calibri", size=16, bold=True)
    thin = Side(style="thin")
    box = Border(left=thin, right=thin, top=thin, bottom=thin)

    ws["J1"] = "Pg 1 of 6"
    ws["A5"] = "EVSE Inspection Worksheet"
    ws["A5"].font = title
    ws["A7"] = "Inspection Number"
    ws["F7"] = "Inspection Date"
    ws["A11"] = "EVSE Installation Address (If Different)"
    ws.merge_cells("C11:J12")
    ws["A14"] = "Owner / Operator"
    ws.merge_cells("C14:J15")
    ws["A21"] = "EVSE Manufacturer"
    ws["F21"] = "Approval Number"
    for top in (22, 25, 28):
        ws.merge_cells("A%d:B%d" % (top, top + 1))
        ws.merge_cells("C%d:E%d" % (top, top + 1))
        ws["C%d" % top].alignment = Alignment(horizontal="left", vertical="center")
        ws["C%d" % top].border = box
    ws["A22"] = "Name"
    ws["A25"] = "Model"
    ws["A28"] = "Serial Number"
    ws["A32"] = "Inspector"
    ws["A34"] = "Signature"
    ws["A40"] = "Tolerance (Repeatability)"
    ws["D40"] = 0.005
    ws["D40"].number_format = "0.0%"

    for page in range(5):
        top = 70 + 85 * page
        ws.cell(row=top, column=10, value="Pg %d of 6" % (page + 2))
        for block in (0, 41):
            d = 85 * page + block
            ws.cell(row=75 + d, column=1, value="Port Number 1 ").font = bold
            ws.cell(row=75 + d, column=6, value="Connector Type:").font = bold
            ws.merge_cells(start_row=75 + d, start_column=8, end_row=76 + d, end_column=10)
            ws.cell(row=77 + d, column=1, value="GFCI").font = bold
            ws.cell(row=77 + d, column=4, value="No Load").font = bold
            ws.cell(row=77 + d, column=7, value="Repeatability Max Deviation").font = bold
            for col, last in ((1, 3), (4, 6), (7, 10)):
                ws.merge_cells(start_row=80 + d, start_column=col, end_row=83 + d, end_column=last)
                ws.cell(row=80 + d, column=col).alignment = Alignment(horizontal="center", vertical="center")
            ws.cell(row=85 + d, column=1, value="Energy Testing").font = bold
            headings = ["Duration", "Energy Deliverd (T)", "Energy Registerd (R)", "% Error ((R/T)-1)*100",
                        "Repeatability", "Computed Sale AMT", "EVSE Sales AMT", "Error (R-T)"]
            for i, h in enumerate(headings):
                c = ws.cell(row=86 + d, column=3 + i, value=h)
                c.font = bold
                c.border = Border(bottom=thin)
                c.alignment = Alignment(wrap_text=True, horizontal="center")
            for label, row in (("Imax", 90), ("50% Imax", 96), ("10% Imax", 102)):
                ws.cell(row=row + d, column=1, value=label).font = bold
                ws.merge_cells(start_row=row + d, start_column=7, end_row=row + 5 + d, end_column=7)
                ws.cell(row=row + d, column=7).alignment = Alignment(horizontal="center", vertical="center")
                ws.cell(row=row + d, column=7).fill = PatternFill("solid", fgColor="FFF2F2F2")
                for rep in range(3):
                    ws.cell(row=row + 2 * rep + d, column=2, value="Test %d" % (rep + 1))
    ws.print_area = "A1:J494"
    wb.save(path)


DRAWING_NS = ('xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" '
              'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
              'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"')


def picture_anchor(index, row):
    return ('<xdr:oneCellAnchor><xdr:from><xdr:col>0</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>%d</xdr:row>'
            '<xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:ext cx="6000000" cy="600000"/>'
            '<xdr:pic><xdr:nvPicPr><xdr:cNvPr id="%d" name="image%d.jpeg"/><xdr:cNvPicPr/></xdr:nvPicPr>'
            '<xdr:blipFill><a:blip r:embed="rId%d"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill>'
            '<xdr:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="6000000" cy="600000"/></a:xfrm>'
            '<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic><xdr:clientData/>'
            '</xdr:oneCellAnchor>' % (row, index + 2, index, index + 1))


def add_banners(path):
    with zipfile.ZipFile(path) as src:
        parts = [(info, src.read(info.filename)) for info in src.infolist()]
    rows = [0] + [69 + 85 * k for k in range(5)]
    drawing = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<xdr:wsDr %s>' % DRAWING_NS
               + "".join(picture_anchor(i, r) for i, r in enumerate(rows)) + "</xdr:wsDr>")
    drawing_rels = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                    + "".join('<Relationship Id="rId%d" Type="http://schemas.openxmlformats.org/officeDocument/'
                              '2006/relationships/image" Target="../media/banner%d.png"/>' % (i + 1, i)
                              for i in range(6))
                    + "</Relationships>")
    sheet_rels = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                  '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                  '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
                  'relationships/drawing" Target="../drawings/drawing1.xml"/></Relationships>')
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as out:
        for info, data in parts:
            if info.filename == "[Content_Types].xml":
                data = data.replace(b"</Types>",
                                    b'<Default Extension="png" ContentType="image/png"/>'
                                    b'<Override PartName="/xl/drawings/drawing1.xml" ContentType="application/'
                                    b'vnd.openxmlformats-officedocument.drawing+xml"/></Types>')
            elif info.filename == "xl/worksheets/sheet1.xml":
                if b"xmlns:r=" not in data:
                    data = data.replace(b"<worksheet ", b'<worksheet xmlns:r="http://schemas.openxmlformats.org/'
                                        b'officeDocument/2006/relationships" ', 1)
                data = data.replace(b"</worksheet>", b'<drawing r:id="rId1"/></worksheet>')
            # Fixed time stamps keep the output the same from run to run.
            info.date_time = (2024, 1, 1, 0, 0, 0)
            out.writestr(info, data)
        for name, data in (("xl/worksheets/_rels/sheet1.xml.rels", sheet_rels),
                           ("xl/drawings/drawing1.xml", drawing),
                           ("xl/drawings/_rels/drawing1.xml.rels", drawing_rels)):
            out.writestr(zipfile.ZipInfo(name, (2024, 1, 1, 0, 0, 0)), data)
        for i in range(6):
            out.writestr(zipfile.ZipInfo("xl/media/banner%d.png" % i, (2024, 1, 1, 0, 0, 0)), png())


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_OUT
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    build(out)
    add_banners(out)


if __name__ == "__main__":
    main()
