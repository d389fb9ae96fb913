#!/usr/bin/python3
"""The headless renderer draws the main list at the height it asks for: three
events without the search bar, four with it, and the rows are drawn.

usage: list_render_test.py KESTRUM_RENDER
"""

import json
import os
import subprocess
import sys
import tempfile
import uuid

from render_test import png_size


def events_file(folder, count):
    path = os.path.join(folder, "events-%d.json" % count)
    with open(path, "w") as stream:
        json.dump([{"id": str(uuid.uuid4()).upper(), "name": "Event %d" % i,
                    "date": "2031-01-%02dT12:00:00Z" % (i + 1), "manualSortOrder": i}
                   for i in range(count)], stream)
    return path


def rows_drawn(path, rows):
    """Each row's middle line holds pixels brighter than the panel's tint."""
    from subprocess import run
    for row in range(rows):
        y = 35 + 54 * row + 27
        crop = run(["convert", path, "-crop", "340x1+0+%d" % y, "-format", "%[fx:maxima.r]", "info:"],
                   capture_output=True, text=True, timeout=30).stdout
        if float(crop or 0) < 0.5:
            return False
    return True


def main():
    renderer = sys.argv[1]
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    with tempfile.TemporaryDirectory() as tmp:
        env["HOME"] = tmp
        for count, height in ((3, 36 + 3 * 54 + 10), (4, 75 + 4 * 54 + 10)):
            out = os.path.join(tmp, "list-%d.png" % count)
            subprocess.run([renderer, "--screen", "list", "--events", events_file(tmp, count),
                            "--setting", "sortOrder=manual", "--out", out],
                           env=env, check=True, timeout=60, stdout=subprocess.DEVNULL)
            assert png_size(out) == (340, height), (count, png_size(out))
        assert rows_drawn(os.path.join(tmp, "list-3.png"), 3), "three rows drawn"
    print("ok")


if __name__ == "__main__":
    main()
