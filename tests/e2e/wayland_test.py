#!/usr/bin/python3
"""Kestrum as a native Wayland client, in a session without XWayland.

weston is the compositor, nested in Xvfb through its x11 backend: that
backend has a real seat (keyboard and pointer), as a desktop has. (Weston's
headless backend has none, and Qt 6.4's Wayland text input then crashes in
QWaylandInputDevice::textInput(): a rig without a seat, not a desktop.) The
app runs with QT_QPA_PLATFORM=wayland and without DISPLAY. No tray host
exists there, so the app shows its panel as a window: it must stay up, draw
its window and show it on weston's output.

usage: wayland_test.py KESTRUM_BINARY
"""

import os
import shutil
import sys
import time

from desktop import session, wait_until

SOCKET = "kestrum-wayland"


def weston_window(desk):
    windows = [w for w in desk.windows_named("Weston Compositor - screen0") if w["w"] >= 600]
    return windows[0] if windows else None


def changed_pixels(desk, before, window):
    after = desk.screenshot()
    return sum(1 for y in range(window["y"], window["y"] + window["h"], 2)
               for x in range(window["x"], window["x"] + window["w"], 2)
               if desk.pixel(before, x, y) != desk.pixel(after, x, y))


def main():
    binary = sys.argv[1]
    if not shutil.which("weston"):
        print("weston is not installed")
        sys.exit(77)
    with session("wayland") as desk:
        desk.spawn(["weston", "--backend=x11-backend.so", "--socket=" + SOCKET,
                    "--width=800", "--height=600", "--idle-time=0"])
        wait_until(lambda: os.path.exists(os.path.join(desk.tmp, SOCKET)), "weston's socket")
        window = wait_until(lambda: weston_window(desk), "weston's window")
        time.sleep(1)  # weston's first frame: its background
        before = desk.screenshot()

        # A session without XWayland: the app gets no DISPLAY. (The test's
        # own tools still look at the X server that weston draws into.)
        display = desk.env.pop("DISPLAY")
        desk.env.update(WAYLAND_DISPLAY=SOCKET, QT_QPA_PLATFORM="wayland")
        desk.start_app(binary)
        desk.env["DISPLAY"] = display
        wait_until(lambda: any(what == ["window-shown"] for _, *what in desk.trace()),
                   "the panel shown as a window", timeout=30)
        wait_until(lambda: changed_pixels(desk, before, window) > 5000,
                   "the panel on weston's output", timeout=15)
        time.sleep(3)
        assert desk.app.poll() is None, "the app exited with %s" % desk.app.returncode


if __name__ == "__main__":
    main()
