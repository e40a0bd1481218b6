"""照合記録: the record of a sitting, read through the accessibility bus, saved as CSV through
the real file dialog, extended by a 連番 set, and a 連番 set's verdicts spoken by Orca."""

import csv
import glob
import os
import re
import subprocess
import time

import screen_reader
from harness.accessible import Atspi, has_state, screen_extents, showing, text_of
from harness.waiting import Failure, Skip, eventually, wait_for
from scenarios.common import check_card, expect
from scenarios.registry import scenario
from screens import MAIN_TITLE

RECORD_TITLE = "照合記録"
TABLE = "照合したくじの一覧。新しいものが下"
SUMMARY = "記録の合計"
NOTES = "記録についての注意"
RUN_FIRST = "連番の最初のくじの番号を入力する欄"
SAVE_TITLE = "照合記録を保存"
HEADER = ("順", "時刻", "番号", "1等", "2等", "3等", "4等", "重複")

# Against the common drawing (classes 1 to 3 end in 0; class 4 is 07, 27, 43): 777743 wins
# class 4; 100100 is 100 from class 1's 100000, a narrow miss; 72 typed in business mode is
# the card ****27, decided by class 4 at its second digit.
SITTING_ROWS = [
    ("1", "777743", "はずれ 322257", "はずれ 27743", "はずれ 3257", "あたり", ""),
    ("2", "100100", "おしい 100", "はずれ 49900", "はずれ 900", "はずれ 7", ""),
    ("3", "777743", "はずれ 322257", "はずれ 27743", "はずれ 3257", "あたり", "1"),
    ("4", "****27", "はずれ", "はずれ", "はずれ", "あたり", ""),
]


class RecordWindow:
    def __init__(self, session, open_with=None):
        """The record window; `open_with` the key that opens it and makes it active."""
        if open_with:
            session.key(open_with)
        self.window = session.window(RECORD_TITLE)
        if open_with:
            eventually(self.window.is_active, True, "the record window active")

    def table(self):
        return self.window.described(TABLE, (Atspi.Role.TABLE,))

    def rows(self):
        """Every row's cells but the time, as the bus gives them."""
        table = self.table()
        rows = []
        for row in range(Atspi.Table.get_n_rows(table)):
            cells = [
                text_of(Atspi.Table.get_accessible_at(table, row, column)) for column in range(8)
            ]
            rows.append(tuple(cells[:1] + cells[2:]))
        return rows

    def times(self):
        table = self.table()
        return [
            text_of(Atspi.Table.get_accessible_at(table, row, 1))
            for row in range(Atspi.Table.get_n_rows(table))
        ]

    def summary(self):
        return text_of(self.window.described(SUMMARY))

    def notes(self):
        """What the window says of the record below its totals; "" while nothing shows."""
        try:
            notes = self.window.described(NOTES)
        except LookupError:
            return ""
        return text_of(notes) if showing(notes) else ""


def type_sitting(s, main):
    for checked, card in enumerate(("777743", "100100", "777743"), 1):
        check_card(s, main, card)
        eventually(lambda: main.tallies()[0], str(checked), f"the card {card} checked")
    s.key("alt+m")
    eventually(lambda: text_of(main.mode_label()), "ビジネスモード", "business mode")
    s.type("72")
    eventually(lambda: text_of(main.number_display()), "27", "the card read so far")
    s.key("Return")  # クリア: the card enters the record
    eventually(lambda: text_of(main.number_display()), "", "the display cleared")


def open_record(s):
    return RecordWindow(s, open_with="alt+l")


