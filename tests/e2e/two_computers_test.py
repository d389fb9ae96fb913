#!/usr/bin/python3
"""Two computers sharing one list through a real sync engine: two Syncthing
instances (own homes, discovery, relays and NAT off, listening and GUI on
127.0.0.1 ports) share a folder, and two Kestrum binaries, each in its own
desktop with its own home, settings and runtime folder, use it as their sync
folder. The link is cut through Syncthing's REST API, each panel adds an
event, the link comes back: both panels and both files show both events,
the files are byte-identical, and no conflict copy is left in either folder.
Skipped (77) without syncthing.

usage: two_computers_test.py KESTRUM_BINARY
"""

import contextlib
import glob
import json
import os
import secrets
import shutil
import socket
import subprocess
import sys
import time
import urllib.request

from desktop import session, wait_until
from form_test import key, open_new_form

HERE = os.path.dirname(os.path.abspath(__file__))
FOLDER_ID = "kestrum"

CONFIG = """<configuration version="36">
    <folder id="{folder_id}" label="Kestrum" path="{path}" type="sendreceive"
            rescanIntervalS="3600" fsWatcherEnabled="true" fsWatcherDelayS="1">
        <device id="{own_id}"></device>
        <device id="{peer_id}"></device>
        <maxConflicts>10</maxConflicts>
    </folder>
    <device id="{own_id}" name="{name}" compression="metadata">
        <address>dynamic</address>
    </device>
    <device id="{peer_id}" name="peer" compression="metadata">
        <address>tcp://127.0.0.1:{peer_port}</address>
    </device>
    <gui enabled="true" tls="false">
        <address>127.0.0.1:{gui_port}</address>
        <apikey>{api_key}</apikey>
    </gui>
    <options>
        <listenAddress>tcp://127.0.0.1:{port}</listenAddress>
        <globalAnnounceEnabled>false</globalAnnounceEnabled>
        <localAnnounceEnabled>false</localAnnounceEnabled>
        <relaysEnabled>false</relaysEnabled>
        <natEnabled>false</natEnabled>
        <startBrowser>false</startBrowser>
        <urAccepted>-1</urAccepted>
        <autoUpgradeIntervalH>0</autoUpgradeIntervalH>
        <reconnectionIntervalS>1</reconnectionIntervalS>
        <crashReportingEnabled>false</crashReportingEnabled>
    </options>
</configuration>
"""


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Syncthing:
    """One Syncthing instance with its home under `root`, sharing `folder`."""

    def __init__(self, root, name, folder):
        self.name, self.folder = name, folder
        self.home = os.path.join(root, "syncthing-" + name)
        self.env = dict(os.environ, HOME=self.home, STNODEFAULTFOLDER="1", STNOUPGRADE="1")
        os.makedirs(self.home)
        subprocess.run(["syncthing", "generate", "--home=" + self.home, "--no-default-folder"],
                       env=self.env, check=True, capture_output=True, timeout=60)
        self.id = subprocess.run(["syncthing", "serve", "--home=" + self.home, "--device-id"],
                                 env=self.env, check=True, capture_output=True, text=True,
                                 timeout=60).stdout.strip()
        self.port, self.gui_port = free_port(), free_port()
        self.api_key = secrets.token_hex(16)
        self.proc = None

    def configure(self, peer):
        os.makedirs(os.path.join(self.folder, ".stfolder"), exist_ok=True)
        with open(os.path.join(self.home, "config.xml"), "w") as stream:
            stream.write(CONFIG.format(folder_id=FOLDER_ID, path=self.folder, own_id=self.id,
                                       peer_id=peer.id, name=self.name, peer_port=peer.port,
                                       gui_port=self.gui_port, api_key=self.api_key,
                                       port=self.port))

    def start(self):
        self.log = open(os.path.join(self.home, "syncthing.log"), "w")
        self.proc = subprocess.Popen(
            ["syncthing", "serve", "--home=" + self.home, "--no-browser", "--no-restart",
             "--no-upgrade"], env=self.env, stdout=self.log, stderr=subprocess.STDOUT)
        wait_until(lambda: self.get("/rest/system/ping"), "syncthing %s to answer" % self.name,
                   timeout=60)

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()

    def request(self, method, path):
        url = "http://127.0.0.1:%d%s" % (self.gui_port, path)
        req = urllib.request.Request(url, method=method, headers={"X-API-Key": self.api_key})
        try:
            with urllib.request.urlopen(req, timeout=5) as reply:
                body = reply.read()
                return json.loads(body) if body else {}
        except (OSError, ValueError):
            return None

    def get(self, path):
        return self.request("GET", path)

    def connected(self, peer):
        reply = self.get("/rest/system/connections") or {}
        return reply.get("connections", {}).get(peer.id, {}).get("connected", False)

    def pause(self, peer):
        return self.request("POST", "/rest/system/pause?device=" + peer.id) is not None

    def resume(self, peer):
        return self.request("POST", "/rest/system/resume?device=" + peer.id) is not None

    def log_text(self):
        with open(os.path.join(self.home, "syncthing.log")) as stream:
            return stream.read()


