#!/usr/bin/python3
"""The panel at a scale factor of 2 (QT_SCALE_FACTOR=2): twice the size in
device pixels, still hanging under the tray icon inside the screen, and drawn
at the full resolution rather than enlarged (text edges a device pixel wide).

usage: hidpi_test.py KESTRUM_BINARY SAMPLE_EVENTS [SCREENSHOT.png]
"""

import os
import shutil
import subprocess
import sys

from desktop import SCREEN_H, SCREEN_W, session, wait_until


def sharp_edges(desk, shot, panel):
    """Strong steps between horizontal neighbours in the panel's upper part,
    counted by where they fall: a panel drawn at 1x and enlarged is made of
    2x2 blocks, so its steps all fall between columns 2k+1 and 2k+2 of the
    window (odd), never inside a block (even)."""
    odd = even = 0
    for y in range(panel["y"] + 20, panel["y"] + min(panel["h"], 400), 2):
        for x in range(panel["x"] + 2, panel["x"] + panel["w"] - 2):
            a, b = desk.pixel(shot, x, y), desk.pixel(shot, x + 1, y)
            if sum(abs(p - q) for p, q in zip(a, b)) > 150:
                if (x - panel["x"]) % 2:
                    odd += 1
                else:
                    even += 1
    return odd, even


def main():
    binary, events = sys.argv[1], sys.argv[2]
    picture = sys.argv[3] if len(sys.argv) > 3 else None
    with session("hidpi") as desk:
        os.makedirs(os.path.join(desk.home, ".kestrum"))
        shutil.copy(events, os.path.join(desk.home, ".kestrum", "events.json"))
        desk.env.update(QT_SCALE_FACTOR="2", KESTRUM_REDUCE_MOTION="1")
        desk.start_wm()
        desk.start_tray(width=150)
        desk.start_app(binary)
        icon = wait_until(desk.icon, "the tray icon")
        desk.click_centre(icon)
        panel = wait_until(lambda: desk.panel() if desk.panel() and desk.panel()["w"] >= 600
                           else None, "the panel to open")
        assert panel["w"] == 680, panel
        centre = icon["x"] + icon["w"] // 2
        assert panel["x"] <= centre <= panel["x"] + panel["w"], (icon, panel)
        assert icon["y"] + icon["h"] <= panel["y"] <= icon["y"] + icon["h"] + 40, (icon, panel)
        assert panel["x"] + panel["w"] <= SCREEN_W and panel["y"] + panel["h"] <= SCREEN_H, panel
        wait_until(lambda: sum(sharp_edges(desk, desk.screenshot(), panel)) > 100, "the rows drawn")
        shot = desk.screenshot()
        odd, even = sharp_edges(desk, shot, panel)
        print("hard edges inside 2x2 blocks: %d, between them: %d" % (even, odd))
        assert even > odd / 4, "the panel looks enlarged from 1x, not drawn at 2x"
        if picture:
            subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (
                panel["w"], panel["h"], panel["x"], panel["y"]), picture], env=desk.env,
                check=True)


if __name__ == "__main__":
    main()
