"""What the checks of the Linux install and of the package share: the report
of each check, running the system's tools, and the facts of the sources the
installed files must agree with."""
import re
import subprocess
import sys

failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)
    return ok


def finish():
    print(f"{len(failures)} check(s) failed" if failures else "all checks passed")
    return 1 if failures else 0


def run(*command):
    """(exit status, output and errors together, as text)."""
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, check=False)
    return done.returncode, done.stdout.decode("utf-8", "replace")


def output(*command):
    """The bytes a command writes, with its errors left to the log."""
    return subprocess.run(command, stdout=subprocess.PIPE, check=False).stdout


def homepage(source):
    """The homepage the About page shows."""
    with open(f"{source}/src/window/AboutInfo.h", encoding="utf-8") as f:
        found = re.search(r'Homepage = "([^"]+)"', f.read())
    if not found:
        sys.exit("no homepage in src/window/AboutInfo.h")
    return found.group(1)
