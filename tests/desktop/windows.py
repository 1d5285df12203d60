"""Finding the program's windows on the X server by their names, where they
are, and closing them the way a window manager's close box does."""
from Xlib import X, protocol
from Xlib.error import XError

from .waiting import wait_for


class Windows:
    def __init__(self, x_display):
        self.display = x_display
        self.root = x_display.screen().root

    def top_level(self):
        """Mapped top-level windows with a name, as (name, window), bottom to top
        (X stacking order). Under a window manager these are its frames."""
        windows = []
        for window in self.root.query_tree().children:
            try:
                if window.get_attributes().map_state != X.IsViewable:
                    continue
                name = window.get_wm_name()
            except XError:   # a window may vanish while we look (a server that died raises on)
                continue
            if name:
                windows.append((name, window))
        return windows

    def names(self):
        return [name for name, _window in self.top_level()]

    def topmost(self):
        names = self.names()
        return names[-1] if names else None

    def find(self, name):
        """The mapped window named `name` anywhere in the tree (inside a window
        manager's frame too), or None."""
        def walk(window):
            try:
                if window.get_wm_name() == name and window.get_attributes().map_state == X.IsViewable:
                    return window
                for child in window.query_tree().children:
                    found = walk(child)
                    if found:
                        return found
            except XError:   # a window may vanish while we walk the tree
                return None
            return None
        return walk(self.root)

    def wait(self, name, timeout=20.0, check=None, what=None):
        """The window named `name` once it is mapped. `check`, called on each
        try, may raise to give up early (the program ended, say); `what` names
        the window in the message when it does not come."""
        def look():
            if check:
                check()
            return self.find(name)
        return wait_for(look, what or name, timeout=timeout)

    def geometry(self, window):
        """Left, top, width, height of the window's own area on the screen."""
        geometry = window.get_geometry()
        origin = window.translate_coords(self.root, 0, 0)
        return -origin.x, -origin.y, geometry.width, geometry.height

    def outer_frame(self, window):
        """Left, top, width, height of the window's top-level ancestor: a window
        manager's frame, or the window itself."""
        while True:
            parent = window.query_tree().parent
            if parent == self.root:
                break
            window = parent
        geometry = window.get_geometry()
        return geometry.x, geometry.y, geometry.width, geometry.height

    def close(self, window):
        protocols = self.display.intern_atom("WM_PROTOCOLS")
        delete = self.display.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(
            window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(event)
        self.display.flush()
