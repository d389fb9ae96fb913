#!/usr/bin/python3
"""Where the keyboard is after a pop-up closes, read over AT-SPI in a real X
desktop with xdotool keys and clicks. Each case opens one pop-up (the add
and sort menus, a row's menu, a form picker) by key or by click, closes it
by key or by click, and checks that the control that opened it has the
focus again, that a click closing a menu did nothing else, and what Escape
does next: back one screen, or on the list close the panel. One more case
reopens the panel on the form.

usage: focus_test.py KESTRUM_BINARY
"""

import os
import sys
import time

from desktop import session, wait_until, write_events
from form_test import key

EVENTS = [("Alpha", "2030-06-01T12:00:00Z"), ("Bravo", "2030-06-02T12:00:00Z"),
          ("Charlie", "2030-06-03T12:00:00Z")]
LIST_H = 208  # the toolbar and three rows
FORM_H = 340

# (case, screen, how the pop-up opens, how it closes, the focused control's
# role and name afterwards, what Escape does then). The list holds the keys
# through its current row. Ways to open: "key" is
# Tab to the control and Return (the Menu key on the list's row), "click" a
# click on it. Ways to close: "escape", "choose" (Down and Return), "outside"
# (a click outside the menu, on the second row).
CASES = [
    ("add menu, keys", "list", "Add", "key", "escape", ("push button", "Add"), "close"),
    ("add menu, click outside", "list", "Add", "click", "outside", ("push button", "Add"),
     "close"),
    ("sort menu, chosen by keys", "list", "Sort", "key", "choose", ("push button", "Sort"),
     "close"),
    ("sort menu, click outside", "list", "Sort", "click", "outside", ("push button", "Sort"),
     "close"),
    ("row menu, keys", "list", "row", "key", "escape", ("push button", "Alpha"), "close"),
    ("unit picker, chosen by keys", "form", "Unit", "key", "choose", ("combo box", "Unit"),
     "back"),
    ("unit picker, click outside", "form", "Unit", "click", "outside", ("combo box", "Unit"),
     "back"),
]


class Panel:
    def __init__(self, desk, pyatspi, app):
        self.desk, self.pyatspi, self.app = desk, pyatspi, app

    def nodes(self):
        self.app.clear_cache()
        found = []

        def walk(node, depth):
            if node is None or depth > 40:
                return
            try:
                found.append(node)
                children = list(node)
            except Exception:  # a node that went away meanwhile
                return
            for child in children:
                walk(child, depth + 1)

        walk(self.app, 0)
        return found

    def focused(self):
        """(role, name) of the focused node, or None."""
        for node in self.nodes():
            try:
                if node.getState().contains(self.pyatspi.STATE_FOCUSED) and \
                        node.getRoleName() not in ("frame", "window", "filler"):
                    return node.getRoleName(), node.name
            except Exception:
                continue
        return None

    def showing(self, name, role=None):
        for node in self.nodes():
            try:
                if node.name == name and (role is None or node.getRoleName() == role) and \
                        node.getState().contains(self.pyatspi.STATE_SHOWING):
                    return node
            except Exception:
                continue
        return None

    def centre(self, node):
        box = node.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        return box.x + box.width // 2, box.y + box.height // 2

    def tab_to(self, name):
        for _ in range(20):
            if (self.focused() or (None, None))[1] == name:
                return
            key(self.desk, "Tab")
            time.sleep(0.15)
        raise AssertionError("Tab never reached %s (at %r)" % (name, self.focused()))


def height(desk):
    return (desk.panel() or {}).get("h")


def open_list(desk, panel):
    if desk.panel() is None:
        time.sleep(0.5)  # a click right after the panel closed would count as the closing one
        desk.click_centre(wait_until(desk.icon, "the tray icon"))
    wait_until(lambda: height(desk) == LIST_H, "the list (at %r)" % height(desk))
    time.sleep(0.5)


