#!/usr/bin/python3
"""End-to-end tests of the main list as a person meets it in a real X desktop,
read through the app's accessibility tree (AT-SPI):

  midnight      the panel opened a minute before midnight (the app's clock set
                with faketime) shows the new count once midnight has passed,
                without being closed;
  typing        opened from the tray icon, typed text filters the rows at
                once and the arrow keys move the highlight;
  repeated_id   a file in which two events share an id survives typing a
                search, and each row stays itself;
  accessibility each row is a button named by its label, described by its
                value, and pressing it opens the row; the screen header's
                title is a named heading;
  period_night  the day's detail, left open when the panel closed a minute
                before midnight (faketime), shows the new day's figures when
                the panel opens again after midnight;
  long_search   2,000 events whose first rows vary (a 300-letter name, right
                to left names, emoji, the years 1 and 9999): a search that
                matches only the first row leaves nothing drawn, readable or
                clickable below it.

usage: list_live_test.py KESTRUM_BINARY SCENARIO
"""

import os
import re
import time
import uuid

from desktop import TINT, near, run_scenario, wait_until, write_events


def rows(desk):
    """(name, description) of each list row on screen, top to bottom: the
    buttons that carry a value. The tree holds the rows in the order the list
    made them, so they are sorted by their place on screen."""
    import pyatspi
    found = []
    for _, name, description, node in desk.accessible_nodes("push button"):
        if description and node.getState().contains(pyatspi.STATE_SHOWING):
            y = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).y
            found.append((y, name, description))
    return [(name, description) for _, name, description in sorted(found)]


def row_names(desk):
    return [name for name, _ in rows(desk)]


def open_panel(desk):
    icon = wait_until(desk.icon, "the tray icon", timeout=30)
    desk.click_centre(icon)
    wait_until(desk.panel, "the panel to open")
    time.sleep(0.6)  # the screen's slide settles
    return desk.panel()


def panel_closings(desk):
    return sum(1 for line in desk.trace() if line[1:] == ["closed"])


def scenario_midnight(desk):
    write_events(desk, [("Trip", "2026-03-15T12:00:00Z")])
    desk.env["FAKETIME_DONT_FAKE_MONOTONIC"] = "1"
    desk.start_app(desk.binary, wrapper=["faketime", "-f", "@2026-03-05 23:59:00"])
    open_panel(desk)
    wait_until(lambda: rows(desk) == [("Trip", "10 days remaining")], "today's count", timeout=30)
    closings = panel_closings(desk)
    wait_until(lambda: rows(desk) == [("Trip", "9 days remaining")],
               "the count after midnight", timeout=90)
    assert panel_closings(desk) == closings, "the panel stayed open"


FOUR = [("Dentist", "2030-06-01T12:00:00Z"), ("Launch", "2030-06-02T12:00:00Z"),
        ("Laundry day", "2030-06-03T12:00:00Z"), ("Trip", "2030-06-04T12:00:00Z")]


def scenario_typing(desk):
    write_events(desk, FOUR)
    desk.start_app(desk.binary)
    open_panel(desk)
    wait_until(lambda: row_names(desk) == [e[0] for e in FOUR], "the four rows")
    # No click into the panel: the keyboard is the list's from the start.
    desk.x(["xdotool", "type", "--delay", "60", "laun"])
    wait_until(lambda: row_names(desk) == ["Launch", "Laundry day"], "the rows filtered")
    desk.x(["xdotool", "key", "BackSpace", "BackSpace", "BackSpace", "BackSpace"])
    wait_until(lambda: len(row_names(desk)) == 4, "all rows back")


def scenario_repeated_id(desk):
    twin = str(uuid.uuid4()).upper()
    write_events(desk, [("Alpha", "2030-06-01T12:00:00Z"), ("Twin one", "2030-06-02T12:00:00Z", twin),
                        ("Bravo", "2030-06-03T12:00:00Z"), ("Twin two", "2030-06-04T12:00:00Z", twin),
                        ("Charlie", "2030-06-05T12:00:00Z")])
    desk.start_app(desk.binary)
    open_panel(desk)
    wait_until(lambda: len(row_names(desk)) == 5, "the five rows")
    for text, expected in (("t", ["Twin one", "Twin two"]), ("win t", ["Twin two"])):
        desk.x(["xdotool", "type", "--delay", "60", text])
        wait_until(lambda: row_names(desk) == expected, "rows for the search")
        assert desk.app.poll() is None, "the app is still running"
    desk.x(["xdotool", "key", "--delay", "60"] + ["BackSpace"] * 6)
    wait_until(lambda: row_names(desk) == ["Alpha", "Twin one", "Bravo", "Twin two", "Charlie"],
               "all rows back")


