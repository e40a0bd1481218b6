"""What a user does with Tavelorin, start to end, each in a desktop and directory of its own."""

import os
import re
import subprocess

import screen_reader
from desktop import (LABEL_ROLES, Atspi, Failure, Skip, eventually, has_state, press,
                     set_text, showing, text_of)
from screens import (DIALOG_TITLE, FIELDS, MAIN_TITLE, MainWindow, RegistrationDialog,
                     expect_looks, number_file, raw_file)
from sound import Recorder

WHITE, BLACK, YELLOW, PURPLE, RED, GREY = (
    "#FFFFFF", "#000000", "#FFFF00", "#800080", "#FF0000", "#808080")
NOT_FOUND = "ﾌｧｲﾙが見つかりません."

# Winning numbers that no card of the scenarios comes near except where intended: classes 1
# to 3 end in 0, class 4 is 07, 27 and 43.
DRAWING = number_file(("100000", "200000"), ("50000",), ("1000", "2000"), ("07", "27", "43"))


class Context:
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


def first_start_without_file(ctx):
    s = ctx.session
    ctx.start()
    box = s.message_box()
    expect(box.title, MAIN_TITLE, "error box caption")
    box_belongs_to(s, MAIN_TITLE, "error box at start")
    expect(s.answer(box), [NOT_FOUND], "error box at start")
    main = MainWindow(s)
    main.wait_ready()
    ctx.no_message_box()  # reported once, and no dialog comes by itself
    expect(os.path.exists(ctx.number_dat), False, "number.dat after start")

    s.click(main.window.button(DIALOG_TITLE))
    dialog = RegistrationDialog(s)
    box = s.message_box(exclude=(DIALOG_TITLE,))
    box_belongs_to(s, DIALOG_TITLE, "error box in dialog")
    expect(s.answer(box), [NOT_FOUND], "error box in dialog")
    dialog.wait_focus("edt1_1")
    expect(dialog.fields(), ("",) * 8, "fields without a file")
    s.screenshot("empty-dialog")
    s.type("123456")
    for number in ("654321", "12345", "1234", "5678", "07", "27", "43"):
        s.key("Tab")
        s.type(number)
    dialog.wait_focus("edt4_3")
    expect(dialog.fields(),
           ("123456", "654321", " 12345", "  1234", "  5678", "    07", "    27", "43"),
           "fields before OK")
    dialog.press("OK")
    dialog.wait_closed()
    expect(ctx.numbers(), b"[1\x93\x99]\r\n123456\r\n654321\r\n[2\x93\x99]\r\n12345\r\n"
           b"[3\x93\x99]\r\n1234\r\n5678\r\n[4\x93\x99]\r\n07\r\n27\r\n43\r\n", "number.dat")
    # The numbers apply at once: a card ending in 43 wins class 4.
    check_card(s, main, "000043")
    eventually(lambda: main.verdicts()[3], "あたり", "class 4 with the new numbers")
    ctx.no_message_box()


def incomplete_file(ctx):
    s = ctx.session
    short = raw_file(["[1等]", "123456", "654321", "[2等]"])
    ctx.write_numbers(short)
    ctx.start()
    dialog = RegistrationDialog(s)
    dialog.wait_focus("edt1_1")
    expect(MAIN_TITLE in s.mapped_window_titles(), False, "main window before registration")
    expect(dialog.fields(), ("123456", "654321") + (" " * 6,) * 6, "fields of a short file")
    s.type("111111")  # loading left edt1_1's whole text selected
    eventually(lambda: text_of(dialog.field("edt1_1")), "111111", "edited edt1_1")
    dialog.press("キャンセル")
    # Cancel leaves the file incomplete: the dialog shows again, loaded from the file anew.
    dialog = RegistrationDialog(s)
    eventually(lambda: text_of(dialog.field("edt1_1")), "123456", "edt1_1 after reloading")
    dialog.wait_focus("edt1_1")
    expect(ctx.numbers(), short, "number.dat after Cancel")
    expect(MAIN_TITLE in s.mapped_window_titles(), False, "main window after Cancel")
    s.screenshot("dialog-again")
    s.key("Tab", "Tab")
    for number in ("12345", "1234", "5678", "07", "27"):
        s.type(number)
        s.key("Tab")
    s.type("43")
    dialog.wait_focus("edt4_3")
    dialog.press("OK")
    main = MainWindow(s)
    main.wait_ready()
    expect(ctx.numbers(), number_file(("123456", "654321"), ("12345",), ("1234", "5678"),
                                      ("07", "27", "43")), "number.dat after OK")


