#!/usr/bin/python3
"""Calendars and contacts through the settings' rows and the real file
dialogs in a real desktop: "Export calendar…" writes an iCalendar file of
the list; "Import…" reads a contacts file (named .txt: the content decides),
the status line gives the result, and the birthday shows in the list.
Importing the same file again adds nothing.

usage: exchange_test.py KESTRUM_BINARY
"""

import json
import os
import re
import subprocess
import sys
import time

from desktop import session, wait_until, write_events
from form_test import key
from list_live_test import rows
from settings_test import open_settings

CONTACTS = ("BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:0d5e8a52-3c41-4f6e-9a77-2b1c0e9d4f18\r\n"
            "FN:Ada Lovelace\r\nBDAY:--1210\r\nEND:VCARD\r\n"
            "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Alan Turing\r\nBDAY:1912-06-23\r\nEND:VCARD\r\n")


def button(desk, name):
    """The showing push button called `name`, as (x, y) of its centre."""
    import pyatspi
    for _, found, _, node in desk.accessible_nodes("push button"):
        if found == name and node.getState().contains(pyatspi.STATE_SHOWING):
            box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            return box.x + box.width // 2, box.y + box.height // 2
    return None


def reach(desk, name):
    """The settings row `name`, scrolled into the panel when it lies below."""
    for _ in range(10):
        spot = wait_until(lambda: button(desk, name), "the row " + name)
        panel = desk.panel()
        if spot[1] < panel["y"] + panel["h"] - 12:
            return spot
        desk.x(["xdotool", "mousemove", str(panel["x"] + panel["w"] // 2),
                str(panel["y"] + panel["h"] // 2), "click", "5"])
        time.sleep(0.4)
    raise AssertionError("the row %s stays below the panel" % name)


def status_line(desk):
    for role, name, _, _ in desk.accessible_nodes():
        if role in ("alert", "notification") and name:
            return name
    return None


def dialogs(desk, title):
    """The viewable windows called `title`; xwininfo in a UTF-8 locale, or
    it cannot write the title's ellipsis."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], env=dict(desk.env, LC_ALL="C.UTF-8"),
                          capture_output=True, text=True, timeout=20).stdout
    ids = re.findall(r'^\s*(0x[0-9a-f]+) "%s": \(' % re.escape(title), tree, re.M)
    return [w for w in map(desk.geometry, ids) if w and w["viewable"]]


def through_dialog(desk, title, path):
    dialog = wait_until(lambda: dialogs(desk, title), "the dialog " + title)
    desk.x(["xdotool", "windowactivate", "--sync", str(dialog[0]["id"])])
    time.sleep(0.5)
    desk.x(["xdotool", "type", "--delay", "20", path])
    key(desk, "Return")
    wait_until(lambda: not dialogs(desk, title), "the dialog to close")


def saved(desk):
    with open(os.path.join(desk.home, ".kestrum", "events.json")) as stream:
        return json.load(stream)


def main():
    binary = sys.argv[1]
    with session("exchange") as desk:
        write_events(desk, [("Launch day", "2030-06-01T12:00:00Z"),
                            ("Thesis, part 1; final", "2030-07-02T12:00:00Z")])
        desk.start_accessibility()
        desk.start_wm()
        desk.start_tray(width=150)
        desk.start_app(binary)
        open_settings(desk)

        calendar = os.path.join(desk.tmp, "out", "events")
        os.makedirs(os.path.dirname(calendar))
        desk.click(*reach(desk, "Export calendar…"))
        through_dialog(desk, "Export calendar…", calendar)
        # The default suffix is added to a name typed without one.
        wait_until(lambda: os.path.exists(calendar + ".ics"), "the calendar file")
        with open(calendar + ".ics", "rb") as stream:
            data = stream.read()
        assert data.startswith(b"BEGIN:VCALENDAR\r\n"), data[:100]
        assert data.count(b"BEGIN:VEVENT") == 2, data
        assert b"\r\nSUMMARY:Thesis\\, part 1\\; final\r\n" in data, data
        assert b"\r\nDTSTART:20300601T120000Z\r\n" in data, data
        wait_until(lambda: status_line(desk) == "Events exported", "the export's status line")

        contacts = os.path.join(desk.tmp, "contacts.txt")
        with open(contacts, "w") as stream:
            stream.write(CONTACTS)
        desk.click(*reach(desk, "Import…"))
        through_dialog(desk, "Import…", contacts)
        wait_until(lambda: status_line(desk) == "2 imported, 0 simplified, 0 skipped",
                   "the import's result line")
        names = sorted(event["name"] for event in saved(desk))
        assert names == ["Ada Lovelace", "Alan Turing", "Launch day", "Thesis, part 1; final"], \
            names
        ada = [event for event in saved(desk) if event["name"] == "Ada Lovelace"][0]
        assert ada["repeatRule"] == "yearly" and ada["icon"] == "🎂", ada

        # Again: nothing twice.
        desk.click(*reach(desk, "Import…"))
        through_dialog(desk, "Import…", contacts)
        wait_until(lambda: status_line(desk) == "0 imported, 0 simplified, 2 skipped",
                   "the second import's result line")
        assert len(saved(desk)) == 4

        # The birthdays in the panel's list.
        key(desk, "Escape")
        wait_until(lambda: {"Ada Lovelace", "Alan Turing"} <= {name for name, _ in rows(desk)},
                   "the birthdays in the list")


if __name__ == "__main__":
    main()
