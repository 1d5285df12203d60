"""Waiting for something the program does in its own time."""
import time

from .outcome import Failure


def wait_for(predicate, what, timeout=20.0, interval=0.1):
    """predicate()'s first true value, asked every `interval` seconds; raises
    Failure("timed out waiting for <what>") after `timeout` seconds. `what`
    may be a function, asked then, so that it can tell what was seen last."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise Failure("timed out waiting for " + (what() if callable(what) else what))
        time.sleep(interval)
