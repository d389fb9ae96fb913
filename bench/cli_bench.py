#!/usr/bin/python3
"""Command-line benchmark: `kestrum next --format waybar` on a 10,000-event
file against `jq length` on the same file. Both are one process start and one
JSON parse; they run in turn, A B A B ..., and each run's CPU time, wall time
and peak resident memory come from the kernel's accounting of the finished
child (wait4).

usage: cli_bench.py KESTRUM [RUNS]
It reports; it never judges.
"""

import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import uuid


def write_events(path, count=10000):
    rng = random.Random(7)
    units = ["day", "week", "month", "year"]
    rules = ["noRepeat", "daily", "weekly", "monthly", "yearly"]
    events = []
    for i in range(count):
        event = {"id": str(uuid.UUID(int=rng.getrandbits(128))).upper(), "name": "Event %d" % i,
                 "date": "%04d-%02d-%02dT%02d:00:00Z" % (rng.randint(2000, 2035),
                                                         rng.randint(1, 12), rng.randint(1, 28),
                                                         rng.randint(0, 23)),
                 "createdAt": "2026-01-01T12:00:00Z", "manualSortOrder": i, "type": "date",
                 "unit": rng.choice(units), "repeatRule": rng.choice(rules),
                 "reminder": "noRemind"}
        if i % 5 == 0:
            event["icon"] = "🎉"
        events.append(event)
    with open(path, "w") as stream:
        json.dump(events, stream, indent=2)


def one_run(argv, env):
    begin = time.monotonic()
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.monotonic() - begin
    assert os.waitstatus_to_exitcode(status) == 0, argv
    return usage.ru_utime + usage.ru_stime, wall, usage.ru_maxrss


def main():
    kestrum = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    home = tempfile.mkdtemp(prefix="kestrum-cli-bench-")
    try:
        os.makedirs(os.path.join(home, ".kestrum"))
        events = os.path.join(home, ".kestrum", "events.json")
        write_events(events)
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"), TZ="Europe/Berlin",
                   LANG="en_US.UTF-8")
        commands = {"kestrum next --format waybar": [kestrum, "next", "--format", "waybar"],
                    "jq length": ["jq", "length", events]}
        figures = {name: [] for name in commands}
        for argv in commands.values():  # warm-up
            one_run(argv, env)
        for _ in range(runs):
            for name, argv in commands.items():
                figures[name].append(one_run(argv, env))
        print("%d events, %d KiB, %d runs each, medians:" % (
            10000, os.path.getsize(events) // 1024, runs))
        for name, rows in figures.items():
            cpu, wall, rss = zip(*rows)
            print("  %-30s cpu %6.1f ms  wall %6.1f ms  peak RSS %6d KiB" % (
                name, statistics.median(cpu) * 1000, statistics.median(wall) * 1000,
                statistics.median(rss)))
        ratios = [a[1] / b[1] for a, b in zip(*figures.values())]
        print("  wall time kestrum / jq, pair by pair: median %.2f" % statistics.median(ratios))
    finally:
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
