#!/usr/bin/python3
"""The panel over AT-SPI, as a screen reader sees it: with the accessibility
bus running, pyatspi finds the panel window of the real binary, reads each
list row's name and value for a fixture with known dates (the clock set with
faketime) and presses a toolbar button through its action interface. Then,
pressing buttons and menu items as a screen reader does, it reads the
detail badge, turns a period on at its switch on the time-progress chooser
(each switch a check box named by its period, checked only when on), and
reads the percentage on that period's detail.

In German (LANGUAGE=de) the same rows, buttons and field carry the German
strings.

usage: accessibility_test.py KESTRUM_BINARY FIXTURE [en|de] [SCREENSHOT.png]
"""

import os
import shutil
import subprocess
import sys

from desktop import SETTINGS_H, Desktop, session, wait_until

NOW = "2026-06-01 12:00:00"
# What the panel says about the fixture's rows ("name": value), its toolbar
# buttons and its search field, per language.
LANGUAGES = {
    "en": {
        "env": {"LANG": "en_US.UTF-8"},
        "rows": {"Product launch": "10 days remaining", "Moved to Lyon": "3 months ago",
                 "Summer trip": "3 weeks remaining"},
        "settings": "Settings", "add": "Add", "search": "Search",
        "back": "Back", "badge": ("Days remaining", "in 10 days"), "time_progress": "Time Progress",
        "periods": ["Year", "Quarter", "Month", "Week", "Day"],
        # The month counts today as elapsed: 1 June is 1 of June's 30 days.
        "progress": ("Progress", "3.33%"),
    },
    "de": {
        "env": {"LANG": "de_DE.UTF-8", "LANGUAGE": "de"},
        "rows": {"Product launch": "10 Tage verbleibend", "Moved to Lyon": "3 Monate her",
                 "Summer trip": "3 Wochen verbleibend"},
        "settings": "Einstellungen", "add": "Hinzufügen", "search": "Suchen",
        "back": "Zurück", "badge": ("Verbleibende Tage", "in 10 Tagen"),
        "time_progress": "Zeitfortschritt", "periods": ["Jahr", "Quartal", "Monat", "Woche", "Tag"],
        "progress": ("Fortschritt", "3,33\u00a0%"),
    },
}


def start_accessibility_bus(desk):
    desk.start_session_bus()
    desk.spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
    wait_until(lambda: "unix:" in subprocess.run(
        ["gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus",
         "--method", "org.a11y.Bus.GetAddress"], env=desk.env, capture_output=True,
        text=True).stdout, "the accessibility bus")


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    for i in range(node.childCount):
        yield from walk(node.getChildAtIndex(i), depth + 1)


def kestrum_app(pyatspi):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "Kestrum":
            return app
    return None


def press(pyatspi, node):
    """Presses a node through its action interface, as a screen reader would."""
    action = node.queryAction()
    names = [action.getName(i).lower() for i in range(action.nActions)]
    for wanted in ("press", "toggle", "click"):
        if wanted in names:
            return action.doAction(names.index(wanted))
    return action.doAction(0)


def showing(pyatspi, window_of, name, roles):
    """The showing node called `name` with one of `roles`, in any window of the app."""
    for window in window_of():
        for node in walk(window):
            try:
                if node.name == name and node.getRole() in roles and \
                        node.getState().contains(pyatspi.STATE_SHOWING):
                    return node
            except Exception:  # a node that went away while we looked
                continue
    return None


