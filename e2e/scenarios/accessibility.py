"""What assistive technology gets: descriptions on the bus, and what Orca says."""

import screen_reader
from harness.accessible import Atspi, has_state, text_of
from harness.waiting import Failure, Skip, eventually
from scenarios.common import check_card, expect
from scenarios.registry import scenario
from screens import DIALOG_TITLE, FIELDS, MainWindow, RegistrationDialog, number_file


@scenario()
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


@scenario(timeout=600, resource_lock="orca")
def orca_speaks(ctx):
    """What Orca, the screen reader, says of the program: the windows' roles and the edits'
    names, the verdicts of a family check, the mode after Alt+M, and what a business-mode
    digit decided."""
    if not screen_reader.available():
        raise Skip("Orca is not installed (scripts/install-deps.sh installs it)")
    s = ctx.session
    orca = screen_reader.ScreenReader(s)  # listening before the program starts
    try:
        ctx.write_numbers(
            number_file(("123456", "654321"), ("12345",), ("1234", "4321"), ("07", "27", "43"))
        )
        since = orca.mark()
        ctx.start()
        main = MainWindow(s)
        main.wait_ready()
        expect(main.window.accessible.get_role(), Atspi.Role.FRAME, "main window's role")
        orca.said(since, "Tavelorin frame.", "the window at start")
        orca.said(since, "くじの番号 text.", "the card field at start")

        since = orca.mark()
        check_card(s, main, "123443")
        orca.said(
            since,
            "notification １等 おしい 13番違い、２等 はずれ 11098番違い、" "３等 はずれ 878番違い、４等 あたり.",
            "verdicts of 123443",
        )

        # The focus stays in the card field: the new mode is told by an announcement.
        orca.wait_quiet()
        since = orca.mark()
        s.key("alt+m")
        eventually(lambda: text_of(main.mode_label()), "ビジネスモード", "business mode")
        orca.said(since, "notification ビジネスモード.", "the mode after Alt+M")
        orca.wait_quiet()
        for digit, utterance in (
            ("7", "notification １等 ２等 ３等 はずれ."),
            ("2", "notification 結果 ４等 あたり."),
        ):
            since = orca.mark()
            s.type(digit)
            orca.said(since, utterance, f"after the digit {digit}")

        # A message box stays an alert, and says its message itself.
        orca.wait_quiet()
        since = orca.mark()
        s.key("alt+m")
        eventually(lambda: text_of(main.mode_label()), "ファミリーモード", "family mode")
        orca.said(since, "notification ファミリーモード.", "the mode after the second Alt+M")
        check_card(s, main, "0")
        box = s.message_box()
        expect(box.accessible.get_role(), Atspi.Role.ALERT, "message box's role")
        s.answer(box)

        s.click(main.window.button(DIALOG_TITLE))
        dialog = RegistrationDialog(s)
        dialog.wait_focus("edt1_1")
        expect(dialog.window.accessible.get_role(), Atspi.Role.DIALOG, "dialog's role")
        names = ("1等 1つ目", "1等 2つ目", "2等", "3等 1つ目", "3等 2つ目", "4等 1つ目", "4等 2つ目", "4等 3つ目")
        expect(tuple(dialog.field(name).get_name() for name in FIELDS), names, "field names")
        dialog.press("キャンセル")
        dialog.wait_closed()
    finally:
        orca.close()


def _said_whole(orca, since, number, what):
    """Orca spoke the selection of `number` whole ("654321 selected"), and no other selection
    of digits (Qt's own runs had it say "65432 selected", or "5 0 characters selected")."""
    expected = f"{number} selected"

    def selections():
        spoken = (t.strip().rstrip(".") for t in orca.spoken(since))
        return [t for t in spoken if "selected" in t and any(c.isdigit() for c in t)]

    try:
        eventually(lambda: expected in selections(), True, what)
    except Failure:
        raise Failure(f"{what}: Orca did not say {expected!r}; it said {orca.spoken(since)}")
    wrong = [t for t in selections() if t != expected]
    if wrong:
        raise Failure(f"{what}: Orca said {wrong} besides {expected!r}")


@scenario(timeout=600, resource_lock="orca")
def orca_reads_numbers_whole(ctx):
    """Orca speaks the selected number of each dialog field and of the card field whole, the
    last digit included, and a number with leading zeros as it is."""
    if not screen_reader.available():
        raise Skip("Orca is not installed (scripts/install-deps.sh installs it)")
    s = ctx.session
    numbers = ("123456", "654321", "12345", "1234", "4321", "07", "27", "43")
    orca = screen_reader.ScreenReader(s)
    try:
        ctx.write_numbers(number_file(numbers[0:2], numbers[2:3], numbers[3:5], numbers[5:8]))
        ctx.start()
        main = MainWindow(s)
        main.wait_ready()
        check_card(s, main, "000007")
        eventually(main.verdicts, ("はずれ", "はずれ", "はずれ", "あたり"), "000007 checked")
        orca.wait_quiet()
        # Round the tab order and back into the card field, which selects its number. One
        # key at a time: Orca speaks the last of quick focus moves by their selection events.
        for _ in range(3):
            s.key("Tab")
            orca.wait_quiet()
        since = orca.mark()
        s.key("Tab")
        eventually(
            lambda: has_state(main.card_field(), Atspi.StateType.FOCUSED), True, "card field"
        )
        _said_whole(orca, since, "000007", "the card field entered again")

        orca.wait_quiet()
        since = orca.mark()
        s.click(main.window.button(DIALOG_TITLE))
        dialog = RegistrationDialog(s)
        dialog.wait_focus("edt1_1")
        _said_whole(orca, since, numbers[0], "edt1_1 as the dialog comes up")
        for name, number in zip(list(FIELDS)[1:], numbers[1:]):
            orca.wait_quiet()
            since = orca.mark()
            s.key("Tab")
            dialog.wait_focus(name)
            _said_whole(orca, since, number, f"{name} entered by Tab")
        dialog.press("キャンセル")
        dialog.wait_closed()
    finally:
        orca.close()