def family_card(ctx):
    s = ctx.session
    main = ctx.start_main()
    expect(text_of(main.mode_label()), "ファミリーモード", "mode label")
    expect(main.tallies(), ("0",) * 5, "tallies at start")
    expect(main.verdicts(), ("",) * 4, "verdicts at start")

    check_card(s, main, "777743")
    eventually(main.verdicts, ("はずれ", "はずれ", "はずれ", "あたり"), "verdicts of 777743")
    expect(main.distances(), ("322257", "27743", "3257", "0"), "distances of 777743")
    expect(main.tallies(), ("1", "0", "0", "0", "1"), "tallies after 777743")
    labels = main.verdict_labels()
    expect_looks(s, "class-4-won", [
        *((labels[k], WHITE, BLACK, f"miss of class {k + 1}") for k in range(3)),
        (labels[3], YELLOW, PURPLE, "hit of class 4")])

    # The focus came back with the number selected, so the next card replaces it.
    check_card(s, main, "100100")
    eventually(main.verdicts, ("おしい", "はずれ", "はずれ", "はずれ"), "verdicts of 100100")
    expect(main.distances(), ("100", "49900", "900", "7"), "distances of 100100")
    expect(main.tallies(), ("2", "0", "0", "0", "1"), "tallies after 100100")
    expect_looks(s, "class-1-close", [(labels[0], WHITE, RED, "narrow miss of class 1"),
                                      (labels[3], WHITE, BLACK, "miss of class 4 after a hit")])
    ctx.no_message_box()


def business_mode(ctx):
    s = ctx.session
    main = ctx.start_main()
    # Alt with a key that is no accelerator types nothing.
    s.type("12345")
    s.key("alt+c", "alt+5")
    s.type("6")
    eventually(lambda: text_of(main.card_field()), "123456", "card field after Alt+C, Alt+5")
    s.key("ctrl+a", "BackSpace")
    eventually(lambda: text_of(main.card_field()), "", "card field emptied")
    # The switch acts before the next key: the first digit, typed at once, lands in
    # business mode, and the family-mode letter that follows is no accelerator there.
    s.key("alt+m", "7", "alt+g")
    eventually(lambda: text_of(main.mode_label()), "ビジネスモード", "mode label")
    expect(main.hint(), "一の位から入力", "hint")
    main.window.button("クリア(C)")  # btnGo's caption changed
    expect(main.distances_shown(), 0, "distances shown")
    expect_looks(s, "business-mode", [(main.mode_label(), GREY, WHITE, "mode label")])

    # The card 000027 typed from the ones place: class 4 decides at two digits, the others
    # miss at the first.
    misses = ("はずれ",) * 3
    steps = [("", "7", misses + ("",), ("1", "0", "0", "0", "0"))]  # typed with Alt+M
    for digit, display in (("2", "27"), ("0", "027"), ("0", "0027"), ("0", "00027"),
                           ("0", "000027")):
        steps.append((digit, display, misses + ("あたり",), ("1", "0", "0", "0", "1")))
    for digit, display, verdicts, tallies in steps:
        if digit:
            s.type(digit)
        eventually(lambda: text_of(main.number_display()), display, f"display after {digit}")
        eventually(main.verdicts, verdicts, f"verdicts at {display}")
        expect(main.tallies(), tallies, f"tallies at {display}")
    expect_looks(s, "card-000027", [(main.verdict_labels()[3], YELLOW, PURPLE, "hit of class 4")])

    s.key("alt+c")
    eventually(lambda: text_of(main.number_display()), "", "display after クリア")
    eventually(main.verdicts, ("",) * 4, "verdicts after クリア")
    expect(text_of(main.card_field()), "", "card field after クリア")
    expect(has_state(main.card_field(), Atspi.StateType.FOCUSED), True, "focus after Alt+C")
    expect(main.tallies(), ("1", "0", "0", "0", "1"), "tallies after クリア")
    expect_looks(s, "cleared", [(main.verdict_labels()[3], WHITE, None, "class 4 after クリア")])

    s.key("alt+m")
    eventually(lambda: text_of(main.mode_label()), "ファミリーモード", "mode label back")
    main.window.button("実行(G)")
    expect(main.distances_shown(), 8, "distances shown")
    expect(main.tallies(), ("1", "0", "0", "0", "1"), "tallies after switching back")
    ctx.no_message_box()


