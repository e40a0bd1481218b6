"""The registration dialog: its checks, Cancel, and its place beside the main window."""

from harness.accessible import text_of
from harness.waiting import Failure, eventually
from scenarios.common import DRAWING, box_belongs_to, expect
from scenarios.registry import scenario
from screens import DIALOG_TITLE, MAIN_TITLE, MainWindow, RegistrationDialog, raw_file


@scenario()
def dialog_bad_entry(ctx):
    s = ctx.session
    main = ctx.start_main()
    s.click(main.window.button(DIALOG_TITLE))
    dialog = RegistrationDialog(s)
    dialog.wait_focus("edt1_1")
    expect(
        dialog.fields(),
        ("100000", "200000", " 50000", "  1000", "  2000", "    07", "    27", "    43"),
        "fields loaded from number.dat",
    )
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
    cancel(ctx, dialog, main, "number.dat after Cancel")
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
    cancel(ctx, dialog, main, "number.dat after the second Cancel")

    # A bad entry does not hold Cancel: the field's check reports it, then the dialog closes.
    s.click(main.window.button(DIALOG_TITLE))
    dialog = RegistrationDialog(s)
    dialog.wait_focus("edt1_1")
    s.type("12")
    eventually(lambda: text_of(dialog.field("edt1_1")), "12", "edt1_1 before Cancel")
    dialog.press("キャンセル")
    expect(
        s.answer(s.message_box(exclude=(DIALOG_TITLE,))),
        ["6ケタの数字を入力してください"],
        "message of Cancel from a bad entry",
    )
    closed_unchanged(ctx, dialog, main, "number.dat after Cancel from a bad entry")
    ctx.no_message_box()


@scenario()
def cancel_after_a_failed_check(ctx):
    """Cancel acting after a failed field check, with a file that stays incomplete: the
    dialog comes back as after any close by button, with no message and the focus in
    edt1_1, and takes input as before."""
    s = ctx.session
    lines = ["[1等]", "100000", "200000", "[2等]", "50000", "[3等]", "1000", "2000", "[4等]"]
    incomplete = raw_file(lines + ["07", "27", ""])  # line 12 empty
    ctx.write_numbers(incomplete)
    ctx.start()
    dialog = RegistrationDialog(s)
    dialog.wait_focus("edt1_1")
    s.click(dialog.field("edt4_3"))
    dialog.wait_focus("edt4_3")
    s.type("4")
    eventually(lambda: text_of(dialog.field("edt4_3")).strip(), "4", "edt4_3 before Cancel")
    dialog.press("キャンセル")
    expect(
        s.answer(s.message_box(exclude=(DIALOG_TITLE,))),
        ["2ケタの数字を入力してください"],
        "message of Cancel from a bad entry",
    )
    # Still incomplete: the dialog shows again, loaded from the file anew.
    dialog = RegistrationDialog(s)
    eventually(lambda: text_of(dialog.field("edt4_3")), " " * 6, "edt4_3 reloaded")
    dialog.wait_focus("edt1_1")
    ctx.no_message_box()
    expect(ctx.numbers(), incomplete, "number.dat after Cancel")
    s.screenshot("dialog-again")

    s.click(dialog.field("edt4_3"))
    dialog.wait_focus("edt4_3")
    s.type("43")
    dialog.press("OK")
    MainWindow(s).wait_ready()
    ctx.no_message_box()
    expect(ctx.numbers(), DRAWING, "number.dat after OK")


# One row per field: the field, its line of number.dat with one digit too few, and its
# message.
SHORT_LINES = (
    ("edt1_1", 1, "10000", "6ケタの数字を入力してください"),
    ("edt1_2", 2, "20000", "6ケタの数字を入力してください"),
    ("edt2", 4, "5000", "5ケタの数字を入力してください"),
    ("edt3_1", 6, "100", "4ケタの数字を入力してください"),
    ("edt3_2", 7, "200", "4ケタの数字を入力してください"),
    ("edt4_1", 9, "7", "2ケタの数字を入力してください"),
    ("edt4_2", 10, "2", "2ケタの数字を入力してください"),
    ("edt4_3", 11, "4", "2ケタの数字を入力してください"),
)
LINES = ["[1等]", "100000", "200000", "[2等]", "50000", "[3等]", "1000", "2000", "[4等]"]
LINES += ["07", "27", "43"]


