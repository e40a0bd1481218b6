"""The sounds as a user hears them."""

from harness.accessible import text_of
from harness.waiting import Failure, eventually
from scenarios.common import check_card, expect
from scenarios.registry import scenario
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
