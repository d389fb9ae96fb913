#!/usr/bin/python3
"""The app built with AddressSanitizer and UndefinedBehaviorSanitizer, taken
through what a person does in one sitting: open the panel, drag a row, delete
one, add an event through the form, and quit from the tray menu. The app must
quit cleanly, LeakSanitizer included, and print no sanitizer report.

Qt and the libraries under it are not built with the sanitizers, so only
their leaks can be suppressed (the suppressions file, one reason per line);
anything in our own code fails the test.

usage: sanitized_app_test.py KESTRUM_BINARY LSAN_SUPPRESSIONS
"""

import os
import re
import subprocess
import sys
import time

from desktop import Desktop, wait_until, write_events
from list_test import DELETE_FROM_POINTER, drag_row, open_panel, row_centre, saved_events

# The add button sits at the right end of the list's toolbar (16 from the
# edge, about 20 wide); its menu opens under it, right-aligned, with "Date"
# as its first item.
ADD_FROM_RIGHT = 26
TOOLBAR_CENTRE = 17
DATE_ITEM_FROM_RIGHT = (80, 36)
FORM_H = 340
# What the sanitizers print when they find something.
REPORT = re.compile(r"ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: \w+Sanitizer")


def saved_names(desk):
    events = saved_events(desk)
    if events is None:
        return None
    return [e["name"] for e in sorted(events, key=lambda e: e["manualSortOrder"])]


def drag_first_to_last(desk, panel):
    drag_row(desk, panel, 0, 2)
    wait_until(lambda: saved_names(desk) == ["B", "C", "A"], "the new order in the file")


def delete_second(desk, panel):
    time.sleep(1.0)  # the moved rows settle
    x, y = row_centre(panel, 1)
    desk.click(x, y, button=3)
    time.sleep(0.6)
    desk.click(x + DELETE_FROM_POINTER[0], y + DELETE_FROM_POINTER[1])
    wait_until(lambda: saved_names(desk) == ["B", "A"], "C to leave the file")


def add_through_form(desk):
    panel = wait_until(lambda: (desk.panel() or {}).get("h") == 200 and desk.panel(),
                       "the two-row list")
    time.sleep(0.7)
    desk.click(panel["x"] + panel["w"] - ADD_FROM_RIGHT, panel["y"] + TOOLBAR_CENTRE)
    time.sleep(0.5)
    desk.click(panel["x"] + panel["w"] - DATE_ITEM_FROM_RIGHT[0],
               panel["y"] + DATE_ITEM_FROM_RIGHT[1])
    wait_until(lambda: (desk.panel() or {}).get("h") == FORM_H, "the new-event form")
    time.sleep(0.7)
    desk.x(["xdotool", "type", "--delay", "30", "Dentist"])
    desk.x(["xdotool", "key", "--clearmodifiers", "Return"])
    wait_until(lambda: saved_names(desk) is not None and "Dentist" in saved_names(desk),
               "the new event in the file")


def quit_from_menu(desk):
    desk.click_centre(wait_until(desk.icon, "the tray icon"), button=3)
    menu = wait_until(lambda: desk.kestrum_windows()[2], "the menu")[0]
    # "Settings", a separator, "Quit Kestrum": the lower quarter quits.
    desk.click(menu["x"] + menu["w"] // 2, menu["y"] + menu["h"] * 3 // 4)
    # LeakSanitizer looks through the heap as the process ends.
    wait_until(lambda: desk.app.poll() is not None, "the app to quit", timeout=60)


def assert_instrumented(binary, env):
    """A binary built without the sanitizers would pass the run below
    without a look; an instrumented one lists its flags when asked."""
    probe = dict(env, ASAN_OPTIONS="help=1")
    out = subprocess.run([binary, "--version"], env=probe, capture_output=True, text=True,
                         timeout=60)
    assert "AddressSanitizer" in out.stderr + out.stdout, "%s is not built with ASan" % binary


def main():
    binary, suppressions = sys.argv[1], sys.argv[2]
    desk = Desktop()
    try:
        desk.env.update(
            ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:check_initialization_order=1:"
                         "detect_stack_use_after_return=1",
            # verbosity and log_threads: the leak check names each thread it
            # looks through, which shows that it ran at the end.
            LSAN_OPTIONS="suppressions=%s:print_suppressions=1:verbosity=1:log_threads=1"
                         % suppressions,
            UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
        assert_instrumented(binary, desk.env)
        write_events(desk, [(name, "2030-06-%02dT12:00:00Z" % day)
                            for day, name in enumerate("ABC", start=1)])
        desk.start_wm()
        desk.start_tray()
        desk.start_app(binary)
        panel = open_panel(desk)
        drag_first_to_last(desk, panel)
        delete_second(desk, panel)
        add_through_form(desk)
        quit_from_menu(desk)
        with open(desk.app_err) as stream:
            err = stream.read()
        assert "Processing thread" in err, "LeakSanitizer did not run as the app ended"
        reports = [line for line in err.splitlines() if REPORT.search(line)]
        assert not reports and desk.app.returncode == 0, \
            "exit %s, sanitizer output:\n%s" % (desk.app.returncode, err[-20000:])
        suppressed = re.findall(r"^\s*\d+\s+(\d+)\s+(\S+)$", err, re.M)
        print("no sanitizer report; leaks suppressed outside our code: %s" % (
            ", ".join("%s (%s bytes)" % (name, size) for size, name in suppressed) or "none"))
        print("ok")
    except Exception:
        print("--- app stdout ---\n" + desk.stdout())
        if os.path.exists(desk.app_err):
            with open(desk.app_err) as stream:
                print("--- app stderr (end) ---\n" + stream.read()[-20000:])
        raise
    finally:
        desk.close()


if __name__ == "__main__":
    main()
