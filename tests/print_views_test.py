"""Prints the four printouts of a school-sized plan with `gamdok --print-pdf`
and reads the PDFs back with poppler-utils: the paper, the timetable's page
count, every teacher and every room, each slip's duties, the setting for
teachers without duties, the change slips of exactly the teachers whose
duties changed since the published plan (as `gamdok-cli diff` finds them),
and the command's failures. The first page of each printout is rendered to a
PNG in ARTIFACTS for a look.

Usage: print_views_test.py GAMDOK GAMDOK_CLI SOURCE_DIR ARTIFACTS
"""

import datetime
import json
import re
import subprocess
import sys
import tempfile
from pathlib import Path

A4_LANDSCAPE = "841.92 x 594.96 pts (A4)"
A4_PORTRAIT = "594.96 x 841.92 pts (A4)"
TIMES = {"1교시": ("09:00", "09:50"), "2교시": ("10:10", "11:00"), "3교시": ("11:20", "12:10"), "4교시": ("13:10", "14:00")}
WEEKDAYS = "월화수목금토일"
ROLES = [("(수업)", "수업 감독"), ("(정)", "정감독"), ("(부)", "부감독"), ("복", "복도 감독"), ("분리", "분리실 감독"),
         ("특수", "특수실 감독")]


def run(*command, **options):
    return subprocess.run(command, check=True, capture_output=True, text=True, **options).stdout


def info(pdf):
    lines = dict(line.split(":", 1) for line in run("pdfinfo", pdf).splitlines() if ":" in line)
    return int(lines["Pages"]), lines["Page size"].strip()


def area_of(label):
    label = re.sub(r"\(복\d*\)$", "(복)", label)
    return re.sub(r"\((정|부|수업)\)$", "", label)


def role_of(label):
    return next((name for mark, name in ROLES if mark in label), "정감독")


def day_heading(date):
    day = datetime.date.fromisoformat(date)
    return "%d월 %d일(%s)" % (day.month, day.day, WEEKDAYS[day.weekday()])


def period_text(period):
    return "%s %s %s~%s" % (day_heading(period["date"]), period["name"], period["start"], period["end"])


def duty_text(label):
    return "%s %s" % (area_of(label), role_of(label)) if label else "(없음)"


def expected_rows(plan, teacher):
    """The rows of a teacher's slip: day, period, time, room and role."""
    labels = plan["assignments"].get(teacher["id"], {})
    rows = []
    for period in sorted(plan["periods"], key=lambda p: (p["date"], p["name"])):
        label = labels.get(period["id"])
        if label:
            rows.append("%s %s" % (period_text(period), duty_text(label)))
    return rows


def slips(text):
    """Each slip's teacher and its duty rows, from the PDF's text."""
    found = {}
    names = re.findall(r"^(\S+) 선생님$", text, re.M)
    parts = re.split(r"^\S+ 선생님$", text, flags=re.M)[1:]
    for name, part in zip(names, parts):
        found[name] = [line for line in part.splitlines() if re.match(r"\d+월 \d+일", line)]
    return found


