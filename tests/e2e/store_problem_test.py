#!/usr/bin/python3
"""End-to-end tests of what the panel says when the event file lets it down.
"full_home": the event file's folder is a small memory file system, full;
adding an event through the form fails, the form stays open with a red line
giving the reason, and once there is room again the same save goes through
and the line goes. "unreadable": an event file with one bad value; the list
says which entry and key, and that the file is kept aside; adding an event
works and keeps the old file beside the new one.

usage: store_problem_test.py KESTRUM_BINARY SCENARIO
"""

import contextlib
import glob
import json
import os
import subprocess
import sys
import time

from desktop import run_scenario, wait_until
from form_test import FORM_H, find_colour, key, open_new_form, saved_names

RED = (255, 69, 58)  # the problem line
ACCENT = (10, 132, 255)  # the empty list's "Add Event" button


def problem_lines(desk):
    """The texts of the problem lines a screen reader finds on screen."""
    import pyatspi
    lines = []
    for role, name, _, node in desk.accessible_nodes("alert"):
        try:
            if name and node.getState().contains(pyatspi.STATE_SHOWING):
                lines.append(name)
        except Exception:  # a node that went away while we looked
            continue
    return lines


def problem_saying(desk, *parts):
    def found():
        return [line for line in problem_lines(desk) if all(part in line for part in parts)]
    try:
        return wait_until(found, "a problem line saying %r" % (parts,))
    except AssertionError:
        print("problem lines:", problem_lines(desk))
        raise


@contextlib.contextmanager
def small_file_system(folder):
    """A 64 KiB memory file system on `folder` (made by this test) for the
    test's length."""
    os.makedirs(folder)
    result = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k,mode=0755", "kestrum-e2e",
                             folder], capture_output=True, text=True)
    if result.returncode != 0:
        print("skipped: mounting a file system is not allowed here:", result.stderr.strip())
        sys.exit(77)
    try:
        yield folder
    finally:
        subprocess.run(["umount", "-l", folder])


def fill(folder):
    with open(os.path.join(folder, "filler"), "wb", buffering=0) as stream:
        try:
            while True:
                stream.write(b"f" * 4096)
        except OSError:
            pass


def scenario_full_home(desk):
    with small_file_system(os.path.join(desk.home, ".kestrum")) as folder:
        fill(folder)
        desk.start_app(desk.binary)
        open_new_form(desk)
        desk.x(["xdotool", "type", "--delay", "30", "Dentist"])
        key(desk, "Return")
        print("line:", problem_saying(desk, "no space left on the device")[0])
        time.sleep(0.5)
        assert desk.panel()["h"] == FORM_H, "the form stays open"
        find_colour(desk, desk.panel(), RED)
        assert saved_names(desk) is None, "nothing was written"

        os.remove(os.path.join(folder, "filler"))
        key(desk, "Return")
        wait_until(lambda: saved_names(desk) == ["Dentist"], "the one event in the file")
        wait_until(lambda: (desk.panel() or {}).get("h") not in (None, FORM_H), "the list")
        wait_until(lambda: not problem_lines(desk), "the problem line to go")
        assert "Failed to save events: " in desk.stdout()


def scenario_unreadable(desk):
    folder = os.path.join(desk.home, ".kestrum")
    os.makedirs(folder)
    broken = json.dumps([
        {"id": "6F1D3B3C-1A41-4A45-8F40-2D3B1C0A9E11", "name": "Fine", "type": "date",
         "date": "2027-01-01T00:00:00Z", "unit": "day"},
        {"id": "7F1D3B3C-1A41-4A45-8F40-2D3B1C0A9E11", "name": "Odd", "type": "date",
         "date": "2027-01-02T00:00:00Z", "unit": "fortnight"}])
    with open(os.path.join(folder, "events.json"), "w") as stream:
        stream.write(broken)
    desk.start_app(desk.binary)
    desk.click_centre(wait_until(desk.icon, "the tray icon"))
    wait_until(desk.panel, "the panel to open")
    time.sleep(0.8)
    print("line:", problem_saying(desk, "element 1", 'key "unit"', "fortnight", "kept aside")[0])

    # The app stays usable: the list's add button opens the form, and the
    # save keeps the unreadable file aside before it writes the new list.
    desk.click(*find_colour(desk, desk.panel(), ACCENT))
    wait_until(lambda: (desk.panel() or {}).get("h") == FORM_H, "the new-event form")
    time.sleep(0.7)
    desk.x(["xdotool", "type", "--delay", "30", "New"])
    key(desk, "Return")
    wait_until(lambda: saved_names(desk) == ["New"], "the new list in the file")
    kept = glob.glob(os.path.join(folder, "events.unreadable-*.json"))
    assert len(kept) == 1 and open(kept[0]).read() == broken, kept
    wait_until(lambda: not problem_lines(desk), "the problem line to go")


SCENARIOS = {"full_home": scenario_full_home, "unreadable": scenario_unreadable}


if __name__ == "__main__":
    run_scenario(SCENARIOS)
