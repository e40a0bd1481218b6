"""The record kept across runs: a sitting in both modes, the program killed outright, and
the next start showing every entry that had been shown."""

import os
import signal

from harness.waiting import Failure, eventually
from scenarios.common import check_card, expect
from scenarios.record import SITTING_ROWS, open_record, type_sitting
from scenarios.registry import scenario


@scenario()
def record_kept_across_a_kill(ctx):
    """A sitting in family and business mode, the record window open; SIGKILL; started again,
    Alt+L shows the same rows with the same times, the summary line says nothing of keeping,
    and a card checked again is marked a duplicate of the first run's."""
    s = ctx.session
    main = ctx.start_main()
    type_sitting(s, main)
    record = open_record(s)
    eventually(record.rows, SITTING_ROWS, "the record's rows")
    times = record.times()

    s.program.send_signal(signal.SIGKILL)
    expect(s.wait_exit(), -signal.SIGKILL, "the program killed")
    journal = os.path.join(s.runtime_dir, "state", "tavelorin", "journal")
    if not os.path.isfile(journal):
        raise Failure(f"no journal at {journal}")

    main = ctx.start_main()
    ctx.no_message_box()
    expect(main.tallies()[0], "0", "the card tally of the new run")
    record = open_record(s)
    eventually(record.rows, SITTING_ROWS, "the rows restored")
    expect(record.times(), times, "the times restored")
    expect(
        record.summary(),
        "4枚　１等 0枚　２等 0枚　３等 0枚　４等 3枚　重複 1枚",
        "the summary line",
    )
    expect(record.notes(), "", "no note of keeping")
    s.screenshot("restored")
    s.key("Escape")
    eventually(main.window.is_active, True, "the main window active again")
    check_card(s, main, "777743")
    eventually(lambda: record.rows()[-1][0::6], ("5", "1"), "the fifth row, a duplicate of 1")
