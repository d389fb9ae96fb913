#!/usr/bin/python3
"""The subcommands for status bars and scripts, run as the real binary
without a display: every output format over one fixture at fixed moments,
zones and languages, the JSON documents, adding events, and --follow across
midnight and a replaced event file.

usage: cli_test.py KESTRUM_BINARY FIXTURE SCENARIO
"""

import glob
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

BINARY, FIXTURE, SCENARIO = sys.argv[1], sys.argv[2], sys.argv[3]

LAUNCH = 'Launch <v2> & "beta" at Bob\'s'


class Home:
    """A temporary home with the fixture as its local event file."""

    def __init__(self, events=FIXTURE):
        self.root = tempfile.mkdtemp(prefix="kestrum-cli-")
        self.folder = os.path.join(self.root, ".kestrum")
        self.file = os.path.join(self.folder, "events.json")
        if events:
            os.makedirs(self.folder)
            shutil.copy(events, self.file)
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE",
                                 "LC_ALL", "LC_MESSAGES")}
        self.env.update(HOME=self.root, XDG_CONFIG_HOME=os.path.join(self.root, ".config"),
                        TZ="America/New_York", LANG="en_US.UTF-8")

    def run(self, *args, lang=None, check_rc=None):
        env = dict(self.env)
        if lang:
            env["LANG"] = lang
        result = subprocess.run([BINARY] + list(args), env=env, capture_output=True,
                                timeout=30)
        out, err = result.stdout.decode(), result.stderr.decode()
        # Never the app: no display is needed and none is asked for.
        assert "graphical session" not in err, err
        if check_rc is not None:
            assert result.returncode == check_rc, (args, result.returncode, out, err)
        return result.returncode, out, err

    def close(self):
        shutil.rmtree(self.root, ignore_errors=True)


def lines(*texts):
    return "".join(text + "\n" for text in texts)


# --- formats -------------------------------------------------------------------

# All five upcoming events of the fixture at 12:00 on 10 March 2027 in New
# York: one today, one tomorrow, one within a week, a repeating one and a
# later one; "Old thing" lies in the past and is never shown by next.
EN_LINES = [LAUNCH + " · 0 days · Mar 10, 2027", "Dentist · 1 day · Mar 11, 2027",
            "Trip · 0 weeks · Mar 15, 2027", "Rent · 26 days · Apr 5, 2027",
            "Conference · 2 months · Jun 1, 2027"]
DE_LINES = [LAUNCH + " · 0 Tage · 10. März 2027", "Dentist · 1 Tag · 11. März 2027",
            "Trip · 0 Wochen · 15. März 2027", "Rent · 26 Tage · 5. Apr. 2027",
            "Conference · 2 Monate · 1. Juni 2027"]


def bar(line):
    return line.rsplit(" · ", 1)[0]


