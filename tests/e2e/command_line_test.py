#!/usr/bin/python3
"""The command line next to the running app, in a real X desktop:

  add       `kestrum add` while the panel is open: the new row shows within
            about a second (the app watches the local event file), read
            through the accessibility tree;
  open      `kestrum open` opens the running app's panel and exits;
            `kestrum open --settings` opens it on the settings screen;
  open_starts  with no app running, `kestrum open` starts it with the panel open.

usage: command_line_test.py KESTRUM_BINARY SCENARIO
"""

import subprocess
import sys
import time

from desktop import SETTINGS_H, session, wait_until, write_events
from list_live_test import open_panel, row_names


def kestrum(desk, *args):
    result = subprocess.run([desk.binary] + list(args), env=desk.env, capture_output=True,
                            text=True, timeout=20)
    assert result.returncode == 0, result
    return result.stdout


def scenario_add(desk):
    write_events(desk, [("Dentist", "2030-06-01T12:00:00Z"), ("Trip", "2030-06-04T12:00:00Z")])
    desk.start_app(desk.binary)
    open_panel(desk)
    wait_until(lambda: row_names(desk) == ["Dentist", "Trip"], "the two rows")
    begin = time.monotonic()
    new_id = kestrum(desk, "add", "Launch", "2030-06-02T09:00").strip()
    assert len(new_id) == 36, new_id
    # Manual order, as the file says: a new event goes last, as from the form.
    wait_until(lambda: row_names(desk) == ["Dentist", "Trip", "Launch"], "the added row",
               timeout=5)
    print("the added row showed after %.2f s" % (time.monotonic() - begin))


def scenario_open(desk):
    desk.start_app(desk.binary)
    wait_until(desk.icon, "the tray icon", timeout=30)
    assert desk.panel() is None
    kestrum(desk, "open")
    list_height = wait_until(desk.panel, "the panel")["h"]
    # The settings screen has a height of its own.
    kestrum(desk, "open", "--settings")
    wait_until(lambda: (desk.panel() or {}).get("h") == SETTINGS_H, "the settings screen")
    assert list_height != SETTINGS_H, list_height


def scenario_open_starts(desk):
    # With no Kestrum running, `kestrum open` is the app, its panel open.
    desk.env["KESTRUM_TRACE"] = "1"
    desk.app = desk.spawn([desk.binary, "open"], stdout=open(desk.app_out, "w"),
                          stderr=open(desk.app_err, "w"))
    wait_until(desk.icon, "the tray icon", timeout=30)
    wait_until(desk.panel, "the panel")


SCENARIOS = {"add": scenario_add, "open": scenario_open, "open_starts": scenario_open_starts}


def main():
    binary, name = sys.argv[1], sys.argv[2]
    with session(name) as desk:
        desk.binary = binary
        desk.start_wm()
        desk.start_tray()
        if name == "add":
            desk.start_accessibility()
        SCENARIOS[name](desk)


if __name__ == "__main__":
    main()
