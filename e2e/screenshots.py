"""Takes the README's pictures of the real program, the way the end-to-end suite drives it.

    /usr/bin/python3 e2e/screenshots.py [PROGRAM] [--out DIR]

PROGRAM defaults to build/main/tavelorin and DIR to docs/images (both from the repository
root). The program runs on a private X server with openbox, in a temporary working directory
with a number.dat of its own; each picture is cropped to one window with its title bar:

    main-family.png     family mode after checking a card: a narrow miss and a class 4 hit
    main-business.png   business mode after a card typed from the ones place
    registration.png    the registration dialog with the numbers loaded
    record.png          照合記録 after a sitting in both modes and a 連番 set
    record-numbers-changed.png  照合記録 after the winning numbers changed and a card checked
    record-rechecked.png        照合記録 after 再照合

Every step waits for what the window shows (through the accessibility bus, the verdict
colours on a screenshot, and finally a picture that no longer changes), never for a fixed
time. On a failure the logs and screenshots of the run are kept and their place printed.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import run  # noqa: E402
from harness.accessible import text_of  # noqa: E402
from harness.desktop import Desktop  # noqa: E402
from harness.pictures import expect_looks  # noqa: E402
from harness.waiting import eventually, wait_for  # noqa: E402
from scenarios.common import (  # noqa: E402
    BLACK,
    PURPLE,
    RED,
    WHITE,
    YELLOW,
    Context,
    check_card,
)
from scenarios.record import RECORD_TITLE, RecordWindow  # noqa: E402
from scenarios.record_numbers import change_numbers  # noqa: E402
from screens import (  # noqa: E402
    DIALOG_TITLE,
    MAIN_TITLE,
    MainWindow,
    RegistrationDialog,
    number_file,
)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The drawing of the pictures, as in the README's example of number.dat.
DRAWING = number_file(("123456", "654321"), ("12345",), ("1234", "4321"), ("07", "27", "43"))

# 123443 lies 13 below 123456 (class 1, a narrow miss within 250) and ends in 43 (class 4).
FAMILY_CARD = "123443"
FAMILY_VERDICTS = ("おしい", "はずれ", "はずれ", "あたり")
FAMILY_DISTANCES = ("13", "11098", "878", "0")

# Business mode reads a card from the ones place: 7, 2, 0, 0, 0, 0 is the card 000027.
BUSINESS_DIGITS = "720000"
BUSINESS_VERDICTS = ("はずれ", "はずれ", "はずれ", "あたり")

DIALOG_FIELDS = ("123456", "654321", " 12345", "  1234", "  4321", "    07", "    27", "    43")


def save_window(session, title, path):
    """Saves the window with its openbox frame once two captures in a row are the same: the
    last repaint is done (a blinking text cursor settles in either phase)."""
    window = str(wait_for(lambda: session.x_window(title), f"the X window {title!r}"))
    scratch = path + ".part"

    def capture():
        subprocess.run(
            ["import", "-window", window, "-frame", "-strip", "png:" + scratch],
            check=True,
            stdout=session.log,
            stderr=session.log,
        )
        with open(scratch, "rb") as f:
            return f.read()

    last = [capture()]

    def settled():
        current = capture()
        same = current == last[0]
        last[0] = current
        return same

    eventually(settled, True, f"a still picture of {title!r}")
    os.replace(scratch, path)
    if shutil.which("optipng"):
        subprocess.run(["optipng", "-quiet", "-o2", "-strip", "all", path], check=True)


def pointer_away(session):
    """Parks the pointer in a corner, off every window, so no button shows hover."""
    session.xdotool("mousemove", "--sync", "1023", "767")


def take_pictures(ctx, out):
    s = ctx.session
    ctx.write_numbers(DRAWING)
    ctx.start()
    main = MainWindow(s)
    main.wait_ready()
    pointer_away(s)

    check_card(s, main, FAMILY_CARD)
    eventually(main.verdicts, FAMILY_VERDICTS, f"verdicts of {FAMILY_CARD}")
    eventually(main.distances, FAMILY_DISTANCES, f"distances of {FAMILY_CARD}")
    eventually(main.tallies, ("1", "0", "0", "0", "1"), f"tallies after {FAMILY_CARD}")
    labels = main.verdict_labels()
    expect_looks(
        s,
        "family",
        [
            (labels[0], WHITE, RED, "narrow miss of class 1"),
            (labels[1], WHITE, BLACK, "miss of class 2"),
            (labels[3], YELLOW, PURPLE, "hit of class 4"),
        ],
    )
    main.wait_ready()
    save_window(s, MAIN_TITLE, os.path.join(out, "main-family.png"))

    s.key("alt+m")
    eventually(lambda: text_of(main.mode_label()), "ビジネスモード", "mode label")
    for digit in BUSINESS_DIGITS:
        s.type(digit)
    eventually(lambda: text_of(main.number_display()), "000027", "the card read so far")
    eventually(main.verdicts, BUSINESS_VERDICTS, "verdicts of 000027")
    expect_looks(s, "business", [(labels[3], YELLOW, PURPLE, "hit of class 4")])
    save_window(s, MAIN_TITLE, os.path.join(out, "main-business.png"))

    s.click(main.window.button(DIALOG_TITLE))
    pointer_away(s)
    dialog = RegistrationDialog(s)
    dialog.wait_focus("edt1_1")
    eventually(dialog.fields, DIALOG_FIELDS, "fields loaded from number.dat")
    eventually(dialog.window.is_active, True, "the dialog active")
    save_window(s, DIALOG_TITLE, os.path.join(out, "registration.png"))
    dialog.press("キャンセル")
    dialog.wait_closed()

    take_record(ctx, main, out)


# The rest of the sitting for 照合記録: the business card 000027 cleared, then ****27 (a user
# stops once the card is decided); in family mode 123443 again (a duplicate) and 654300, 21
# below class 1's 654321; then a 連番 set of 5 from 123452, whose last card is 123456.
RECORD_ROWS = 10


def take_record(ctx, main, out):
    s = ctx.session
    main.wait_ready()
    s.key("Return")  # クリア: 000027 enters the record
    s.type("72")
    eventually(lambda: text_of(main.number_display()), "27", "the card ****27")
    s.key("alt+m")
    eventually(lambda: text_of(main.mode_label()), "ファミリーモード", "family mode")
    for card in (FAMILY_CARD, "654300"):
        check_card(s, main, card)
        eventually(lambda: main.verdicts()[0], "おしい", f"class 1 of {card}")
    record = RecordWindow(s, open_with="alt+l")
    s.key("alt+n")
    s.type("123452")
    s.key("Tab")
    s.type("5")
    s.key("Return")
    eventually(lambda: len(record.rows()), RECORD_ROWS, "the record's rows")
    s.key("alt+n")  # the focus out of the table, so that no row shows selected
    pointer_away(s)
    save_window(s, RECORD_TITLE, os.path.join(out, "record.png"))
    take_recheck(s, main, record, out)


# Class 1's 123456 corrected to 123443: the card 123443 checked again is marked as the first
# row under the new numbers; 再照合 makes every 123443 a class 1 hit.
def take_recheck(s, main, record, out):
    change_numbers(s, main, FAMILY_CARD, "43")
    check_card(s, main, FAMILY_CARD)
    eventually(lambda: len(record.rows()), RECORD_ROWS + 1, "the card under the new numbers")
    # Made larger, as a user would, so that every row and the 重複 column show whole.
    window = s.x_window(RECORD_TITLE)
    s.xdotool("windowsize", str(window), "680", "400")
    eventually(lambda: s.x_frame(window)[3] > 400, True, "the record window made larger")
    s.key("alt+l")
    eventually(record.window.is_active, True, "the record window active")
    s.key("alt+n")
    pointer_away(s)
    save_window(s, RECORD_TITLE, os.path.join(out, "record-numbers-changed.png"))
    s.key("alt+k")
    s.answer(s.message_box(exclude=(RECORD_TITLE,)), "はい(Y)")
    eventually(lambda: record.rows()[0][2], "あたり", "class 1 of the first row after 再照合")
    s.key("alt+n")
    pointer_away(s)
    save_window(s, RECORD_TITLE, os.path.join(out, "record-rechecked.png"))


def main():
    parser = argparse.ArgumentParser(description="Takes the README's pictures.")
    parser.add_argument(
        "program", nargs="?", default=os.path.join(ROOT, "build", "main", "tavelorin")
    )
    parser.add_argument("--out", default=os.path.join(ROOT, "docs", "images"))
    args = parser.parse_args()

    if os.environ.get(run.PRIVATE_SESSION) != "1":
        env = dict(os.environ, **{run.PRIVATE_SESSION: "1"})
        return subprocess.call(
            ["dbus-run-session", "--", sys.executable, os.path.abspath(__file__), *sys.argv[1:]],
            env=env,
        )
    program = os.path.abspath(args.program)
    out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)
    artifacts = tempfile.mkdtemp(prefix="tavelorin-screenshots-")
    workdir = tempfile.mkdtemp(prefix="tavelorin-screenshots-cwd-")
    session = None
    try:
        session = Desktop(artifacts)
        take_pictures(Context(session, program, workdir), out)
        result = 0
    except Exception:
        import traceback

        traceback.print_exc()
        if session is not None:
            run.post_mortem(session, artifacts)
        result = 1
    finally:
        if session is not None:
            session.close()
        shutil.rmtree(workdir, ignore_errors=True)
    if result == 0:
        shutil.rmtree(artifacts, ignore_errors=True)
        print(f"pictures in {out}")
    else:
        print(f"screenshots FAILED; logs and screenshots in {artifacts}", file=sys.stderr)
    return result


if __name__ == "__main__":
    sys.exit(main())
