"""Starting: without number.dat, with an incomplete one, and from the installed menu
entry."""

import os
import subprocess

from harness.accessible import press, set_text, text_of
from harness.waiting import eventually
from scenarios.common import (
    DRAWING,
    NOT_FOUND,
    box_belongs_to,
    check_card,
    expect,
)
from scenarios.registry import scenario
from screens import (
    DIALOG_TITLE,
    FIELDS,
    MAIN_TITLE,
    MainWindow,
    RegistrationDialog,
    number_file,
    raw_file,
)


@scenario()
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
    expect(
        dialog.fields(),
        ("123456", "654321", " 12345", "  1234", "  5678", "    07", "    27", "43"),
        "fields before OK",
    )
    dialog.press("OK")
    dialog.wait_closed()
    expect(
        ctx.numbers(),
        b"[1\x93\x99]\r\n123456\r\n654321\r\n[2\x93\x99]\r\n12345\r\n"
        b"[3\x93\x99]\r\n1234\r\n5678\r\n[4\x93\x99]\r\n07\r\n27\r\n43\r\n",
        "number.dat",
    )
    # The numbers apply at once: a card ending in 43 wins class 4.
    check_card(s, main, "000043")
    eventually(lambda: main.verdicts()[3], "あたり", "class 4 with the new numbers")
    ctx.no_message_box()


@scenario()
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
    expect(
        ctx.numbers(),
        number_file(("123456", "654321"), ("12345",), ("1234", "5678"), ("07", "27", "43")),
        "number.dat after OK",
    )


@scenario()
def menu_start(ctx):
    """Started by the installed menu entry's Exec line, the program keeps number.dat in
    ~/.local/share/tavelorin, made for it, not in the folder the menu was in."""
    s = ctx.session
    stage = os.path.join(ctx.workdir, "stage")
    home = os.path.join(ctx.workdir, "home")
    os.makedirs(home)
    subprocess.run(
        ["cmake", "--install", ctx.build],
        env=dict(os.environ, DESTDIR=stage),
        check=True,
        stdout=subprocess.DEVNULL,
    )
    entries = [
        os.path.join(root, name)
        for root, _, names in os.walk(stage)
        for name in names
        if name == "tavelorin.desktop"
    ]
    with open(entries[0], encoding="utf-8") as entry:
        command = next(line[len("Exec=") :].strip() for line in entry if line.startswith("Exec="))
    s.start([stage + command], home, {"HOME": home, "XDG_DATA_HOME": None})
    expect(s.answer(s.message_box()), [NOT_FOUND], "error box at start")
    main = MainWindow(s)
    main.wait_ready()
    press(main.window.button(DIALOG_TITLE))
    expect(s.answer(s.message_box(exclude=(DIALOG_TITLE,))), [NOT_FOUND], "error box in dialog")
    dialog = RegistrationDialog(s)
    for name, number in zip(
        FIELDS, ("100000", "200000", "50000", "1000", "2000", "07", "27", "43")
    ):
        set_text(dialog.field(name), number)
    press(dialog.window.button("OK"))
    dialog.wait_closed()
    saved = os.path.join(home, ".local", "share", "tavelorin", "number.dat")
    eventually(lambda: os.path.exists(saved), True, f"{saved} after OK")
    with open(saved, "rb") as f:
        expect(f.read(), DRAWING, "the saved number.dat")
    expect(
        os.path.exists(os.path.join(home, "number.dat")),
        False,
        "number.dat in the folder the menu started it in",
    )
    expect(oct(os.stat(os.path.dirname(saved)).st_mode & 0o777), "0o700", "the data folder's mode")
