"""Checks that mark the run failed and go on, so one run tells everything
it found; and waiting for what the program does in its own time."""
import sys
import time

_failures = 0
# Called while waiting, so events from the accessibility bus arrive.
_pumps = []


def log(text):
    print(text, flush=True)


def failures():
    return _failures


def expect(ok, what):
    global _failures
    log(('ok    ' if ok else 'FAIL  ') + what)
    if not ok:
        _failures += 1
    return bool(ok)


def expect_eq(got, want, what):
    if got == want:
        return expect(True, f'{what}: {got!r}')
    return expect(False, f'{what}: got {got!r}, want {want!r}')


def on_wait(pump):
    _pumps.append(pump)


def pause(seconds):
    end = time.monotonic() + seconds
    while True:
        for pump in _pumps:
            pump()
        left = end - time.monotonic()
        if left <= 0:
            return
        time.sleep(min(left, 0.02))


def wait_until(condition, timeout=5.0, step=0.1):
    """The condition's first true value within the time, else its last value."""
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() >= end:
            return value
        pause(step)


class Abort(Exception):
    """A scenario cannot go on: what it needed did not happen (already counted)."""


def require(ok, what):
    if not expect(ok, what):
        raise Abort(what)
    return ok


def fatal(what):
    """Counts a failure of the run itself, outside any scenario's checks."""
    global _failures
    _failures += 1
    print('FAIL  ' + what, file=sys.stderr, flush=True)
