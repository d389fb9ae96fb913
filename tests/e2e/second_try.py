"""Runs one end-to-end test and, if it fails, once more.

End-to-end tests drive a real desktop whose timing varies under load, so a
first failure gets a second try; only a second failure counts. A test that
needed the second try is appended to the log named first on the command
line, with the end of its first try's output, which the test run prints at
its end: a flaky test is seen, and why it failed, not hidden (the test run
shows a passing test's output nowhere else). Unit and view tests do not go
through here: they get one try.

usage: second_try.py LOG NAME COMMAND..."""

import collections
import fcntl
import subprocess
import sys
import threading

SKIPPED = 77  # a test's own "cannot run here" (ctest's SKIP_RETURN_CODE)
TAIL_LINES = 30


def run(command):
    """Runs the test, passing its output on as it comes; returns its exit
    status and its output's last lines."""
    tail = collections.deque(maxlen=TAIL_LINES)
    proc = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)

    def copy():
        for line in proc.stdout:
            sys.stdout.buffer.write(line)
            sys.stdout.flush()
            tail.append(line.decode(errors="replace").rstrip("\n"))

    # In a thread of its own: a process the test left behind may hold the
    # pipe open after the test has ended.
    reader = threading.Thread(target=copy, daemon=True)
    reader.start()
    status = proc.wait()
    reader.join(timeout=5)
    return status, list(tail)


def main():
    log, name, command = sys.argv[1], sys.argv[2], sys.argv[3:]
    status, tail = run(command)
    if status in (0, SKIPPED):
        return status
    print("\n*** %s failed (exit %d); trying once more ***\n" % (name, status), flush=True)
    second, _ = run(command)
    with open(log, "a") as out:
        fcntl.flock(out, fcntl.LOCK_EX)
        out.write("%s: first try exit %d, second try %s\n"
                  % (name, status, "passed" if second == 0 else "exit %d" % second))
        out.writelines("    | %s\n" % line for line in tail)
    return second


if __name__ == "__main__":
    sys.exit(main())