def other_screens(pyatspi, app, expected):
    """From the settings screen: the detail badge, the period switches and
    the period's percentage, each reached by pressing what a person would."""
    button = (pyatspi.ROLE_PUSH_BUTTON,)

    def windows():
        app.clear_cache()
        return [app.getChildAtIndex(i) for i in range(app.childCount)]

    def find(name, roles=button, what=None):
        try:
            return wait_until(lambda: showing(pyatspi, windows, name, roles), what or repr(name))
        except AssertionError:
            print("showing:", [(n.getRoleName(), n.name) for w in windows() for n in walk(w)
                               if n.getState().contains(pyatspi.STATE_SHOWING)])
            raise

    press(pyatspi, find(expected["back"]))
    press(pyatspi, find("Product launch", what="the row on the list"))
    label, value = expected["badge"]
    badge = find(label, (pyatspi.ROLE_STATIC, pyatspi.ROLE_LABEL), "the detail badge")
    assert badge.description == value, badge.description
    print("badge:", badge.name, "=", badge.description)

    press(pyatspi, find(expected["back"]))
    press(pyatspi, find(expected["add"]))
    press(pyatspi, find(expected["time_progress"], (pyatspi.ROLE_MENU_ITEM,), "the add menu"))
    switch_roles = (pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_TOGGLE_BUTTON)
    switches = [find(name, switch_roles, "the switch of " + name) for name in expected["periods"]]
    # A check box is checkable by its role (Qt 6.4 sends no checkable state).
    for switch in switches:
        assert not switch.getState().contains(pyatspi.STATE_CHECKED), switch.name
    month = expected["periods"][2]
    press(pyatspi, switches[2])
    wait_until(lambda: find(month, switch_roles).getState().contains(pyatspi.STATE_CHECKED),
               "the month switch to read as on")
    print("switches:", [switch.name for switch in switches])

    press(pyatspi, find(expected["back"]))
    press(pyatspi, find(month, what="the month's row on the list"))
    label, value = expected["progress"]
    box = find(label, (pyatspi.ROLE_STATIC, pyatspi.ROLE_LABEL), "the period's percentage")
    assert box.description == value, box.description
    print("percentage:", box.name, "=", box.description)


def main():
    binary, fixture = sys.argv[1], sys.argv[2]
    expected = LANGUAGES[sys.argv[3] if len(sys.argv) > 3 else "en"]
    picture = sys.argv[4] if len(sys.argv) > 4 else None
    rows_expected = expected["rows"]
    with session("accessibility") as desk:
        os.makedirs(os.path.join(desk.home, ".kestrum"))
        shutil.copy(fixture, os.path.join(desk.home, ".kestrum", "events.json"))
        desk.start_wm()
        start_accessibility_bus(desk)
        desk.start_tray(width=150)
        desk.env.update(QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", FAKETIME_DONT_FAKE_MONOTONIC="1",
                        KESTRUM_TRACE="1", KESTRUM_REDUCE_MOTION="1")
        desk.env.update(expected["env"])
        desk.app = desk.spawn(["faketime", NOW, binary], stdout=open(desk.app_out, "w"),
                              stderr=open(desk.app_err, "w"))
        icon = wait_until(desk.icon, "the tray icon")
        desk.click_centre(icon)
        panel = wait_until(desk.panel, "the panel to open")

        os.environ["DBUS_SESSION_BUS_ADDRESS"] = desk.env["DBUS_SESSION_BUS_ADDRESS"]
        os.environ["DISPLAY"] = desk.display
        import pyatspi

        app = wait_until(lambda: kestrum_app(pyatspi), "Kestrum on the accessibility bus")
        # Without an event loop here the tree's cache would never hear of
        # windows shown after the first look: read it afresh.
        app.set_cache_mask(0)

        def panel_window():
            app.clear_cache()
            for i in range(app.childCount):
                window = app.getChildAtIndex(i)
                if window is not None and window.getState().contains(pyatspi.STATE_SHOWING):
                    return window
            return None

        window = wait_until(panel_window, "the panel window in the tree")

        def rows():
            found = {}
            for node in walk(window):
                if node.name in rows_expected and node.getRole() == pyatspi.ROLE_PUSH_BUTTON:
                    found[node.name] = node.description
            return found if len(found) == len(rows_expected) else None

        found = wait_until(rows, "the three rows")
        assert found == rows_expected, found
        print("rows:", found)

        buttons = {node.name: node for node in walk(window)
                   if node.getRole() == pyatspi.ROLE_PUSH_BUTTON}
        for name in (expected["settings"], expected["add"]):
            assert name in buttons, ("toolbar button %r" % name, sorted(buttons))
        search = [node for node in walk(window) if node.getRole() == pyatspi.ROLE_TEXT
                  or node.getRole() == pyatspi.ROLE_ENTRY]
        assert search and search[0].name == expected["search"], [(n.name, n.getRole()) for n in search]

        # Pressing "Settings" by its action, as a screen reader would, brings
        # up the settings screen (as tall as its content; German wraps more).
        if picture:
            subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (
                panel["w"], panel["h"], panel["x"], panel["y"]), picture], env=desk.env,
                check=True)
        action = buttons[expected["settings"]].queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        action.doAction(names.index("press") if "press" in names else 0)
        wait_until(lambda: (desk.panel() or {}).get("h", 0) >= SETTINGS_H, "the settings screen")
        other_screens(pyatspi, app, expected)


if __name__ == "__main__":
    main()
