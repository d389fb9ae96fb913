#!/usr/bin/python3
"""The tray icon as a StatusNotifierItem in a real host: xfce4-panel with only
its systray plugin under Xvfb, on a session bus of the test's own. The
installed app registers there; its title, icon name, tooltip and menu are
read over D-Bus; a click on it opens the panel under it and a right click
shows the menu the app exports, which works while a file dialog is open.

usage: sni_test.py KESTRUM_BINARY BUILD_DIR SCENARIO
"""

import os
import sys
import tempfile
import time

import dbus

import installed
from desktop import SCREEN_H, SCREEN_W, SETTINGS_H, TINT, near, session, wait_until

WATCHER = "org.kde.StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
PROPERTIES = "org.freedesktop.DBus.Properties"
HOLD = float(os.environ.get("KESTRUM_CLICK_HOLD", "0.15"))  # seconds a click is held


class Item:
    """The app's item, as the host sees it on the bus."""

    def __init__(self, desk):
        self.bus = dbus.bus.BusConnection(desk.env["DBUS_SESSION_BUS_ADDRESS"])
        watcher = self.bus.get_object(WATCHER, "/StatusNotifierWatcher")
        items = wait_until(lambda: [str(i) for i in watcher.Get(
            WATCHER, "RegisteredStatusNotifierItems", dbus_interface=PROPERTIES)],
            "the item to register with the watcher")
        assert len(items) == 1, items
        service, _, path = items[0].partition("/")
        self.obj = self.bus.get_object(service, "/" + (path or "StatusNotifierItem"))
        self.service = service

    def get(self, name):
        return self.obj.Get(ITEM, name, dbus_interface=PROPERTIES)

    def menu_layout(self):
        menu = self.bus.get_object(self.service, self.get("Menu"))
        _, (_, _, children) = menu.GetLayout(0, -1, [], dbus_interface="com.canonical.dbusmenu")
        rows = []
        for child in children:
            _, props, _ = child
            if props.get("visible", True):
                rows.append("-" if props.get("type") == "separator" else str(props.get("label")))
        return rows


def plugin_area(desk):
    """The systray plugin's window in the panel: it holds only Kestrum's icon."""
    return wait_until(lambda: [w for w in desk.windows_named("wrapper-2.0", visible=True)
                               if w["y"] >= 0 and w["w"] >= 20], "the tray plugin")[0]


