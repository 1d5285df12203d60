"""How a desktop test ends: passed, failed with a reason, or skipped with one."""
import importlib
import os
import shutil
import sys

SKIPPED = 77   # CTest's SKIP_RETURN_CODE for every desktop test


class Failure(Exception):
    """A check failed, or what the test waited for did not come."""


class Stop(BaseException):
    """A signal, or the session's time limit, ended the run (the session still
    ends its processes). Like KeyboardInterrupt and pytest's outcomes it is no
    Exception, so that an `except Exception` around a call it interrupts (a
    window that vanished, an object that does not answer) cannot swallow it."""


def skip(reason):
    print("SKIP: " + reason, flush=True)
    sys.exit(SKIPPED)


def require_tools(*tools):
    """Skips unless each (command or absolute path, Debian package) is installed."""
    for command, package in tools:
        if not (shutil.which(command) or os.access(command, os.X_OK)):
            skip("%s is not installed (Debian package %s)" % (command, package))


def require_modules(*modules):
    """Skips unless each (Python module, Debian package) can be imported."""
    for module, package in modules:
        try:
            importlib.import_module(module)
        except Exception as error:   # ImportError, or gi's ValueError for a missing typelib
            skip("import %s failed (%s: %s); run with /usr/bin/python3 and install %s"
                 % (module, type(error).__name__, error, package))


def run_test(test, *arguments):
    """Runs test(*arguments) and returns the exit status: the test's own (0 when
    it returns nothing), or 1 with "FAIL: …" printed when it raised Failure or Stop,
    followed by what went wrong as the session ended, if anything did."""
    try:
        status = test(*arguments)
    except (Failure, Stop) as failure:
        print("FAIL: %s" % failure, flush=True)
        for note in getattr(failure, "__notes__", ()):
            print(note, flush=True)
        return 1
    return 0 if status is None else status