def dialog_bad_entry(ctx):
    s = ctx.session
    main = ctx.start_main()
    s.click(main.window.button(DIALOG_TITLE))
    dialog = RegistrationDialog(s)
    dialog.wait_focus("edt1_1")
    expect(dialog.fields(), ("100000", "200000", " 50000", "  1000", "  2000", "    07",
                             "    27", "    43"), "fields loaded from number.dat")
    belongs_to_main_window(s)
    s.key("Tab", "Tab")
    dialog.wait_focus("edt2")
    s.type("1234")
    s.key("Tab")
    box = s.message_box(exclude=(DIALOG_TITLE,))
    box_belongs_to(s, DIALOG_TITLE, "message of a short entry")
    s.screenshot("bad-entry")
    expect(s.answer(box), ["5ケタの数字を入力してください"], "message of a short entry")
    dialog.wait_focus("edt2")
    expect(text_of(dialog.field("edt2")), "1234", "edt2 after the message")
    s.type("54321")  # the focus came back with the text selected
    s.key("Tab")
    dialog.wait_focus("edt3_1")
    expect(text_of(dialog.field("edt2")), " 54321", "edt2 after a good entry")
    dialog.press("キャンセル")
    dialog.wait_closed()
    main.wait_ready()
    expect(ctx.numbers(), DRAWING, "number.dat after Cancel")
    ctx.no_message_box()

    # The next showing loads the file again, discarding the edit, and takes input as before.
    s.click(main.window.button(DIALOG_TITLE))
    dialog = RegistrationDialog(s)
    eventually(lambda: text_of(dialog.field("edt2")), " 50000", "edt2 at the next showing")
    dialog.wait_focus("edt1_1")
    s.key("Tab", "Tab")
    s.type("12345")
    s.key("Tab")
    dialog.wait_focus("edt3_1")
    expect(text_of(dialog.field("edt2")), " 12345", "edt2 at the next showing after Tab")
    dialog.press("キャンセル")
    dialog.wait_closed()
    main.wait_ready()
    expect(ctx.numbers(), DRAWING, "number.dat after the second Cancel")

    # A bad entry does not hold Cancel: the field's check reports it, then the dialog closes.
    s.click(main.window.button(DIALOG_TITLE))
    dialog = RegistrationDialog(s)
    dialog.wait_focus("edt1_1")
    s.type("12")
    eventually(lambda: text_of(dialog.field("edt1_1")), "12", "edt1_1 before Cancel")
    dialog.press("キャンセル")
    expect(s.answer(s.message_box(exclude=(DIALOG_TITLE,))), ["6ケタの数字を入力してください"],
           "message of Cancel from a bad entry")
    dialog.wait_closed()
    main.wait_ready()
    expect(ctx.numbers(), DRAWING, "number.dat after Cancel from a bad entry")
    ctx.no_message_box()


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


