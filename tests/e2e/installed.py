"""Kestrum installed into a temporary DESTDIR with `cmake --install`, the way
a package build does it, for tests that run or inspect the installed files."""

import os
import subprocess

PREFIX = "/usr"


def install(build_dir, destdir):
    """Installs the build into destdir under /usr; returns the installed files,
    relative to destdir, sorted."""
    env = dict(os.environ, DESTDIR=destdir)
    subprocess.run(["cmake", "--install", build_dir, "--prefix", PREFIX], env=env, check=True,
                   capture_output=True, timeout=120)
    return files_under(destdir)


def files_under(root):
    found = []
    for folder, _, names in os.walk(root):
        for name in names:
            found.append(os.path.relpath(os.path.join(folder, name), root))
    return sorted(found)


def binary(destdir):
    return os.path.join(destdir, PREFIX.lstrip("/"), "bin", "kestrum")


def use_data_dirs(desk, destdir):
    """Lets the app and the desktop find the installed icon theme and desktop
    entry, as they would under /usr."""
    share = os.path.join(destdir, PREFIX.lstrip("/"), "share")
    desk.env["XDG_DATA_DIRS"] = share + ":/usr/local/share:/usr/share"


def expected_files():
    """What an install holds: the binary, the desktop entry, the metainfo, the
    man page, the bash completion, the copyright file and the icon at every size."""
    files = ["usr/bin/kestrum",
             "usr/share/bash-completion/completions/kestrum",
             "usr/share/applications/org.kestrum.Kestrum.desktop",
             "usr/share/metainfo/org.kestrum.Kestrum.metainfo.xml",
             "usr/share/man/man1/kestrum.1.gz",
             "usr/share/doc/kestrum/copyright",
             "usr/share/icons/hicolor/scalable/apps/org.kestrum.Kestrum.svg"]
    for size in (16, 22, 24, 32, 36, 48, 64, 128, 256):
        files.append("usr/share/icons/hicolor/%dx%d/apps/org.kestrum.Kestrum.png" % (size, size))
    return sorted(files)
