"""The X display: Xvfb and openbox started, and what X says of the program's windows.

Xvfb chooses its display number itself (-displayfd), so parallel runs never clash. The
queries read what the screen really shows (xdotool, xprop, xwininfo), where the
accessibility bus may call a window showing before it is mapped.
"""

import os
import re
import select
import subprocess
import time

from harness.waiting import TIMEOUT, Failure, wait_for


def start_xvfb(spawn, screen_size):
    """Starts Xvfb through `spawn(argv, **popen_arguments)`; returns its display name."""
    read_end, write_end = os.pipe()
    width, height = screen_size
    size = f"{width}x{height}x24"
    options = ["-dpi", "96", "-nolisten", "tcp", "-noreset"]
    spawn(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", size, *options],
        pass_fds=(write_end,),
    )
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + TIMEOUT
    while not number.endswith(b"\n"):
        ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
        chunk = os.read(read_end, 16) if ready else b""
        if not chunk:
            raise Failure("Xvfb did not report its display number")
        number += chunk
    os.close(read_end)
    return ":" + number.decode().strip()


def start_openbox(spawn, runtime_dir):
    ready = os.path.join(runtime_dir, "openbox-ready")
    spawn(["openbox", "--sm-disable", "--startup", f"touch {ready}"])
    wait_for(lambda: os.path.exists(ready), "openbox to start")


def _output(*argv):
    return subprocess.run(argv, capture_output=True, text=True).stdout


class X11Queries:
    """What X says of the windows of `self.program` (a Desktop mixin)."""

    def mapped_windows(self):
        """(X window id, title) of the program's mapped X windows."""
        found = _output("xdotool", "search", "--onlyvisible", "--pid", str(self.program.pid))
        return [(int(window), self.x_name(window)) for window in found.split()]

    def mapped_window_titles(self):
        return [title for _, title in self.mapped_windows()]

    def x_window(self, title):
        """The X window id of the program's mapped window with this title."""
        for window, name in self.mapped_windows():
            if name == title:
                return window
        raise LookupError(f"no mapped X window {title!r}")

    def x_property(self, window, name):
        """The value of an X window property as xprop prints it after "=" or ":", or None."""
        out = _output("xprop", "-id", str(window), name)
        match = re.match(rf"{name}(?:\(\w+\))?(?::| =)\s*(.*)", out.strip())
        return None if match is None or "not found" in match.group(1) else match.group(1)

    def x_frame(self, window):
        """(left, top, width, height) on the screen of the window with the frame the window
        manager draws around it."""
        out = _output("xwininfo", "-id", str(window))
        fields = ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")
        left, top, width, height = (
            int(re.search(rf"{field}:\s+(-?\d+)", out).group(1)) for field in fields
        )
        extents = self.x_property(window, "_NET_FRAME_EXTENTS")
        left_edge, right_edge, top_edge, bottom_edge = (
            (int(n) for n in extents.split(",")) if extents else (0, 0, 0, 0)
        )
        return (
            left - left_edge,
            top - top_edge,
            width + left_edge + right_edge,
            height + top_edge + bottom_edge,
        )

    def x_window_property(self, window, name):
        """The X window id that a property of `window` names (WM_TRANSIENT_FOR), or None."""
        value = self.x_property(window, name)
        match = re.search(r"0x[0-9a-fA-F]+", value or "")
        return None if match is None else int(match.group(0), 16)

    def x_active_window(self):
        found = _output("xdotool", "getactivewindow")
        return int(found) if found.strip() else None

    def x_name(self, window):
        return _output("xdotool", "getwindowname", str(window)).rstrip("\n")

    def x_geometry(self, window):
        """The window's frame geometry as X reports it: "WxH+X+Y"."""
        out = _output("xwininfo", "-id", str(window))
        return re.search(r"-geometry (\S+)", out).group(1)
