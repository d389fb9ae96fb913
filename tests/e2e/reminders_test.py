"""Reminders as a person gets them, from the real binary in Xvfb.

Scenarios:
  deliver     dunst (its own configuration, on this desktop's session bus)
              is the notification server; the app runs under faketime half a
              minute before 09:00 with two "day before" reminders for tomorrow.
              The notifications come with the events' names and "Tomorrow";
              a default action opens the panel on the event's detail (read
              over AT-SPI); a restart of the app does not repeat it.
  unrecorded  the folder of the file of delivered reminders cannot be made:
              nothing is shown, the panel's problem line says why; once it
              can be made, the reminder comes and the line goes.
  no_service  no session bus at all: the app runs on, and standard error says
              once that reminders wait for a notification service.

usage: reminders_test.py KESTRUM_BINARY SCENARIO
"""

import json
import os
import signal
import subprocess
import time
import uuid

from desktop import run_scenario, wait_until

DUNSTRC = """[global]
    font = Monospace 8
    geometry = "300x5-10+30"
[urgency_normal]
    timeout = 0
"""


def write_events(desk, names):
    """Events on 15 December 2026 with a reminder a day before."""
    folder = os.path.join(desk.home, ".kestrum")
    os.makedirs(folder, exist_ok=True)
    records = [{"id": str(uuid.uuid4()).upper(), "name": name, "date": "2026-12-15T12:00:00Z",
                "createdAt": "2026-01-01T12:00:00Z", "manualSortOrder": position, "type": "date",
                "unit": "day", "repeatRule": "noRepeat", "reminder": "dayBefore"}
               for position, name in enumerate(names)]
    with open(os.path.join(folder, "events.json"), "w") as stream:
        json.dump(records, stream)


def start_app_at(desk, moment):
    desk.env["FAKETIME_DONT_FAKE_MONOTONIC"] = "1"
    desk.start_app(desk.binary, wrapper=["faketime", "-f", "@" + moment])


def dunstctl(desk, *args):
    return subprocess.run(["dunstctl"] + list(args), env=desk.env, capture_output=True,
                          text=True, timeout=20).stdout.strip()


def history(desk):
    """(summary, body) of every notification in dunst's history."""
    out = dunstctl(desk, "history")
    if not out:
        return []
    entries = json.loads(out)["data"][0]
    return [(entry["summary"]["data"], entry["body"]["data"]) for entry in entries]


def scenario_deliver(desk):
    desk.start_accessibility()
    start_dunst(desk)
    write_events(desk, ["Trip", "Party"])
    start_app_at(desk, "2026-12-14 08:59:30")
    wait_until(lambda: dunstctl(desk, "count", "displayed") == "2", "the reminders", timeout=60)
    # One closed goes into the history, where its texts can be read; the
    # other's default action opens the panel.
    dunstctl(desk, "close")
    wait_until(lambda: history(desk), "a notification in the history")
    shown = history(desk)
    assert shown in ([("Trip", "Tomorrow")], [("Party", "Tomorrow")]), shown
    wait_until(lambda: dunstctl(desk, "count", "displayed") == "1", "the other reminder")
    dunstctl(desk, "action", "0")

    def detail_shown():
        return [n for n in desk.accessible_nodes() if n[2] == "in 1 day"]
    wait_until(detail_shown, "the panel on the event's detail", timeout=30)

    before = int(dunstctl(desk, "count", "displayed"))
    # faketime runs the app as its child: end the app, and with it faketime.
    children = subprocess.run(["pgrep", "-P", str(desk.app.pid)], capture_output=True,
                              text=True).stdout.split()
    for pid in children:
        os.kill(int(pid), signal.SIGTERM)
    desk.app.wait(timeout=10)
    # Started again before 09:00 (the clock set back): the reminders fall
    # due once more, and the state file says they were delivered.
    start_app_at(desk, "2026-12-14 08:59:50")
    time.sleep(20)
    assert desk.app.poll() is None, "the restarted app exited with %s" % desk.app.returncode
    # The notification whose action was invoked may still be closing when
    # counted; a repeat would show both reminders again.
    after = int(dunstctl(desk, "count", "displayed"))
    assert after <= before, "shown again after a restart: %d shown, %d before" % (after, before)
    # The one whose action opened the panel may have joined the history by
    # now; a repeat would put an event there twice.
    entries = history(desk)
    assert len(entries) == len(set(entries)), "shown again after a restart: %s" % entries
    assert set(shown) <= set(entries) <= {("Trip", "Tomorrow"), ("Party", "Tomorrow")}, entries


def start_dunst(desk):
    config = os.path.join(desk.tmp, "dunstrc")
    with open(config, "w") as stream:
        stream.write(DUNSTRC)
    desk.spawn(["dunst", "-config", config])
    wait_until(lambda: dunstctl(desk, "is-paused") in ("false", "true"), "dunst on the bus")


def scenario_unrecorded(desk):
    from store_problem_test import problem_lines, problem_saying
    desk.start_accessibility()
    start_dunst(desk)
    blocker = os.path.join(desk.home, ".local", "state", "kestrum")
    os.makedirs(os.path.dirname(blocker))
    open(blocker, "w").close()
    write_events(desk, ["Trip"])
    start_app_at(desk, "2026-12-14 08:59:50")
    desk.click_centre(wait_until(desk.icon, "the tray icon"))
    wait_until(desk.panel, "the panel to open")
    print("line:", problem_saying(desk, "Reminders could not be recorded")[0])
    assert dunstctl(desk, "count", "displayed") == "0", "shown although not recorded"
    os.remove(blocker)
    wait_until(lambda: dunstctl(desk, "count", "displayed") == "1", "the reminder", timeout=90)
    wait_until(lambda: not problem_lines(desk), "the problem line to go")
    assert os.path.isfile(os.path.join(blocker, "reminders.json"))


def scenario_no_service(desk):
    # An address with nothing behind it: no bus, and none started on demand.
    desk.env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(desk.tmp, "no-bus")
    write_events(desk, ["Trip"])
    start_app_at(desk, "2026-12-14 09:00:30")
    time.sleep(4)
    lines = [line for line in desk.stderr().splitlines() if "notification service" in line]
    assert len(lines) == 1, desk.stderr()


SCENARIOS = {"deliver": scenario_deliver, "unrecorded": scenario_unrecorded,
             "no_service": scenario_no_service}


if __name__ == "__main__":
    run_scenario(SCENARIOS, accessibility=False)