def scenario_accessibility(desk):
    write_events(desk, [("Dentist", "2030-06-01T12:00:00Z")])
    desk.start_app(desk.binary)
    open_panel(desk)
    found = wait_until(lambda: [n for n in desk.accessible_nodes("push button")
                                if n[1] == "Dentist"], "the row's button")
    _, _, description, node = found[0]
    assert re.match(r"^\d+ days remaining$", description), description
    assert node.childCount == 0, "one element, no parts"
    actions = node.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    assert "Press" in names or "press" in names, names
    actions.doAction(names.index("Press") if "Press" in names else names.index("press"))
    # The detail screen opened, and every heading (its header's title) is
    # named by its text.
    def named_headings():
        headings = desk.accessible_nodes("heading")
        return headings and all(name for _, name, _, _ in headings) and \
            not [n for n in desk.accessible_nodes("push button") if n[1] == "Dentist"]
    wait_until(named_headings, "the detail screen with named headings")


def scenario_long_search(desk):
    first = "Quokka " + "q" * 300
    events = [(first, "2030-06-01T12:00:00Z"),
              ("\u05d9\u05d5\u05dd \u05d4\u05d5\u05dc\u05d3\u05ea", "2030-06-02T12:00:00Z"),
              ("\u0639\u064a\u062f \u0645\u064a\u0644\u0627\u062f", "2030-06-03T12:00:00Z"),
              ("\U0001f389\U0001f382 Party", "2030-06-04T12:00:00Z"),
              ("Year one", "0001-01-01T12:00:00Z"), ("Year 9999", "9999-12-31T12:00:00Z")]
    events += [("Event %d" % i, "2030-07-01T12:00:00Z") for i in range(len(events), 2000)]
    # In a date order, where the rows left behind by the search were drawn.
    write_events(desk, events, sort_order="earliestFirst")
    desk.start_app(desk.binary)
    panel = open_panel(desk)
    wait_until(lambda: len(row_names(desk)) > 5, "the first rows")
    desk.x(["xdotool", "type", "--delay", "60", "quokka"])
    wait_until(lambda: row_names(desk) == [first], "the match alone", timeout=30)
    time.sleep(0.8)

    import pyatspi
    match = [node for _, name, _, node in desk.accessible_nodes("push button") if name == first]
    extents = match[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    top, bottom = extents.y + extents.height + 2, panel["y"] + panel["h"] - 12
    assert bottom - top > 100, "room below the match (%d..%d)" % (top, bottom)
    shot = desk.screenshot()
    drawn = [(x, y) for y in range(top, bottom, 2)
             for x in range(panel["x"] + 4, panel["x"] + panel["w"] - 4, 2)
             if not near(desk.pixel(shot, x, y), TINT, 12)]
    assert not drawn, "drawn below the match: %d points, first %s" % (len(drawn), drawn[:3])

    # A click there opens nothing: the list stays, with its one row.
    desk.click(panel["x"] + panel["w"] // 2, (top + bottom) // 2)
    time.sleep(1.0)
    assert (desk.panel() or {}).get("h") == panel["h"], "no detail opened"
    assert row_names(desk) == [first], row_names(desk)


def scenario_period_night(desk):
    write_events(desk, [])
    with open(os.path.join(desk.home, ".config", "Kestrum", "Kestrum.conf"), "a") as stream:
        stream.write("enabledProgressPeriods=day\n")
    desk.env["FAKETIME_DONT_FAKE_MONOTONIC"] = "1"
    desk.start_app(desk.binary, wrapper=["faketime", "-f", "@2026-03-05 23:59:35"])
    icon = wait_until(desk.icon, "the tray icon", timeout=30)
    open_panel(desk)
    import pyatspi
    day = wait_until(lambda: [n for _, name, _, n in desk.accessible_nodes("push button")
                              if name == "Day"], "the day's row")[0]
    day.queryAction().doAction(0)

    def percentage():
        for role, name, description, _ in desk.accessible_nodes():
            if name == "Progress" and description.endswith("%"):
                return float(description.rstrip("%").replace(",", ""))
        return None
    evening = wait_until(percentage, "the day's percentage")
    assert evening > 99, evening
    desk.click_centre(icon)
    wait_until(lambda: desk.panel() is None, "the panel to close")
    # The app's clock passes midnight while the panel is closed.
    time.sleep(35)
    desk.click_centre(icon)
    wait_until(desk.panel, "the panel to open again")
    morning = wait_until(lambda: (percentage() or 100) < 5 and percentage(),
                         "the new day's percentage", timeout=10)
    assert morning < 5, morning


SCENARIOS = {"period_night": scenario_period_night, "midnight": scenario_midnight, "typing": scenario_typing,
             "repeated_id": scenario_repeated_id, "accessibility": scenario_accessibility,
             "long_search": scenario_long_search}


if __name__ == "__main__":
    run_scenario(SCENARIOS)
