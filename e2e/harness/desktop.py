"""A private desktop for driving a Qt program from outside, as a user does.

One Desktop is one X server with the openbox window manager (harness.x11), and the
accessibility bus of the D-Bus session the caller runs in, which must be a private one
(dbus-run-session; harness.buses). Keys and clicks go through xdotool (harness.xinput);
what the windows show is read back through AT-SPI (harness.accessible); colours come from
screenshots (harness.pictures). harness.wayland has the same session on weston.
"""

import os
import shutil
import subprocess
import tempfile

from harness.accessible import DIALOG_ROLES, Atspi, Window, children, showing
from harness.buses import use_private_accessibility_bus
from harness.pictures import Pictures
from harness.processes import die_with_harness, stop
from harness.waiting import TIMEOUT, Failure, eventually, wait_for
from harness.x11 import X11Queries, start_openbox, start_xvfb
from harness.xinput import XdotoolInput

# What the harness's own desktop would otherwise pass on to the program.
_NOT_INHERITED = (
    "NO_AT_BRIDGE",  # it would keep Qt off the accessibility bus
    "QT_SCALE_FACTOR",
    "QT_SCREEN_SCALE_FACTORS",
    "XDG_CURRENT_DESKTOP",
    "QT_QPA_PLATFORMTHEME",
    "QT_STYLE_OVERRIDE",
    "DISPLAY",
    "WAYLAND_DISPLAY",
)


class Desktop(X11Queries, XdotoolInput, Pictures):
    def __init__(self, artifacts, screen=(1024, 768)):
        self.artifacts = artifacts
        self.screen_size = screen  # pixels of the screen, width and height
        self.processes = []
        self.shots = 0
        self.runtime_dir = tempfile.mkdtemp(prefix="e2e-runtime-")
        os.chmod(self.runtime_dir, 0o700)
        self.log = open(os.path.join(artifacts, "desktop.log"), "wb")
        use_private_accessibility_bus(self.runtime_dir)
        self._start_display()
        # Starting the accessibility bus before the program makes the program register on it.
        self.root = Atspi.get_desktop(0)
        self.root.set_cache_mask(Atspi.Cache.NONE)
        self.root.get_child_count()

    def _spawn(self, argv, **kwargs):
        process = subprocess.Popen(
            argv, stdout=self.log, stderr=self.log, preexec_fn=die_with_harness, **kwargs
        )
        self.processes.append(process)
        return process

    def _start_display(self):
        self.display = start_xvfb(self._spawn, self.screen_size)
        os.environ["DISPLAY"] = self.display
        start_openbox(self._spawn, self.runtime_dir)

    def display_environment(self):
        """What the program's environment names its display by."""
        return {"DISPLAY": self.display, "QT_QPA_PLATFORM": "xcb"}

    def close(self):
        for process in reversed(self.processes):
            stop(process)
        self.log.close()
        shutil.rmtree(self.runtime_dir, ignore_errors=True)

    # ------------------------------------------------------------ the program

    def start(self, argv, cwd, environment=None):
        """Starts the program; `environment` adds to (or, with None values, takes from) the
        session's own."""
        env = dict(os.environ)
        for key in _NOT_INHERITED:
            env.pop(key, None)
        env.update(self.display_environment())
        env.update(
            QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
            QT_ACCESSIBILITY="1",
            XDG_RUNTIME_DIR=self.runtime_dir,
            # The settings file of this desktop's user, kept across the program's restarts.
            XDG_CONFIG_HOME=os.path.join(self.runtime_dir, "config"),
            # The record's journal: one state folder a session, so that no scenario
            # restores another's record, while a program started again finds its own.
            XDG_STATE_HOME=os.path.join(self.runtime_dir, "state"),
            LANG="C.UTF-8",
            LC_ALL="C.UTF-8",
        )
        for key, value in (environment or {}).items():
            if value is None:
                env.pop(key, None)
            else:
                env[key] = value
        out = open(os.path.join(self.artifacts, "program.log"), "wb")
        process = subprocess.Popen(
            argv, cwd=cwd, env=env, stdout=out, stderr=out, preexec_fn=die_with_harness
        )
        out.close()
        self.processes.append(process)
        self.program = process
        try:
            self.app = wait_for(self._application, "the program on the accessibility bus")
        except Failure:
            if process.poll() is not None:
                raise Failure(f"the program ended with exit code {process.returncode}") from None
            seen = [(a.get_name(), a.get_process_id()) for a in children(self.root)]
            raise Failure(
                f"the program (pid {process.pid}) is not on the accessibility bus; "
                f"there are {seen}"
            ) from None
        return process

    def _application(self):
        for app in children(self.root):
            if app.get_process_id() == self.program.pid:
                app.set_cache_mask(Atspi.Cache.NONE)
                return app
        return None

    def wait_exit(self, timeout=TIMEOUT):
        try:
            return self.program.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end") from None

    # ------------------------------------------------------------ its windows

    def windows(self):
        return [Window(a) for a in children(self.app) if showing(a)]

    def window(self, title):
        """Waits for the showing top-level window with this title."""

        def find():
            return next((w for w in self.windows() if w.title == title), None)

        return wait_for(find, f"window {title!r}")

    def message_box(self, exclude=()):
        """Waits for a message box: a showing dialog that is not one of the program's forms."""
        return wait_for(lambda: next(iter(self.message_boxes(exclude)), None), "a message box")

    def message_boxes(self, exclude=()):
        return [
            w
            for w in self.windows()
            if w.accessible.get_role() in DIALOG_ROLES and w.title not in exclude
        ]

    def answer(self, box, button="OK"):
        """Reads a message box's text, presses its button, and waits for it to go."""
        text = [t for t in box.texts() if t]
        eventually(box.is_active, True, f"message box {text} active")  # mapped where it stays
        self.click(box.button(button))
        eventually(lambda: showing(box.accessible), False, f"message box {text} to close")
        return text
