#!/usr/bin/python3
"""A soak of two computers sharing one list through two real Syncthing
instances on 127.0.0.1: 200 random adds, edits, deletes and reorders spread
over two stores (each as the app runs it, in its own home), with the link
between the two cut and restored at random. At the end, with the link up:
both files byte-identical, no conflict copy left, every event added is there
unless it was deleted, every delete is gone unless the other computer edited
that event, and nothing was reported as unreadable. Bounded: 200 changes, a
few minutes. Skipped (77) without syncthing.

usage: two_computers_soak.py STORE_DRIVER [SEED]
"""

import glob
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from two_computers_test import Syncthing  # noqa: E402

CHANGES = 200
SETTLE_S = 240


class Computer:
    def __init__(self, root, name, driver):
        self.name = name
        self.home = os.path.join(root, name, "home")
        self.folder = os.path.join(root, name, "Sync")
        os.makedirs(os.path.join(self.home, ".kestrum"))
        os.makedirs(self.folder)
        self.settings = os.path.join(root, name, "settings.ini")
        with open(self.settings, "w") as stream:
            stream.write("[General]\nstorageMethod=iCloud\nsyncFolder=%s\n" % self.folder)
        self.driver = driver
        self.proc = None

    def start(self):
        env = dict(os.environ, HOME=self.home, QT_QPA_PLATFORM="offscreen", TZ="UTC")
        self.proc = subprocess.Popen([self.driver, self.home, self.settings], env=env,
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=open(os.path.join(self.home, "driver.err"), "w"),
                                     text=True, bufsize=1)

    def ask(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        answer = self.proc.stdout.readline()
        if not answer:
            raise AssertionError("the store of %s stopped" % self.name)
        return json.loads(answer)

    def stop(self):
        if self.proc and self.proc.poll() is None:
            try:
                self.ask("quit")
            except (OSError, AssertionError, ValueError):
                pass
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()

    def file_bytes(self):
        try:
            with open(os.path.join(self.folder, "events.json"), "rb") as stream:
                return stream.read()
        except OSError:
            return None

    def conflict_copies(self):
        return glob.glob(os.path.join(self.folder, "events.sync-conflict-*"))


def main():
    driver = sys.argv[1]
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else random.randrange(1 << 30)
    print("seed:", seed)
    if shutil.which("syncthing") is None:
        print("skipped: syncthing is not installed")
        sys.exit(77)
    rng = random.Random(seed)
    root = tempfile.mkdtemp(prefix="kestrum-soak-")
    computers = [Computer(root, "a", driver), Computer(root, "b", driver)]
    engines = [Syncthing(os.path.join(root, c.name), c.name, c.folder) for c in computers]
    try:
        engines[0].configure(engines[1])
        engines[1].configure(engines[0])
        for engine in engines:
            engine.start()
        deadline = time.monotonic() + 60
        while not (engines[0].connected(engines[1]) and engines[1].connected(engines[0])):
            assert time.monotonic() < deadline, "the two Syncthing instances never connected"
            time.sleep(0.2)
        for computer in computers:
            computer.start()

        added, deleted, edited_by = set(), {}, {}  # id -> who deleted / who edited
        history = []  # (change, computer, kind, link up, ids...), told on a failure
        link_up = True
        started = time.monotonic()
        for change in range(CHANGES):
            if rng.random() < 0.08:
                link_up = not link_up
                for engine, peer in ((engines[0], engines[1]), (engines[1], engines[0])):
                    assert (engine.resume if link_up else engine.pause)(peer)
            me = rng.randrange(2)
            computer = computers[me]
            events = computer.ask("list")
            kind = rng.choices(["add", "edit", "delete", "move"], [4, 3, 2, 2])[0]
            if kind != "add" and len(events) < 2:
                kind = "add"
            history.append((change, computer.name, kind, link_up))
            if kind == "add":
                answer = computer.ask("add E%d-%s" % (change, computer.name))
                added.add(answer["id"])
                history[-1] += (answer["id"],)
            elif kind == "edit":
                target = rng.choice(events)["id"]
                computer.ask("edit %s N%d-%s" % (target, change, computer.name))
                history[-1] += (target,)
                edited_by.setdefault(target, set()).add(me)
            elif kind == "delete":
                target = rng.choice(events)["id"]
                computer.ask("delete %s" % target)
                history[-1] += (target,)
                deleted.setdefault(target, set()).add(me)
            else:
                first, second = rng.sample(events, 2)
                computer.ask("move %s %s" % (first["id"], second["id"]))
            time.sleep(rng.uniform(0.0, 0.3))
        print("changes made in %.1f s; %d added, %d deleted, %d edited" %
              (time.monotonic() - started, len(added), len(deleted), len(edited_by)))

        for engine, peer in ((engines[0], engines[1]), (engines[1], engines[0])):
            assert engine.resume(peer)
        deadline = time.monotonic() + SETTLE_S
        calm_since = None
        while True:
            a, b = computers[0].file_bytes(), computers[1].file_bytes()
            same = a is not None and a == b and not computers[0].conflict_copies() \
                and not computers[1].conflict_copies()
            if same and calm_since is None:
                calm_since, calm_bytes = time.monotonic(), a
            elif not same or a != calm_bytes:
                calm_since = None
            if calm_since is not None and time.monotonic() - calm_since > 8:
                break
            assert time.monotonic() < deadline, \
                "the two files never came to rest equal (conflict copies: %s, %s)" % (
                    computers[0].conflict_copies(), computers[1].conflict_copies())
            time.sleep(0.25)
        print("at rest %.1f s after the link came back" % (time.monotonic() - deadline + SETTLE_S))

        final = {event["id"] for event in json.loads(calm_bytes)}
        for computer in computers:
            shown = {event["id"] for event in computer.ask("list")}
            assert shown == final, "%s's store shows another list than the file" % computer.name
        missing = {i for i in added if i not in final and i not in deleted}
        if missing:
            print("changes:", [h for h in history if set(h[4:]) & missing])
        assert not missing, "adds lost: %s" % sorted(missing)
        for event_id, deleters in deleted.items():
            if event_id in final:
                editors = edited_by.get(event_id, set())
                if not editors - deleters:
                    print("changes:", [h for h in history if event_id in h[4:]])
                assert editors - deleters, "a delete came back without an edit elsewhere: " + \
                    event_id
        for computer in computers:
            problems = computer.ask("problems")
            unreadable = [p for p in problems if "could not be read" in p]
            assert not unreadable, unreadable
        print("ok: %d events in both files, %d conflict copies merged" % (
            len(final), sum(len(glob.glob(os.path.join(c.home, ".kestrum", "merged", "*")))
                            for c in computers)))
    finally:
        for computer in computers:
            computer.stop()
        for engine in engines:
            engine.stop()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
