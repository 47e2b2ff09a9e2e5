"""Prints the print-ready workbook of a school-sized plan to PDF with
LibreOffice and checks the pages: A4 landscape, the per-teacher sheet on at
most six pages with every teacher's name, a sheet per day after it.

Usage: print_pdf_test.py GAMDOK_CLI SOURCE_DIR
"""

import json
import subprocess
import sys
import tempfile
from pathlib import Path


def run(*command, **options):
    return subprocess.run(command, check=True, capture_output=True, text=True, **options).stdout


def page_texts(pdf):
    pages = int(next(line.split()[1] for line in run("pdfinfo", pdf).splitlines() if line.startswith("Pages:")))
    return [run("pdftotext", "-layout", "-f", str(p), "-l", str(p), pdf, "-") for p in range(1, pages + 1)]


def main(cli, source):
    with tempfile.TemporaryDirectory() as folder:
        work = Path(folder)
        school = run("node", "--input-type=module", "-e",
                     "import {schoolDocument} from '%s/tests/school_document.mjs';"
                     "console.log(JSON.stringify(schoolDocument()))" % source)
        (work / "school.json").write_text(school, encoding="utf-8")
        run(cli, "assign", "school.json", "--seed", "1", "--out", "plan.json", cwd=work)
        run(cli, "export-print", "plan.json", "print.xlsx", cwd=work)
        # A profile of its own, so that no other LibreOffice gets in the way.
        run("soffice", "-env:UserInstallation=" + (work / "profile").as_uri(), "--headless",
            "--convert-to", "pdf", "--outdir", str(work), str(work / "print.xlsx"))
        pdf = str(work / "print.pdf")

        size = next(line for line in run("pdfinfo", pdf).splitlines() if line.startswith("Page size:"))
        assert "841.89 x 595.3" in size, size  # A4 landscape, in points

        texts = page_texts(pdf)
        sheets = [text.split("\n", 1)[0].split() for text in texts]
        timetable = [t for t, words in zip(texts, sheets) if words[:2] == ["교사별", "시간표"]]
        assert 1 <= len(timetable) <= 6, len(timetable)
        names = [t["name"] for t in json.loads((work / "plan.json").read_text(encoding="utf-8"))["teachers"]]
        missing = [n for n in names if not any(n in t for t in timetable)]
        assert not missing, missing
        # Every page repeats the header rows.
        assert all("성명" in t or "학급" in t for t in texts)
        days = sorted({" ".join(words[:2]) for words in sheets if words[0].startswith("7월")})
        assert days == ["7월 1일(화)", "7월 2일(수)", "7월 3일(목)", "7월 4일(금)", "7월 5일(토)"], days
        print("pages %d, per-teacher sheet %d" % (len(texts), len(timetable)))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
