#!/usr/bin/python3
"""Prints what the inspection tests check of a workbook, as JSON, read with openpyxl."""
import json
import re
import sys
import zipfile

from openpyxl import load_workbook


def color(c):
    return c.rgb if c is not None and isinstance(c.rgb, str) else None


def main(path):
    wb = load_workbook(path)
    ws = wb["MAIN"]
    cells = {}
    for row in ws.iter_rows():
        for cell in row:
            if cell.value is None and cell.fill.fill_type is None:
                continue
            cells[cell.coordinate] = {
                "v": cell.value if not hasattr(cell.value, "isoformat") else cell.value.isoformat(),
                "t": cell.data_type,
                "nf": cell.number_format,
                "font": color(cell.font.color),
                "fill": color(cell.fill.fgColor) if cell.fill.fill_type else None,
            }
    with zipfile.ZipFile(path) as z:
        images = sorted(set(n for part in z.namelist() if part.startswith("xl/drawings/drawing")
                            and part.endswith(".xml")
                            for n in re.findall(r'name="(image\d\.jpeg)"', z.read(part).decode())))
    print(json.dumps({"sheets": wb.sheetnames, "printArea": ws.print_area,
                      "merges": sorted(str(r) for r in ws.merged_cells.ranges),
                      "cells": cells, "images": images}))


main(sys.argv[1])