def belongs_to_main_window(s):
    """The dialog is transient for the main window (no task-bar entry of its own), in its
    layout's place and size, with the sizeable frame's buttons."""
    dialog = s.x_window(DIALOG_TITLE)
    expect(s.x_property(dialog, "WM_TRANSIENT_FOR"),
           f"window id # {hex(s.x_window(MAIN_TITLE))}", "the dialog's WM_TRANSIENT_FOR")
    # Outer top-left 249,240; client 417 x 241 less the classic frame (4 + 4, 4 + 4 + 19).
    # The window manager frames and places a window a moment after it maps.
    eventually(lambda: s.x_geometry(dialog), "409x214+249+240", "the dialog's geometry")
    actions = s.x_property(dialog, "_NET_WM_ALLOWED_ACTIONS") or ""
    for action in ("RESIZE", "MAXIMIZE_HORZ", "MINIMIZE", "CLOSE"):
        if f"_NET_WM_ACTION_{action}" not in actions:
            raise Failure(f"the dialog's frame lost {action}: {actions}")


def alt_f4(ctx):
    s = ctx.session
    main = ctx.start_main()
    check_card(s, main, "777743")
    eventually(lambda: main.verdicts()[3], "あたり", "class 4")
    s.key("alt+F4")
    expect(s.wait_exit(), 0, "exit code")
    expect(ctx.numbers(), DRAWING, "number.dat after the end")


def accessibility(ctx):
    s = ctx.session
    main = ctx.start_main()
    check_card(s, main, "777743")
    eventually(main.verdicts, ("はずれ", "はずれ", "はずれ", "あたり"), "names of the verdicts")
    parts = [(f"verdict of class {k + 1}", a) for k, a in enumerate(main.verdict_labels())]
    tallies = main.tally_labels()
    parts.append(("card tally", tallies[0]))
    parts += [(f"win tally of class {k}", a) for k, a in enumerate(tallies[1:], 1)]
    parts.append(("card field", main.card_field()))
    missing = [what for what, a in parts if not a.get_description()]
    if missing:
        raise Failure(f"no accessible description on: {', '.join(missing)}")
    descriptions = [a.get_description() for _, a in parts]
    if len(set(descriptions)) != len(descriptions):
        raise Failure(f"descriptions do not tell the components apart: {descriptions}")


def orca_speaks(ctx):
    """What Orca, the screen reader, says of the program: the windows' roles and the edits'
    names, the verdicts of a family check, and what a business-mode digit decided."""
    if not screen_reader.available():
        raise Skip("Orca is not installed (scripts/install-deps.sh installs it)")
    s = ctx.session
    orca = screen_reader.ScreenReader(s)  # listening before the program starts
    try:
        ctx.write_numbers(number_file(("123456", "654321"), ("12345",), ("1234", "4321"),
                                      ("07", "27", "43")))
        since = orca.mark()
        ctx.start()
        main = MainWindow(s)
        main.wait_ready()
        expect(main.window.accessible.get_role(), Atspi.Role.FRAME, "main window's role")
        orca.said(since, "Tavelorin frame.", "the window at start")
        orca.said(since, "くじの番号 text.", "the card field at start")

        since = orca.mark()
        check_card(s, main, "123443")
        orca.said(since, "notification １等 おしい 13番違い、２等 はずれ 11098番違い、"
                  "３等 はずれ 878番違い、４等 あたり.", "verdicts of 123443")

        s.key("alt+m")
        eventually(lambda: text_of(main.mode_label()), "ビジネスモード", "business mode")
        orca.wait_quiet()
        for digit, utterance in (("7", "notification １等 ２等 ３等 はずれ."),
                                 ("2", "notification 結果 ４等 あたり.")):
            since = orca.mark()
            s.type(digit)
            orca.said(since, utterance, f"after the digit {digit}")

        # A message box stays an alert, and says its message itself.
        s.key("alt+m")
        eventually(lambda: text_of(main.mode_label()), "ファミリーモード", "family mode")
        check_card(s, main, "0")
        box = s.message_box()
        expect(box.accessible.get_role(), Atspi.Role.ALERT, "message box's role")
        s.answer(box)

        s.click(main.window.button(DIALOG_TITLE))
        dialog = RegistrationDialog(s)
        dialog.wait_focus("edt1_1")
        expect(dialog.window.accessible.get_role(), Atspi.Role.DIALOG, "dialog's role")
        names = ("1等 1つ目", "1等 2つ目", "2等", "3等 1つ目", "3等 2つ目", "4等 1つ目",
                 "4等 2つ目", "4等 3つ目")
        expect(tuple(dialog.field(name).get_name() for name in FIELDS), names, "field names")
        dialog.press("キャンセル")
        dialog.wait_closed()
    finally:
        orca.close()


