#!/usr/bin/python3
"""Native Wayland: weston nested in Xvfb through its x11 backend (which has a
real seat, unlike its headless backend), and the app with
QT_QPA_PLATFORM=wayland and no DISPLAY at all. Such a session has no tray, so
the panel shows as a window: the app must stay up and draw it into weston's
output.

usage: wayland_test.py KESTRUM_BINARY
Exits 77 (skipped) where weston or Qt's Wayland platform plugin is missing."""

import glob
import os
import shutil
import sys
import time

from desktop import session, wait_until

SOCKET = "kestrum-wayland"
OUTPUT_W, OUTPUT_H = 800, 600


def changed_pixels(before, after):
    _, _, a = before
    _, _, b = after
    return sum(1 for i in range(0, min(len(a), len(b)), 3) if a[i:i + 3] != b[i:i + 3])


def main():
    binary = sys.argv[1]
    plugins = glob.glob("/usr/lib/*/qt6/plugins/platforms/libqwayland-*.so")
    if not shutil.which("weston") or not plugins:
        print("skipped: weston or Qt's Wayland platform plugin (qt6-wayland) is missing")
        sys.exit(77)
    with session("wayland") as desk:
        log = os.path.join(desk.tmp, "weston.log")
        desk.spawn(["weston", "--backend=x11-backend.so", "--socket=" + SOCKET,
                    "--width=%d" % OUTPUT_W, "--height=%d" % OUTPUT_H, "--idle-time=0",
                    "--no-config", "--log=" + log])
        wait_until(lambda: os.path.exists(os.path.join(desk.tmp, SOCKET)), "weston's socket")
        # weston's output is a window on the X server: shown and painted.
        wait_until(lambda: desk.windows_named("Weston Compositor - screen0", visible=True),
                   "weston's window")
        time.sleep(1)
        before = desk.screenshot()

        x_env = dict(desk.env)
        desk.env.pop("DISPLAY", None)
        desk.env.update(WAYLAND_DISPLAY=SOCKET, QT_QPA_PLATFORM="wayland")
        desk.start_app(binary)
        desk.env = x_env

        wait_until(lambda: ["window-shown"] in [line[1:] for line in desk.trace()],
                   "the panel as a window")
        # Drawn: a panel's worth of weston's output changed.
        wait_until(lambda: changed_pixels(before, desk.screenshot()) > 300 * 150,
                   "the panel in weston's output", timeout=20)
        time.sleep(2)
        assert desk.app.poll() is None, "the app quit under Wayland"
        assert "no system tray found" in desk.stdout(), desk.stdout()


if __name__ == "__main__":
    main()
