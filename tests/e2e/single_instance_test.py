#!/usr/bin/python3
"""One Kestrum per user and display: a second start opens the running one's
panel and exits 0; a socket left by a killed instance does not block the
next start.

usage: single_instance_test.py KESTRUM_BINARY SCENARIO
"""

import glob
import os
import signal
import subprocess
import sys
import time

from desktop import session, wait_until


def start_again(desk, binary):
    """Starts the binary once more; returns its exit code, output and time."""
    begin = time.monotonic()
    result = subprocess.run([binary], env=desk.env, capture_output=True, text=True, timeout=20)
    return result, time.monotonic() - begin


def icons(desk):
    return [w for w in desk.windows_named("Kestrum") if w["w"] <= 64 and w["h"] <= 64]


def scenario_second_start(desk, binary):
    wait_until(desk.icon, "the tray icon")
    assert desk.panel() is None
    result, seconds = start_again(desk, binary)
    assert result.returncode == 0, result
    print("second start exited after %d ms" % (seconds * 1000))
    wait_until(desk.panel, "the running instance's panel")
    time.sleep(0.5)
    assert len(icons(desk)) == 1, icons(desk)
    # With the panel already open a further start leaves it open.
    result, _ = start_again(desk, binary)
    assert result.returncode == 0, result
    time.sleep(0.5)
    assert desk.panel(), "the panel stays open"


def scenario_stale_socket(desk, binary):
    wait_until(desk.icon, "the tray icon")
    sockets = glob.glob(os.path.join(desk.tmp, "org.kestrum.Kestrum-*.socket"))
    assert len(sockets) == 1, sockets
    desk.app.send_signal(signal.SIGKILL)
    desk.app.wait(timeout=10)
    wait_until(lambda: desk.icon() is None, "the killed instance's icon to go")
    assert os.path.exists(sockets[0]), "a killed run leaves its socket behind"
    desk.start_app(binary)
    wait_until(desk.icon, "the new instance's icon")
    time.sleep(0.5)
    assert desk.app.poll() is None, "the new start runs"
    # And it is the one that answers now.
    result, _ = start_again(desk, binary)
    assert result.returncode == 0, result
    wait_until(desk.panel, "the new instance's panel")


SCENARIOS = {"second_start": scenario_second_start, "stale_socket": scenario_stale_socket}


def main():
    binary, name = sys.argv[1], sys.argv[2]
    with session(name) as desk:
        desk.start_wm()
        desk.start_tray(width=150)
        desk.start_app(binary)
        SCENARIOS[name](desk, binary)


if __name__ == "__main__":
    main()
