"""A throw-away X desktop for end-to-end tests: Xvfb on a free display, the
openbox window manager, optionally a tray host (trayer for XEmbed, or
xfce4-panel's systray plugin for StatusNotifierItems over a session bus of
its own), and the app under test with a temporary home. Everything started
here is stopped by close()."""

import contextlib
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import uuid

SCREEN_W, SCREEN_H = 1280, 800
TINT = (26, 10, 46)  # the panel's opaque tint, 0.1/0.04/0.18 of 255
# The settings and the time-progress chooser are as tall as their content:
# these heights are the English screens' with the fonts of the test desktop.
SETTINGS_H, TIME_PROGRESS_H = 514, 378


class Desktop:
    def __init__(self):
        self.procs = []
        self.tmp = tempfile.mkdtemp(prefix="kestrum-e2e-")
        self.home = os.path.join(self.tmp, "home")
        os.makedirs(os.path.join(self.home, ".config"))
        self.display = self._start_xvfb()
        self.env = dict(os.environ)
        for key in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_QUICK_BACKEND",
                    "DBUS_SESSION_BUS_ADDRESS", "KESTRUM_REDUCE_MOTION"):
            self.env.pop(key, None)
        self.env.update(DISPLAY=self.display, HOME=self.home,
                        XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                        XDG_RUNTIME_DIR=self.tmp, LANG="en_US.UTF-8", TZ="UTC")
        self.app = None
        self.bus_pid = None
        self.app_out = os.path.join(self.tmp, "app.out")
        self.app_err = os.path.join(self.tmp, "app.err")

    # --- processes --------------------------------------------------------
    def _start_xvfb(self):
        read_fd, write_fd = os.pipe()
        proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
             "%dx%dx24" % (SCREEN_W, SCREEN_H), "-nolisten", "tcp"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(proc)
        os.close(write_fd)
        number = b""
        deadline = time.monotonic() + 15
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            chunk = os.read(read_fd, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_fd)
        if not number.strip():
            raise RuntimeError("Xvfb did not start")
        return ":" + number.decode().strip()

    def spawn(self, argv, **kwargs):
        proc = subprocess.Popen(argv, env=self.env, stdout=kwargs.pop("stdout", subprocess.DEVNULL),
                                stderr=kwargs.pop("stderr", subprocess.DEVNULL), **kwargs)
        self.procs.append(proc)
        return proc

    def start_wm(self):
        # Like trayer, openbox now and then gives up on a server that has just
        # started; its log says why, and a second start works.
        for attempt in range(3):
            log = open(os.path.join(self.tmp, "openbox-%d.log" % attempt), "w")
            proc = self.spawn(["openbox", "--sm-disable"], stderr=log)
            try:
                wait_until(lambda: "window id" in self.x(["xprop", "-root",
                                                         "_NET_SUPPORTING_WM_CHECK"]),
                           "openbox to run", timeout=8)
                return proc
            except AssertionError:
                proc.terminate()
                proc.wait(timeout=5)
                with open(log.name) as text:
                    print("openbox did not start (exit %s): %s" % (proc.returncode, text.read()))
        raise AssertionError("openbox never started")

    def start_tray(self, width=None):
        # trayer now and then fails to map its panel on a freshly started
        # server; a second start has always worked.
        for attempt in range(3):
            log = open(os.path.join(self.tmp, "trayer-%d.log" % attempt), "w")
            size = ["--widthtype", "pixel", "--width", str(width)] if width else \
                ["--widthtype", "request"]
            proc = self.spawn(["trayer", "--edge", "top", "--align", "right"] + size + [
                               "--height", "24",
                               "--SetDockType", "true", "--SetPartialStrut", "true",
                               "--transparent", "false", "--tint", "0xdddddd"], stderr=log)
            try:
                wait_until(lambda: self.windows_named("panel", visible=True), "trayer to show",
                           timeout=8)
                return proc
            except AssertionError:
                proc.terminate()
                proc.wait(timeout=5)
                print("trayer did not show (exit %s), starting it again" % proc.returncode)
        raise AssertionError("trayer never showed")

    def start_session_bus(self):
        """A D-Bus session bus for this desktop only (dbus-launch), stopped by close()."""
        out = subprocess.run(["dbus-launch", "--sh-syntax"], env=self.env, capture_output=True,
                             text=True, timeout=20, check=True).stdout
        self.env["DBUS_SESSION_BUS_ADDRESS"] = re.search(
            r"DBUS_SESSION_BUS_ADDRESS='([^']+)'", out).group(1)
        self.bus_pid = int(re.search(r"DBUS_SESSION_BUS_PID=(\d+)", out).group(1))

    def start_sni_panel(self):
        """xfce4-panel with only its systray plugin along the top edge: a
        StatusNotifierWatcher and host on the session bus (XEmbed too). Its
        configuration goes into this desktop's XDG_CONFIG_HOME, where xfconfd
        (started by the bus) reads it."""
        if not self.bus_pid:
            self.start_session_bus()
        channel = os.path.join(self.env["XDG_CONFIG_HOME"], "xfce4", "xfconf",
                               "xfce-perchannel-xml")
        os.makedirs(channel, exist_ok=True)
        with open(os.path.join(channel, "xfce4-panel.xml"), "w") as config:
            config.write(XFCE_PANEL_CONFIG)
        log = open(os.path.join(self.tmp, "xfce4-panel.log"), "w")
        proc = self.spawn(["xfce4-panel", "--disable-wm-check"], stdout=log, stderr=log)
        wait_until(lambda: self.sni_watcher_ready(), "the StatusNotifierWatcher", timeout=20)
        wait_until(lambda: self.windows_named("xfce4-panel", visible=True), "xfce4-panel to show",
                   timeout=20)
        return proc

    def sni_watcher_ready(self):
        out = subprocess.run(
            ["gdbus", "call", "--session", "--dest", "org.kde.StatusNotifierWatcher",
             "--object-path", "/StatusNotifierWatcher", "--method",
             "org.freedesktop.DBus.Properties.Get", "org.kde.StatusNotifierWatcher",
             "IsStatusNotifierHostRegistered"], env=self.env, capture_output=True, text=True,
            timeout=20).stdout
        return "true" in out

    def start_accessibility(self):
        """The AT-SPI bus on this desktop's session bus, and the app told to
        expose its tree; this process reads the tree through pyatspi."""
        if not self.bus_pid:
            self.start_session_bus()
        self.env.update(QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", NO_AT_BRIDGE="0")
        self.spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        # pyatspi connects on import, to the bus named here.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.env["DBUS_SESSION_BUS_ADDRESS"]
        os.environ["DISPLAY"] = self.display

    def start_app(self, binary, trace=True, wrapper=()):
        """Starts the app, optionally under a wrapper command such as
        faketime."""
        if trace:
            self.env["KESTRUM_TRACE"] = "1"
        self.app = self.spawn(list(wrapper) + [binary], stdout=open(self.app_out, "w"),
                              stderr=open(self.app_err, "w"))
        return self.app

    def close(self):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.send_signal(signal.SIGTERM)
        for proc in reversed(self.procs):
            try:
                proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
        if self.bus_pid:
            try:
                os.kill(self.bus_pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        shutil.rmtree(self.tmp, ignore_errors=True)

    # --- looking ----------------------------------------------------------
    def x(self, argv):
        result = subprocess.run(argv, env=self.env, capture_output=True, text=True, timeout=20)
        return result.stdout

    def windows_named(self, name, visible=True):
        """Windows anywhere in the tree (tray icons sit inside the tray's
        window) whose name is exactly `name`."""
        tree = self.x(["xwininfo", "-root", "-tree"])
        ids = re.findall(r'^\s*(0x[0-9a-f]+) "%s": \(' % re.escape(name), tree, re.M)
        found = [self.geometry(w) for w in ids]
        return [w for w in found if w and (w["viewable"] or not visible)]

    def geometry(self, window):
        info = self.x(["xwininfo", "-id", str(window)])
        values = {}
        for key, label in (("x", "Absolute upper-left X"), ("y", "Absolute upper-left Y"),
                           ("w", "Width"), ("h", "Height")):
            match = re.search(r"%s:\s+(-?\d+)" % label, info)
            if not match:
                return None
            values[key] = int(match.group(1))
        values["id"] = window
        values["viewable"] = "IsViewable" in info
        return values

    def kestrum_windows(self):
        """The app's viewable windows, sorted into icon, panel and others."""
        icon, panel, other = None, None, []
        for win in self.windows_named("Kestrum", visible=True):
            if win["w"] <= 64 and win["h"] <= 64:
                icon = win
            elif win["w"] >= 300 and win["h"] >= 150:
                panel = win
            else:
                other.append(win)
        return icon, panel, other

    def icon(self):
        return self.kestrum_windows()[0]

    def panel(self):
        return self.kestrum_windows()[1]

    def screenshot(self):
        """The root window as (width, height, rgb bytes)."""
        data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env,
                              capture_output=True, timeout=30).stdout
        header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
        width, height = int(header.group(1)), int(header.group(2))
        return width, height, data[header.end():]

    def pixel(self, shot, x, y):
        width, _, rgb = shot
        offset = (y * width + x) * 3
        return tuple(rgb[offset:offset + 3])

    # --- acting -----------------------------------------------------------
    def click(self, x, y, button=1):
        self.x(["xdotool", "mousemove", str(x), str(y), "click", str(button)])

    def click_centre(self, win, button=1):
        self.click(win["x"] + win["w"] // 2, win["y"] + win["h"] // 2, button)

    def trace(self):
        if not os.path.exists(self.app_err):
            return []
        with open(self.app_err) as stream:
            return [line.split()[1:] for line in stream if line.startswith("kestrum-trace")]

    def accessible_nodes(self, role_name=None):
        """(role, name, description, node) of every node of the app's
        accessibility tree, depth first; only `role_name` ("push button",
        "heading", ...) when given."""
        import pyatspi
        found = []

        def walk(node, depth):
            if node is None or depth > 40:
                return
            try:
                role = node.getRoleName()
                if role_name is None or role == role_name:
                    found.append((role, node.name, node.description, node))
                children = list(node)
            except Exception:  # a node that went away while we walked
                return
            for child in children:
                walk(child, depth + 1)

        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name.lower() == "kestrum":
                walk(app, 0)
        return found

    def stdout(self):
        return _read(self.app_out)

    def stderr(self):
        return _read(self.app_err)


def write_events(desk, events, sort_order="manual"):
    """Puts a list into the temporary home's event file. `events`: (name, ISO
    date) pairs, or (name, ISO date, id) to repeat an id."""
    records = []
    for position, event in enumerate(events):
        name, date = event[0], event[1]
        event_id = event[2] if len(event) > 2 else str(uuid.uuid4()).upper()
        records.append({"id": event_id, "name": name, "date": date,
                        "createdAt": "2026-01-01T12:00:00Z", "manualSortOrder": position,
                        "type": "date", "unit": "day", "repeatRule": "noRepeat",
                        "reminder": "noRemind"})
    folder = os.path.join(desk.home, ".kestrum")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "events.json"), "w") as stream:
        json.dump(records, stream)
    config = os.path.join(desk.home, ".config", "Kestrum")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "Kestrum.conf"), "w") as stream:
        stream.write("[General]\nsortOrder=%s\n" % sort_order)