def read_bytes(path):
    try:
        with open(path, "rb") as stream:
            return stream.read()
    except OSError:
        return None


def names_in(path):
    try:
        return sorted(event["name"] for event in json.loads(read_bytes(path) or b""))
    except ValueError:
        return None


def conflict_copies(folder):
    return glob.glob(os.path.join(folder, "events.sync-conflict-*"))


def panel_names(desk):
    """The accessible names in the panel of this desktop's app, read by a
    process on this desktop's own accessibility bus."""
    code = ("import json, sys; sys.path.insert(0, %r); from desktop import Desktop; "
            "print(json.dumps([n for _, n, _, _ in Desktop.accessible_nodes(None) if n]))" % HERE)
    env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=desk.env["DBUS_SESSION_BUS_ADDRESS"],
               DISPLAY=desk.display)
    out = subprocess.run(["/usr/bin/python3", "-c", code], env=env, capture_output=True,
                         text=True, timeout=60).stdout
    try:
        return json.loads(out)
    except ValueError:
        return []


def use_sync_folder(desk, folder):
    config = os.path.join(desk.home, ".config", "Kestrum")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "Kestrum.conf"), "w") as stream:
        stream.write("[General]\nstorageMethod=iCloud\nsyncFolder=%s\n" % folder)


def add_through_panel(desk, name):
    open_new_form(desk)
    desk.x(["xdotool", "type", "--delay", "30", name])
    key(desk, "Return")


def main():
    binary = sys.argv[1]
    if shutil.which("syncthing") is None:
        print("skipped: syncthing is not installed")
        sys.exit(77)
    with contextlib.ExitStack() as stack:
        desk_a = stack.enter_context(session("two computers: A"))
        desk_b = stack.enter_context(session("two computers: B"))
        folder_a = os.path.join(desk_a.home, "Sync")
        folder_b = os.path.join(desk_b.home, "Sync")
        st_a = Syncthing(desk_a.tmp, "a", folder_a)
        st_b = Syncthing(desk_b.tmp, "b", folder_b)
        stack.callback(st_b.stop)
        stack.callback(st_a.stop)
        st_a.configure(st_b)
        st_b.configure(st_a)
        # One empty list, on A only: Syncthing brings it to B.
        with open(os.path.join(folder_a, "events.json"), "w") as stream:
            stream.write("[]")
        try:
            st_a.start()
            st_b.start()
            wait_until(lambda: st_a.connected(st_b) and st_b.connected(st_a),
                       "the two Syncthing instances to connect", timeout=60)
            wait_until(lambda: read_bytes(os.path.join(folder_b, "events.json")) == b"[]",
                       "the list on B", timeout=60)

            for desk, folder in ((desk_a, folder_a), (desk_b, folder_b)):
                use_sync_folder(desk, folder)
                desk.start_wm()
                desk.start_tray()
                desk.start_accessibility()
                desk.start_app(binary)
                wait_until(desk.icon, "the tray icon")

            # The link cut, an event added on each computer.
            assert st_a.pause(st_b) and st_b.pause(st_a)
            wait_until(lambda: not st_a.connected(st_b) and not st_b.connected(st_a),
                       "the link to go down", timeout=30)
            add_through_panel(desk_a, "Dentist")
            add_through_panel(desk_b, "Swim")
            wait_until(lambda: names_in(os.path.join(folder_a, "events.json")) == ["Dentist"],
                       "A's event in A's file")
            wait_until(lambda: names_in(os.path.join(folder_b, "events.json")) == ["Swim"],
                       "B's event in B's file")

            # The link back: the sync engine makes a conflict copy on one
            # side, Kestrum merges it in and moves it out of the folder.
            assert st_a.resume(st_b) and st_b.resume(st_a)
            both = ["Dentist", "Swim"]
            file_a = os.path.join(folder_a, "events.json")
            file_b = os.path.join(folder_b, "events.json")
            wait_until(lambda: names_in(file_a) == both and read_bytes(file_a) == read_bytes(file_b)
                       and not conflict_copies(folder_a) and not conflict_copies(folder_b),
                       "both events in both files, identical, no conflict copy", timeout=150)
            for desk in (desk_a, desk_b):
                if not desk.panel():
                    desk.click_centre(wait_until(desk.icon, "the tray icon"))
                    wait_until(desk.panel, "the panel to open")
                names = wait_until(lambda: all(n in " ".join(panel_names(desk)) for n in both)
                                   and panel_names(desk), "both events in the panel", timeout=30)
                assert not any("could not be read" in n for n in names), names
            merged = glob.glob(os.path.join(desk_a.home, ".kestrum", "merged", "*")) + \
                glob.glob(os.path.join(desk_b.home, ".kestrum", "merged", "*"))
            print("conflict copies merged and kept:", [os.path.basename(p) for p in merged])
        except BaseException:
            for st in (st_a, st_b):
                print("--- syncthing %s log ---\n%s" % (st.name, st.log_text()[-4000:]))
            raise


if __name__ == "__main__":
    main()
