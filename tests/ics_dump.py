"""Prints calendar files as Python's icalendar reads them, as JSON, for the
publishing tests.

Usage: ics_dump.py FILE.ics...

For every file, by its name: the calendar's name and its events in file
order, each with its UID, summary, location, description, and its start and
end in ISO form (a date for an all-day event, a time with its UTC offset
otherwise).
"""

import json
import os
import sys

from icalendar import Calendar


def when(component, key):
    return component.decoded(key).isoformat()


def dump(path):
    with open(path, "rb") as f:
        calendar = Calendar.from_ical(f.read())
    events = []
    for event in calendar.walk("VEVENT"):
        events.append({
            "uid": str(event["UID"]),
            "summary": str(event["SUMMARY"]),
            "location": str(event["LOCATION"]),
            "description": str(event["DESCRIPTION"]),
            "start": when(event, "DTSTART"),
            "end": when(event, "DTEND"),
        })
    return {"name": str(calendar["X-WR-CALNAME"]), "events": events}


if __name__ == "__main__":
    json.dump({os.path.basename(p): dump(p) for p in sys.argv[1:]}, sys.stdout, ensure_ascii=False)
