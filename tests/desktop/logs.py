"""Reading the logs the session's programs write, for a failure's message."""


def text(path):
    """The whole of a log, or "" when there is none (yet)."""
    try:
        with open(path, "rb") as log:
            return log.read().decode(errors="replace")
    except OSError:
        return ""


def tail(path, count=25, indent="  "):
    """The last `count` lines of a log, each indented, or a word that there are none."""
    lines = text(path).strip("\n").splitlines()[-count:]
    return "\n".join(indent + line for line in lines) or indent + "(none)"
