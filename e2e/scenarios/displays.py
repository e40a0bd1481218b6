"""Other displays: natively on Wayland, and at display scale 2."""

import os
import re

from harness.accessible import LABEL_ROLES, press, set_text, showing, text_of
from harness.waiting import Failure, eventually
from scenarios.common import DRAWING, expect
from scenarios.registry import scenario
from screens import DIALOG_TITLE, MAIN_TITLE, MainWindow, RegistrationDialog


@scenario(wayland=True)
def wayland_card(ctx):
    """Natively on Wayland (a headless weston), through the accessibility bus alone: both
    windows are there and one card is checked."""
    s = ctx.session
    ctx.write_numbers(DRAWING)
    ctx.start()
    main = s.window(MAIN_TITLE)
    press(main.button(DIALOG_TITLE))
    dialog = s.window(DIALOG_TITLE)
    eventually(
        lambda: text_of(dialog.described("2等の当選番号(5ケタ)")),
        " 50000",
        "the dialog loaded from number.dat",
    )
    press(dialog.button("キャンセル"))
    eventually(lambda: showing(dialog.accessible), False, "the dialog to close")
    # The dialog was the main window's child toplevel (the client's own protocol log).
    with open(os.path.join(s.artifacts, "program.log"), errors="replace") as log:
        if not re.search(r"xdg_toplevel@\d+\.set_parent\(xdg_toplevel@\d+\)", log.read()):
            raise Failure("the dialog was not made a child of the main window")

    set_text(main.described("くじの番号を入力する欄"), "777743")
    press(main.button("実行(G)"))
    verdicts = [main.described(f"{k}等の判定", LABEL_ROLES) for k in range(1, 5)]
    eventually(
        lambda: tuple(text_of(a) for a in verdicts),
        ("はずれ", "はずれ", "はずれ", "あたり"),
        "verdicts of 777743",
    )
    expect(text_of(main.described("照合したくじの枚数", LABEL_ROLES)), "1", "card tally")
    ctx.no_message_box()


@scenario(screen=(1280, 800))
def scale_2(ctx):
    """At display scale 2 on a 1280 x 800 screen the three windows lie whole on the screen, and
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
    expect(
        dialog.fields(),
        ("100000", "200000", " 50000", "  1000", "  2000", "    07", "    27", "    43"),
        "fields loaded from number.dat",
    )
    s.screenshot("both-windows")
    press(dialog.window.button("キャンセル"))
    dialog.wait_closed()
    main.wait_ready()
    expect(text_of(main.card_field()), "123456", "the card after the dialog")

    press(main.window.button("記録(L)"))
    s.window("照合記録")
    eventually(lambda: on_screen("照合記録"), True, "the record window whole on the screen")
