"""Waiting for something the program does in its own time."""
import time

from .outcome import Failure


def poll(predicate, timeout, interval=0.1):
    """predicate()'s first true value, asked every `interval` seconds, or None
    once `timeout` seconds have passed without one."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value or time.monotonic() >= deadline:
            return value or None
        time.sleep(interval)


def wait_for(predicate, what, timeout=20.0, interval=0.1):
    """predicate()'s first true value, asked every `interval` seconds; raises
    Failure("timed out waiting for <what>") after `timeout` seconds. `what`
    may be a function, asked then, so that it can tell what was seen last."""
    value = poll(predicate, timeout, interval)
    if value is None:
        raise Failure("timed out waiting for " + (what() if callable(what) else what))
    return value


def ended_early(process, what, before, output=None):
    """Raises Failure should `process` have ended: "<what> ended with status N
    <before>", and `output()` (its last lines, say) when given."""
    if process.poll() is not None:
        raise Failure("%s ended with status %s %s%s" % (what, process.returncode, before,
                                                        ":\n" + output() if output else ""))