def expected_csv(times):
    """The CSV of SITTING_ROWS as the program writes it, with the dates and times the table
    shows and the local offset."""
    offset = time.strftime("%z")
    rows = [
        ("1", "777743", "ファミリー", "はずれ", "はずれ", "はずれ", "あたり", "322257", "27743", "3257", "0", ""),
        ("2", "100100", "ファミリー", "おしい", "はずれ", "はずれ", "はずれ", "100", "49900", "900", "7", ""),
        ("3", "777743", "ファミリー", "はずれ", "はずれ", "はずれ", "あたり", "322257", "27743", "3257", "0", "1"),
        ("4", "****27", "ビジネス", "はずれ", "はずれ", "はずれ", "あたり", "", "", "", "", ""),
    ]
    lines = ["順,時刻,番号,モード,1等,2等,3等,4等,1等の差,2等の差,3等の差,4等の差,重複,当選番号"]
    numbers = "100000 200000 50000 1000 2000 07 27 43"  # DRAWING's lines in the file's order
    for (order, number, *rest), shown in zip(rows, times):
        day, clock = shown.split(" ")
        stamp = f"{day}T{clock}{offset[:3]}:{offset[3:]}"
        lines.append(",".join([order, stamp, number, *rest, numbers]))
    return "\ufeff".encode() + "".join(line + "\r\n" for line in lines).encode()


@scenario()
def record_sitting(ctx):
    """A sitting in both modes; Alt+L opens the record, whose rows the bus reads; Escape puts
    the keys back into the card field."""
    s = ctx.session
    main = ctx.start_main()
    type_sitting(s, main)
    record = open_record(s)
    eventually(record.rows, SITTING_ROWS, "the record's rows")
    expect(
        Atspi.Table.get_column_description(record.table(), 2), "番号", "the number column's header"
    )
    expect(
        record.summary(),
        "4枚　１等 0枚　２等 0枚　３等 0枚　４等 3枚　重複 1枚",
        "the summary line",
    )
    s.key("alt+a")  # あたりのみ
    eventually(lambda: [row[0] for row in record.rows()], ["1", "3", "4"], "the winning rows")
    s.key("alt+a")
    s.key("Escape")
    eventually(
        lambda: record.window.accessible.get_state_set().contains(Atspi.StateType.SHOWING),
        False,
        "the record window closed",
    )
    eventually(main.window.is_active, True, "the main window active again")
    eventually(
        lambda: has_state(main.card_field(), Atspi.StateType.FOCUSED),
        True,
        "focus in the card field",
    )
    ctx.no_message_box()


