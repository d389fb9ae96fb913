#!/usr/bin/python3
"""End-to-end test of the event form in a real X desktop: add an event through
the form, see it in the list and in the event file, open it, rename it in the
edit form, and delete it from there.

usage: form_test.py KESTRUM_BINARY
"""

import json
import os
import sys
import time

from desktop import Desktop, wait_until

ACCENT = (10, 132, 255)  # the empty list's "Add Event" button
FIRST_ROW_CENTRE = 35 + 54 // 2  # the list's toolbar, then its first row
HEADER_CENTRE = 18  # the middle of a screen's header bar
# In the edit form: the name field, and the delete and save buttons from
# the panel's right edge.
NAME_FIELD_Y = 143
DELETE_FROM_RIGHT = 46
DETAIL_H, FORM_H = 230, 340


def saved_names(desk):
    try:
        with open(os.path.join(desk.home, ".kestrum", "events.json")) as stream:
            return [event["name"] for event in json.load(stream)]
    except (OSError, ValueError):
        return None


def panel_height(desk, height, what):
    wait_until(lambda: (desk.panel() or {}).get("h") == height, what)
    time.sleep(0.7)  # the screen's slide settles
    return desk.panel()


def find_colour(desk, panel, colour):
    """The centre of the pixels of `colour` inside the panel."""
    shot = desk.screenshot()
    points = [(x, y) for y in range(panel["y"], panel["y"] + panel["h"], 2)
              for x in range(panel["x"], panel["x"] + panel["w"], 2)
              if all(abs(a - b) <= 12 for a, b in zip(desk.pixel(shot, x, y), colour))]
    assert points, "colour %s in the panel" % (colour,)
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return (min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2


def rightmost_text(desk, panel, y):
    """The x of the rightmost light pixel in the header row at `y`: the end
    of the header's last button."""
    shot = desk.screenshot()
    for x in range(panel["x"] + panel["w"] - 1, panel["x"], -1):
        if min(desk.pixel(shot, x, y)) > 110:
            return x
    raise AssertionError("no button at the end of the header")


def key(desk, *keys):
    desk.x(["xdotool", "key", "--clearmodifiers"] + list(keys))


def main():
    binary = sys.argv[1]
    desk = Desktop()
    try:
        desk.start_wm()
        desk.start_tray()
        desk.start_app(binary)
        desk.click_centre(wait_until(desk.icon, "the tray icon"))
        panel = wait_until(desk.panel, "the panel to open")
        time.sleep(0.8)

        # Add: the empty list's button opens the form with the name focused.
        desk.click(*find_colour(desk, panel, ACCENT))
        panel = panel_height(desk, FORM_H, "the new-event form")
        desk.x(["xdotool", "type", "--delay", "30", "Dentist"])
        key(desk, "Return")
        wait_until(lambda: saved_names(desk) == ["Dentist"], "the event in the file")

        # It is in the list: its row opens its detail.
        wait_until(lambda: (desk.panel() or {}).get("h") not in (None, FORM_H), "the list")
        time.sleep(0.7)
        panel = desk.panel()
        desk.click(panel["x"] + panel["w"] // 2, panel["y"] + FIRST_ROW_CENTRE)
        panel = panel_height(desk, DETAIL_H, "the event's detail")

        # Edit: rename it.
        header_y = panel["y"] + HEADER_CENTRE
        desk.click(rightmost_text(desk, panel, header_y) - 6, header_y)
        panel = panel_height(desk, FORM_H, "the edit form")
        desk.click(panel["x"] + 60, panel["y"] + NAME_FIELD_Y)
        key(desk, "ctrl+a")
        desk.x(["xdotool", "type", "--delay", "30", "Dentist visit"])
        key(desk, "Return")
        wait_until(lambda: saved_names(desk) == ["Dentist visit"], "the new name in the file")

        # Delete it from the edit form.
        wait_until(lambda: (desk.panel() or {}).get("h") not in (None, FORM_H), "the list")
        time.sleep(0.7)
        panel = desk.panel()
        desk.click(panel["x"] + panel["w"] // 2, panel["y"] + FIRST_ROW_CENTRE)
        panel = panel_height(desk, DETAIL_H, "the detail again")
        desk.click(rightmost_text(desk, panel, header_y) - 6, header_y)
        panel = panel_height(desk, FORM_H, "the edit form again")
        desk.click(panel["x"] + panel["w"] - DELETE_FROM_RIGHT, panel["y"] + HEADER_CENTRE)
        wait_until(lambda: saved_names(desk) == [], "the event gone from the file")
        wait_until(lambda: (desk.panel() or {}).get("h") not in (None, FORM_H), "the list")

        assert desk.app.poll() is None, "the app is still running"
        print("ok")
    except Exception:
        print("--- app stdout ---\n" + desk.stdout())
        raise
    finally:
        desk.close()


if __name__ == "__main__":
    main()