def _read(path):
    if not os.path.exists(path):
        return ""
    with open(path) as stream:
        return stream.read()


@contextlib.contextmanager
def session(label):
    """A desktop for one scenario. On success the app must still be running
    and "ok: <label>" is printed; on failure the app's output is shown; the
    desktop is always taken down."""
    desk = Desktop()
    try:
        yield desk
        assert desk.app is not None and desk.app.poll() is None, "the app is still running"
        print("ok:", label)
    except BaseException:
        print("--- app stdout ---\n" + desk.stdout())
        print("--- app stderr ---\n" + desk.stderr())
        raise
    finally:
        desk.close()


def run_scenario(scenarios, accessibility=True):
    """The main of a script of scenarios, `SCRIPT BINARY NAME`: scenario NAME
    in a desktop with a window manager, a tray and (unless told otherwise)
    the accessibility bus; the scenario starts the app itself."""
    binary, name = sys.argv[1], sys.argv[2]
    with session(name) as desk:
        desk.binary = binary
        desk.start_wm()
        desk.start_tray()
        if accessibility:
            desk.start_accessibility()
        scenarios[name](desk)


# One panel along the top edge holding only the systray plugin.
XFCE_PANEL_CONFIG = """<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="28"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
"""


def wait_until(predicate, what, timeout=15.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


def near(colour, expected, tolerance=6):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))