def pango(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;").replace("'", "&#39;"))


def full_table(rows):
    bars = [bar(line) for line in rows]
    return {
        "plain": (lines(" | ".join(bars)), 0),
        "polybar": (lines(" | ".join(bars)), 0),
        "i3blocks": (lines(" | ".join(bars), bars[0]), 33),
        "argos": (lines(pango(bars[0]), "---", *[pango(line) for line in rows]), 0),
        "waybar": (json.dumps({"alt": "🚀", "class": "today", "text": pango(bars[0]),
                               "tooltip": pango("\n".join(rows))}, ensure_ascii=False,
                              sort_keys=True, separators=(",", ":")) + "\n", 0),
    }


def scenario_formats():
    home = Home()
    try:
        for lang, rows in (("en_US.UTF-8", EN_LINES), ("de_DE.UTF-8", DE_LINES)):
            for kind, (expected, code) in full_table(rows).items():
                rc, out, err = home.run("next", "--format", kind, "--count", "6", "--now",
                                        "2027-03-10T12:00", lang=lang)
                assert (out, rc) == (expected, code), (lang, kind, out, rc, err)
                assert err == "", err
                if kind == "waybar":
                    json.loads(out)
        # One event at a time through the days: the waybar class, the
        # percentage of a repeating event, its text icon, and the
        # i3blocks urgency only today.
        cases = [
            # now, bar text, class, percentage, alt
            ("2027-03-10T23:59", LAUNCH + " · 0 days", "today", None, "🚀"),
            ("2027-03-11T00:00", "Dentist · 0 days", "today", None, "event"),
            ("2027-03-12T08:00", "Trip · 0 weeks", "soon", None, "event"),
            ("2027-03-31T12:00", "Rent · 5 days", "soon", 84, "house"),
            ("2027-04-10T12:00", "Rent · 25 days", "later", 17, "house"),
            # The file form of a moment, in UTC: 03:59 on 11 March in New York.
            ("2027-03-11T08:59:00Z", "Dentist · 0 days", "today", None, "event"),
        ]
        for now, text, klass, percentage, alt in cases:
            _, out, _ = home.run("next", "--format", "waybar", "--now", now, check_rc=0)
            expected = {"text": pango(text), "tooltip": pango(text), "class": klass, "alt": alt}
            if percentage is not None:
                expected["percentage"] = percentage
            got = json.loads(out)
            got["tooltip"] = bar(got["tooltip"])
            assert got == expected, (now, got)
            rc, out, _ = home.run("next", "--format", "i3blocks", "--now", now)
            assert (out, rc) == (lines(text, text), 33 if klass == "today" else 0), (now, out, rc)
    finally:
        home.close()


def scenario_hostile_names():
    # Names come from a file that anything may write. Polybar has no escape
    # for "%{": a name that holds one must not become a formatting or
    # click-action tag. Line breaks and terminal escapes never reach a line.
    home = Home()
    try:
        with open(home.file, "w") as stream:
            json.dump([dict(json.load(open(FIXTURE))[3], name="Sale 50%{A1:touch x:}now%{A}")],
                      stream)
        _, out, _ = home.run("next", "--format", "polybar", "--now", "2027-03-10T12:00",
                             check_rc=0)
        assert out == "Sale 50%\u200b{A1:touch x:}now%\u200b{A} · 2 months\n", repr(out)
        with open(home.file, "w") as stream:
            json.dump([dict(json.load(open(FIXTURE))[3], name="Two\nlines\x1b]0;title\x07")],
                      stream)
        for kind, count in (("plain", 1), ("polybar", 1), ("i3blocks", 2), ("argos", 3)):
            _, out, _ = home.run("next", "--format", kind, "--now", "2027-03-10T12:00",
                                 check_rc=0)
            assert "\x1b" not in out and "\x07" not in out, (kind, repr(out))
            assert out.count("\n") == count and "Two lines ]0;title " in out, (kind, repr(out))
        _, out, _ = home.run("list", "--now", "2027-03-10T12:00", check_rc=0)
        assert out.count("\n") == 1 and "\x1b" not in out, repr(out)
        _, out, _ = home.run("next", "--format", "waybar", "--now", "2027-03-10T12:00",
                             check_rc=0)
        assert json.loads(out)["text"].startswith("Two\nlines\x1b]0;title\x07"), repr(out)
    finally:
        home.close()


def scenario_nothing_upcoming():
    # No event file at all, and a file with only past events: an empty line
    # (the bars hide the module) and exit 0; the JSON form stays a document.
    empty = Home(events=None)
    past = Home()
    try:
        with open(past.file, "w") as stream:
            json.dump([e for e in json.load(open(FIXTURE)) if e["name"] == "Old thing"], stream)
        for home in (empty, past):
            for kind in ("plain", "waybar", "polybar", "i3blocks", "argos"):
                rc, out, err = home.run("next", "--format", kind, "--now", "2027-03-10T12:00")
                assert (out, rc, err) == ("\n", 0, ""), (kind, out, rc, err)
            _, out, _ = home.run("next", "--format", "json", "--now", "2027-03-10T12:00",
                                 check_rc=0)
            assert json.loads(out)["events"] == []
        # Reading writes nothing, not even the folder of the event file.
        assert os.listdir(empty.root) == [], os.listdir(empty.root)
    finally:
        empty.close()
        past.close()


def scenario_unreadable():
    # A file the app cannot read: the bar says so, scripts get exit code 1,
    # and the reason is on standard error, never in a bar's text.
    home = Home()
    try:
        with open(home.file, "w") as stream:
            stream.write('[{"name": ')
        rc, out, err = home.run("next", "--format", "waybar")
        got = json.loads(out)
        assert rc == 0 and got["class"] == "error" and "cannot be read" in got["text"], got
        assert "Failed to load events" in err, err
        for args in (["next"], ["next", "--format", "json"], ["list"], ["list", "--json"]):
            rc, out, err = home.run(*args)
            assert (rc, out) == (1, ""), (args, rc, out)
            assert "Failed to load events" in err, err
    finally:
        home.close()


# --- JSON documents ----------------------------------------------------------------

EVENT_KEYS = {"id", "name", "date", "next", "days", "unit", "value", "text", "repeat",
              "reminder", "icon"}


def scenario_json():
    home = Home()
    try:
        _, out, _ = home.run("list", "--json", "--now", "2027-03-10T12:00", check_rc=0)
        document = json.loads(out)
        assert set(document) == {"version", "now", "events"}, document.keys()
        assert document["version"] == 1 and document["now"] == "2027-03-10T17:00:00Z"
        events = document["events"]
        for record in events:
            assert set(record) == EVENT_KEYS, record.keys()
        # Earliest first (the default order), past events included.
        assert [e["name"] for e in events] == ["Old thing", LAUNCH, "Dentist", "Trip", "Rent",
                                               "Conference"], events
        old, _, dentist, trip, rent, conference = events
        assert (old["days"], old["value"], old["text"]) == (-68, -68, "68 days"), old
        assert (trip["days"], trip["value"], trip["unit"], trip["text"]) == (5, 0, "week",
                                                                              "0 weeks"), trip
        assert (rent["date"], rent["next"], rent["repeat"]) == (
            "2026-01-05T14:00:00Z", "2027-04-05T13:00:00Z", "monthly"), rent
        assert (rent["icon"], dentist["icon"], dentist["reminder"]) == ("house", None,
                                                                        "dayBefore")
        assert (conference["value"], conference["text"]) == (2, "2 months"), conference
        # next's document holds the same records, upcoming only.
        _, out, _ = home.run("next", "--format", "json", "--count", "2", "--now",
                             "2027-03-10T12:00", check_rc=0)
        assert json.loads(out)["events"] == events[1:3]
        # The saved sort order is the panel's order.
        config = os.path.join(home.env["XDG_CONFIG_HOME"], "Kestrum")
        os.makedirs(config)
        with open(os.path.join(config, "Kestrum.conf"), "w") as stream:
            stream.write("[General]\nsortOrder=latestFirst\n")
        _, out, _ = home.run("list", "--json", "--now", "2027-03-10T12:00", check_rc=0)
        assert [e["name"] for e in json.loads(out)["events"]][0] == "Conference"
        # The storage place is the app's too: the sync folder's file when chosen.
        sync = os.path.join(home.root, "Sync")
        os.makedirs(sync)
        with open(os.path.join(sync, "events.json"), "w") as stream:
            json.dump([e for e in json.load(open(FIXTURE)) if e["name"] == "Trip"], stream)
        with open(os.path.join(config, "Kestrum.conf"), "w") as stream:
            stream.write("[General]\nstorageMethod=iCloud\nsyncFolder=%s\n" % sync)
        _, out, _ = home.run("next", "--now", "2027-03-10T12:00", check_rc=0)
        assert out == "Trip · 0 weeks\n", out
        with open(os.path.join(config, "Kestrum.conf"), "w") as stream:
            stream.write("[General]\nsortOrder=latestFirst\n")

        # progress: the periods the list shows, in its order, or all of them.
        with open(os.path.join(config, "Kestrum.conf"), "a") as stream:
            stream.write("enabledProgressPeriods=day, year\n")
        _, out, _ = home.run("progress", "--json", "--now", "2027-03-10T12:00", check_rc=0)
        document = json.loads(out)
        assert set(document) == {"version", "now", "periods"}
        periods = {p["period"]: p for p in document["periods"]}
        assert set(periods) == {"year", "day"}, periods
        for period in document["periods"]:
            assert set(period) == {"period", "name", "fraction", "percentage", "elapsed",
                                   "total", "info"}, period
        assert periods["day"] == {"period": "day", "name": "Day", "fraction": 0.5,
                                  "percentage": "50.00%", "elapsed": 720, "total": 1440,
                                  "info": "Daily · 720 min/1440 min · passed"}, periods["day"]
        assert (periods["year"]["elapsed"], periods["year"]["total"]) == (69, 365)
        _, out, _ = home.run("progress", "--all", "--now", "2027-03-10T12:00", lang="de_DE.UTF-8",
                             check_rc=0)
        assert out.splitlines()[0] == "Jahr · 18,90\u00a0% · Jährlich · 69d/365d · vergangen", out
        assert len(out.splitlines()) == 5, out
    finally:
        home.close()


# --- add -------------------------------------------------------------------------------

def scenario_add():
    home = Home()
    try:
        before = json.load(open(home.file))
        rc, out, err = home.run("add", "Party & <friends>", "2027-05-01T18:30", "--unit", "week",
                                "--repeat", "yearly", "--icon", "🎂", "--reminder", "dayBefore")
        assert rc == 0 and err == "", (rc, out, err)
        new_id = out.strip()
        saved = json.load(open(home.file))
        assert saved[:len(before)] == before, "the other events stay as they were"
        added = saved[-1]
        # 18:30 in New York in May is 22:30 UTC; after the fixture's orders.
        assert (added["id"], added["name"], added["date"], added["unit"], added["repeatRule"],
                added["icon"], added["reminder"], added["manualSortOrder"]) == (
            new_id, "Party & <friends>", "2027-05-01T22:30:00Z", "week", "yearly", "🎂",
            "dayBefore", 6), added
        _, out, _ = home.run("list", "--json", "--now", "2027-03-10T12:00", check_rc=0)
        assert new_id in [e["id"] for e in json.loads(out)["events"]]
        # A date alone is the start of that day; the defaults are the form's.
        _, out, _ = home.run("add", "Plain", "2027-02-28", check_rc=0)
        added = json.load(open(home.file))[-1]
        assert (added["date"], added["unit"], added["repeatRule"], added["reminder"],
                "icon" in added) == ("2027-02-28T05:00:00Z", "day", "noRepeat", "noRemind",
                                     False), added
        # 02:30 does not exist on the night the clocks go forward: it moves on
        # to 03:30 daylight time, as the form's date does.
        home.run("add", "Gap", "2027-03-14T02:30", check_rc=0)
        assert json.load(open(home.file))[-1]["date"] == "2027-03-14T07:30:00Z"

        bad = [
            [],
            ["", "2027-05-01"],
            ["   ", "2027-05-01"],
            ["Name"],
            ["Name", "2027-02-30"],
            ["Name", "2027-13-01"],
            ["Name", "2027-05-01T24:30"],
            ["Name", "tomorrow"],
            ["Name", "2027-05-01", "--unit", "fortnight"],
            ["Name", "2027-05-01", "--repeat", "hourly"],
            ["Name", "2027-05-01", "--reminder", "soon"],
            ["Name", "2027-05-01", "extra"],
            ["Name", "2027-05-01", "--frobnicate"],
        ]
        empty = Home(events=None)
        try:
            for args in bad:
                for target in (home, empty):
                    before = open(target.file, "rb").read() if os.path.exists(target.file) else None
                    rc, out, err = target.run("add", *args)
                    assert rc == 2 and out == "", (args, rc, out)
                    assert len(err.strip().splitlines()) == 1, (args, err)
                    after = open(target.file, "rb").read() if os.path.exists(target.file) else None
                    assert after == before, ("nothing written", args)
            assert os.listdir(empty.root) == [], os.listdir(empty.root)
        finally:
            empty.close()

        # An unreadable file is kept aside, never overwritten blindly.
        with open(home.file, "w") as stream:
            stream.write("[{broken")
        rc, out, err = home.run("add", "After", "2027-05-01")
        assert rc == 0, (rc, out, err)
        kept = glob.glob(os.path.join(home.folder, "events.unreadable-*.json"))
        assert len(kept) == 1 and open(kept[0]).read() == "[{broken", kept
        assert [e["name"] for e in json.load(open(home.file))] == ["After"]
    finally:
        home.close()


# --- follow ---------------------------------------------------------------------------

def read_line(proc, timeout):
    """One line of the follower's output within `timeout` seconds."""
    import select
    ready, _, _ = select.select([proc.stdout], [], [], timeout)
    assert ready, "no line within %.1f s" % timeout
    line = proc.stdout.readline()
    assert line, "the follower ended"
    return line.decode().rstrip("\n")


def scenario_follow():
    home = Home()
    # Three seconds before midnight in New York, the clock running. The
    # library itself rather than the faketime command, which would stand
    # between the test's SIGTERM and the follower.
    library = glob.glob("/usr/lib/*/faketime/libfaketime.so.1")[0]
    env = dict(home.env, FAKETIME_DONT_FAKE_MONOTONIC="1", FAKETIME="@2027-03-10 23:59:57",
               LD_PRELOAD=library)
    proc = subprocess.Popen([BINARY, "next", "--follow"], env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    try:
        assert read_line(proc, 10) == LAUNCH + " · 0 days"
        begin = time.monotonic()
        assert read_line(proc, 10) == "Dentist · 0 days"
        print("midnight line after %.1f s" % (time.monotonic() - begin))
        # A sync tool replaces the file: write a new one and rename it over.
        records = json.load(open(FIXTURE))
        records[1]["name"] = "Dentist (moved)"
        temporary = home.file + ".tmp"
        with open(temporary, "w") as stream:
            json.dump(records, stream)
        begin = time.monotonic()
        os.rename(temporary, home.file)
        assert read_line(proc, 5) == "Dentist (moved) · 0 days"
        print("file change line after %.1f s" % (time.monotonic() - begin))
        proc.send_signal(signal.SIGTERM)
        assert proc.wait(timeout=5) == -signal.SIGTERM
        assert proc.stdout.read() == b"" and proc.stderr.read() == b""
    finally:
        if proc.poll() is None:
            proc.kill()
        proc.wait()
        home.close()


def scenario_follow_pipe():
    # The reader goes away: the follower ends at its next line, quietly.
    home = Home()
    try:
        proc = subprocess.Popen([BINARY, "next", "--follow", "--format", "waybar"],
                                env=home.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        json.loads(read_line(proc, 10))
        proc.stdout.close()
        # i3blocks in persist mode meanwhile: one line per change, the full text.
        blocks = subprocess.Popen([BINARY, "next", "--follow", "--format", "i3blocks", "--now",
                                   "2027-03-10T12:00"], env=home.env, stdout=subprocess.PIPE)
        assert read_line(blocks, 10) == LAUNCH + " · 0 days"
        try:
            extra = read_line(blocks, 1)
        except AssertionError:
            extra = None
        assert extra is None, extra
        blocks.terminate()
        blocks.wait()
        with open(home.file, "w") as stream:
            stream.write("[]")
        assert proc.wait(timeout=10) == -signal.SIGPIPE
        assert proc.stderr.read() == b""
    finally:
        home.close()


def scenario_help():
    home = Home()
    try:
        for command in ("next", "list", "progress", "add", "export", "import"):
            _, out, err = home.run(command, "--help", check_rc=0)
            assert out.startswith("Usage: kestrum " + command) and err == "", (command, out)
            rc, out, err = home.run(command, "--frobnicate")
            assert (rc, out) == (2, "") and "kestrum %s --help" % command in err, (rc, err)
        _, out, _ = home.run("--help", check_rc=0)
        assert "next" in out and "add NAME DATE" in out, out
        # Bad values: one line naming the option, exit code 2, nothing printed.
        for args in (["next", "--format", "xml"], ["next", "--count", "0"],
                     ["next", "--count", "two"], ["next", "--now", "2027-02-30T12:00"],
                     ["list", "--now", "soon"], ["progress", "extra"]):
            rc, out, err = home.run(*args)
            assert (rc, out, len(err.splitlines())) == (2, "", 1), (args, rc, out, err)
            assert args[-2] in err or args[-1] in err, (args, err)
    finally:
        home.close()


def scenario_exchange():
    """The fixture's list as a calendar, read into another home twice (added
    once), contacts added next to it, a bad file refused whole."""
    home, other = Home(), Home(events=None)
    try:
        ics = os.path.join(home.root, "out", "kestrum.ics")
        os.makedirs(os.path.dirname(ics))
        home.run("export", "--ics", ics, check_rc=0)
        with open(ics, "rb") as stream:
            data = stream.read()
        assert data.startswith(b"BEGIN:VCALENDAR\r\n") and b"SUMMARY:Rent\r\n" in data, data[:200]
        events = data.count(b"BEGIN:VEVENT")
        assert events == 6, events

        _, out, err = other.run("import", ics, check_rc=0)
        assert out == "%d imported, 0 simplified, 0 skipped\n" % events, (out, err)
        _, out, _ = other.run("import", ics, check_rc=0)
        assert out == "0 imported, 0 simplified, %d skipped\n" % events, out
        _, listed, _ = other.run("list", "--json", "--now", "2027-03-10T12:00", check_rc=0)
        _, original, _ = home.run("list", "--json", "--now", "2027-03-10T12:00", check_rc=0)
        def names(text):
            return sorted((e["name"], e["next"], e["repeat"], e["reminder"])
                          for e in json.loads(text)["events"])
        assert names(listed) == names(original) and len(names(listed)) == events, listed

        vcf = os.path.join(other.root, "contacts.vcf")
        with open(vcf, "w") as stream:
            stream.write("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ada\r\nBDAY:--1210\r\nEND:VCARD\r\n")
        _, out, _ = other.run("import", vcf, check_rc=0)
        assert out == "1 imported, 0 simplified, 0 skipped\n", out
        _, listed, _ = other.run("list", "--json", "--now", "2027-03-10T12:00", check_rc=0)
        ada = [e for e in json.loads(listed)["events"] if e["name"] == "Ada"]
        assert ada and ada[0]["icon"] == "🎂" and ada[0]["repeat"] == "yearly", ada

        before = open(other.file, "rb").read()
        bad = os.path.join(other.root, "bad.ics")
        with open(bad, "w") as stream:
            stream.write("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:x\r\nSUMMARY:Lunch\r\n"
                         "END:VEVENT\r\nEND:VCALENDAR\r\n")
        rc, out, err = other.run("import", bad)
        assert (rc, out) == (1, "") and "no start date" in err and len(err.splitlines()) == 1, err
        assert open(other.file, "rb").read() == before
        rc, _, err = other.run("import", os.path.join(other.root, "missing.vcf"))
        assert rc == 1 and "no file" in err, err
    finally:
        home.close()
        other.close()


globals()["scenario_" + SCENARIO]()
print("ok:", SCENARIO)
