"""The accessibility bus of a private D-Bus session (dbus-run-session), kept private."""

import os

from gi.repository import Gio, GLib

from harness.waiting import Failure


def use_private_accessibility_bus(runtime_dir):
    """Points the session's accessibility bus at our own runtime directory.

    at-spi-bus-launcher puts its socket in $XDG_RUNTIME_DIR (or ~/.cache) under a fixed
    name: sessions running side by side, or the user's own desktop, would share one bus.
    The launcher is started by D-Bus activation, so it is the session bus's activation
    environment that must carry the directory, before anything asks for the bus."""
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)

    def call(method, args):
        return bus.call_sync(
            "org.freedesktop.DBus",
            "/org/freedesktop/DBus",
            "org.freedesktop.DBus",
            method,
            args,
            None,
            Gio.DBusCallFlags.NONE,
            -1,
            None,
        )

    if call("NameHasOwner", GLib.Variant("(s)", ("org.a11y.Bus",)))[0]:
        raise Failure("the session already has an accessibility bus: not a private session")
    os.environ["XDG_RUNTIME_DIR"] = runtime_dir
    call(
        "UpdateActivationEnvironment",
        GLib.Variant("(a{ss})", ({"XDG_RUNTIME_DIR": runtime_dir},)),
    )
