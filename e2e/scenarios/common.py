"""What the scenarios share: the context a scenario runs in, the drawing its cards are
checked against, and checks that several themes make."""

import os

from harness.accessible import Atspi, has_state, text_of
from harness.waiting import Failure, eventually
from screens import DIALOG_TITLE, MainWindow, number_file

WHITE, BLACK, YELLOW, PURPLE, RED, GREY = (
    "#FFFFFF",
    "#000000",
    "#FFFF00",
    "#800080",
    "#FF0000",
    "#808080",
)
NOT_FOUND = "ﾌｧｲﾙが見つかりません."

# Winning numbers that no card of the scenarios comes near except where intended: classes 1
# to 3 end in 0, class 4 is 07, 27 and 43.
DRAWING = number_file(("100000", "200000"), ("50000",), ("1000", "2000"), ("07", "27", "43"))


class Context:
    """A scenario's session (harness.desktop.Desktop), the program, its working directory,
    and the build tree (for the installed program)."""

    def __init__(self, session, program, workdir, build=None):
        self.session = session
        self.program = program
        self.workdir = workdir
        self.build = build
        self.number_dat = os.path.join(workdir, "number.dat")

    def write_numbers(self, data):
        with open(self.number_dat, "wb") as f:
            f.write(data)

    def numbers(self):
        with open(self.number_dat, "rb") as f:
            return f.read()

    def start(self):
        self.session.start([self.program], self.workdir)

    def start_main(self):
        """Starts with a complete file and waits for the main window to take input."""
        self.write_numbers(DRAWING)
        self.start()
        main = MainWindow(self.session)
        main.wait_ready()
        return main

    def no_message_box(self):
        boxes = [box.texts() for box in self.session.message_boxes(exclude=(DIALOG_TITLE,))]
        if boxes:
            raise Failure(f"unexpected message box: {boxes}")


def expect(actual, expected, what):
    if actual != expected:
        raise Failure(f"{what}: expected {expected!r}, got {actual!r}")


def check_card(session, main, card):
    field = main.card_field()
    eventually(lambda: has_state(field, Atspi.StateType.FOCUSED), True, "focus in the card field")
    session.type(card)
    eventually(lambda: text_of(field), card, "the typed card number")  # it replaced the last
    session.key("Return")


def box_belongs_to(s, title, what):
    """The active message box is transient for the program's window with this title, not for
    Qt's hidden group leader (which bears the program's title too)."""

    def owner():
        window = s.x_active_window()
        owner = s.x_window_property(window, "WM_TRANSIENT_FOR") if window else None
        if owner in (None, window, s.x_window_property(window, "WM_CLIENT_LEADER")):
            return None
        return s.x_name(owner)

    eventually(owner, title, f"the owner of the {what}")