def run_case(desk, panel, case):
    name, screen, opener, how_open, how_close, expected, escape = case
    open_list(desk, panel)
    if screen == "form":
        desk.click(*panel.centre(wait_until(lambda: panel.showing("Add", "push button"),
                                            "the add button")))
        desk.click(*panel.centre(wait_until(lambda: panel.showing("Date", "menu item"),
                                            "the add menu")))
        wait_until(lambda: height(desk) == FORM_H, "the form")
        time.sleep(0.7)

    if opener == "row":
        # Tab to the list, whose first row becomes current (the focused
        # node), then its menu by key.
        panel.tab_to("Alpha")
        key(desk, "Menu")
    elif how_open == "key":
        panel.tab_to(opener)
        key(desk, "Return")
    else:
        desk.click(*panel.centre(wait_until(lambda: panel.showing(opener), opener)))
    wait_until(lambda: any(n.getRoleName() == "menu item" and
                           n.getState().contains(panel.pyatspi.STATE_SHOWING)
                           for n in panel.nodes()), "the pop-up of " + name)
    time.sleep(0.3)

    screen_before = height(desk)
    if how_close == "escape":
        key(desk, "Escape")
    elif how_close == "choose":
        key(desk, "Down")
        key(desk, "Return")
    else:
        # The second row lies outside every menu here.
        bravo = panel.showing("Bravo", "push button")
        x, y = panel.centre(bravo) if bravo else (desk.panel()["x"] + 60,
                                                  desk.panel()["y"] + FORM_H - 20)
        desk.click(x, y)
    wait_until(lambda: not any(n.getRoleName() == "menu item" and
                               n.getState().contains(panel.pyatspi.STATE_SHOWING)
                               for n in panel.nodes()), "the pop-up to close: " + name)
    time.sleep(0.5)
    # The click that closed the menu opened nothing.
    assert height(desk) == screen_before, (name, "the screen changed", height(desk))

    focused = wait_until(panel.focused, "a focused control after " + name)
    role, label = expected
    assert focused[0] == role and (label is None or focused[1] == label), (name, focused)

    key(desk, "Escape")
    if escape == "close":
        wait_until(lambda: desk.panel() is None, "Escape to close the panel: " + name)
    else:
        wait_until(lambda: height(desk) == LIST_H, "Escape to go back to the list: " + name)
    print("ok:", name, "->", focused)


def reopen_on_the_form(desk, panel):
    open_list(desk, panel)
    desk.click(*panel.centre(wait_until(lambda: panel.showing("Add", "push button"), "Add")))
    desk.click(*panel.centre(wait_until(lambda: panel.showing("Date", "menu item"), "Date")))
    wait_until(lambda: height(desk) == FORM_H, "the form")
    time.sleep(0.7)
    desk.click_centre(desk.icon())
    wait_until(lambda: desk.panel() is None, "the panel to close")
    desk.click_centre(desk.icon())
    wait_until(lambda: height(desk) == FORM_H, "the form again")
    time.sleep(0.7)
    focused = wait_until(panel.focused, "a focused control on the reopened form")
    print("reopened form: focus on", focused)
    key(desk, "Escape")
    wait_until(lambda: height(desk) == LIST_H, "Escape to go back from the reopened form")


def main():
    binary = sys.argv[1]
    with session("focus") as desk:
        write_events(desk, EVENTS)
        desk.start_wm()
        desk.start_accessibility()
        desk.start_tray(width=150)
        desk.env["KESTRUM_REDUCE_MOTION"] = "1"
        desk.start_app(binary)
        desk.click_centre(wait_until(desk.icon, "the tray icon", timeout=30))
        wait_until(desk.panel, "the panel")
        import pyatspi
        app = wait_until(lambda: next((a for a in pyatspi.Registry.getDesktop(0)
                                       if a is not None and a.name.lower() == "kestrum"), None),
                         "Kestrum on the accessibility bus")
        app.set_cache_mask(0)
        panel = Panel(desk, pyatspi, app)
        for case in CASES:
            run_case(desk, panel, case)
        reopen_on_the_form(desk, panel)


if __name__ == "__main__":
    main()
