#!/usr/bin/python3
"""The headless renderer draws each screen at its height, without a display.

usage: render_test.py KESTRUM_RENDER
"""

import os
import struct
import subprocess
import sys
import tempfile

from desktop import SETTINGS_H, TIME_PROGRESS_H


def png_size(path):
    with open(path, "rb") as stream:
        header = stream.read(24)
    assert header[:8] == b"\x89PNG\r\n\x1a\n", "a PNG"
    return struct.unpack(">II", header[16:24])


def main():
    renderer = sys.argv[1]
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    with tempfile.TemporaryDirectory() as tmp:
        env["HOME"] = tmp
        for screen, height in (("settings", SETTINGS_H), ("timeProgress", TIME_PROGRESS_H),
                               ("progressEdit:week", 300), ("form", 340)):
            out = os.path.join(tmp, screen.replace(":", "-") + ".png")
            subprocess.run([renderer, "--screen", screen, "--out", out], env=env, check=True,
                           timeout=60, stdout=subprocess.DEVNULL)
            assert png_size(out) == (340, height), (screen, png_size(out))
        bad = subprocess.run([renderer, "--screen", "nowhere", "--out", os.path.join(tmp, "x.png")],
                             env=env, timeout=60, capture_output=True)
        assert bad.returncode == 2 and not os.path.exists(os.path.join(tmp, "x.png"))
        assert os.listdir(tmp) and not os.path.exists(os.path.join(tmp, ".config")), \
            "the renderer leaves the home folder alone"
    print("ok")


if __name__ == "__main__":
    main()
