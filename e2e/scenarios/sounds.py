"""The sounds as a user hears them."""

import os
import time

from harness.accessible import text_of
from harness.waiting import Failure, eventually, wait_for
from scenarios.common import check_card, expect
from scenarios.registry import scenario
from screens import MainWindow, number_file
from sound import Recorder


@scenario()
def sounds(ctx):
    """The three sounds as a user hears them, recorded from a PulseAudio null sink."""
    s = ctx.session
    recorder = Recorder(s)
    main = ctx.start_main()
    clips = {}
    for what, card, verdicts in (
        ("a class-1 hit", "100000", ("あたり", "はずれ", "はずれ", "はずれ")),
        ("a class-4 hit", "777743", ("はずれ", "はずれ", "はずれ", "あたり")),
    ):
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
        for b in names[i + 1 :]:
            if not clips[a].differs_from(clips[b]):
                raise Failure(f"{a} sounds like {b}: {clips[a]} and {clips[b]}")
    if clips["a class-1 hit"].duration < clips["a class-4 hit"].duration + 0.3:
        raise Failure(f"the class-1 fanfare is not the longer sound: {clips}")
    # The sound thread and the server's client end with the program.
    s.key("alt+F4")
    expect(s.wait_exit(), 0, "exit code")


# A drawing where one card wins every class: 123456 asks for four sounds in one handler.
EVERY_CLASS = number_file(("123456", "999999"), ("23456",), ("3456", "0100"), ("56", "27", "43"))


def expect_starts(recorder, count, what):
    """Waits for the server to have started `count` sounds in all, then checks that no
    further start follows: a request cut off by the next of one handler comes 20 ms later."""
    wait_for(lambda: len(recorder.starts()) >= count, f"the sound of {what}")
    time.sleep(0.5)  # long enough for a second start of the same key to show
    starts = recorder.starts()
    if len(starts) != count:
        raise Failure(f"{what}: {len(starts)} sound starts in all, expected {count}: {starts}")
    return os.path.basename(starts[-1])


@scenario()
def one_sound_per_key(ctx):
    """Each key starts one sound on the server: a card that wins all four classes asks for
    four and starts only the last, and each business-mode digit starts its own."""
    s = ctx.session
    recorder = Recorder(s)
    ctx.write_numbers(EVERY_CLASS)
    ctx.start()
    main = MainWindow(s)
    main.wait_ready()
    check_card(s, main, "123456")
    eventually(main.verdicts, ("あたり",) * 4, "verdicts of 123456")
    expect(expect_starts(recorder, 1, "a card that wins every class"), "win1.oga", "the sound")
    check_card(s, main, "999999")
    eventually(main.verdicts, ("あたり", "はずれ", "はずれ", "はずれ"), "verdicts of 999999")
    expect(expect_starts(recorder, 2, "a class-1 card"), "win2.oga", "the sound")
    s.key("alt+m")
    eventually(lambda: text_of(main.mode_label()), "ビジネスモード", "mode label")
    for keys in range(1, 4):
        s.type("5")  # every digit typed keeps every class missed: each ends with "loss"
        eventually(lambda: text_of(main.number_display()), "5" * keys, f"{keys} digits")
        expect(expect_starts(recorder, 2 + keys, f"digit {keys}"), "loss.oga", "the sound")
    s.key("alt+F4")
    expect(s.wait_exit(), 0, "exit code")
