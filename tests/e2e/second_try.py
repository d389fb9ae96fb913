"""Runs one end-to-end test and, if it fails, once more.

End-to-end tests drive a real desktop whose timing varies under load, so a
first failure gets a second try; only a second failure counts. A test that
needed the second try is appended to the log named first on the command
line, which the test run prints at its end: a flaky test is seen, not hidden.
Unit and view tests do not go through here: they get one try.

usage: second_try.py LOG NAME COMMAND..."""

import fcntl
import subprocess
import sys

SKIPPED = 77  # a test's own "cannot run here" (ctest's SKIP_RETURN_CODE)


def main():
    log, name, command = sys.argv[1], sys.argv[2], sys.argv[3:]
    status = subprocess.call(command)
    if status in (0, SKIPPED):
        return status
    print("\n*** %s failed (exit %d); trying once more ***\n" % (name, status), flush=True)
    second = subprocess.call(command)
    with open(log, "a") as out:
        fcntl.flock(out, fcntl.LOCK_EX)
        out.write("%s: first try exit %d, second try %s\n"
                  % (name, status, "passed" if second == 0 else "exit %d" % second))
    return second


if __name__ == "__main__":
    sys.exit(main())
