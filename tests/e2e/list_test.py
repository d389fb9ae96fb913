#!/usr/bin/python3
"""End-to-end tests of the main list in a real X desktop: a row dragged onto
another in manual order, and a delete from a row's context menu, both checked
in the event file the app writes.

usage: list_test.py KESTRUM_BINARY SCENARIO
"""

import json
import os
import sys
import time

from desktop import session, wait_until, write_events

# The list's geometry inside the panel: the toolbar and its divider take the
# first 35 points, then every event row is 54 high.
FIRST_ROW_TOP = 35
ROW_HEIGHT = 54
# Where "delete" sits in an event's context menu, from the pointer: the
# menu opens at the pointer, 140 wide, with "edit", "clone", a divider, "delete".
DELETE_FROM_POINTER = (70, 73)


def saved_events(desk):
    try:
        with open(os.path.join(desk.home, ".kestrum", "events.json")) as stream:
            return json.load(stream)
    except (OSError, ValueError):
        return None


def open_panel(desk):
    icon = wait_until(desk.icon, "the tray icon")
    desk.click_centre(icon)
    panel = wait_until(desk.panel, "the panel to open")
    # The list asks for its own height (36 + 3 x 54 + 10 = 208, raised to the
    # panel's minimum of 200); wait for it so the rows stand still.
    wait_until(lambda: (desk.panel() or {}).get("h") == 208, "the list's height")
    time.sleep(0.6)  # the screen's slide settles
    return desk.panel()


def row_centre(panel, index):
    return (panel["x"] + panel["w"] // 2,
            panel["y"] + FIRST_ROW_TOP + ROW_HEIGHT * index + ROW_HEIGHT // 2)


def drag_row(desk, panel, source, target):
    """Drags row `source` onto row `target` in ten steps, as a hand does."""
    (x, y0), (_, y1) = row_centre(panel, source), row_centre(panel, target)
    desk.x(["xdotool", "mousemove", str(x), str(y0), "mousedown", "1"])
    for step in range(1, 11):
        desk.x(["xdotool", "mousemove", str(x), str(y0 + (y1 - y0) * step // 10)])
        time.sleep(0.03)
    time.sleep(0.2)
    desk.x(["xdotool", "mouseup", "1"])


def scenario_drag(desk):
    panel = open_panel(desk)
    drag_row(desk, panel, 0, 2)

    def order_saved():
        events = saved_events(desk)
        if not events:
            return None
        order = sorted(events, key=lambda e: e["manualSortOrder"])
        return [e["name"] for e in order] == ["B", "C", "A"] and \
            [e["manualSortOrder"] for e in order] == [0, 1, 2]
    wait_until(order_saved, "the new order in the event file")


def scenario_delete(desk):
    panel = open_panel(desk)
    x, y = row_centre(panel, 1)
    desk.click(x, y, button=3)
    time.sleep(0.3)
    desk.click(x + DELETE_FROM_POINTER[0], y + DELETE_FROM_POINTER[1])

    def deleted():
        events = saved_events(desk)
        return events is not None and [e["name"] for e in events] == ["A", "C"]
    wait_until(deleted, "B to leave the event file")
    # The panel shrinks to the two remaining rows (raised to its minimum).
    wait_until(lambda: (desk.panel() or {}).get("h") == 200, "the panel to shrink")


SCENARIOS = {"drag": scenario_drag, "delete": scenario_delete}


def main():
    binary, name = sys.argv[1], sys.argv[2]
    with session(name) as desk:
        write_events(desk, [(name, "2030-06-%02dT12:00:00Z" % day)
                            for day, name in enumerate("ABC", start=1)])
        desk.start_wm()
        desk.start_tray()
        desk.start_app(binary)
        SCENARIOS[name](desk)


if __name__ == "__main__":
    main()
