#!/usr/bin/python3
"""The installed app: `cmake --install` into a temporary DESTDIR puts every
file where a Debian user expects it, the desktop files pass their validators,
the binary runs from there with nothing pointing into the build tree, and
`cpack -G DEB` packages exactly what the install lists.

usage: install_test.py KESTRUM_BINARY BUILD_DIR SCENARIO
"""

import os
import re
import subprocess
import sys
import tempfile

import installed
from desktop import Desktop
from tray_test import open_panel


def run(argv, **kwargs):
    return subprocess.run(argv, capture_output=True, text=True, timeout=300, **kwargs)


def scenario_files(build_dir, destdir):
    files = installed.install(build_dir, destdir)
    assert files == installed.expected_files(), files
    share = os.path.join(destdir, "usr/share")

    desktop_file = os.path.join(share, "applications/org.kestrum.Kestrum.desktop")
    result = run(["desktop-file-validate", desktop_file])
    assert result.returncode == 0 and not result.stdout.strip(), result.stdout + result.stderr
    metainfo = os.path.join(share, "metainfo/org.kestrum.Kestrum.metainfo.xml")
    result = run(["appstreamcli", "validate", "--no-net", metainfo])
    assert result.returncode == 0, result.stdout + result.stderr
    # The three name one another: the entry's icon and command, the
    # metainfo's launchable.
    entry = open(desktop_file).read()
    assert re.search(r"^Icon=org\.kestrum\.Kestrum$", entry, re.M), entry
    assert re.search(r"^Exec=kestrum$", entry, re.M), entry
    assert "<launchable type=\"desktop-id\">org.kestrum.Kestrum.desktop</launchable>" in \
        open(metainfo).read()
    # The licence, stated alike for AppStream and for Debian.
    assert "<project_license>GPL-3.0-or-later</project_license>" in open(metainfo).read()
    copyright_file = open(os.path.join(share, "doc/kestrum/copyright")).read()
    assert copyright_file.startswith(
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")
    assert re.search(r"^Files: \*\nCopyright: .+\nLicense: GPL-3\.0\+$", copyright_file,
                     re.M), copyright_file
    result = run(["man", "-l", os.path.join(share, "man/man1/kestrum.1.gz")],
                 env=dict(os.environ, MANWIDTH="80", LC_ALL="C"))
    assert result.returncode == 0 and "--version" in result.stdout, result.stderr
    for section in ("kestrum next", "kestrum add", "EXIT STATUS", '"version"'):
        assert section in result.stdout, section
    # The completion, as bash-completion loads it: subcommands, then their
    # options and values.
    completion = os.path.join(share, "bash-completion/completions/kestrum")
    for words, expected in ((["kestrum", "pr"], "progress"),
                            (["kestrum", "next", "--format", "wa"], "waybar"),
                            (["kestrum", "add", "x", "2027-05-01", "--rep"], "--repeat"),
                            (["kestrum", "add", "x", "2027-05-01", "--unit", ""],
                             "day week month year")):
        script = ('source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _kestrum; '
                  'echo "${COMPREPLY[*]}"')
        result = run(["bash", "-c", script, "bash", completion] + words)
        assert result.stdout.strip() == expected, (words, result.stdout, result.stderr)

    binary = installed.binary(destdir)
    # Libraries come from the system; a search path may only be relative to
    # the binary, never into the build tree.
    dynamic = run(["readelf", "-d", binary]).stdout
    for paths in re.findall(r"\((?:RPATH|RUNPATH)\).*\[(.*)\]", dynamic):
        for path in paths.split(":"):
            assert path.startswith("$ORIGIN"), dynamic
    # Nor does anything else the program reads (debug information aside).
    stripped = os.path.join(destdir, "kestrum-stripped")
    run(["objcopy", "--strip-debug", binary, stripped])
    text = run(["strings", stripped]).stdout
    for tree in {os.path.realpath(build_dir), os.path.realpath(os.path.join(build_dir, ".."))}:
        assert tree not in text, "a path into the source or build tree: " + tree
    os.remove(stripped)
    # The options need no display.
    no_display = {k: v for k, v in os.environ.items()
                  if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    result = run([binary, "--version"], env=no_display)
    assert result.returncode == 0 and result.stdout.strip() == "Kestrum 0.1.0", result
    result = run([binary, "--help"], env=no_display)
    assert result.returncode == 0 and "--version" in result.stdout, result
    result = run([binary, "--no-such-option"], env=no_display)
    assert result.returncode == 2 and "--help" in result.stderr, result


def scenario_run(build_dir, destdir):
    installed.install(build_dir, destdir)
    desk = Desktop()
    try:
        installed.use_data_dirs(desk, destdir)
        desk.start_wm()
        desk.start_tray(width=150)
        desk.start_app(installed.binary(destdir))
        open_panel(desk)
        assert desk.app.poll() is None, "the installed app is still running"
    except Exception:
        print("--- app stdout ---\n" + desk.stdout())
        raise
    finally:
        desk.close()


def scenario_package(build_dir, destdir):
    files = installed.install(build_dir, destdir)
    out = os.path.join(destdir, "package")
    result = run(["cpack", "-G", "DEB", "--config", os.path.join(build_dir, "CPackConfig.cmake"),
                  "-B", out])
    assert result.returncode == 0, result.stdout + result.stderr
    debs = [name for name in os.listdir(out) if name.endswith(".deb")]
    assert len(debs) == 1, debs
    deb = os.path.join(out, debs[0])
    listing = run(["dpkg-deb", "--contents", deb]).stdout
    packaged = sorted(line.split()[-1].lstrip("./") for line in listing.splitlines()
                      if not line.startswith("d"))
    assert packaged == files, (packaged, files)
    # The library dependencies come from dpkg-shlibdeps, the run-time
    # plugins from the hand-kept list.
    depends = run(["dpkg-deb", "--field", deb, "Depends"]).stdout
    for package in ("libqt6core6", "libqt6quick6", "libicu72", "libc6",
                    "qml6-module-qtquick-controls", "qt6-qpa-plugins", "qt6-wayland"):
        assert package in depends, (package, depends)
    print("Depends:", depends.strip())
    print("package size: %d KiB" % (os.path.getsize(deb) // 1024))


SCENARIOS = {"files": scenario_files, "run": scenario_run, "package": scenario_package}


def main():
    build_dir, name = sys.argv[2], sys.argv[3]
    with tempfile.TemporaryDirectory(prefix="kestrum-install-") as destdir:
        SCENARIOS[name](build_dir, destdir)
    print("ok:", name)


if __name__ == "__main__":
    main()
