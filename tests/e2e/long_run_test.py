#!/usr/bin/python3
"""A long run of the real app: the panel toggled 1,000 times from the tray
icon while a sync tool replaces the event file 1,000 times (a temporary file
renamed over it), with the app's resident memory read from /proc at the start
(after a warm-up) and at the end.

The app keeps its list in a sync folder, so it watches the file and reloads
it after a quiet time (0.5 s). Changes come faster than that, as a sync
tool's burst does; every tenth change made while the panel is open is waited
for until the list shows it, so the reloads and the list's updates are part
of the run, and the last change must be read.

A leak fails the test; the bounds are generous so that the allocator's
slack never does (see LEAK_* below). Times are printed, never checked.

usage: long_run_test.py KESTRUM_BINARY
"""

import json
import os
import sys
import time

from desktop import Desktop, wait_until

TOGGLES = 1000
WARM_UP = 50  # toggles, and as many changes, before the first reading
SAMPLE_EVERY = 100
REOPEN_PAUSE_S = 0.3
# A real leak on this path grows with every toggle or change: a list view's
# rows kept after the panel closes cost tens of KiB each time, so 500 of
# them pass 8 MiB by far, while the heap's own slack after warm-up stays
# within a few MiB. The second half must not keep climbing either: growth
# that is still there after 500 toggles is not a cache filling up.
LEAK_TOTAL_KIB = 8 * 1024
LEAK_SECOND_HALF_KIB = 4 * 1024
# The list asks for 36 + 54 per row + 10 points, at least 200, and 39 more
# for the search bar that five events bring: three rows and five rows tell
# the two kinds of file apart.
HEIGHT_FOR_COUNT = {3: 208, 5: 355}


def write_config(desk, sync_folder):
    config = os.path.join(desk.home, ".config", "Kestrum")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "Kestrum.conf"), "w") as stream:
        stream.write("[General]\nstorageMethod=iCloud\nsyncFolder=%s\n" % sync_folder)


def events_for(change):
    """The list a sync tool brings with change `change`: three or five
    events (two changes of each in turn, so that every tenth change is now
    one, now the other), with new names and dates each time."""
    count = 3 if change % 4 < 2 else 5
    return [{"id": "00000000-0000-4000-8000-%012d" % (change * 10 + k),
             "name": "Change %d, event %d" % (change, k),
             "date": "2030-%02d-%02dT12:00:00Z" % (1 + change % 12, 1 + k),
             "createdAt": "2026-01-01T12:00:00Z", "manualSortOrder": k, "type": "date",
             "unit": "day", "repeatRule": "noRepeat", "reminder": "noRemind"}
            for k in range(count)]


def replace_file(path, change):
    """As a sync tool does: the whole new file beside the old, then renamed
    over it."""
    temp = os.path.join(os.path.dirname(path), ".events.json.sync-%d" % change)
    with open(temp, "w") as stream:
        json.dump(events_for(change), stream)
    os.rename(temp, path)


def resident_kib(pid):
    with open("/proc/%d/status" % pid) as stream:
        for line in stream:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise AssertionError("no VmRSS for %d" % pid)


class Trace:
    """Counts of the app's trace lines, read on from where the last look
    stopped."""

    def __init__(self, path):
        self.path = path
        self.offset = 0
        self.counts = {}

    def count(self, what):
        with open(self.path) as stream:
            stream.seek(self.offset)
            for line in stream:
                if not line.endswith("\n"):
                    break
                self.offset += len(line.encode())
                fields = line.split()
                if len(fields) == 3 and fields[0] == "kestrum-trace":
                    self.counts[fields[2]] = self.counts.get(fields[2], 0) + 1
        return self.counts.get(what, 0)


def main():
    binary = sys.argv[1]
    desk = Desktop()
    try:
        sync = os.path.join(desk.tmp, "Sync")
        os.makedirs(sync)
        events_file = os.path.join(sync, "events.json")
        replace_file(events_file, 0)
        write_config(desk, sync)
        desk.start_wm()
        desk.start_tray()
        app = desk.start_app(binary)
        icon = wait_until(desk.icon, "the tray icon")
        trace = Trace(desk.app_err)
        opened = closed = changes = waited = 0
        samples = []
        started = time.monotonic()
        for toggle in range(1, TOGGLES + 1):
            desk.click_centre(icon)
            if toggle % 2:
                # Open once the panel's first frame is drawn.
                opened += 1
                wait_until(lambda: trace.count("frame") >= opened, "the panel to open (%d)" % toggle)
            else:
                closed += 1
                wait_until(lambda: trace.count("closed") >= closed, "the panel to close (%d)" % toggle)
                # The next click comes as a person's would, not within the
                # moment in which the closing's focus change still arrives.
                time.sleep(REOPEN_PAUSE_S)
            changes += 1
            replace_file(events_file, changes)
            if toggle % 2 and changes % 10 == 1:
                # The open panel shows the new list: five rows or three.
                expected = HEIGHT_FOR_COUNT[len(events_for(changes))]
                wait_until(lambda: (desk.panel() or {}).get("h") == expected,
                           "change %d in the open panel" % changes, timeout=10)
                waited += 1
            if toggle == WARM_UP or toggle % SAMPLE_EVERY == 0:
                samples.append((toggle, resident_kib(app.pid)))
        elapsed = time.monotonic() - started

        # The last change is read too: the panel opens on it.
        time.sleep(1.0)
        desk.click_centre(icon)
        expected = HEIGHT_FOR_COUNT[len(events_for(changes))]
        wait_until(lambda: (desk.panel() or {}).get("h") == expected, "the last change")
        assert app.poll() is None, "the app is still running"

        start_kib, end_kib = samples[0][1], samples[-1][1]
        half_kib = dict(samples)[TOGGLES // 2]
        print("%d toggles (%d openings, %d closings) and %d outside changes in %.0f s; "
              "%d changes waited for in the open panel, and the last one read" % (
                  TOGGLES, opened, closed, changes, elapsed, waited))
        print("resident memory: %d KiB after %d toggles, %d KiB after %d, %d KiB at the end "
              "(%+d KiB)" % (start_kib, WARM_UP, half_kib, TOGGLES // 2, end_kib,
                             end_kib - start_kib))
        print("samples (toggle, KiB): %s" % samples)
        assert end_kib - start_kib <= LEAK_TOTAL_KIB, "resident memory grew by %d KiB" % (
            end_kib - start_kib)
        assert end_kib - half_kib <= LEAK_SECOND_HALF_KIB, \
            "resident memory still grew by %d KiB over the second half" % (end_kib - half_kib)
        print("ok")
    except Exception:
        print("--- app stdout ---\n" + desk.stdout())
        print("--- the app's last trace lines ---")
        for line in desk.trace()[-12:]:
            print(" ".join(line))
        print("panel now: %s" % desk.panel())
        raise
    finally:
        desk.close()


if __name__ == "__main__":
    main()
