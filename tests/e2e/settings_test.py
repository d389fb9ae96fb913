#!/usr/bin/python3
"""Launch at login from the real binary in a real desktop: open the settings
from the tray menu, turn the switch on and see the autostart entry appear
(starting this very binary), turn it off and see it go.

usage: settings_test.py KESTRUM_BINARY
"""

import os
import sys
import time

from desktop import SETTINGS_H, session, wait_until


def open_settings(desk):
    icon = wait_until(desk.icon, "the tray icon")
    desk.click_centre(icon, button=3)
    menu = wait_until(lambda: desk.kestrum_windows()[2], "the menu")[0]
    desk.click(menu["x"] + menu["w"] // 2, menu["y"] + menu["h"] // 4)
    wait_until(lambda: (desk.panel() or {}).get("h") == SETTINGS_H, "the settings panel")
    # Let the slide settle.
    time.sleep(1.0)
    return desk.panel()


def switch_knob(desk, panel):
    """The launch-at-login switch's white knob: the only white pixels at the
    right end of the panel's upper part."""
    shot = desk.screenshot()
    spots = [(x, y)
             for x in range(panel["x"] + 270, panel["x"] + 336)
             for y in range(panel["y"] + 40, panel["y"] + 140)
             if min(desk.pixel(shot, x, y)) >= 235]
    if len(spots) < 20:
        return None
    return (sum(x for x, _ in spots) // len(spots), sum(y for _, y in spots) // len(spots))


def main():
    binary = os.path.realpath(sys.argv[1])
    with session("launch at login") as desk:
        entry = os.path.join(desk.home, ".config", "autostart", "org.kestrum.Kestrum.desktop")
        desk.start_wm()
        desk.start_tray(width=150)
        desk.start_app(binary)
        panel = open_settings(desk)
        knob = wait_until(lambda: switch_knob(desk, panel), "the launch-at-login switch")
        assert not os.path.exists(entry)

        desk.click(*knob)
        wait_until(lambda: os.path.exists(entry), "the autostart entry")
        with open(entry) as stream:
            text = stream.read()
        assert 'Exec="%s"\n' % binary in text, text
        # The knob moved right: the switch shows on.
        moved = wait_until(lambda: (switch_knob(desk, panel) or (0, 0))[0] > knob[0] + 6 and
                           switch_knob(desk, panel), "the switch to show on")

        desk.click(*moved)
        wait_until(lambda: not os.path.exists(entry), "the autostart entry to go")
        assert "Failed to toggle launch at login" not in desk.stdout(), desk.stdout()
        assert desk.panel(), "the panel stays open"


if __name__ == "__main__":
    main()
