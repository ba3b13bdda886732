#!/usr/bin/python3
"""Small .xlsx fixtures for the inspection-report engine tests.

template.xlsx follows the layout the worksheet generation relies on: sheet
"MAIN", print area A1:J494, a header page (rows 1-69) and five port pages of
85 rows from row 70, merged repeatability cells, and one banner picture per
page named image0.jpeg .. image5.jpeg (added to the drawing by hand, since
openpyxl cannot name pictures), plus a text box "Note 1".
"""
import os
import struct
import sys
import zipfile
import zlib

from openpyxl import Workbook
from openpyxl.styles import Font, PatternFill, Alignment, Border, Side


def png(width=4, height=2):
    raw = b"".join(b"\x00" + b"\x80\x20\x20" * width for _ in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def build_template(path):
    wb = Workbook()
    ws = wb.active
    ws.title = "MAIN"
    ws.column_dimensions["A"].width = 12
    ws.column_dimensions["C"].width = 14
    bold = Font(name="Calibri", size=11, bold=True)
    ws["J1"] = "Pg 1 of 6"
    ws["A3"] = "EVSE Inspection Worksheet"
    ws["A3"].font = Font(name="Calibri", size=16, bold=True)
    ws["A11"] = "EVSE Installation Address (If Different)"
    ws["A21"] = "EVSE Manufacturer"
    # The header's value cells are the top-left cells of their merged areas.
    ws.merge_cells("C11:J11")
    ws.merge_cells("C22:E23")
    ws.merge_cells("C25:E26")
    ws.merge_cells("C28:E29")
    ws["A40"] = 12.5
    ws["B40"] = "=A40*2"
    ws["C40"] = 0.25
    ws["C40"].number_format = "0.0%"
    thin = Side(style="thin")
    for page in range(5):
        top = 70 + 85 * page
        ws.cell(row=top, column=10, value="Pg %d of 6" % (page + 2))
        for block in (0, 41):
            d = 85 * page + block
            ws.cell(row=75 + d, column=1, value="Port Number 1 ").font = bold
            ws.cell(row=75 + d, column=6, value="Connector Type:")
            ws.merge_cells(start_row=75 + d, start_column=8, end_row=76 + d, end_column=10)
            ws.cell(row=77 + d, column=1, value="GFCI")
            ws.cell(row=77 + d, column=4, value="No Load")
            ws.cell(row=77 + d, column=7, value="Repeatability Max Deviation")
            for col in (1, 4, 7):
                ws.merge_cells(start_row=80 + d, start_column=col, end_row=83 + d, end_column=col + 2 + (col == 7))
            headings = ["Duration", "Energy Deliverd (T)", "Energy Registerd (R)", "% Error ((R/T)-1)*100",
                        "Repeatability", "Computed Sale AMT", "EVSE Sales AMT", "Error (R-T)"]
            for i, h in enumerate(headings):
                c = ws.cell(row=86 + d, column=3 + i, value=h)
                c.font = bold
                c.border = Border(bottom=thin)
            for label, row in (("Imax", 90), ("50% Imax", 96), ("10% Imax", 102)):
                ws.cell(row=row + d, column=1, value=label)
                ws.merge_cells(start_row=row + d, start_column=7, end_row=row + 5 + d, end_column=7)
                ws.cell(row=row + d, column=7).alignment = Alignment(horizontal="center", vertical="center")
    ws["G90"].fill = PatternFill("solid", fgColor="FFFFFF00")
    ws.print_area = "A1:J494"
    wb.save(path)


DRAWING_NS = ('xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" '
              'xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" '
              'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
              'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"')


def picture_anchor(index, row):
    return ('<xdr:oneCellAnchor><xdr:from><xdr:col>0</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>%d</xdr:row>'
            '<xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:ext cx="2000000" cy="500000"/>'
            '<xdr:pic><xdr:nvPicPr><xdr:cNvPr id="%d" name="image%d.jpeg"/><xdr:cNvPicPr/></xdr:nvPicPr>'
            '<xdr:blipFill><a:blip r:embed="rId%d"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill>'
            '<xdr:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="2000000" cy="500000"/></a:xfrm>'
            '<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic><xdr:clientData/>'
            '</xdr:oneCellAnchor>' % (row, index + 2, index, index + 1))


def text_box():
    return ('<xdr:twoCellAnchor><xdr:from><xdr:col>6</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>2</xdr:row>'
            '<xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>9</xdr:col><xdr:colOff>0</xdr:colOff>'
            '<xdr:row>5</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to><xdr:sp macro="" textlink="">'
            '<xdr:nvSpPr><xdr:cNvPr id="20" name="Note 1"/><xdr:cNvSpPr txBox="1"/></xdr:nvSpPr>'
            '<xdr:spPr><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></xdr:spPr>'
            '<xdr:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:t>Inspector notes</a:t></a:r></a:p></xdr:txBody>'
            '</xdr:sp><xdr:clientData/></xdr:twoCellAnchor>')


def wrapped_shape():
    """A shape inside Excel's alternate-content wrapper, as Excel writes some."""
    return ('<mc:AlternateContent><mc:Choice Requires="a14">' + text_box().replace('id="20" name="Note 1"', 'id="21" name="Wrapped 1"')
            + '</mc:Choice><mc:Fallback/></mc:AlternateContent>')


def add_banners(path):
    """Adds the banner pictures and the text box to sheet1's drawing."""
    with zipfile.ZipFile(path) as src:
        parts = [(info, src.read(info.filename)) for info in src.infolist()]
    rows = [0] + [69 + 85 * k for k in range(5)]
    drawing = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<xdr:wsDr %s>' % DRAWING_NS
               + "".join(picture_anchor(i, r) for i, r in enumerate(rows)) + text_box() + wrapped_shape() + "</xdr:wsDr>")
    drawing_rels = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                    + "".join('<Relationship Id="rId%d" Type="http://schemas.openxmlformats.org/officeDocument/'
                              '2006/relationships/image" Target="../media/image%d.png"/>' % (i + 1, i)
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
                data = data.replace(b"<worksheet ", b'<worksheet xmlns:r="http://schemas.openxmlformats.org/'
                                    b'officeDocument/2006/relationships" ', 1) if b"xmlns:r=" not in data else data
                data = data.replace(b"</worksheet>", b'<drawing r:id="rId1"/></worksheet>')
            out.writestr(info.filename, data)
        out.writestr("xl/worksheets/_rels/sheet1.xml.rels", sheet_rels)
        out.writestr("xl/drawings/drawing1.xml", drawing)
        out.writestr("xl/drawings/_rels/drawing1.xml.rels", drawing_rels)
        for i in range(6):
            out.writestr("xl/media/image%d.png" % i, png())


def add_formulas(path):
    """A shared formula B2:B4 (master B2) and a calculation chain, which openpyxl cannot write."""
    with zipfile.ZipFile(path) as src:
        parts = [(info, src.read(info.filename)) for info in src.infolist()]
    rows = ('<row r="1"><c r="A1" t="inlineStr"><is><t>alpha</t></is></c></row>'
            '<row r="2"><c r="A2"><v>1</v></c><c r="B2"><f t="shared" ref="B2:B4" si="0">A2*2</f><v>2</v></c></row>'
            '<row r="3"><c r="A3"><v>2</v></c><c r="B3"><f t="shared" si="0"/><v>4</v></c></row>'
            '<row r="4"><c r="A4"><v>3</v></c><c r="B4"><f t="shared" si="0"/><v>6</v></c></row>')
    chain = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
             '<calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
             '<c r="B2" i="1"/><c r="B3"/><c r="B4"/></calcChain>')
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as out:
        for info, data in parts:
            if info.filename == "xl/worksheets/sheet1.xml":
                start = data.index(b"<sheetData")
                end = data.index(b"</sheetData>") + len(b"</sheetData>")
                data = data[:start] + b"<sheetData>" + rows.encode() + b"</sheetData>" + data[end:]
            elif info.filename == "[Content_Types].xml":
                data = data.replace(b"</Types>", b'<Override PartName="/xl/calcChain.xml" ContentType="application/'
                                    b'vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/></Types>')
            elif info.filename == "xl/_rels/workbook.xml.rels":
                data = data.replace(b"</Relationships>", b'<Relationship Id="rId99" Type="http://schemas.openxmlformats.org/'
                                    b'officeDocument/2006/relationships/calcChain" Target="calcChain.xml"/></Relationships>')
            out.writestr(info.filename, data)
        out.writestr("xl/calcChain.xml", chain)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(folder, exist_ok=True)
    template = os.path.join(folder, "template.xlsx")
    build_template(template)
    add_banners(template)
    two = Workbook()
    two.active.title = "First"
    two.active["A1"] = "alpha"
    second = two.create_sheet("Second")
    second["B2"] = "beta"
    two.save(os.path.join(folder, "two-sheets.xlsx"))
    two.save(os.path.join(folder, "formulas.xlsx"))
    add_formulas(os.path.join(folder, "formulas.xlsx"))


if __name__ == "__main__":
    main()
