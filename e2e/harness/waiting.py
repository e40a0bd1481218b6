"""Waiting for the screen to settle: every wait is a poll with a time limit.

The screen settles asynchronously (accelerator clicks, window mapping, accessibility
events), so nothing sleeps for a fixed time.
"""

import time

from gi.repository import GLib

# Seconds. A deadline only bounds how long a failure takes to show: a wait that is met ends
# at once. On two cores loaded to ~10 by other builds, with Orca questioning the program
# over the accessibility bus, a step that takes 0.1 s alone was seen to take several
# seconds, so the deadline is far above anything seen (run.py prints the slowest waits).
TIMEOUT = 30.0
POLL = 0.03

# (seconds waited, what) of every wait that was met, for the slowest to be reported.
waits = []


class Failure(AssertionError):
    pass


class Skip(Exception):
    """The scenario cannot run on this machine; the message says why."""


SKIPPED = 77  # the exit code ctest is told means "skipped"


def eventually(probe, expected, what, timeout=TIMEOUT):
    """Polls probe() until it returns expected; fails with the last value seen."""

    def fail(value):
        return f"{what}: expected {expected!r}, last seen {value!r}"

    return _poll(probe, lambda value: value == expected, what, fail, timeout)


def wait_for(probe, what, timeout=TIMEOUT):
    """Polls probe() until it returns something true, and returns that."""
    return _poll(probe, bool, what, lambda value: f"timed out waiting for {what}", timeout)


def _poll(probe, done, what, fail, timeout):
    started = time.monotonic()
    deadline = started + timeout
    while True:
        pump_events()
        try:
            value = probe()
        except (GLib.Error, LookupError) as error:  # a window vanished or is not there yet
            value = error
        if not isinstance(value, Exception) and done(value):
            waits.append((time.monotonic() - started, what))
            return value
        if time.monotonic() > deadline:
            raise Failure(f"{fail(value)} (after {time.monotonic() - started:.1f} s)")
        time.sleep(POLL)


def slowest_waits(count=3):
    """The longest waits that were met, as "what: N.N s"."""
    return [f"{what}: {seconds:.1f} s" for seconds, what in sorted(waits, reverse=True)[:count]]


def pump_events():
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass
