"""A private desktop for driving a Qt program from outside, as a user does.

One Desktop is one X server (Xvfb, its display number chosen by the server itself through
-displayfd, so parallel runs never clash), the openbox window manager, and the accessibility
bus of the D-Bus session the caller runs in, which must be a private one (dbus-run-session).
Keys and clicks go through xdotool; what the windows show is read back through AT-SPI;
colours come from screenshots taken with ImageMagick.

Every wait here is a poll with a time limit: the screen settles asynchronously (accelerator
clicks, window mapping, accessibility events), so nothing sleeps for a fixed time.
"""

import ctypes
import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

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


def _die_with_harness():
    """Runs in each child before exec: the kernel ends it when the harness ends, however
    the harness ends (a ctest time-out, a crash in a library)."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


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


# ---------------------------------------------------------------- accessibility


def has_state(accessible, state):
    return accessible.get_state_set().contains(state)


def showing(accessible):
    return has_state(accessible, Atspi.StateType.SHOWING)


def children(accessible):
    return [accessible.get_child_at_index(i) for i in range(accessible.get_child_count())]


def descendants(accessible):
    for child in children(accessible):
        yield child
        yield from descendants(child)


def text_of(accessible):
    """What an accessible shows: an edit's text, otherwise its name."""
    if accessible.get_role() in (Atspi.Role.TEXT, Atspi.Role.ENTRY, Atspi.Role.PASSWORD_TEXT):
        return Atspi.Text.get_text(accessible, 0, -1)
    return accessible.get_name()


def screen_extents(accessible):
    ext = accessible.get_extents(Atspi.CoordType.SCREEN)
    return ext.x, ext.y, ext.width, ext.height


class Window:
    """A top-level window of the program and its components, found by layout position.

    Qt does not publish object names on the accessibility bus, so a component is found as the
    widget of the given role at its layout place; every place of the layouts is fixed.
    """

    def __init__(self, accessible):
        self.accessible = accessible

    @property
    def title(self):
        return self.accessible.get_name()

    def is_active(self):
        return has_state(self.accessible, Atspi.StateType.ACTIVE)

    def extents(self, accessible):
        """(left, top, width, height) of a component relative to the window's client area.

        Qt answers window-relative requests in screen coordinates, so the window's own
        position is taken off here."""
        return self._relative(accessible, screen_extents(self.accessible))

    @staticmethod
    def _relative(accessible, origin):
        x, y, w, h = screen_extents(accessible)
        return x - origin[0], y - origin[1], w, h

    def components(self, roles=None):
        return [a for a in descendants(self.accessible) if roles is None or a.get_role() in roles]

    def placed(self, roles):
        """(component, its extents relative to the client area) for the given roles."""
        origin = screen_extents(self.accessible)
        return [(a, self._relative(a, origin)) for a in self.components(roles)]

    def at(self, left, top, roles):
        """The component whose top-left corner lies at (left, top)."""
        for a, (x, y, _, _) in self.placed(roles):
            if (x, y) == (left, top):
                return a
        raise LookupError(f"no {roles} at {left},{top} in {self.title!r}")

    def right_at(self, right, top, roles=(Atspi.Role.LABEL,)):
        """The component whose right edge lies at `right`: right-aligned auto-size labels."""
        for a, (x, y, w, _) in self.placed(roles):
            if y == top and x + w == right:
                return a
        raise LookupError(f"no {roles} with right edge {right} at top {top} in {self.title!r}")

    def named(self, name, roles):
        for a in self.components(roles):
            if a.get_name() == name:
                return a
        raise LookupError(f"no {roles} named {name!r} in {self.title!r}")

    def described(self, description, roles=None):
        """The component with this accessible description: found without any geometry."""
        for a in self.components(roles):
            if a.get_description() == description:
                return a
        raise LookupError(f"no {roles} described as {description!r} in {self.title!r}")

    def button(self, caption):
        """A push button by its caption, accelerator marks removed ("OK", "実行(G)")."""
        return self.named(caption, (Atspi.Role.PUSH_BUTTON,))

    def texts(self, roles=(Atspi.Role.LABEL,)):
        return [text_of(a) for a in self.components(roles) if showing(a)]

    def focused(self):
        for a in self.components():
            if has_state(a, Atspi.StateType.FOCUSED):
                return a
        return None


EDIT_ROLES = (Atspi.Role.TEXT, Atspi.Role.ENTRY)
LABEL_ROLES = (Atspi.Role.LABEL,)
DIALOG_ROLES = (Atspi.Role.DIALOG, Atspi.Role.ALERT)


# ---------------------------------------------------------------- the session


class Desktop:
    def __init__(self, artifacts, screen=(1024, 768)):
        self.artifacts = artifacts
        self.screen_size = screen  # pixels of the screen, width and height
        self.processes = []
        self.shots = 0
        self.runtime_dir = tempfile.mkdtemp(prefix="e2e-runtime-")
        os.chmod(self.runtime_dir, 0o700)
        self.log = open(os.path.join(artifacts, "desktop.log"), "wb")
        self._private_accessibility_bus()
        self._start_display()
        # Starting the accessibility bus before the program makes the program register on it.
        self.root = Atspi.get_desktop(0)
        self.root.set_cache_mask(Atspi.Cache.NONE)
        self.root.get_child_count()

    def _private_accessibility_bus(self):
        """Points the session's accessibility bus at our own runtime directory.

        at-spi-bus-launcher puts its socket in $XDG_RUNTIME_DIR (or ~/.cache) under a fixed
        name: sessions running side by side, or the user's own desktop, would share one bus.
        The launcher is started by D-Bus activation, so it is the session bus's activation
        environment that must carry the directory, before anything asks for the bus."""
        bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)

        def call(method, args):
            return bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                 "org.freedesktop.DBus", method, args, None,
                                 Gio.DBusCallFlags.NONE, -1, None)

        if call("NameHasOwner", GLib.Variant("(s)", ("org.a11y.Bus",)))[0]:
            raise Failure("the session already has an accessibility bus: not a private session")
        os.environ["XDG_RUNTIME_DIR"] = self.runtime_dir
        call("UpdateActivationEnvironment", GLib.Variant(
            "(a{ss})", ({"XDG_RUNTIME_DIR": self.runtime_dir},)))

    def _spawn(self, argv, **kwargs):
        process = subprocess.Popen(argv, stdout=self.log, stderr=self.log,
                                   preexec_fn=_die_with_harness, **kwargs)
        self.processes.append(process)
        return process

    def _start_display(self):
        self.display = self._start_xvfb()
        os.environ["DISPLAY"] = self.display
        self._start_openbox()

    def display_environment(self):
        """What the program's environment names its display by."""
        return {"DISPLAY": self.display, "QT_QPA_PLATFORM": "xcb"}

    def _start_xvfb(self):
        read_end, write_end = os.pipe()
        width, height = self.screen_size
        self._spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
                     "-dpi", "96", "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,))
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

    def _start_openbox(self):
        ready = os.path.join(self.runtime_dir, "openbox-ready")
        self._spawn(["openbox", "--sm-disable", "--startup", f"touch {ready}"])
        wait_for(lambda: os.path.exists(ready), "openbox to start")

    def screenshot(self, label):
        """Takes a screenshot kept as the next numbered artifact, and returns its path."""
        self.shots += 1
        path = os.path.join(self.artifacts, f"{self.shots:02d}-{label}.png")
        self.capture(path)
        return path

    def capture(self, path):
        subprocess.run(["import", "-window", "root", path], check=True,
                       stdout=self.log, stderr=self.log)

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.log.close()
        shutil.rmtree(self.runtime_dir, ignore_errors=True)

    # ------------------------------------------------------------ the program

    def start(self, argv, cwd, environment=None):
        """Starts the program; `environment` adds to (or, with None values, takes from) the
        session's own."""
        env = dict(os.environ)
        env.pop("NO_AT_BRIDGE", None)  # it would keep Qt off the accessibility bus
        for key in ("QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "XDG_CURRENT_DESKTOP",
                    "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE"):
            env.pop(key, None)
        for key in ("DISPLAY", "WAYLAND_DISPLAY"):
            env.pop(key, None)
        env.update(self.display_environment())
        env.update(QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1",
                   XDG_RUNTIME_DIR=self.runtime_dir, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        for key, value in (environment or {}).items():
            if value is None:
                env.pop(key, None)
            else:
                env[key] = value
        out = open(os.path.join(self.artifacts, "program.log"), "wb")
        process = subprocess.Popen(argv, cwd=cwd, env=env, stdout=out, stderr=out,
                                   preexec_fn=_die_with_harness)
        out.close()
        self.processes.append(process)
        self.program = process
        try:
            self.app = wait_for(self._application, "the program on the accessibility bus")
        except Failure:
            if process.poll() is not None:
                raise Failure(f"the program ended with exit code {process.returncode}") from None
            seen = [(a.get_name(), a.get_process_id()) for a in children(self.root)]
            raise Failure(f"the program (pid {process.pid}) is not on the accessibility bus; "
                          f"there are {seen}") from None
        return process

    def _application(self):
        for app in children(self.root):
            if app.get_process_id() == self.program.pid:
                app.set_cache_mask(Atspi.Cache.NONE)
                return app
        return None

    def windows(self):
        return [Window(a) for a in children(self.app) if showing(a)]

    def window(self, title):
        """Waits for the showing top-level window with this title."""
        def find():
            for w in self.windows():
                if w.title == title:
                    return w
            return None
        return wait_for(find, f"window {title!r}")

    def message_box(self, exclude=()):
        """Waits for a message box: a showing dialog that is not one of the program's forms."""
        def find():
            for w in self.windows():
                if w.accessible.get_role() in DIALOG_ROLES and w.title not in exclude:
                    return w
            return None
        return wait_for(find, "a message box")

    def message_boxes(self, exclude=()):
        return [w for w in self.windows()
                if w.accessible.get_role() in DIALOG_ROLES and w.title not in exclude]

    def answer(self, box, button="OK"):
        """Reads a message box's text, presses its button, and waits for it to go."""
        text = [t for t in box.texts() if t]
        eventually(box.is_active, True, f"message box {text} active")  # mapped where it stays
        self.click(box.button(button))
        eventually(lambda: showing(box.accessible), False, f"message box {text} to close")
        return text

    def mapped_windows(self):
        """(X window id, title) of the program's mapped X windows: what the screen really
        shows, where the accessibility bus may call a window showing before it is mapped."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                str(self.program.pid)], capture_output=True, text=True)
        windows = []
        for window in found.stdout.split():
            name = subprocess.run(["xdotool", "getwindowname", window], capture_output=True,
                                  text=True)
            windows.append((int(window), name.stdout.rstrip("\n")))
        return windows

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
        out = subprocess.run(["xprop", "-id", str(window), name], capture_output=True,
                             text=True).stdout
        match = re.match(rf"{name}(?:\(\w+\))?(?::| =)\s*(.*)", out.strip())
        return None if match is None or "not found" in match.group(1) else match.group(1)

    def x_frame(self, window):
        """(left, top, width, height) on the screen of the window with the frame the window
        manager draws around it."""
        out = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True,
                             text=True).stdout
        fields = ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")
        left, top, width, height = (int(re.search(rf"{field}:\s+(-?\d+)", out).group(1))
                                    for field in fields)
        extents = self.x_property(window, "_NET_FRAME_EXTENTS")
        left_edge, right_edge, top_edge, bottom_edge = (
            (int(n) for n in extents.split(",")) if extents else (0, 0, 0, 0))
        return (left - left_edge, top - top_edge, width + left_edge + right_edge,
                height + top_edge + bottom_edge)

    def x_window_property(self, window, name):
        """The X window id that a property of `window` names (WM_TRANSIENT_FOR), or None."""
        value = self.x_property(window, name)
        match = re.search(r"0x[0-9a-fA-F]+", value or "")
        return None if match is None else int(match.group(0), 16)

    def x_active_window(self):
        found = subprocess.run(["xdotool", "getactivewindow"], capture_output=True, text=True)
        return int(found.stdout) if found.stdout.strip() else None

    def x_name(self, window):
        return subprocess.run(["xdotool", "getwindowname", str(window)], capture_output=True,
                              text=True).stdout.rstrip("\n")

    def x_geometry(self, window):
        """The window's frame geometry as X reports it: "WxH+X+Y"."""
        out = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True,
                             text=True).stdout
        return re.search(r"-geometry (\S+)", out).group(1)

    def wait_exit(self, timeout=TIMEOUT):
        try:
            return self.program.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end") from None

    # ------------------------------------------------------------ input

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], check=True, stdout=self.log, stderr=self.log)

    def key(self, *keys):
        self.xdotool("key", "--delay", "20", *keys)

    def type(self, text):
        self.xdotool("type", "--delay", "20", text)

    def click(self, accessible):
        x, y, w, h = screen_extents(accessible)
        target = (x + w // 2, y + h // 2)
        # --sync waits for the pointer to move, and one already on the spot (two message boxes
        # in the same place, the second answered after a press by the accessible action)
        # never moves: xdotool would wait some 16 s before it clicks.
        if self.pointer() != target:
            self.xdotool("mousemove", "--sync", *map(str, target))
        self.xdotool("click", "1")

    def pointer(self):
        found = subprocess.run(["xdotool", "getmouselocation", "--shell"], capture_output=True,
                               text=True).stdout
        where = dict(line.split("=", 1) for line in found.split() if "=" in line)
        return int(where.get("X", -1)), int(where.get("Y", -1))

    # ------------------------------------------------------------ colours

    def colours(self, accessible, shot, inset=2):
        """Pixel counts per colour ("#RRGGBB") inside a component on a screenshot."""
        x, y, w, h = screen_extents(accessible)
        geometry = f"{w - 2 * inset}x{h - 2 * inset}+{x + inset}+{y + inset}"
        out = subprocess.run(["convert", shot, "-crop", geometry, "+repage", "-format", "%c",
                              "histogram:info:-"], check=True, capture_output=True,
                             text=True).stdout
        counts = {}
        for line in out.splitlines():
            match = re.match(r"\s*(\d+):.*?(#[0-9A-Fa-f]{6})", line)
            if match:
                counts[match.group(2).upper()] = int(match.group(1))
        return counts


class WaylandDesktop(Desktop):
    """The same session on a headless weston instead of X: the program runs as a native
    Wayland client. There is no xdotool here; the program is driven through the
    accessibility bus alone (edit texts, button actions)."""

    SOCKET = "wayland-tavelorin"

    def _start_display(self):
        socket = os.path.join(self.runtime_dir, self.SOCKET)
        self._spawn(["weston", "--backend=headless-backend.so", f"--socket={self.SOCKET}",
                     "--idle-time=0", "--width=1024", "--height=768",
                     f"--log={os.path.join(self.artifacts, 'weston.log')}"],
                    env=dict(os.environ, XDG_RUNTIME_DIR=self.runtime_dir))
        wait_for(lambda: os.path.exists(socket), "weston's socket")

    def display_environment(self):
        # The client's side of the protocol goes to the program's log, where a scenario
        # can read what the program asked of the compositor.
        return {"WAYLAND_DISPLAY": self.SOCKET, "QT_QPA_PLATFORM": "wayland",
                "WAYLAND_DEBUG": "client"}

    def screenshot(self, label):
        return None  # a headless weston keeps no picture to take


def press(accessible):
    """Presses a button by its accessible action, as a screen reader does."""
    actions = [Atspi.Action.get_action_name(accessible, i)
               for i in range(Atspi.Action.get_n_actions(accessible))]
    Atspi.Action.do_action(accessible, actions.index("Press"))


def set_text(accessible, text):
    """Replaces an edit's text through the accessibility bus."""
    if not Atspi.EditableText.set_text_contents(accessible, text):
        raise Failure(f"the edit refused the text {text!r}")


def dump_tree(accessible, out, depth=0):
    try:
        x, y, w, h = screen_extents(accessible)
        line = (f"{'  ' * depth}{accessible.get_role_name()} {text_of(accessible)!r} "
                f"desc={accessible.get_description()!r} at {x},{y} {w}x{h}"
                f" {[s.value_nick for s in accessible.get_state_set().get_states()]}")
    except GLib.Error as error:
        line = f"{'  ' * depth}<{error}>"
    out.write(line + "\n")
    for child in children(accessible):
        dump_tree(child, out, depth + 1)

