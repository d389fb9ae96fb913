#!/usr/bin/python3
"""The panel used with the keyboard alone in a real X desktop: after the one
click on the tray icon that opens it, only xdotool keys. Tab reaches a
toolbar button and shows the focus ring there (none before: the panel
opened by the mouse draws no ring); Tab reaches the first row, Enter opens
its detail and Escape comes back; Tab reaches the add button, Enter and the
menu's first entry open the form, the typed name is saved with the save
button reached by Shift+Tab; Escape on the list closes the panel.

usage: keyboard_test.py KESTRUM_BINARY
"""

import sys
import time

from desktop import session, wait_until, write_events
from form_test import ACCENT, DETAIL_H, FORM_H, key, panel_height, saved_names
from list_test import FIRST_ROW_TOP, ROW_HEIGHT, open_panel

LIST_H = 208  # the toolbar and three rows


def accent_pixels(desk, panel, top=0, bottom=None):
    """How many pixels of the focus ring's colour lie in the panel's band
    from `top` to `bottom` (points from the panel's top edge)."""
    shot = desk.screenshot()
    bottom = panel["h"] if bottom is None else bottom
    return sum(1 for y in range(panel["y"] + top, panel["y"] + bottom)
               for x in range(panel["x"], panel["x"] + panel["w"])
               if all(abs(a - b) <= 12 for a, b in zip(desk.pixel(shot, x, y), ACCENT)))


def tab(desk, times=1, back=False):
    for _ in range(times):
        key(desk, "shift+Tab" if back else "Tab")
        time.sleep(0.1)


def main():
    binary = sys.argv[1]
    with session("keyboard") as desk:
        write_events(desk, [(name, "2030-06-%02dT12:00:00Z" % day)
                            for day, name in enumerate(["Alpha", "Bravo", "Charlie"], start=1)])
        desk.start_wm()
        desk.start_tray()
        desk.start_app(binary)
        panel = open_panel(desk)
        assert accent_pixels(desk, panel) == 0, "a focus ring after opening by the mouse"

        # Tab: the settings button at the toolbar's left end wears the ring.
        tab(desk)
        wait_until(lambda: accent_pixels(desk, panel, 0, FIRST_ROW_TOP) > 20,
                   "the focus ring on the settings button")
        assert accent_pixels(desk, panel, FIRST_ROW_TOP) == 0, "a second ring"

        # On past sort and add to the list: its first row is current and ringed.
        tab(desk, 3)
        wait_until(lambda: accent_pixels(desk, panel, FIRST_ROW_TOP,
                                         FIRST_ROW_TOP + ROW_HEIGHT) > 100,
                   "the focus ring on the first row")
        key(desk, "Return")
        panel_height(desk, DETAIL_H, "the first row's detail")
        key(desk, "Escape")
        panel = panel_height(desk, LIST_H, "the list again")

        # Tab to the add button; Enter opens its menu, whose first entry is
        # a new date event.
        tab(desk, 3)
        key(desk, "Return")
        time.sleep(0.5)
        key(desk, "Down")
        key(desk, "Return")
        panel_height(desk, FORM_H, "the new-event form")
        # The name field has the keys; the save button is four stops back.
        desk.x(["xdotool", "type", "--delay", "30", "Dentist"])
        tab(desk, 4, back=True)
        key(desk, "space")
        wait_until(lambda: "Dentist" in (saved_names(desk) or []), "the new event in the file")
        wait_until(lambda: (desk.panel() or {}).get("h") not in (None, FORM_H), "the list")
        time.sleep(0.7)  # the screen's slide settles

        # Escape on the list closes the panel.
        key(desk, "Escape")
        wait_until(lambda: desk.panel() is None, "the panel to close")


if __name__ == "__main__":
    main()
