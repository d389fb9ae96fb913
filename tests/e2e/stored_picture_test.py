#!/usr/bin/python3
"""End-to-end test of a picture that arrives in the event file (a sync folder,
an import): an SVG naming a local file is shown by the picture rules, so the
file it names is never opened. The app runs under strace, which logs every
file it opens.

usage: stored_picture_test.py KESTRUM_BINARY
"""

import base64
import json
import os
import sys
import time

from desktop import session, wait_until, write_events


def main():
    binary = sys.argv[1]
    with session("stored_picture") as desk:
        secret = os.path.join(desk.tmp, "secret-photo.png")
        with open(secret, "wb") as stream:
            stream.write(b"\x89PNG not really")
        svg = ('<svg xmlns="http://www.w3.org/2000/svg" '
               'xmlns:xlink="http://www.w3.org/1999/xlink" width="64" height="64">'
               '<image xlink:href="%s" width="64" height="64"/></svg>' % secret)
        write_events(desk, [("Synced", "2030-06-01T12:00:00Z")])
        path = os.path.join(desk.home, ".kestrum", "events.json")
        with open(path) as stream:
            events = json.load(stream)
        events[0]["iconImageData"] = base64.b64encode(svg.encode()).decode()
        with open(path, "w") as stream:
            json.dump(events, stream)

        log = os.path.join(desk.tmp, "openat.log")
        desk.start_wm()
        desk.start_tray()
        desk.start_app(binary, wrapper=["strace", "-f", "-qq", "-e", "trace=openat", "-o", log])
        desk.click_centre(wait_until(desk.icon, "the tray icon", timeout=30))
        wait_until(desk.panel, "the panel to open")
        time.sleep(2.0)  # the row and its picture drawn

        with open(log) as stream:
            opened = stream.read()
        assert "events.json" in opened, "strace saw the app's own files"
        assert "secret-photo" not in opened, "the SVG's linked file was opened"


if __name__ == "__main__":
    main()