def menu_start(ctx):
    """Started by the installed menu entry's Exec line, the program keeps number.dat in
    ~/.local/share/tavelorin, made for it, not in the folder the menu was in."""
    s = ctx.session
    stage = os.path.join(ctx.workdir, "stage")
    home = os.path.join(ctx.workdir, "home")
    os.makedirs(home)
    subprocess.run(["cmake", "--install", ctx.build], env=dict(os.environ, DESTDIR=stage),
                   check=True, stdout=subprocess.DEVNULL)
    entries = [os.path.join(root, name) for root, _, names in os.walk(stage) for name in names
               if name == "tavelorin.desktop"]
    with open(entries[0], encoding="utf-8") as entry:
        command = next(line[len("Exec="):].strip() for line in entry
                       if line.startswith("Exec="))
    s.start([stage + command], home, {"HOME": home, "XDG_DATA_HOME": None})
    expect(s.answer(s.message_box()), [NOT_FOUND], "error box at start")
    main = MainWindow(s)
    main.wait_ready()
    press(main.window.button(DIALOG_TITLE))
    expect(s.answer(s.message_box(exclude=(DIALOG_TITLE,))), [NOT_FOUND], "error box in dialog")
    dialog = RegistrationDialog(s)
    for name, number in zip(FIELDS, ("100000", "200000", "50000", "1000", "2000", "07", "27",
                                     "43")):
        set_text(dialog.field(name), number)
    press(dialog.window.button("OK"))
    dialog.wait_closed()
    saved = os.path.join(home, ".local", "share", "tavelorin", "number.dat")
    eventually(lambda: os.path.exists(saved), True, f"{saved} after OK")
    with open(saved, "rb") as f:
        expect(f.read(), DRAWING, "the saved number.dat")
    expect(os.path.exists(os.path.join(home, "number.dat")), False,
           "number.dat in the folder the menu started it in")
    expect(oct(os.stat(os.path.dirname(saved)).st_mode & 0o777), "0o700", "the data folder's mode")


def wayland_card(ctx):
    """Natively on Wayland (a headless weston), through the accessibility bus alone: both
    windows are there and one card is checked."""
    s = ctx.session
    ctx.write_numbers(DRAWING)
    ctx.start()
    main = s.window(MAIN_TITLE)
    press(main.button(DIALOG_TITLE))
    dialog = s.window(DIALOG_TITLE)
    eventually(lambda: text_of(dialog.described("2等の当選番号(5ケタ)")), " 50000",
               "the dialog loaded from number.dat")
    press(dialog.button("キャンセル"))
    eventually(lambda: showing(dialog.accessible), False, "the dialog to close")
    # The dialog was the main window's child toplevel (the client's own protocol log).
    with open(os.path.join(s.artifacts, "program.log"), errors="replace") as log:
        if not re.search(r"xdg_toplevel@\d+\.set_parent\(xdg_toplevel@\d+\)", log.read()):
            raise Failure("the dialog was not made a child of the main window")

    set_text(main.described("くじの番号を入力する欄"), "777743")
    press(main.button("実行(G)"))
    verdicts = [main.described(f"{k}等の判定", LABEL_ROLES) for k in range(1, 5)]
    eventually(lambda: tuple(text_of(a) for a in verdicts), ("はずれ", "はずれ", "はずれ", "あたり"),
               "verdicts of 777743")
    expect(text_of(main.described("照合したくじの枚数", LABEL_ROLES)), "1", "card tally")
    ctx.no_message_box()


