"""Tavelorin's two windows as the harness sees them.

Components are found at their layout places (client-area pixels), because the accessibility
bus carries no object names; the captions of buttons are their accessible names, with the
accelerator's "&" dropped by Qt.
"""

from desktop import (EDIT_ROLES, LABEL_ROLES, Atspi, eventually, has_state, showing,
                     text_of, wait_for)

MAIN_TITLE = "Tavelorin"
DIALOG_TITLE = "当選番号登録"

HEADERS = ("[1等]", "[2等]", "[3等]", "[4等]")


def number_file(class1, class2, class3, class4):
    """The bytes of a complete number.dat: CP932, every line ended by CR LF."""
    lines = [HEADERS[0], *class1, HEADERS[1], *class2, HEADERS[2], *class3, HEADERS[3], *class4]
    return raw_file(lines)


def raw_file(lines):
    return "".join(line + "\r\n" for line in lines).encode("cp932")


# Family-mode look of the main window.
CARD_FIELD = (112, 48)
MODE_LABEL = (32, 8)
HINT_LABEL = (224, 48)
VERDICTS = ((64, 144), (155, 144), (245, 144), (336, 144))
DISTANCE_RIGHT_EDGES = (112, 201, 288, 384)
DISTANCE_TOP = 192
CARD_TALLY_RIGHT_EDGE = 49
WIN_TALLY_RIGHT_EDGES = (134, 228, 318, 409)
TALLY_TOP = 216


class MainWindow:
    def __init__(self, session):
        self.session = session
        self.window = wait_for(self._find, "the main window")
        self._found = {}

    def _find(self):
        for w in self.session.windows():
            if w.title == MAIN_TITLE and w.accessible.get_role() != Atspi.Role.ALERT:
                return w
        return None

    def _once(self, key, find):
        """Components live as long as the window: each is looked up once."""
        if key not in self._found:
            self._found[key] = find()
        return self._found[key]

    def _edit_at_card_place(self, read_only):
        for a, place in self.window.placed(EDIT_ROLES):
            if place[:2] == CARD_FIELD and has_state(a, Atspi.StateType.READ_ONLY) == read_only:
                return a
        raise LookupError("no edit at the card field's place")

    def card_field(self):
        """edtNum: the editable one of the two edits at the card field's place."""
        return self._once("edtNum", lambda: self._edit_at_card_place(False))

    def number_display(self):
        """edtNum2: the read-only edit under the card field."""
        return self._once("edtNum2", lambda: self._edit_at_card_place(True))

    def verdict_labels(self):
        return self._once("verdicts", lambda: [self.window.at(x, y, LABEL_ROLES)
                                               for x, y in VERDICTS])

    def verdicts(self):
        return tuple(text_of(a) for a in self.verdict_labels())

    def distances(self):
        labels = self._once("distances", lambda: [self.window.right_at(r, DISTANCE_TOP)
                                                  for r in DISTANCE_RIGHT_EDGES])
        return tuple(text_of(a) for a in labels)

    def distances_shown(self):
        """How many of the distance labels and their "番違い" show (hidden ones lose their
        place on the accessibility bus)."""
        return sum(1 for a, place in self.window.placed(LABEL_ROLES)
                   if place[1] == DISTANCE_TOP and showing(a))

    def tally_labels(self):
        rights = (CARD_TALLY_RIGHT_EDGE, *WIN_TALLY_RIGHT_EDGES)
        return self._once("tallies", lambda: [self.window.right_at(r, TALLY_TOP)
                                              for r in rights])

    def tallies(self):
        """(cards checked, wins of class 1, 2, 3, 4)."""
        return tuple(text_of(a) for a in self.tally_labels())

    def mode_label(self):
        return self._once("lblMode", lambda: self.window.at(*MODE_LABEL, LABEL_ROLES))

    def hint(self):
        return text_of(self._once("lblHint", lambda: self.window.at(*HINT_LABEL, LABEL_ROLES)))

    def wait_ready(self):
        """Waits until the window is the active one with the focus in the card field."""
        eventually(self.window.is_active, True, "main window active")
        eventually(lambda: has_state(self.card_field(), Atspi.StateType.FOCUSED), True,
                   "focus in the card field")


# The registration dialog's fields in tab order, with their places.
FIELDS = {
    "edt1_1": (72, 14), "edt1_2": (185, 14), "edt2": (72, 52), "edt3_1": (72, 90),
    "edt3_2": (185, 90), "edt4_1": (72, 128), "edt4_2": (185, 128), "edt4_3": (296, 128),
}


class RegistrationDialog:
    def __init__(self, session):
        self.session = session
        self.window = session.window(DIALOG_TITLE)

    def field(self, name):
        return self.window.at(*FIELDS[name], EDIT_ROLES)

    def fields(self):
        by_place = {place[:2]: a for a, place in self.window.placed(EDIT_ROLES)}
        return tuple(text_of(by_place[at]) for at in FIELDS.values())

    def focused_field(self):
        """The name of the field with the focus, else the role of what has it, or None."""
        focused = self.window.focused()
        if focused is None:
            return None
        place = self.window.extents(focused)[:2]
        return next((name for name, at in FIELDS.items() if at == place),
                    focused.get_role_name())

    def wait_focus(self, name):
        eventually(self.focused_field, name, f"focus in {name}")

    def press(self, caption):
        self.session.click(self.window.button(caption))

    def wait_closed(self):
        eventually(lambda: showing(self.window.accessible), False, "the dialog to close")


def colour_distance(a, b):
    return max(abs(int(a[i:i + 2], 16) - int(b[i:i + 2], 16)) for i in (1, 3, 5))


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
            if actual_back != back or (text is not None and (
                    actual_text is None or colour_distance(actual_text, text) > 48)):
                found.append(f"{what}: {actual_back} with text {actual_text}")
        if found:
            session.capture(path)
        return found

    eventually(mismatches, [], f"colours on {path}")
