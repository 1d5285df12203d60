"""Reading the program's accessibility tree over AT-SPI, from outside, as a
screen reader does (pyatspi; the session's buses must be running)."""


def pump_events():
    """Lets libatspi handle queued D-Bus signals (applications joining the
    desktop, children added), which it only does from the GLib main loop."""
    from gi.repository import GLib
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def safe(getter, default=None):
    """getter(), or `default` where the object has gone or does not answer
    (pyatspi raises GLib errors, LookupError, TypeError and more for that). A
    time limit or a signal is not an Exception (outcome.Stop) and goes on up."""
    try:
        return getter()
    except Exception:
        return default


def applications():
    import pyatspi
    return [app for app in safe(lambda: list(pyatspi.Registry.getDesktop(0)), []) or [] if app is not None]


def windows_of(app):
    return [window for window in safe(lambda: list(app), []) or [] if window is not None]


def find_frame(name):
    """(application, frame) for the first frame named `name` on the desktop, or None."""
    import pyatspi
    for app in applications():
        for window in windows_of(app):
            if safe(window.getRole) == pyatspi.ROLE_FRAME and safe(lambda: window.name) == name:
                return app, window
    return None


def frames_of_process(pid):
    """The frames of the application with process id `pid`."""
    import pyatspi
    for app in applications():
        if safe(app.get_process_id) == pid:
            return [window for window in windows_of(app) if safe(window.getRole) == pyatspi.ROLE_FRAME]
    return []


def walk(root, limit=5000):
    """Every accessible under root (root included), depth first, each once."""
    seen = set()
    stack = [root]
    found = []
    while stack and len(found) < limit:
        node = stack.pop()
        if node is None:
            continue
        key = safe(lambda: node.path)   # unique within the one application walked
        if key is not None:
            if key in seen:
                continue
            seen.add(key)
        found.append(node)
        count = safe(lambda: node.childCount, 0) or 0
        for index in reversed(range(count)):
            stack.append(safe(lambda: node.getChildAtIndex(index)))
    return found


def find_in(root, name, roles):
    """The first accessible under root named `name` with one of `roles`, or None."""
    for node in walk(root):
        if safe(lambda: node.name) == name and safe(node.getRole) in roles:
            return node
    return None


def text_of(node):
    """The whole text of a text object, or None."""
    safe(node.clear_cache)
    return safe(lambda: node.queryText().getText(0, -1), None)


def describe_desktop():
    """Each application on the desktop and its windows, for a failure's message."""
    lines = []
    for app in applications():
        windows = ["%s %r" % (safe(w.getRoleName, "?"), safe(lambda: w.name, "")) for w in windows_of(app)]
        lines.append("  %r: %s" % (safe(lambda: app.name, "?"), ", ".join(windows) or "no windows"))
    return "\n".join(lines) or "  none"