def close_by_title_bar(s, title):
    """Clicks the close button at the right end of the window's title bar (openbox's layout
    puts it last)."""
    window = s.x_window(title)
    left, top, width, _ = s.x_frame(window)
    extents = s.x_property(window, "_NET_FRAME_EXTENTS")
    caption = int(extents.split(",")[2]) if extents else 20
    s.xdotool("mousemove", "--sync", str(left + width - caption // 2 - 2), str(top + caption // 2))
    s.xdotool("click", "1")


@scenario()
def record_closed_by_the_window_manager(ctx):
    """記録 clicked with the mouse, then the record window closed by its title bar or by
    Alt+F4: the card field has the keys, its text selected, so a card typed and Enter check
    that card instead of opening the record again."""
    s = ctx.session
    main = ctx.start_main()
    closings = (
        ("the title bar", lambda: close_by_title_bar(s, RECORD_TITLE)),
        ("Alt+F4", lambda: s.key("alt+F4")),
        ("Escape", lambda: s.key("Escape")),
    )
    for checked, (how, close) in enumerate(closings, 1):
        check_card(s, main, "100100")
        eventually(lambda: main.tallies()[0], str(2 * checked - 1), f"{how}: the first card")
        s.click(main.window.button("記録(L)"))
        record = RecordWindow(s)
        eventually(record.window.is_active, True, f"{how}: the record window active")
        close()
        eventually(
            lambda: showing_state(record.window.accessible),
            False,
            f"{how}: the record window closed",
        )
        eventually(main.window.is_active, True, f"{how}: the main window active again")
        field = main.card_field()
        eventually(lambda: has_state(field, Atspi.StateType.FOCUSED), True, f"{how}: focus")
        s.type("777743")  # replaces the selected text
        eventually(lambda: text_of(field), "777743", f"{how}: the card typed")
        s.key("Return")
        eventually(lambda: main.tallies()[0], str(2 * checked), f"{how}: the card checked")
        eventually(main.verdicts, ("はずれ", "はずれ", "はずれ", "あたり"), f"{how}: verdicts")
        expect(showing_state(record.window.accessible), False, f"{how}: the record stays shut")
    ctx.no_message_box()


def showing_state(accessible):
    return accessible.get_state_set().contains(Atspi.StateType.SHOWING)


@scenario()
def record_saved_as_csv(ctx):
    """The record saved through the real file dialog under the offered name: the file byte
    for byte, and as Python's csv module reads it."""
    s = ctx.session
    main = ctx.start_main()
    type_sitting(s, main)
    record = open_record(s)
    eventually(record.rows, SITTING_ROWS, "the record's rows")
    times = record.times()
    s.key("alt+s")
    dialog = s.window(SAVE_TITLE)
    eventually(dialog.is_active, True, "the file dialog active")
    s.key("Return")  # the offered name, in the working directory
    saved = wait_for(
        lambda: glob.glob(os.path.join(ctx.workdir, "照合記録-[0-9]*-[0-9]*.csv")) or None,
        "the saved CSV file",
    )
    expect(len(saved), 1, "files saved")
    name = os.path.basename(saved[0])
    if len(name) != len("照合記録-YYYYMMDD-HHMMSS.csv"):
        raise Failure(f"the offered name {name!r} is not 照合記録-YYYYMMDD-HHMMSS.csv")
    with open(saved[0], "rb") as f:
        data = f.read()
    expect(data, expected_csv(times), "the saved bytes")
    with open(saved[0], newline="", encoding="utf-8-sig") as f:
        table = list(csv.reader(f))
    expect(tuple(table[0][:4]), ("順", "時刻", "番号", "モード"), "the CSV's header")
    expect([row[2] for row in table[1:]], ["777743", "100100", "777743", "****27"], "numbers")
    expect([row[12] for row in table[1:]], ["", "", "1", ""], "duplicate marks")
    ctx.no_message_box()


@scenario()
def record_saved_as_workbook(ctx):
    """The record saved through the real file dialog as an Excel workbook, by its name: a
    workbook whose 番号 cells are text, read back by openpyxl."""
    import openpyxl

    s = ctx.session
    main = ctx.start_main()
    type_sitting(s, main)
    record = open_record(s)
    eventually(record.rows, SITTING_ROWS, "the record's rows")
    s.key("alt+s")
    dialog = s.window(SAVE_TITLE)
    eventually(dialog.is_active, True, "the file dialog active")
    s.key("ctrl+a")
    s.type("sitting.xlsx")
    s.key("Return")
    path = os.path.join(ctx.workdir, "sitting.xlsx")
    wait_for(lambda: os.path.exists(path) or None, "the saved workbook")
    sheet = openpyxl.load_workbook(path).worksheets[0]
    numbers = [sheet.cell(row=row, column=3).value for row in range(2, 6)]
    expect(numbers, ["777743", "100100", "777743", "****27"], "the 番号 cells, as text")
    ctx.no_message_box()


@scenario()
def record_number_set(ctx):
    """A 連番 set of 10 from 777740: each card in the record, the set in the tallies, the main
    window's verdicts and card field as they were; closing the main window ends the program."""
    s = ctx.session
    main = ctx.start_main()
    check_card(s, main, "100100")
    eventually(main.verdicts, ("おしい", "はずれ", "はずれ", "はずれ"), "verdicts of 100100")
    record = open_record(s)
    s.key("alt+n")
    first = record.window.described(RUN_FIRST)
    eventually(lambda: has_state(first, Atspi.StateType.FOCUSED), True, "focus in 連番")
    s.type("777740")
    s.key("Return")
    eventually(lambda: len(record.rows()), 11, "the set in the record")
    expect(record.rows()[4][1], "777743", "the fourth card of the set")
    expect(record.rows()[4][5], "あたり", "its class 4")
    eventually(main.tallies, ("11", "0", "0", "0", "1"), "the tallies")
    expect(main.verdicts(), ("おしい", "はずれ", "はずれ", "はずれ"), "the main window's verdicts")
    expect(text_of(main.card_field()), "100100", "the card field")
    ctx.no_message_box()

    # Closing the main window ends the program, the record window open or not.
    s.click(main.card_field())
    eventually(main.window.is_active, True, "the main window active")
    s.key("alt+F4")
    expect(s.wait_exit(), 0, "exit code")


@scenario(timeout=600, resource_lock="orca")
def orca_number_set(ctx):
    """Orca says a 連番 set's verdicts in one sentence: the count, then the winning cards; and
    reads a row of the record with its cells."""
    if not screen_reader.available():
        raise Skip("Orca is not installed (scripts/install-deps.sh installs it)")
    s = ctx.session
    orca = screen_reader.ScreenReader(s)
    try:
        main = ctx.start_main()
        open_record(s)
        s.key("alt+n")
        s.type("777740")
        orca.wait_quiet()
        since = orca.mark()
        s.key("Return")
        orca.said(since, "notification 連番 10枚、４等 777743.", "the verdicts of the set")
        eventually(main.tallies, ("10", "0", "0", "0", "1"), "the tallies")

        # In the table, a row is read with its cells.
        s.key("shift+Tab", "shift+Tab", "shift+Tab")
        orca.wait_quiet()
        s.key("ctrl+End")
        orca.wait_quiet()
        since = orca.mark()
        s.key("Up")
        eventually(lambda: "777748." in orca.spoken(since), True, "the row of 777748 read")
        orca.wait_quiet()
        said = orca.spoken(since)
        cells = ["9.", "777748.", "はずれ 322252.", "はずれ 27748.", "はずれ 3252.", "はずれ 5."]
        missing = [cell for cell in cells if cell not in said]
        if missing:
            raise Failure(f"Orca read the row without {missing}: it said {said}")
    finally:
        orca.close()


def overlap(a, b):
    """Whether two rectangles (left, top, width, height) share a pixel."""
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def stacking():
    """The X windows the window manager manages, bottom to top."""
    out = subprocess.run(
        ["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], capture_output=True, text=True
    ).stdout
    return [int(window, 16) for window in re.findall(r"0x[0-9a-fA-F]+", out)]


@scenario(screen=(1366, 768))
def record_placement(ctx):
    """On a 1366 x 768 screen the record window first opens clear of the main window's
    verdicts, distances and tallies; a click on the main window brings the main window
    forward; after a restart the record window opens where and as large as it was left."""
    s = ctx.session
    main = ctx.start_main()
    check_card(s, main, "100100")
    eventually(main.verdicts, ("おしい", "はずれ", "はずれ", "はずれ"), "verdicts of 100100")
    open_record(s)
    record = s.x_window(RECORD_TITLE)
    frame = s.x_frame(record)
    labels = main.verdict_labels() + main.distance_labels() + main.tally_labels()
    covered = [text_of(label) for label in labels if overlap(frame, screen_extents(label))]
    if covered:
        raise Failure(f"the record window at {frame} covers the labels showing {covered}")
    s.screenshot("placed")

    # Moved over the main window and resized by the user; then a click on the part of the
    # main window still in sight (the class 4 verdict) brings the main window forward.
    s.xdotool("windowsize", str(record), "640", "420")
    s.xdotool("windowmove", str(record), "20", "40")
    eventually(lambda: s.x_frame(record)[2:] != frame[2:], True, "the record window resized")
    main_window = s.x_window(MAIN_TITLE)
    s.click(main.verdict_labels()[3])
    eventually(main.window.is_active, True, "the main window active")
    eventually(
        lambda: stacking().index(main_window) > stacking().index(record),
        True,
        "the main window above the record window",
    )
    left = wait_for(lambda: s.x_frame(record), "the record window's frame")
    s.key("alt+F4")
    expect(s.wait_exit(), 0, "exit code")

    main = ctx.start_main()
    open_record(s)
    eventually(lambda: s.x_frame(s.x_window(RECORD_TITLE)), left, "the record window as left")
    ctx.no_message_box()
