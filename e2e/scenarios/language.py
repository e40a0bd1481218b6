"""Qt's own texts in Japanese, as the windows are, whatever the locale (the harness starts the
program in C.UTF-8): the question before 記録を消去 and Qt's file dialog, read through the
accessibility bus."""

from harness.accessible import Atspi, showing
from harness.waiting import eventually
from scenarios.common import check_card, expect
from scenarios.record import RECORD_TITLE, SAVE_TITLE, RecordWindow, open_record
from scenarios.registry import scenario

QUESTION = "照合記録をすべて消去しますか?"


def button_names(window):
    return sorted(a.get_name() for a in window.components((Atspi.Role.PUSH_BUTTON,)) if showing(a))


@scenario()
def japanese_question(ctx):
    """記録を消去 asks with はい and いいえ (each with its access letter, as Japanese buttons
    show it); いいえ keeps the record, はい clears it."""
    s = ctx.session
    main = ctx.start_main()
    check_card(s, main, "777743")
    eventually(lambda: main.tallies()[0], "1", "the card checked")
    record = open_record(s)
    eventually(lambda: len(record.rows()), 1, "the card in the record")

    s.key("alt+e")
    box = s.message_box(exclude=(RECORD_TITLE,))
    expect([t for t in box.texts() if t], [QUESTION], "the question")
    expect(button_names(box), ["いいえ(N)", "はい(Y)"], "the question's buttons")
    s.screenshot("clearing-question")
    s.answer(box, "いいえ(N)")
    expect(len(record.rows()), 1, "the record after いいえ")

    s.key("alt+e")
    s.answer(s.message_box(exclude=(RECORD_TITLE,)), "はい(Y)")
    eventually(lambda: len(record.rows()), 0, "the record after はい")
    ctx.no_message_box()


@scenario()
def japanese_file_dialog(ctx):
    """Qt's own file dialog (the harness leaves QT_QPA_PLATFORMTHEME empty, so no desktop's
    dialog stands in for it) names its buttons and fields in Japanese."""
    s = ctx.session
    main = ctx.start_main()
    check_card(s, main, "777743")
    eventually(lambda: main.tallies()[0], "1", "the card checked")
    RecordWindow(s, open_with="alt+l")
    s.key("alt+s")
    dialog = s.window(SAVE_TITLE)
    eventually(dialog.is_active, True, "the file dialog active")
    names = button_names(dialog)
    for name in ("保存(S)", "キャンセル"):
        if name not in names:
            expect(names, f"a button {name}", "the file dialog's buttons")
    labels = [t for t in dialog.texts() if t]
    for label in ("ファイル名(N):", "ファイルの種類:"):
        if label not in labels:
            expect(labels, f"a label {label}", "the file dialog's labels")
    s.screenshot("file-dialog")
    s.key("Escape")
    eventually(lambda: showing(dialog.accessible), False, "the file dialog closed")
    ctx.no_message_box()
