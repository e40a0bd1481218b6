"""照合記録 across a change of the winning numbers: the numbers changed through the real
registration dialog mid-sitting, the row where they changed marked and the remark below the
totals, then 再照合 and はい."""

import screen_reader
from harness.accessible import Atspi, has_state, text_of
from harness.waiting import Failure, Skip, eventually
from scenarios.common import check_card, expect
from scenarios.record import RECORD_TITLE, SITTING_ROWS, open_record, type_sitting
from scenarios.registry import scenario
from screens import DIALOG_TITLE, RegistrationDialog, number_file

SUMMARY_BEFORE = "4枚　１等 0枚　２等 0枚　３等 0枚　４等 3枚　重複 1枚"
REMARK = "※当選番号変更前の記録あり"
QUESTION = "すべての記録を今の当選番号で照合しなおしますか?"

# The common drawing with 777743 as a class 1 number in place of 100000 and 48 in place of
# class 4's 43.
CHANGED = number_file(("777743", "200000"), ("50000",), ("1000", "2000"), ("07", "27", "48"))

# 777743 under the changed numbers: class 1 a hit; class 4 ends 43, 5 from 48. A screen
# reader hears the mark of the first row checked under them before its 順.
ROW_5 = ("当選番号変更 5", "777743", "あたり", "はずれ 27743", "はずれ 3257", "はずれ 5", "")

# Every row checked again: 100100 now 99900 from 200000 (class 1) and 7 from 07 (class 4);
# ****27 by its typed digits 7, 2 still a class 4 hit; 777743 a duplicate of 順 1 again.
RECHECKED_ROWS = [
    ("1", "777743", "あたり", "はずれ 27743", "はずれ 3257", "はずれ 5", ""),
    ("2", "100100", "はずれ 99900", "はずれ 49900", "はずれ 900", "はずれ 7", ""),
    ("3", "777743", "あたり", "はずれ 27743", "はずれ 3257", "はずれ 5", "1"),
    ("4", "****27", "はずれ", "はずれ", "はずれ", "あたり", ""),
    ("5", "777743", "あたり", "はずれ 27743", "はずれ 3257", "はずれ 5", "1"),
]


def change_numbers(s, main, first, last):
    """Through the registration dialog: `first` into edt1_1, `last` into edt4_3, then OK."""
    s.click(main.window.button(DIALOG_TITLE))
    dialog = RegistrationDialog(s)
    dialog.wait_focus("edt1_1")
    s.type(first)  # the field's text is selected as the dialog opens
    s.key(*["Tab"] * 7)
    dialog.wait_focus("edt4_3")
    s.type(last)
    dialog.press("OK")
    dialog.wait_closed()


@scenario()
def record_rechecked(ctx):
    """A sitting in both modes with the record window open; the numbers changed through the
    registration dialog; the remark below the totals says so at once, a card checked afterwards
    is marked; 再照合 and はい: every row follows the new numbers, the main window's tallies
    stay."""
    s = ctx.session
    main = ctx.start_main()
    type_sitting(s, main)
    s.key("alt+m")
    eventually(lambda: text_of(main.mode_label()), "ファミリーモード", "family mode")
    record = open_record(s)
    eventually(record.rows, SITTING_ROWS, "the record's rows")
    expect(record.summary(), SUMMARY_BEFORE, "the summary line")
    expect(record.notes(), "", "the notes")

    change_numbers(s, main, "777743", "48")
    expect(ctx.numbers(), CHANGED, "number.dat after OK")
    eventually(record.notes, REMARK, "the notes after the change")
    expect(record.summary(), SUMMARY_BEFORE, "the summary line after the change")
    check_card(s, main, "777743")
    eventually(lambda: record.rows()[4:], [ROW_5], "the row checked under the new numbers")
    expect(record.rows()[:4], SITTING_ROWS, "the rows before it, as they were")
    expect(
        record.summary(),
        "5枚　１等 1枚　２等 0枚　３等 0枚　４等 3枚　重複 1枚",
        "the summary line with the new row",
    )
    expect(record.notes(), REMARK, "the notes with the new row")
    tallies = ("5", "1", "0", "0", "3")
    eventually(main.tallies, tallies, "the tallies")
    verdicts = main.verdicts()
    s.screenshot("numbers-changed")

    s.key("alt+l")
    eventually(record.window.is_active, True, "the record window active")
    s.key("alt+k")
    box = s.message_box(exclude=(RECORD_TITLE,))
    expect([t for t in box.texts() if t], [QUESTION], "the question")
    s.answer(box, "いいえ(N)")
    expect(record.rows()[4], ROW_5, "the marked row after いいえ")
    s.key("alt+k")
    s.answer(s.message_box(exclude=(RECORD_TITLE,)), "はい(Y)")
    eventually(record.rows, RECHECKED_ROWS, "the rows after 再照合")
    expect(
        record.summary(),
        "5枚　１等 3枚　２等 0枚　３等 0枚　４等 1枚　重複 2枚",
        "the summary line after 再照合",
    )
    expect(record.notes(), "", "the notes after 再照合")
    eventually(
        lambda: has_state(record.table(), Atspi.StateType.FOCUSED), True, "focus in the table"
    )
    s.screenshot("rechecked")
    expect(main.tallies(), tallies, "the main window's tallies after 再照合")
    expect(main.verdicts(), verdicts, "the main window's verdicts after 再照合")
    ctx.no_message_box()


@scenario(timeout=600, resource_lock="orca")
def orca_numbers_changed_mark(ctx):
    """Orca reads the row where the winning numbers changed with its mark: 当選番号変更 before
    its 順, then its cells."""
    if not screen_reader.available():
        raise Skip("Orca is not installed (scripts/install-deps.sh installs it)")
    s = ctx.session
    orca = screen_reader.ScreenReader(s)
    try:
        main = ctx.start_main()
        check_card(s, main, "100100")
        eventually(lambda: main.tallies()[0], "1", "the first card checked")
        change_numbers(s, main, "777743", "48")
        for checked, card in enumerate(("777743", "100100"), 2):
            check_card(s, main, card)
            eventually(lambda: main.tallies()[0], str(checked), f"{card} under the new numbers")
        record = open_record(s)
        eventually(
            lambda: has_state(record.table(), Atspi.StateType.FOCUSED), True, "focus in the table"
        )
        orca.wait_quiet()
        s.key("ctrl+End")
        orca.wait_quiet()
        since = orca.mark()
        s.key("Up")  # onto the row where the numbers changed
        eventually(lambda: "777743." in orca.spoken(since), True, "the marked row read")
        orca.wait_quiet()
        said = orca.spoken(since)
        cells = ["当選番号変更 2.", "777743.", "あたり.", "はずれ 5."]
        missing = [cell for cell in cells if cell not in said]
        if missing:
            raise Failure(f"Orca read the row without {missing}: it said {said}")
    finally:
        orca.close()
