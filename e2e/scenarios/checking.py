"""Checking cards in both modes, and ending the program."""

from harness.accessible import Atspi, has_state, text_of
from harness.pictures import expect_looks
from harness.waiting import eventually
from scenarios.common import BLACK, DRAWING, GREY, PURPLE, RED, WHITE, YELLOW, check_card, expect
from scenarios.registry import scenario


@scenario()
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
    expect_looks(
        s,
        "class-4-won",
        [
            *((labels[k], WHITE, BLACK, f"miss of class {k + 1}") for k in range(3)),
            (labels[3], YELLOW, PURPLE, "hit of class 4"),
        ],
    )

    # The focus came back with the number selected, so the next card replaces it.
    check_card(s, main, "100100")
    eventually(main.verdicts, ("おしい", "はずれ", "はずれ", "はずれ"), "verdicts of 100100")
    expect(main.distances(), ("100", "49900", "900", "7"), "distances of 100100")
    expect(main.tallies(), ("2", "0", "0", "0", "1"), "tallies after 100100")
    expect_looks(
        s,
        "class-1-close",
        [
            (labels[0], WHITE, RED, "narrow miss of class 1"),
            (labels[3], WHITE, BLACK, "miss of class 4 after a hit"),
        ],
    )
    ctx.no_message_box()


@scenario()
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
    for digit, display in (
        ("2", "27"),
        ("0", "027"),
        ("0", "0027"),
        ("0", "00027"),
        ("0", "000027"),
    ):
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


@scenario()
def alt_f4(ctx):
    s = ctx.session
    main = ctx.start_main()
    check_card(s, main, "777743")
    eventually(lambda: main.verdicts()[3], "あたり", "class 4")
    s.key("alt+F4")
    expect(s.wait_exit(), 0, "exit code")
    expect(ctx.numbers(), DRAWING, "number.dat after the end")
