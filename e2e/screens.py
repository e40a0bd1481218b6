"""Tavelorin's two windows as the harness sees them.

Every component is found by its accessible description, the text a screen reader reads out
after its visible text, so no layout geometry is repeated here; buttons are found by their
captions (their accessible names, with the accelerator's "&" dropped by Qt).
"""

from harness.accessible import EDIT_ROLES, LABEL_ROLES, Atspi, has_state, showing, text_of
from harness.waiting import eventually, wait_for

MAIN_TITLE = "Tavelorin"
DIALOG_TITLE = "当選番号登録"

HEADERS = ("[1等]", "[2等]", "[3等]", "[4等]")
CLASSES = range(1, 5)


def number_file(class1, class2, class3, class4):
    """The bytes of a complete number.dat: CP932, every line ended by CR LF."""
    lines = [HEADERS[0], *class1, HEADERS[1], *class2, HEADERS[2], *class3, HEADERS[3], *class4]
    return raw_file(lines)


def raw_file(lines):
    return "".join(line + "\r\n" for line in lines).encode("cp932")


# The main window's components by their accessible descriptions.
CARD_FIELD = "くじの番号を入力する欄"
NUMBER_DISPLAY = "一の位から入力した番号を正しい順に表示する欄"
MODE_LABEL = "いまのモード"
HINT_LABEL = "入力のしかた"
VERDICTS = tuple(f"{k}等の判定" for k in CLASSES)
DISTANCES = tuple(f"{k}等の当選番号までの差" for k in CLASSES)
DISTANCE_UNITS = tuple(f"{k}等の差の単位" for k in CLASSES)
TALLIES = ("照合したくじの枚数", *(f"{k}等のあたりの枚数" for k in CLASSES))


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

    def _described(self, *descriptions, roles=None):
        """The components with these descriptions; they live as long as the window, so
        each is looked up once."""
        missing = [d for d in descriptions if d not in self._found]
        if missing:
            everything = self.window.by_description(roles)
            for description in missing:
                if description not in everything:
                    raise LookupError(f"no component described as {description!r}")
                self._found[description] = everything[description]
        return [self._found[d] for d in descriptions]

    def card_field(self):
        """edtNum, where the card is typed."""
        return self._described(CARD_FIELD, roles=EDIT_ROLES)[0]

    def number_display(self):
        """edtNum2: the read-only edit under the card field."""
        return self._described(NUMBER_DISPLAY, roles=EDIT_ROLES)[0]

    def verdict_labels(self):
        return self._described(*VERDICTS, roles=LABEL_ROLES)

    def verdicts(self):
        return tuple(text_of(a) for a in self.verdict_labels())

    def distance_labels(self):
        return self._described(*DISTANCES, roles=LABEL_ROLES)

    def distances(self):
        return tuple(text_of(a) for a in self.distance_labels())

    def distances_shown(self):
        """How many of the distance labels and their "番違い" show (hidden ones may leave
        the accessibility bus altogether)."""
        shown = DISTANCES + DISTANCE_UNITS
        return sum(
            1
            for a in self.window.components(LABEL_ROLES)
            if a.get_description() in shown and showing(a)
        )

    def tally_labels(self):
        return self._described(*TALLIES, roles=LABEL_ROLES)

    def tallies(self):
        """(cards checked, wins of class 1, 2, 3, 4)."""
        return tuple(text_of(a) for a in self.tally_labels())

    def mode_label(self):
        return self._described(MODE_LABEL, roles=LABEL_ROLES)[0]

    def hint(self):
        return text_of(self._described(HINT_LABEL, roles=LABEL_ROLES)[0])

    def wait_ready(self):
        """Waits until the window is the active one with the focus in the card field."""
        eventually(self.window.is_active, True, "main window active")
        eventually(
            lambda: has_state(self.card_field(), Atspi.StateType.FOCUSED),
            True,
            "focus in the card field",
        )


# The registration dialog's fields in tab order, with their accessible descriptions.
FIELDS = {
    "edt1_1": "1等の当選番号(1つ目、6ケタ)",
    "edt1_2": "1等の当選番号(2つ目、6ケタ)",
    "edt2": "2等の当選番号(5ケタ)",
    "edt3_1": "3等の当選番号(1つ目、4ケタ)",
    "edt3_2": "3等の当選番号(2つ目、4ケタ)",
    "edt4_1": "4等の当選番号(1つ目、2ケタ)",
    "edt4_2": "4等の当選番号(2つ目、2ケタ)",
    "edt4_3": "4等の当選番号(3つ目、2ケタ)",
}
FIELD_NAMES = {description: name for name, description in FIELDS.items()}


class RegistrationDialog:
    def __init__(self, session):
        self.session = session
        self.window = session.window(DIALOG_TITLE)

    def field(self, name):
        return self.window.described(FIELDS[name], EDIT_ROLES)

    def fields(self):
        edits = self.window.by_description(EDIT_ROLES)
        return tuple(text_of(edits[description]) for description in FIELDS.values())

    def focused_field(self):
        """The name of the field with the focus, else the role of what has it, or None."""
        focused = self.window.focused()
        if focused is None:
            return None
        return FIELD_NAMES.get(focused.get_description(), focused.get_role_name())

    def wait_focus(self, name):
        eventually(self.focused_field, name, f"focus in {name}")

    def press(self, caption):
        self.session.click(self.window.button(caption))

    def wait_closed(self):
        eventually(lambda: showing(self.window.accessible), False, "the dialog to close")
