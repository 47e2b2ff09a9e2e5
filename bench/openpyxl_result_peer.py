"""Writes the result workbook of a document with openpyxl: the same two
sheets, merges, widths and cell formats as write_result, for timing the
export against a peer built on the common Python library.

Usage: openpyxl_result_peer.py DOC.json BOOK.xlsx
"""

import datetime
import json
import re
import sys

from openpyxl import Workbook
from openpyxl.styles import Alignment, Border, Font, PatternFill, Side
from openpyxl.utils import get_column_letter

ROLES = ["정", "부", "복도", "분리", "수업", "특수"]
WEEKDAYS = "월화수목금토일"
THIN = Side(style="thin")
BORDER = Border(left=THIN, right=THIN, top=THIN, bottom=THIN)
FILL = PatternFill("solid", fgColor="FFFCE4D6", bgColor="FFFCE4D6")
BOLD = Font(bold=True)


def period_num(name):
    match = re.search(r"\d+", name)
    return int(match.group()) if match else 0


def role_key(label):
    if "(정)" in label:
        return "정"
    if "(부)" in label:
        return "부"
    if "복" in label:
        return "복도"
    if "분리" in label:
        return "분리"
    if "특수" in label:
        return "특수"
    return "수업"


def split_label(label):
    hallway = re.match(r"^(.*)\(복(\d*)\)$", label)
    if hallway:
        return hallway.group(1) + "(복)", hallway.group(2)
    match = re.match(r"^(.*?)(?:\((.*)\))?$", label)
    return match.group(1), match.group(2) or ""


def natural_key(text):
    return [int(run) if run.isdigit() else run.lower() for run in re.split(r"(\d+)", text)]


def entry_priority(entry):
    if "(정)" in entry:
        return 1
    if "(부)" in entry:
        return 2
    if "(수업)" in entry or "(수)" in entry:
        return 3
    match = re.search(r"\((\d+)\)", entry)
    return 10 + int(match.group(1)) if match else 99


def heading(date):
    day = datetime.date.fromisoformat(date)
    return "%d월 %d일(%s)" % (day.month, day.day, WEEKDAYS[day.weekday()])


def header_rows(periods, fixed):
    first, second, merges = list(fixed), [""] * len(fixed), []
    column = len(fixed) + 1
    for date in sorted({p["date"] for p in periods}):
        group = [p for p in periods if p["date"] == date]
        first += [heading(date)] + [""] * (len(group) - 1)
        second += [p["name"] for p in group]
        if len(group) > 1:
            merges.append((column, column + len(group) - 1))
        column += len(group)
    return first, second, merges


def finish(ws, widths, wrap):
    for column, width in enumerate(widths, 1):
        ws.column_dimensions[get_column_letter(column)].width = width
    alignment = Alignment(horizontal="center", vertical="center", wrap_text=wrap)
    for row in ws.iter_rows(min_row=1, max_row=ws.max_row, max_col=len(widths)):
        for cell in row:
            cell.border = BORDER
            cell.alignment = alignment
            cell.number_format = "@"
            if cell.row <= 2:
                cell.font = BOLD
                cell.fill = FILL


def main(doc_path, book_path):
    doc = json.load(open(doc_path, encoding="utf-8"))
    periods = sorted(doc.get("periods", []), key=lambda p: (p["date"], period_num(p["name"])))
    periods = sorted(periods, key=lambda p: p["date"])
    teachers = doc.get("teachers", [])
    assignments = doc.get("assignments", {})
    book = Workbook()

    ws = book.active
    ws.title = "교사별 시간표"
    fixed = ["순", "성명", "총", "정", "부", "복", "분", "수", "특"]
    first, second, merges = header_rows(periods, fixed)
    ws.append(first)
    ws.append(second)
    for column in range(1, 10):
        ws.merge_cells(start_row=1, start_column=column, end_row=2, end_column=column)
    for start, end in merges:
        ws.merge_cells(start_row=1, start_column=start, end_row=1, end_column=end)
    for number, teacher in enumerate(teachers, 1):
        labels = assignments.get(teacher["id"], {})
        counts = dict.fromkeys(ROLES, 0)
        cells = []
        for period in periods:
            label = labels.get(period["id"], "-")
            if label and label != "-":
                counts[role_key(label)] += 1
            cells.append(label or None)
        ws.append([number, teacher["name"], sum(counts.values())] + [counts[r] for r in ROLES] + cells)
    finish(ws, [5, 12] + [4.5] * 7 + [16] * len(periods), False)

    names = {t["id"]: t["name"] for t in reversed(teachers)}
    areas = {}
    for teacher_id, labels in assignments.items():
        if teacher_id not in names:
            continue
        for period_id, label in labels.items():
            if not label or label == "-":
                continue
            area, mark = split_label(label)
            entry = names[teacher_id] + ("(" + mark + ")" if mark else "")
            areas.setdefault(area, {}).setdefault(period_id, []).append(entry)
    ws = book.create_sheet("학급별 시간표")
    first, second, merges = header_rows(periods, ["학급"])
    ws.append(first)
    ws.append(second)
    ws.merge_cells(start_row=1, start_column=1, end_row=2, end_column=1)
    for start, end in merges:
        ws.merge_cells(start_row=1, start_column=start, end_row=1, end_column=end)
    for area in sorted(areas, key=natural_key):
        row = [area]
        for period in periods:
            entries = sorted(areas[area].get(period["id"], []), key=lambda e: (entry_priority(e), e))
            row.append("\n".join(entries) if entries else "-")
        ws.append(row)
    finish(ws, [16] + [20] * len(periods), True)
    book.save(book_path)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