@scenario(timeout=400)
def cancel_after_each_failed_field(ctx):
    """For each field in turn, a complete number.dat with that field one digit short: its
    check fails (while loading for a class-1 field, and as the user leaves it for Cancel),
    Cancel closes the dialog, and the next showing runs only edt1_2's check: no message
    unless edt1_2 itself is the short one."""
    s = ctx.session
    main = ctx.start_main()
    for name, index, short, message in SHORT_LINES:
        lines = list(LINES)
        lines[index] = short
        ctx.write_numbers(raw_file(lines))

        # edt1_1's row comes first, at the dialog's first showing, where the loading checks
        # edt1_1 and edt1_2; every later showing follows a close by button and checks only
        # edt1_2.
        s.click(main.window.button(DIALOG_TITLE))
        dialog = RegistrationDialog(s)
        if name in ("edt1_1", "edt1_2"):
            expect(s.answer(s.message_box(exclude=(DIALOG_TITLE,))), [message], name)
        dialog.wait_focus("edt1_2" if name == "edt1_2" else "edt1_1")
        if name not in ("edt1_1", "edt1_2"):
            s.click(dialog.field(name))
            dialog.wait_focus(name)
        dialog.press("キャンセル")
        expect(s.answer(s.message_box(exclude=(DIALOG_TITLE,))), [message], f"{name}: Cancel")
        dialog.wait_closed()
        main.wait_ready()
        ctx.no_message_box()

        # The next showing: again only edt1_2's check, whichever field failed.
        s.click(main.window.button(DIALOG_TITLE))
        dialog = RegistrationDialog(s)
        if name == "edt1_2":
            expect(s.answer(s.message_box(exclude=(DIALOG_TITLE,))), [message], f"{name} reloaded")
            dialog.wait_focus("edt1_2")
        else:
            dialog.wait_focus("edt1_1")
        eventually(dialog.window.is_active, True, f"{name}: the dialog waits")
        ctx.no_message_box()
        s.screenshot(f"next-showing-{name}")
        # Close it from a good field with the file whole again, for the next row.
        ctx.write_numbers(DRAWING)
        if name in ("edt1_1", "edt1_2"):
            s.type("123456")
        dialog.press("キャンセル")
        dialog.wait_closed()
        main.wait_ready()
        ctx.no_message_box()
        expect(ctx.numbers(), DRAWING, f"{name}: number.dat after Cancel")


def cancel(ctx, dialog, main, what):
    dialog.press("キャンセル")
    closed_unchanged(ctx, dialog, main, what)


def closed_unchanged(ctx, dialog, main, what):
    """The dialog has closed, the main window takes input again, and number.dat is as the
    scenario wrote it."""
    dialog.wait_closed()
    main.wait_ready()
    expect(ctx.numbers(), DRAWING, what)


def belongs_to_main_window(s):
    """The dialog is transient for the main window (no task-bar entry of its own), in its
    layout's place and size, with the sizeable frame's buttons."""
    dialog = s.x_window(DIALOG_TITLE)
    expect(
        s.x_property(dialog, "WM_TRANSIENT_FOR"),
        f"window id # {hex(s.x_window(MAIN_TITLE))}",
        "the dialog's WM_TRANSIENT_FOR",
    )
    # Outer top-left 249,240; client 417 x 241 less the classic frame (4 + 4, 4 + 4 + 19).
    # The window manager frames and places a window a moment after it maps.
    eventually(lambda: s.x_geometry(dialog), "409x214+249+240", "the dialog's geometry")
    actions = s.x_property(dialog, "_NET_WM_ALLOWED_ACTIONS") or ""
    for action in ("RESIZE", "MAXIMIZE_HORZ", "MINIMIZE", "CLOSE"):
        if f"_NET_WM_ACTION_{action}" not in actions:
            raise Failure(f"the dialog's frame lost {action}: {actions}")
