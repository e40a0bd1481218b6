"""Keys and clicks as a user gives them, through xdotool on the session's display."""

import subprocess

from harness.accessible import screen_extents


class XdotoolInput:
    """Input for a Desktop (a mixin): its log takes xdotool's output."""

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
        found = subprocess.run(
            ["xdotool", "getmouselocation", "--shell"], capture_output=True, text=True
        ).stdout
        where = dict(line.split("=", 1) for line in found.split() if "=" in line)
        return int(where.get("X", -1)), int(where.get("Y", -1))
