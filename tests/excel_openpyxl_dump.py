"""Prints a workbook as openpyxl reads it, as JSON, for the excel tests.

Usage: excel_openpyxl_dump.py BOOK.xlsx

For every sheet, in workbook order: its title, its size, the width of every
column, the height of every row, the merged ranges, how it prints, and for
every cell of the used rectangle its value,
its type and a one-line description of its style. openpyxl replaces the cells
that a merge covers with style-less placeholders when it loads a file, so the
style of every cell is taken from the `s` index in the sheet's own XML and
resolved through the stylesheet that openpyxl read.
"""

import copy
import json
import posixpath
import sys
import zipfile
import xml.etree.ElementTree as ET

from openpyxl import load_workbook
from openpyxl.cell.cell import Cell
from openpyxl.utils import get_column_letter

MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"


def side(s):
    colour = "" if s.color is None or s.color.auto else ":" + str(s.color.rgb)
    return (s.style or "none") + colour


def describe(ws, style_index):
    """Bold | fill | borders left,right,top,bottom | alignment | number format."""
    if style_index is None:
        return "missing"
    cell = Cell(ws)
    cell._style = copy.copy(ws.parent._cell_styles[style_index])
    fill = cell.fill
    fill_text = fill.patternType or "none"
    if fill.patternType:
        fill_text += ":" + str(fill.fgColor.rgb) + ":" + str(fill.bgColor.rgb)
    b = cell.border
    borders = ",".join(side(s) for s in (b.left, b.right, b.top, b.bottom))
    a = cell.alignment
    align = "%s,%s,%s" % (a.horizontal, a.vertical, "wrap" if a.wrap_text else "nowrap")
    return "|".join(["bold" if cell.font.b else "regular", fill_text, borders, align, cell.number_format])


def sheet_parts(archive):
    """Sheet title -> part name, through the workbook and its relationships."""
    workbook = ET.fromstring(archive.read("xl/workbook.xml"))
    rels = ET.fromstring(archive.read("xl/_rels/workbook.xml.rels"))
    targets = {r.get("Id"): r.get("Target") for r in rels}
    parts = {}
    for sheet in workbook.iter(MAIN + "sheet"):
        rid = sheet.get("{http://schemas.openxmlformats.org/officeDocument/2006/relationships}id")
        target = targets[rid]
        parts[sheet.get("name")] = target[1:] if target.startswith("/") else posixpath.join("xl", target)
    return parts


def dump(path):
    wb = load_workbook(path)
    archive = zipfile.ZipFile(path)
    parts = sheet_parts(archive)
    sheets = []
    for ws in wb.worksheets:
        styles = {}
        for c in ET.fromstring(archive.read(parts[ws.title])).iter(MAIN + "c"):
            styles[c.get("r")] = int(c.get("s", "0"))
        widths = []
        for column in range(1, ws.max_column + 1):
            width = None
            for dim in ws.column_dimensions.values():
                if dim.min is not None and dim.min <= column <= dim.max and dim.customWidth:
                    width = dim.width
            widths.append(width)
        values, types, looks = [], [], []
        for row in range(1, ws.max_row + 1):
            value_row, type_row, look_row = [], [], []
            for column in range(1, ws.max_column + 1):
                cell = ws.cell(row, column)
                value_row.append(cell.value)
                type_row.append(cell.data_type if cell.value is not None else None)
                look_row.append(describe(ws, styles.get(get_column_letter(column) + str(row))))
            values.append(value_row)
            types.append(type_row)
            looks.append(look_row)
        setup = ws.page_setup
        fit = ws.sheet_properties.pageSetUpPr
        header = ws.oddHeader
        printing = {
            "orientation": setup.orientation,
            "paper": setup.paperSize,
            "fit_to_page": bool(fit is not None and fit.fitToPage),
            # Absent, both mean 1: the file format's default.
            "fit_width": 1 if setup.fitToWidth is None else setup.fitToWidth,
            "fit_height": 1 if setup.fitToHeight is None else setup.fitToHeight,
            "title_rows": ws.print_title_rows,
            "title_columns": ws.print_title_cols,
            "header": [header.left.text, header.center.text, header.right.text],
        }
        sheets.append({
            "title": ws.title,
            "heights": [ws.row_dimensions[r].height for r in range(1, ws.max_row + 1)],
            "print": printing,
            "max_row": ws.max_row,
            "max_column": ws.max_column,
            "widths": widths,
            "merges": sorted(str(r) for r in ws.merged_cells.ranges),
            "values": values,
            "types": types,
            "styles": looks,
        })
    return {"active": wb.active.title, "sheets": sheets}


if __name__ == "__main__":
    json.dump(dump(sys.argv[1]), sys.stdout, ensure_ascii=False, default=str)
