"""The sound server as a desktop's may behave: started after the program, restarted while
it runs, or hanging."""

import time

from harness.waiting import Failure, eventually, wait_for
from scenarios.common import check_card, expect
from scenarios.registry import scenario
from sound import Recorder

# How soon after a server's start (or restart) the program's sounds must reach it.
REACHED_WITHIN = 5.0  # seconds


def sound_reaches_server(s, main, recorder, what):
    """Checks the class-4 card 777743 again and again from the server's start until its sound
    starts there; fails if no card checked within REACHED_WITHIN seconds of the start did.
    Returns the recorded clip of that sound."""
    started = time.monotonic()
    while True:
        start = recorder.mark()
        checked = time.monotonic() - started
        check_card(s, main, "777743")
        eventually(main.verdicts, ("はずれ", "はずれ", "はずれ", "あたり"), "verdicts of 777743")
        try:
            wait_for(lambda: recorder.starts(), f"the sound {what}", timeout=1.5)
            break
        except Failure:
            if checked > REACHED_WITHIN:
                raise Failure(f"no sound reached the server {what} for {checked:.1f} s") from None
    print(f"a card checked {checked:.1f} s {what} was heard: {recorder.starts()}")
    return recorder.clip(start, what)


@scenario(timeout=180)
def sound_server_late_and_restarted(ctx):
    """Started before any sound server, the program is heard once one starts, and again
    after that server is restarted."""
    s = ctx.session
    recorder = Recorder(s, server=False)
    main = ctx.start_main()
    check_card(s, main, "777743")  # no server: silence, and a failed try
    eventually(main.verdicts, ("はずれ", "はずれ", "はずれ", "あたり"), "verdicts without a server")
    recorder.start_server()
    print("recorded:", sound_reaches_server(s, main, recorder, "after the server's start"))
    recorder.stop_server()
    recorder.start_server()
    print("recorded:", sound_reaches_server(s, main, recorder, "after the server's restart"))
    s.key("alt+F4")
    expect(s.wait_exit(), 0, "exit code")


@scenario()
def hung_sound_server_exit(ctx):
    """With the sound server hanging (stopped) while the program plays, Alt+F4 ends the
    program at once with exit code 0."""
    s = ctx.session
    recorder = Recorder(s)
    main = ctx.start_main()
    check_card(s, main, "777743")
    wait_for(lambda: recorder.starts(), "the first sound")
    recorder.pause_server()
    try:
        check_card(s, main, "100000")  # the sound thread now waits on the hung server
        eventually(main.verdicts, ("あたり", "はずれ", "はずれ", "はずれ"), "verdicts of 100000")
        pressed = time.monotonic()
        s.key("alt+F4")
        code = s.wait_exit(timeout=30)
        took = time.monotonic() - pressed
    finally:
        recorder.resume_server()
    print(f"the program ended {took:.2f} s after Alt+F4, exit code {code}")
    expect(code, 0, "exit code")
    if took > 1.0:
        raise Failure(f"the program ended {took:.2f} s after Alt+F4, not within a second")
