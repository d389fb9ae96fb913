#!/usr/bin/python3
"""The headless renderer draws the detail screen and both modes of the event
form at their heights, with their content: the badge at the foot of the
detail, the name and the date field in the form, and the reminder row in
both modes.

usage: detail_form_render_test.py KESTRUM_RENDER
"""

import json
import os
import subprocess
import sys
import tempfile

from render_test import png_size


def brightest(path, x, y, w, h):
    """The largest red value (0..1) in a rectangle of the picture."""
    result = subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (w, h, x, y),
                             "-format", "%[fx:maxima.r]", "info:"],
                            capture_output=True, text=True, timeout=30)
    return float(result.stdout or 0)


def main():
    renderer = sys.argv[1]
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(LANG="en_US.UTF-8", TZ="UTC")
    with tempfile.TemporaryDirectory() as tmp:
        env["HOME"] = tmp
        events = os.path.join(tmp, "events.json")
        with open(events, "w") as stream:
            json.dump([{"id": "6F9619FF-8B86-D011-B42D-00C04FC964FF", "name": "Dentist",
                        "date": "2026-03-19T09:00:00Z", "unit": "week", "icon": "star",
                        "reminder": "onDay"}], stream)
        shots = {}
        for screen, height in (("detail:0", 230), ("edit:0", 340), ("form", 340)):
            out = os.path.join(tmp, screen.replace(":", "-") + ".png")
            subprocess.run([renderer, "--screen", screen, "--events", events, "--out", out,
                            "--now", "2026-03-05T12:00:00Z"],
                           env=env, check=True, timeout=60, stdout=subprocess.DEVNULL)
            assert png_size(out) == (340, height), (screen, png_size(out))
            shots[screen] = out
        # Text is white on the dark tint: a bright pixel means something is drawn.
        assert brightest(shots["detail:0"], 40, 170, 260, 30) > 0.8, "the badge text"
        assert brightest(shots["detail:0"], 40, 110, 260, 20) > 0.8, "the event's name"
        for screen in ("edit:0", "form"):
            assert brightest(shots[screen], 16, 205, 120, 55) > 0.8, screen + ": unit and repeat"
            # The reminder row comes last, for a new event as when editing.
            assert brightest(shots[screen], 16, 270, 120, 22) > 0.8, screen + ": the reminder row"
        if os.environ.get("KESTRUM_KEEP_RENDERS"):
            for path in shots.values():
                subprocess.run(["cp", path, os.environ["KESTRUM_KEEP_RENDERS"]], check=True)
    print("ok")


if __name__ == "__main__":
    main()
