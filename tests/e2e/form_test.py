#!/usr/bin/python3
"""End-to-end tests of the event form in a real X desktop. "flow": add an event
through the form, see it in the list and in the event file, open it, rename
it in the edit form, and delete it from there. "picture": choose an image
file; the panel steps aside for the file dialog and comes back, and the event
is saved with the picture. "dialog_settings": while the picture's file
dialog is open, "Settings" from the tray menu replaces the form; closing the
dialog afterwards neither crashes nor leaves the settings screen.

usage: form_test.py KESTRUM_BINARY SCENARIO
"""

import base64
import json
import os
import subprocess
import sys
import time

from desktop import SETTINGS_H, session, wait_until

ACCENT = (10, 132, 255)  # the empty list's "Add Event" button
FIRST_ROW_CENTRE = 35 + 54 // 2  # the list's toolbar, then its first row
HEADER_CENTRE = 18  # the middle of a screen's header bar
# In the form: the choose-image button, the name field, and the delete
# button from the panel's right edge.
CHOOSE_IMAGE = (81, 77)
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


def open_new_form(desk):
    desk.click_centre(wait_until(desk.icon, "the tray icon"))
    panel = wait_until(desk.panel, "the panel to open")
    time.sleep(0.8)
    # The empty list's button opens the form with the name focused.
    desk.click(*find_colour(desk, panel, ACCENT))
    return panel_height(desk, FORM_H, "the new-event form")


def scenario_picture(desk):
    picture = os.path.join(desk.tmp, "wide.png")
    subprocess.run(["convert", "-size", "300x150", "xc:orange", picture], check=True)
    panel = open_new_form(desk)
    desk.click(panel["x"] + CHOOSE_IMAGE[0], panel["y"] + CHOOSE_IMAGE[1])
    dialog = wait_until(lambda: desk.windows_named("Choose Image"), "the file dialog")
    assert desk.panel() is None, "the panel hides while the dialog is open"
    # The dialog's file name field has the keys once the dialog has the focus.
    desk.x(["xdotool", "windowactivate", "--sync", str(dialog[0]["id"])])
    time.sleep(0.5)
    desk.x(["xdotool", "type", "--delay", "20", picture])
    key(desk, "Return")
    wait_until(lambda: not desk.windows_named("Choose Image"), "the dialog to close")
    panel = wait_until(desk.panel, "the panel to come back")
    assert panel["h"] == FORM_H, "back on the form"
    time.sleep(0.7)
    desk.click(panel["x"] + 60, panel["y"] + NAME_FIELD_Y)
    desk.x(["xdotool", "type", "--delay", "30", "Holiday"])
    key(desk, "Return")

    def saved_picture():
        try:
            with open(os.path.join(desk.home, ".kestrum", "events.json")) as stream:
                events = json.load(stream)
        except (OSError, ValueError):
            return None
        return events and events[0].get("iconImageData")
    data = base64.b64decode(wait_until(saved_picture, "the picture in the file"))
    assert data[:8] == b"\x89PNG\r\n\x1a\n" and data[16:24] == bytes.fromhex(
        "0000008000000080"), "a 128 x 128 PNG"


def scenario_flow(desk):
    panel = open_new_form(desk)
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


def scenario_dialog_settings(desk):
    panel = open_new_form(desk)
    desk.click(panel["x"] + CHOOSE_IMAGE[0], panel["y"] + CHOOSE_IMAGE[1])
    dialog = wait_until(lambda: desk.windows_named("Choose Image"), "the file dialog")
    # Settings from the tray menu, the dialog still open.
    desk.click_centre(desk.icon(), button=3)
    menu = wait_until(lambda: desk.kestrum_windows()[2], "the menu")[0]
    desk.click(menu["x"] + menu["w"] // 2, menu["y"] + menu["h"] // 4)
    wait_until(lambda: (desk.panel() or {}).get("h") == SETTINGS_H, "the settings screen")
    # Now the dialog closes, cancelled.
    desk.x(["xdotool", "windowactivate", "--sync", str(dialog[0]["id"])])
    time.sleep(0.3)
    key(desk, "Escape")
    wait_until(lambda: not desk.windows_named("Choose Image"), "the dialog to close")
    time.sleep(1.0)  # the panel's way back after the dialog
    assert desk.app.poll() is None, "the app survived the dialog's end"
    wait_until(lambda: (desk.panel() or {}).get("h") == SETTINGS_H, "the settings screen still")


SCENARIOS = {"flow": scenario_flow, "picture": scenario_picture,
             "dialog_settings": scenario_dialog_settings}


def main():
    binary, name = sys.argv[1], sys.argv[2]
    with session(name) as desk:
        desk.start_wm()
        desk.start_tray()
        desk.start_app(binary)
        SCENARIOS[name](desk)


if __name__ == "__main__":
    main()
