"""A private D-Bus session bus and, on it, the accessibility bus.

AT_SPI_BUS_ADDRESS is deliberately left unset: Qt 6.4 given that address
directly may never appear in the tree; the program finds the accessibility
bus through org.a11y.Bus on the session bus instead, as on a desktop."""
import os
import subprocess

from .logs import tail
from .outcome import Failure
from .waiting import wait_for

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
STALE = ("AT_SPI_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS", "DBUS_SESSION_BUS_PID")


def start_buses(processes, env, folder):
    """Starts the session bus (its socket in `folder`) and the accessibility bus
    launcher; returns the session bus's address once org.a11y.Bus answers there,
    so that the program, asking the same, finds the bus the launcher started."""
    env = {key: value for key, value in env.items() if key not in STALE}
    bus_log = os.path.join(folder, "dbus-daemon.log")
    with open(bus_log, "wb") as log:   # as root in a container it warns about its fd limit
        bus = processes.start(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
                               "--address=unix:path=" + os.path.join(folder, "session-bus")],
                              env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=log)
    address = bus.stdout.readline().decode().strip()   # printed once it listens
    if not address:
        raise Failure("the private dbus-daemon did not start (exit status %s):\n%s" % (bus.wait(), tail(bus_log)))
    env["DBUS_SESSION_BUS_ADDRESS"] = address
    processes.start([LAUNCHER, "--launch-immediately"], env, stdin=subprocess.DEVNULL,
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_for_accessibility_bus(address)
    return address


def wait_for_accessibility_bus(address, timeout=10.0):
    from gi.repository import Gio, GLib
    flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
    connection = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)

    def call(service, path, interface, method, arguments, reply):
        return connection.call_sync(service, path, interface, method, arguments, GLib.VariantType(reply),
                                    Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
    last_error = ["no answer"]

    def answers():
        try:
            if not call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                        "NameHasOwner", GLib.Variant("(s)", ("org.a11y.Bus",)), "(b)"):
                last_error[0] = "nobody owns org.a11y.Bus"
            elif call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None, "(s)"):
                return True
            else:
                last_error[0] = "org.a11y.Bus gave an empty address"
        except GLib.Error as error:
            last_error[0] = error.message
        return False
    try:
        wait_for(answers, lambda: "the accessibility bus to come up (last: %s)" % last_error[0], timeout)
    finally:
        connection.close_sync(None)
