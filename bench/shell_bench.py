#!/usr/bin/python3
"""Shell benchmark: Kestrum against a minimal Qt Quick tray app (the floor),
in the same Xvfb + openbox + trayer desktop, runs interleaved.

Figures per app (median of the runs):
  start   process start to the tray icon shown (the app's own trace)
  frame   first click on the icon to the panel's first frame
  rss     resident memory right after that frame
  anon    of it, anonymous memory (heaps, the JS heap, pixmaps: not files)
and, for Kestrum, when the panel's view (built after the icon shows) is ready.
Then, with the accessibility bus on for both apps (its bridge costs memory
of its own), resident memory after Kestrum has shown all six screens once
(list, settings, an event's detail, the form, the time-progress chooser and
a period's detail, reached by pressing buttons as a screen reader does),
against the floor's after its first frame.

usage: shell_bench.py KESTRUM FLOOR [RUNS]
It reports; it never judges.
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from desktop import Desktop, wait_until, write_events  # noqa: E402


def trace_times(desk, name):
    return [int(t) for t, what in desk.trace() if what == name]


def status_kib(pid, field):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def stop(desk, app):
    """Ends a run's app and clears its output for the next run."""
    app.terminate()
    app.wait(timeout=10)
    desk.procs.remove(app)
    for name in (desk.app_err, desk.app_out):
        os.remove(name)


def one_run(desk, binary):
    events = os.path.join(desk.home, ".kestrum")
    os.makedirs(events, exist_ok=True)
    started = time.monotonic() * 1000
    app = desk.start_app(binary)
    try:
        wait_until(lambda: trace_times(desk, "tray-shown"), "tray-shown", timeout=30)
        icon = wait_until(desk.icon, "the icon", timeout=30)
        start_ms = trace_times(desk, "tray-shown")[0] - started
        # Kestrum builds the panel's view just after showing the icon; when it is ready.
        ready = wait_until(lambda: trace_times(desk, "view-loaded") or "floor" in binary,
                           "the view", timeout=30)
        ready_ms = ready[0] - started if isinstance(ready, list) else start_ms
        time.sleep(0.3)  # let the start-up settle before the click
        clicked = time.monotonic() * 1000
        desk.click_centre(icon)
        try:
            wait_until(lambda: trace_times(desk, "frame"), "the first frame", timeout=30)
        except AssertionError:
            print(binary, desk.trace(), icon)
            raise
        frame_ms = trace_times(desk, "frame")[0] - clicked
        time.sleep(0.2)
        rss = status_kib(app.pid, "VmRSS")
        anon = status_kib(app.pid, "RssAnon")
    finally:
        stop(desk, app)
    return start_ms, frame_ms, rss, ready_ms, anon


def visit_all_screens(desk, pyatspi):
    from accessibility_test import kestrum_app, press, showing, walk  # noqa: F401
    app = wait_until(lambda: kestrum_app(pyatspi), "Kestrum on the accessibility bus")
    app.set_cache_mask(0)

    def windows():
        app.clear_cache()
        return [app.getChildAtIndex(i) for i in range(app.childCount)]

    def find(name, roles=(pyatspi.ROLE_PUSH_BUTTON,)):
        return wait_until(lambda: showing(pyatspi, windows, name, roles), repr(name))

    menu_item = (pyatspi.ROLE_MENU_ITEM,)
    switch = (pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_TOGGLE_BUTTON)
    for steps in ([("Settings",)], [("Launch",)], [("Add",), ("Date", menu_item)],
                  [("Add",), ("Time Progress", menu_item), ("Month", switch)],
                  [("Month",)]):
        for step in steps:
            press(pyatspi, find(*step))
        time.sleep(0.5)
        press(pyatspi, find("Back"))
        time.sleep(0.5)


def all_screens_run(desk, binary, visit):
    """Resident memory after the first frame (visit=False) or after every
    screen has been shown once, with the accessibility bridge on."""
    write_events(desk, [("Launch", "2030-06-01T12:00:00Z")])
    app = desk.start_app(binary)
    try:
        icon = wait_until(desk.icon, "the icon", timeout=30)
        time.sleep(0.3)
        desk.click_centre(icon)
        wait_until(lambda: trace_times(desk, "frame"), "the first frame", timeout=30)
        if visit:
            import pyatspi
            visit_all_screens(desk, pyatspi)
        time.sleep(0.5)
        return status_kib(app.pid, "VmRSS")
    finally:
        stop(desk, app)


def all_screens(kestrum, floor, runs):
    from accessibility_test import start_accessibility_bus
    desk = Desktop()
    results = {"kestrum": [], "floor": []}
    try:
        desk.start_wm()
        start_accessibility_bus(desk)
        desk.start_tray()
        desk.env.update(QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", KESTRUM_REDUCE_MOTION="1")
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = desk.env["DBUS_SESSION_BUS_ADDRESS"]
        os.environ["DISPLAY"] = desk.display
        for _ in range(runs):
            results["kestrum"].append(all_screens_run(desk, kestrum, True))
            results["floor"].append(all_screens_run(desk, floor, False))
    finally:
        desk.close()
    return statistics.median(results["kestrum"]), statistics.median(results["floor"])


def main():
    kestrum, floor = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 7
    desk = Desktop()
    results = {"kestrum": [], "floor": []}
    try:
        desk.start_wm()
        desk.start_tray()
        one_run(desk, kestrum)  # warm the file cache for both
        one_run(desk, floor)
        for _ in range(runs):
            results["kestrum"].append(one_run(desk, kestrum))
            results["floor"].append(one_run(desk, floor))
    finally:
        desk.close()

    def median(name, index):
        return statistics.median(r[index] for r in results[name])

    print("%-8s %12s %14s %10s %11s" % ("", "start (ms)", "1st frame (ms)", "RSS (MiB)",
                                         "anon (MiB)"))
    for name in ("kestrum", "floor"):
        print("%-8s %12.0f %14.0f %10.1f %11.1f" % (name, median(name, 0), median(name, 1),
                                                    median(name, 2) / 1024,
                                                    median(name, 4) / 1024))
    print("%-8s %12.2f %14.2f %10.2f %11.2f" % ("ratio", median("kestrum", 0) / median("floor", 0),
                                                median("kestrum", 1) / median("floor", 1),
                                                median("kestrum", 2) / median("floor", 2),
                                                median("kestrum", 4) / median("floor", 4)))
    print("kestrum's panel view ready %.0f ms after start (floor: with its icon)"
          % median("kestrum", 3))
    print("(medians of %d interleaved runs)" % runs)
    every, bare = all_screens(kestrum, floor, max(3, runs // 2))
    print("all six screens shown once, accessibility on: RSS %.1f MiB, floor %.1f MiB, "
          "ratio %.2f" % (every / 1024, bare / 1024, every / bare))


if __name__ == "__main__":
    main()
