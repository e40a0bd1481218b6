"""Screenshots and the colours on them, through ImageMagick (import, convert)."""

import os
import re
import subprocess

from harness.accessible import screen_extents
from harness.waiting import eventually


class Pictures:
    """Screenshots of a Desktop (a mixin): numbered artifacts in `self.artifacts`."""

    def screenshot(self, label):
        """Takes a screenshot kept as the next numbered artifact, and returns its path."""
        self.shots += 1
        path = os.path.join(self.artifacts, f"{self.shots:02d}-{label}.png")
        self.capture(path)
        return path

    def capture(self, path):
        subprocess.run(
            ["import", "-window", "root", path], check=True, stdout=self.log, stderr=self.log
        )

    def colours(self, accessible, shot, inset=2):
        """Pixel counts per colour ("#RRGGBB") inside a component on a screenshot."""
        x, y, w, h = screen_extents(accessible)
        geometry = f"{w - 2 * inset}x{h - 2 * inset}+{x + inset}+{y + inset}"
        out = subprocess.run(
            ["convert", shot, "-crop", geometry, "+repage", "-format", "%c", "histogram:info:-"],
            check=True,
            capture_output=True,
            text=True,
        ).stdout
        counts = {}
        for line in out.splitlines():
            match = re.match(r"\s*(\d+):.*?(#[0-9A-Fa-f]{6})", line)
            if match:
                counts[match.group(2).upper()] = int(match.group(1))
        return counts


def colour_distance(a, b):
    return max(abs(int(a[i : i + 2], 16) - int(b[i : i + 2], 16)) for i in (1, 3, 5))


def look(session, accessible, shot):
    """(background, text colour) of a component: its commonest colour, and the colour that
    lies farthest from it (the core of the glyphs; anti-aliased edges lie in between)."""
    counts = session.colours(accessible, shot)
    back = max(counts, key=counts.get)
    others = [c for c in counts if c != back]
    if not others:
        return back, None
    return back, max(others, key=lambda c: colour_distance(c, back))


def expect_looks(session, label, expectations):
    """Checks (component, background, text colour or None, what) on screenshots.

    The window paints a moment after the accessibility bus reports a new text, so this
    takes screenshots until all match or time runs out; the last one stays as `label`."""
    path = session.screenshot(label)

    def mismatches():
        found = []
        for accessible, back, text, what in expectations:
            actual_back, actual_text = look(session, accessible, path)
            if actual_back != back or (
                text is not None
                and (actual_text is None or colour_distance(actual_text, text) > 48)
            ):
                found.append(f"{what}: {actual_back} with text {actual_text}")
        if found:
            session.capture(path)
        return found

    eventually(mismatches, [], f"colours on {path}")
