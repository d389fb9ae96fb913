#!/usr/bin/python3
"""End-to-end tests of the sync folder in the real binary.
"unplugged": the sync folder goes away while the app runs (renamed, as a disk
unplugged or a share unmounted). The panel keeps its list (never the older
local file), says that changes are kept on this computer, and an event added
then is written to the local file. Meanwhile the other computer adds one in
the folder; when the folder returns, both events are in its file and the
panel tells of the merge.

usage: sync_folder_test.py KESTRUM_BINARY SCENARIO
"""

import json
import os
import time

from desktop import run_scenario, wait_until
from form_test import key, open_new_form
from store_problem_test import problem_lines, problem_saying

AWAY = "Sync folder not available: changes are kept on this computer"


def record(name, date, event_id):
    return {"id": event_id, "name": name, "date": date, "createdAt": "2026-01-01T12:00:00Z",
            "manualSortOrder": 0, "type": "date", "unit": "day", "repeatRule": "noRepeat",
            "reminder": "noRemind"}


def write_json(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as stream:
        json.dump(value, stream)


def names_in(path):
    try:
        with open(path) as stream:
            return sorted(event["name"] for event in json.load(stream))
    except (OSError, ValueError):
        return None


def use_sync_folder(desk, folder):
    config = os.path.join(desk.home, ".config", "Kestrum")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "Kestrum.conf"), "w") as stream:
        stream.write("[General]\nstorageMethod=iCloud\nsyncFolder=%s\n" % folder)


def scenario_unplugged(desk):
    folder = os.path.join(desk.home, "Sync")
    unplugged = os.path.join(desk.home, "Sync.unplugged")
    local = os.path.join(desk.home, ".kestrum", "events.json")
    # The local file from before the sync folder took the list over.
    write_json(local, [record("Old local", "2027-01-01T00:00:00Z",
                              "11111111-1111-4111-8111-111111111111")])
    write_json(os.path.join(folder, "events.json"), [])
    use_sync_folder(desk, folder)
    desk.start_app(desk.binary)
    wait_until(desk.icon, "the tray icon")
    time.sleep(1.0)

    os.rename(folder, unplugged)
    wait_until(lambda: names_in(local) == [], "the list kept in the local file")
    # The panel still shows the (empty) list, not the older local one: its
    # button adds an event, and the line says where changes go.
    open_new_form(desk)
    print("line:", problem_saying(desk, AWAY)[0])
    shown = " ".join(name or "" for _, name, _, _ in desk.accessible_nodes())
    assert "Old local" not in shown, "the older local list is not shown"
    desk.x(["xdotool", "type", "--delay", "30", "Dentist"])
    key(desk, "Return")
    wait_until(lambda: names_in(local) == ["Dentist"], "the edit kept on this computer")
    assert not os.path.exists(folder), "the sync folder is never made here"
    problem_saying(desk, AWAY)

    # The other computer added one meanwhile; then the folder comes back.
    write_json(os.path.join(unplugged, "events.json"),
               [record("Swim", "2027-03-01T00:00:00Z", "22222222-2222-4222-8222-222222222222")])
    os.rename(unplugged, folder)
    synced = os.path.join(folder, "events.json")
    wait_until(lambda: names_in(synced) == ["Dentist", "Swim"], "both events in the folder")
    print("line:", problem_saying(desk, "Merged changes from another computer", "1 added")[0])
    assert AWAY not in problem_lines(desk)
    assert names_in(local) == ["Dentist"], names_in(local)


SCENARIOS = {"unplugged": scenario_unplugged}


if __name__ == "__main__":
    run_scenario(SCENARIOS)
