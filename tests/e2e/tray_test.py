#!/usr/bin/python3
"""End-to-end tests of the tray app in a real X desktop (Xvfb + openbox +
trayer), driven with xdotool and checked with xwininfo and screenshots.

usage: tray_test.py KESTRUM_BINARY SCENARIO
"""

import sys
import time

from desktop import SETTINGS_H, TINT, near, session, wait_until


def panel_under_icon(desk):
    icon, panel, _ = desk.kestrum_windows()
    assert icon and panel, "icon and panel"
    assert panel["w"] == 340, panel
    assert panel["y"] >= icon["y"] + icon["h"], ("panel hangs below the icon", icon, panel)
    assert panel["y"] - (icon["y"] + icon["h"]) <= 40, ("close under the icon", icon, panel)
    centre = icon["x"] + icon["w"] // 2
    assert panel["x"] <= centre <= panel["x"] + panel["w"], ("under the icon", icon, panel)
    assert panel["x"] + panel["w"] <= 1280 and panel["y"] + panel["h"] <= 800, "inside the screen"
    # The panel is drawn: its lower part shows the tint (the first frame may
    # follow the mapping by a moment).
    spot = (panel["x"] + panel["w"] // 2, panel["y"] + panel["h"] - 10)
    wait_until(lambda: near(desk.pixel(desk.screenshot(), *spot), TINT), "the panel's pixels")
    return icon, panel


def open_panel(desk):
    icon = wait_until(desk.icon, "the tray icon")
    desk.click_centre(icon)
    wait_until(desk.panel, "the panel to open")
    return panel_under_icon(desk)


def scenario_toggle(desk):
    icon, _ = open_panel(desk)
    desk.click_centre(icon)
    wait_until(lambda: desk.panel() is None, "the panel to close on the second click")
    # It stays closed: the click that closed it does not reopen it.
    time.sleep(0.5)
    assert desk.panel() is None, "the panel stays closed"
    # What the measurement of the toggle window rests on: in which order the
    # panel's close and the icon's activation arrived for the second click.
    events = [what for _, what in desk.trace()]
    last = len(events) - 1 - events[::-1].index("tray-trigger")
    times = [int(t) for t, _ in desk.trace()]
    closed_before = [i for i in range(last) if events[i] == "closed" and times[last] - times[i] < 1000]
    if closed_before:
        print("close-to-activation: %d ms" % (times[last] - times[closed_before[-1]]))
    else:
        print("close-to-activation: none; the activation arrived with the panel still open")
    # And a third click opens it again.
    desk.click_centre(icon)
    wait_until(desk.panel, "the panel to reopen")


def scenario_menu(desk):
    icon, _ = open_panel(desk)
    desk.click_centre(icon, button=3)
    # The panel closes before the menu shows.
    wait_until(lambda: desk.panel() is None, "the panel to close for the menu")
    menu = wait_until(lambda: desk.kestrum_windows()[2], "the menu")[0]
    # Two items and a separator: a short menu, whose upper half is "Settings".
    assert 30 <= menu["h"] <= 90, menu
    desk.click(menu["x"] + menu["w"] // 2, menu["y"] + menu["h"] // 4)
    panel = wait_until(desk.panel, "the settings panel")
    # The settings screen asks for the height of its content.
    wait_until(lambda: (desk.panel() or {}).get("h") == SETTINGS_H, "the settings height")
    # The header title ends up in the middle of the top bar once the screen
    # has slid in: some pixels there differ from the tint.
    def title_drawn():
        shot = desk.screenshot()
        top = panel["y"] + 8
        return any(not near(desk.pixel(shot, x, y), TINT, 30)
                   for x in range(panel["x"] + 120, panel["x"] + 220)
                   for y in range(top, top + 20))
    wait_until(title_drawn, "the settings header title")


def scenario_click_outside(desk):
    open_panel(desk)
    desk.click(200, 500)
    wait_until(lambda: desk.panel() is None, "the panel to close on a click outside")
    # Afterwards the icon opens it again. A click within the app's toggle
    # window (400 ms) would count as the click that closed it, so wait as a
    # user's next click would.
    time.sleep(0.5)
    open_panel(desk)


def scenario_click_tray_bar(desk):
    # A click on the tray bar beside the icon moves no focus (the bar is a
    # dock); the panel still closes, through the watch for outside clicks.
    icon, _ = open_panel(desk)
    desk.click(icon["x"] - 60, icon["y"] + icon["h"] // 2)
    wait_until(lambda: desk.panel() is None, "the panel to close on a click on the tray bar")
    assert any(what == "outside-press" for _, what in desk.trace()), desk.trace()


def scenario_no_tray(desk):
    # No tray host: the panel shows as an ordinary window titled "Kestrum".
    window = wait_until(desk.panel, "the fallback window")
    # 340 wide; the height is the list's own (at least the panel's 200).
    assert window["w"] == 340 and window["h"] >= 200, window
    wait_until(lambda: "no system tray" in desk.stdout(), "the line about the missing tray")
    assert desk.stdout().count("no system tray") == 1
    # Once a tray appears the app moves there.
    desk.start_tray()
    wait_until(desk.icon, "the tray icon after the tray appeared", timeout=20)
    wait_until(lambda: desk.panel() is None, "the window to give way to the tray")


SCENARIOS = {
    "toggle": (scenario_toggle, True),
    "menu": (scenario_menu, True),
    "click_outside": (scenario_click_outside, True),
    "click_tray_bar": (scenario_click_tray_bar, True),
    "no_tray": (scenario_no_tray, False),
}


def main():
    binary, name = sys.argv[1], sys.argv[2]
    scenario, with_tray = SCENARIOS[name]
    with session(name) as desk:
        desk.start_wm()
        if with_tray:
            # Wider than the icon, so that there is bar to click beside it.
            desk.start_tray(width=150)
        desk.start_app(binary)
        scenario(desk)


if __name__ == "__main__":
    main()
