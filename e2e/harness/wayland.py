"""The desktop session on a headless weston instead of X."""

import os

from harness.desktop import Desktop
from harness.waiting import wait_for


class WaylandDesktop(Desktop):
    """The program runs as a native Wayland client. There is no xdotool here; the program
    is driven through the accessibility bus alone (edit texts, button actions)."""

    SOCKET = "wayland-tavelorin"

    def _start_display(self):
        socket = os.path.join(self.runtime_dir, self.SOCKET)
        self._spawn(
            [
                "weston",
                "--backend=headless-backend.so",
                f"--socket={self.SOCKET}",
                "--idle-time=0",
                "--width=1024",
                "--height=768",
                f"--log={os.path.join(self.artifacts, 'weston.log')}",
            ],
            env=dict(os.environ, XDG_RUNTIME_DIR=self.runtime_dir),
        )
        wait_for(lambda: os.path.exists(socket), "weston's socket")

    def display_environment(self):
        # The client's side of the protocol goes to the program's log, where a scenario
        # can read what the program asked of the compositor.
        return {
            "WAYLAND_DISPLAY": self.SOCKET,
            "QT_QPA_PLATFORM": "wayland",
            "WAYLAND_DEBUG": "client",
        }

    def screenshot(self, label):
        return None  # a headless weston keeps no picture to take