def panel_under(desk, area):
    """The panel hangs below the host's bar, under the clicked icon, drawn."""
    panel = desk.panel()
    assert panel and panel["w"] == 340, panel
    assert area["y"] + area["h"] <= panel["y"] <= area["y"] + area["h"] + 40, (area, panel)
    centre = area["x"] + area["w"] // 2
    assert panel["x"] <= centre <= panel["x"] + panel["w"], (area, panel)
    assert panel["x"] >= 0 and panel["y"] + panel["h"] <= SCREEN_H and \
        panel["x"] + panel["w"] <= SCREEN_W, panel
    spot = (panel["x"] + panel["w"] // 2, panel["y"] + panel["h"] - 10)
    wait_until(lambda: near(desk.pixel(desk.screenshot(), *spot), TINT), "the panel's pixels")


def scenario_item(desk, item):
    assert str(item.get("Title")) == "Kestrum", item.get("Title")
    assert str(item.get("Id")) == "Kestrum", item.get("Id")
    # By name from the installed theme, and the pixmaps for hosts without it.
    # The name follows the compiled-in pixmaps just after the icon shows.
    wait_until(lambda: str(item.get("IconName")) == "org.kestrum.Kestrum", "the icon's name")
    sizes = sorted({(int(w), int(h)) for w, h, _ in item.get("IconPixmap")})
    assert (16, 16) in sizes and (22, 22) in sizes and (48, 48) in sizes, sizes
    _, _, tip_title, _ = item.get("ToolTip")
    assert str(tip_title) == "Kestrum", item.get("ToolTip")
    assert item.menu_layout() == ["Settings", "-", "Quit Kestrum"], item.menu_layout()


def scenario_click(desk, item):
    area = plugin_area(desk)
    desk.click_centre(area)
    wait_until(desk.panel, "the panel to open")
    panel_under(desk, area)
    # The second click, held as long as a person's (about 150 ms): the host
    # takes the press, so the panel loses the focus and closes, and the
    # activation arrives over D-Bus on the release.
    x, y = area["x"] + area["w"] // 2, area["y"] + area["h"] // 2
    desk.x(["xdotool", "mousemove", str(x), str(y), "mousedown", "1", "sleep", str(HOLD),
            "mouseup", "1"])
    wait_until(lambda: desk.panel() is None, "the panel to close on the second click")
    time.sleep(0.5)
    assert desk.panel() is None, "the click that closed the panel does not reopen it"
    trace = desk.trace()
    events = [what for _, what in trace]
    last = len(events) - 1 - events[::-1].index("tray-trigger")
    closes = [i for i in range(last) if events[i] == "closed"]
    if closes and int(trace[last][0]) - int(trace[closes[-1]][0]) < 1000:
        print("close-to-activation: %d ms" % (int(trace[last][0]) - int(trace[closes[-1]][0])))
    else:
        print("close-to-activation: none; the activation arrived with the panel still open")
    desk.click_centre(area)
    wait_until(desk.panel, "the panel to reopen")


def scenario_menu(desk, item):
    area = plugin_area(desk)
    desk.click_centre(area)
    wait_until(desk.panel, "the panel to open")
    before = {w["id"] for w in desk.windows_named("wrapper-2.0", visible=True)}
    desk.click_centre(area, button=3)
    # The host asks the app for its menu over D-Bus (the app's aboutToShow
    # closes the panel) and draws it in a window of its own.
    wait_until(lambda: "menu" in [what for _, what in desk.trace()], "the menu to be asked for")
    wait_until(lambda: desk.panel() is None, "the panel to close for the menu")
    menu = wait_until(lambda: [w for w in desk.windows_named("wrapper-2.0", visible=True)
                               if w["id"] not in before and w["h"] >= 30], "the host's menu")[0]
    # "Settings" is the menu's first row.
    desk.click(menu["x"] + menu["w"] // 2, menu["y"] + 16)
    wait_until(desk.panel, "the settings panel")
    wait_until(lambda: (desk.panel() or {}).get("h") == SETTINGS_H, "the settings height")


def scenario_dialog_settings(desk, item):
    """The picture's file dialog open, "Settings" from the host's menu (over
    D-Bus, so the dialog blocks nothing) replaces the form under it; the
    dialog's end then finds no form: no crash, the settings stay."""
    import form_test
    area = plugin_area(desk)
    desk.click_centre(area)
    panel = wait_until(desk.panel, "the panel to open")
    time.sleep(0.8)
    desk.click(*form_test.find_colour(desk, panel, form_test.ACCENT))
    panel = form_test.panel_height(desk, form_test.FORM_H, "the new-event form")
    desk.click(panel["x"] + form_test.CHOOSE_IMAGE[0], panel["y"] + form_test.CHOOSE_IMAGE[1])
    dialog = wait_until(lambda: desk.windows_named("Choose Image"), "the file dialog")
    before = {w["id"] for w in desk.windows_named("wrapper-2.0", visible=True)}
    desk.click_centre(area, button=3)
    menu = wait_until(lambda: [w for w in desk.windows_named("wrapper-2.0", visible=True)
                               if w["id"] not in before and w["h"] >= 30], "the host's menu")[0]
    desk.click(menu["x"] + menu["w"] // 2, menu["y"] + 16)
    wait_until(lambda: (desk.panel() or {}).get("h") == SETTINGS_H,
               "the settings screen")
    desk.x(["xdotool", "windowactivate", "--sync", str(dialog[0]["id"])])
    time.sleep(0.3)
    form_test.key(desk, "Escape")
    wait_until(lambda: not desk.windows_named("Choose Image"), "the dialog to close")
    time.sleep(1.0)  # the panel's way back after the dialog
    assert desk.app.poll() is None, "the app survived the dialog's end"
    wait_until(lambda: (desk.panel() or {}).get("h") == SETTINGS_H,
               "the settings screen still")


SCENARIOS = {"item": scenario_item, "click": scenario_click, "menu": scenario_menu,
             "dialog_settings": scenario_dialog_settings}


def main():
    build_dir, name = sys.argv[2], sys.argv[3]
    with tempfile.TemporaryDirectory(prefix="kestrum-sni-") as destdir:
        installed.install(build_dir, destdir)
        with session(name) as desk:
            installed.use_data_dirs(desk, destdir)
            desk.start_wm()
            desk.start_sni_panel()
            desk.start_app(installed.binary(destdir))
            item = Item(desk)
            SCENARIOS[name](desk, item)


if __name__ == "__main__":
    main()