def sounds(ctx):
    """The three sounds as a user hears them, recorded from a PulseAudio null sink."""
    s = ctx.session
    recorder = Recorder(s)
    main = ctx.start_main()
    clips = {}
    for what, card, verdicts in (
            ("a class-1 hit", "100000", ("あたり", "はずれ", "はずれ", "はずれ")),
            ("a class-4 hit", "777743", ("はずれ", "はずれ", "はずれ", "あたり"))):
        start = recorder.mark()
        check_card(s, main, card)
        eventually(main.verdicts, verdicts, f"verdicts of {card}")
        clips[what] = recorder.clip(start, what)
    s.key("alt+m")
    eventually(lambda: text_of(main.mode_label()), "ビジネスモード", "mode label")
    start = recorder.mark()
    s.type("5")  # the first digit already misses every class
    eventually(main.verdicts, ("はずれ",) * 4, "verdicts of a card ending in 5")
    clips["a business-mode loss"] = recorder.clip(start, "a business-mode loss")

    print("recorded:", clips)
    names = list(clips)
    for i, a in enumerate(names):
        for b in names[i + 1:]:
            if not clips[a].differs_from(clips[b]):
                raise Failure(f"{a} sounds like {b}: {clips[a]} and {clips[b]}")
    if clips["a class-1 hit"].duration < clips["a class-4 hit"].duration + 0.3:
        raise Failure(f"the class-1 fanfare is not the longer sound: {clips}")
    # The sound thread and the server's client end with the program.
    s.key("alt+F4")
    expect(s.wait_exit(), 0, "exit code")


def scale_2(ctx):
    """At display scale 2 on a 1280 x 800 screen both windows lie whole on the screen, and
    the card field shows the six digits typed into it. (Qt reports places on the
    accessibility bus unscaled here, so buttons are pressed by their action, not clicked.)"""
    s = ctx.session
    width, height = s.screen_size

    def on_screen(title):
        left, top, w, h = s.x_frame(s.x_window(title))
        return left >= 0 and top >= 0 and left + w <= width and top + h <= height

    ctx.write_numbers(DRAWING)
    s.start([ctx.program], ctx.workdir, {"QT_SCALE_FACTOR": "2"})
    main = MainWindow(s)
    main.wait_ready()
    s.type("123456")
    eventually(lambda: text_of(main.card_field()), "123456", "the card's six digits")
    eventually(lambda: on_screen(MAIN_TITLE), True, "the main window whole on the screen")

    press(main.window.button(DIALOG_TITLE))
    dialog = RegistrationDialog(s)
    dialog.wait_focus("edt1_1")
    eventually(lambda: on_screen(DIALOG_TITLE), True, "the dialog whole on the screen")
    eventually(lambda: on_screen(MAIN_TITLE), True, "the main window whole under the dialog")
    expect(dialog.fields(), ("100000", "200000", " 50000", "  1000", "  2000", "    07",
                             "    27", "    43"), "fields loaded from number.dat")
    s.screenshot("both-windows")
    press(dialog.window.button("キャンセル"))
    dialog.wait_closed()
    main.wait_ready()
    expect(text_of(main.card_field()), "123456", "the card after the dialog")


ALL = {f.__name__: f for f in (first_start_without_file, incomplete_file, family_card,
                               business_mode, dialog_bad_entry, alt_f4, accessibility,
                               orca_speaks, menu_start, wayland_card, sounds, scale_2)}
ON_WAYLAND = {"wayland_card"}
# Screens other than the usual 1024 x 768.
SCREENS = {"scale_2": (1280, 800)}
