#!/usr/bin/python3
"""The headless renderer draws the time-progress chooser, a period's detail and
the settings at a fixed moment: each at its height, the switches on exactly
for the enabled periods, the detail's ring in the period's colour, and the
settings' note about the sync folder.

usage: progress_settings_render_test.py KESTRUM_RENDER [KEEP_FOLDER]
"""

import os
import shutil
import subprocess
import sys
import tempfile

from desktop import SETTINGS_H, TIME_PROGRESS_H
from render_test import png_size

ACCENT = (10, 132, 255)        # a switch that is on
MONTH_YELLOW = (255, 214, 10)  # the month period's colour


def pixels(path):
    """The picture as rows of (r, g, b), through ImageMagick's PPM output."""
    data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], capture_output=True,
                          timeout=30, check=True).stdout
    parts = data.split(maxsplit=4)
    width, height, rgb = int(parts[1]), int(parts[2]), parts[4]
    return [[tuple(rgb[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)]
            for y in range(height)]


def near(colour, expected, tolerance=40):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


def count(image, colour, box):
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if near(image[y][x], colour))


def render(renderer, env, folder, screen, *extra):
    out = os.path.join(folder, screen.replace(":", "-") + ".png")
    subprocess.run([renderer, "--screen", screen, "--now", "2026-03-05T12:00:00Z", "--out", out,
                    "--setting", "enabledProgressPeriods=month", *extra],
                   env=env, check=True, timeout=60, stdout=subprocess.DEVNULL)
    return out


def main():
    renderer = sys.argv[1]
    keep = sys.argv[2] if len(sys.argv) > 2 else None
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    with tempfile.TemporaryDirectory() as tmp:
        env["HOME"] = tmp
        chooser = render(renderer, env, tmp, "timeProgress")
        detail = render(renderer, env, tmp, "progressDetail:month")
        settings = render(renderer, env, tmp, "settings")
        for path, height in ((chooser, TIME_PROGRESS_H), (detail, 280), (settings, SETTINGS_H)):
            assert png_size(path) == (340, height), (path, png_size(path))

        # The switches sit at the right end of each 54-point row below the
        # header: on (accent) for the month only.
        image = pixels(chooser)
        header = 37 + 4
        states = [count(image, ACCENT, (290, header + 55 * i + 10, 336, header + 55 * i + 44)) > 40
                  for i in range(5)]
        assert states == [False, False, True, False, False], states

        # The detail's ring is drawn in the month's yellow.
        image = pixels(detail)
        assert count(image, MONTH_YELLOW, (130, 40, 210, 120)) > 100, "the month ring"

        # The settings show the sync-folder note: text between the storage
        # row and the choose-folder row.
        image = pixels(settings)
        assert any(sum(image[y][x]) > 300 for y in range(150, 240) for x in range(16, 200))
        if keep:
            for path in (chooser, detail, settings):
                shutil.copy(path, keep)
    print("ok")


if __name__ == "__main__":
    main()