def main(gamdok, cli, source, artifacts):
    Path(artifacts).mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as folder:
        work = Path(folder)

        def print_pdf(kind, document, out):
            return subprocess.run([gamdok, "--print-pdf", kind, document, out], cwd=work, capture_output=True,
                                  text=True)

        school = run("node", "--input-type=module", "-e",
                     "import {schoolDocument} from '%s/tests/school_document.mjs';"
                     "console.log(JSON.stringify(schoolDocument()))" % source)
        (work / "school.json").write_text(school, encoding="utf-8")
        run(cli, "assign", "school.json", "--seed", "1", "--out", "assigned.json", cwd=work)
        plan = json.loads((work / "assigned.json").read_text(encoding="utf-8"))
        plan["exam"] = {"title": "2026학년도 1학기 기말고사", "school": "한빛고등학교"}
        for period in plan["periods"]:
            period["start"], period["end"] = TIMES[period["name"]]
        idle = plan["teachers"][-1]
        plan["assignments"][idle["id"]] = {}
        (work / "plan.json").write_text(json.dumps(plan, ensure_ascii=False), encoding="utf-8")
        names = [t["name"] for t in plan["teachers"]]
        areas = {area_of(label) for labels in plan["assignments"].values() for label in labels.values() if label}

        # Since the plan was published, one duty went from one teacher to
        # another who was free then.
        changed = json.loads(json.dumps(plan))
        changed["published"] = {"at": "2026-06-30T09:00:00Z", "assignments": plan["assignments"]}
        giver, period_id, label = next((t, p, l) for t in plan["teachers"]
                                       for p, l in plan["assignments"].get(t["id"], {}).items() if l)
        taker = next(t for t in plan["teachers"] if not plan["assignments"].get(t["id"], {}).get(period_id))
        del changed["assignments"][giver["id"]][period_id]
        changed["assignments"].setdefault(taker["id"], {})[period_id] = label
        (work / "changed.json").write_text(json.dumps(changed, ensure_ascii=False), encoding="utf-8")

        texts = {}
        for kind, document, paper in [("timetable", "plan.json", A4_LANDSCAPE), ("rooms", "plan.json", A4_PORTRAIT),
                                      ("notices", "plan.json", A4_PORTRAIT), ("changes", "changed.json", A4_PORTRAIT)]:
            done = print_pdf(kind, document, kind + ".pdf")
            # Nothing but the command's own reasons reaches standard error.
            assert done.returncode == 0 and done.stderr == "", done.stderr
            pages, size = info(str(work / (kind + ".pdf")))
            assert size == paper, (kind, size)
            texts[kind] = run("pdftotext", "-raw", kind + ".pdf", "-", cwd=work)
            run("pdftoppm", "-png", "-r", "100", "-singlefile", "-f", "1", "-l", "1", str(work / (kind + ".pdf")),
                str(Path(artifacts) / kind))
            print("%s: %d pages" % (kind, pages))
            if kind == "timetable":
                assert pages <= 6, pages

        # Every teacher in the timetable, every room on a door sheet of its own.
        missing = [n for n in names if n not in texts["timetable"]]
        assert not missing, missing
        assert plan["exam"]["title"] in texts["timetable"] and "09:00~09:50" in texts["timetable"]
        room_headings = set(re.findall(r"고사실별 감독표 한빛고등학교\n(.+)$", texts["rooms"], re.M))
        assert room_headings == areas, areas ^ room_headings

        # Each slip lists exactly its teacher's duties, in time order; a
        # teacher without duties gets a slip that says so, or none.
        found = slips(texts["notices"])
        assert list(found) == names, list(found)[:5]
        for teacher in plan["teachers"]:
            got, expected = found[teacher["name"]], expected_rows(plan, teacher)
            # Each row ends in the room's subject.
            assert len(got) == len(expected) and all(g.startswith(e + " ") for g, e in zip(got, expected)), (
                teacher["name"], got, expected)
        assert re.search(re.escape(idle["name"]) + r" 선생님\n배정된 감독이 없습니다", texts["notices"])
        plan["config"]["printing"] = {"slipsWithoutDuties": False}
        (work / "no_idle.json").write_text(json.dumps(plan, ensure_ascii=False), encoding="utf-8")
        assert print_pdf("notices", "no_idle.json", "no_idle.pdf").returncode == 0
        assert list(slips(run("pdftotext", "-raw", "no_idle.pdf", "-", cwd=work))) == names[:-1]

        # 변경 안내: a slip for each teacher the change record names, and no
        # one else: the changed cells before → after, then the duties now.
        diff = json.loads(run(cli, "diff", "plan.json", "changed.json", cwd=work))["changes"]["teachers"]
        assert [t["teacher_id"] for t in diff] == sorted([giver["id"], taker["id"]], key=[t["id"] for t in plan["teachers"]].index), diff
        periods = {p["id"]: p for p in plan["periods"]}
        found = slips(texts["changes"])
        assert list(found) == [t["name"] for t in diff], list(found)
        for teacher in diff:
            expected = ["%s %s → %s" % (period_text(periods[c["period_id"]]), duty_text(c["before"]),
                                        duty_text(c["after"])) for c in teacher["cells"]]
            now = expected_rows(changed, next(t for t in plan["teachers"] if t["id"] == teacher["teacher_id"]))
            got = found[teacher["name"]]
            assert got[:len(expected)] == expected, (teacher["name"], got, expected)
            assert len(got) == len(expected) + len(now) and all(
                g.startswith(e + " ") for g, e in zip(got[len(expected):], now)), (teacher["name"], got, now)

        # Failures: a Korean reason, exit 1, no file.
        failures = [
            (("poster", "plan.json", "x.pdf"), "알 수 없는 인쇄 종류입니다: poster"),
            (("timetable", "없는 문서.json", "x.pdf"), "없는 문서.json"),
            (("timetable", "plan.json", "없는 폴더/x.pdf"), "없는 폴더"),
            (("changes", "plan.json", "x.pdf"), "배포한 배정이 없습니다. 먼저 인쇄하거나 내보내세요."),
            (("changes", "unchanged.json", "x.pdf"), "배포 이후 바뀐 감독이 없습니다."),
        ]
        unchanged = dict(plan, published=changed["published"])
        (work / "unchanged.json").write_text(json.dumps(unchanged, ensure_ascii=False), encoding="utf-8")
        (work / "broken.json").write_text("{", encoding="utf-8")
        failures.append((("timetable", "broken.json", "x.pdf"), "JSON"))
        for args, reason in failures:
            done = print_pdf(*args)
            assert done.returncode == 1 and reason in done.stderr, (args, done.returncode, done.stderr)
            assert not (work / "x.pdf").exists()


if __name__ == "__main__":
    main(*sys.argv[1:])
