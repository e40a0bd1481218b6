"""Start-up of Tavelorin against a bare Qt window of the same size (make bench-startup).

    /usr/bin/python3 bench/startup_bench.py --build BUILD [--runs 21] [--settle MS]
                                            [--phases plain,a11y] [--variant NAME=PATH]...

On a private Xvfb without a window manager, startup_timer (bench/startup/) execs each
program and reports the time from exec to the first map of its window titled "Tavelorin"
and the peak RSS of the process. The two programs run interleaved, alternating which goes
first, after one warm-up round that is not counted; the medians and their ratios are
printed. --variant adds another build of the program to the same rounds (before and after
a change, say). Tavelorin runs in a temporary working directory with a complete number.dat, so no
dialog comes up.

Each phase runs in a private D-Bus session of its own:
  plain  the session has the accessibility bus launcher, with accessibility off;
  a11y   accessibility on (org.a11y.Status IsEnabled, and Qt's bridge forced on as the
         end-to-end suite does), so both programs register on the accessibility bus.

Nothing here fails on a time: the figures are for reading. The machine's load average is
printed with them, since a loaded machine slows both programs alike but widens the spread.

Each program keeps its record in a state folder of the benchmark's own (XDG_STATE_HOME),
never the user's: "tavelorin" starts on an empty record; with --journal-entries N (default
100000) "tavelorin+N" is the same program restoring a record of N cards (written once by
journal_fixture), run in the same rounds.
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from harness import waiting, x11  # noqa: E402


# A complete drawing: twelve CP932 lines ended by CR LF.
NUMBER_FILE = "[1等] 123456 654321 [2等] 12345 [3等] 1234 4321 [4等] 07 27 43".split()


def start_xvfb():
    """A private Xvfb of 1024 x 768, started as the end-to-end desktop starts its own."""
    started = []

    def spawn(argv, **kwargs):
        started.append(
            subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kwargs)
        )
        return started[-1]

    try:
        display = x11.start_xvfb(spawn, (1024, 768))
    except waiting.Failure as failure:
        started[0].kill()
        sys.exit(str(failure))
    return started[0], display


def program_environment(phase, runtime_dir):
    env = dict(os.environ)
    for key in (
        "NO_AT_BRIDGE",
        "QT_SCALE_FACTOR",
        "QT_SCREEN_SCALE_FACTORS",
        "XDG_CURRENT_DESKTOP",
        "QT_QPA_PLATFORMTHEME",
        "QT_STYLE_OVERRIDE",
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON",
        "QT_ACCESSIBILITY",
    ):
        env.pop(key, None)
    env.update(QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime_dir, LANG="C.UTF-8", LC_ALL="C.UTF-8")
    if phase == "a11y":
        env.update(QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    return env


def prepare_session(phase, runtime_dir):
    """Inside the private D-Bus session: the accessibility bus launcher gets our own
    runtime directory and is started, with accessibility switched on for the a11y phase."""
    from gi.repository import Gio, GLib

    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)

    def call(name, path, interface, method, args):
        return bus.call_sync(
            name, path, interface, method, args, None, Gio.DBusCallFlags.NONE, 10000, None
        )

    call(
        "org.freedesktop.DBus",
        "/org/freedesktop/DBus",
        "org.freedesktop.DBus",
        "UpdateActivationEnvironment",
        GLib.Variant("(a{ss})", ({"XDG_RUNTIME_DIR": runtime_dir},)),
    )
    properties = ("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties")
    call(
        *properties,
        "Set",
        GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", phase == "a11y"))),
    )
    if phase == "a11y":
        call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None)


def inner(args):
    """One phase, run inside dbus-run-session: prints one JSON list of runs."""
    runtime_dir = tempfile.mkdtemp(prefix="startup-bench-")
    os.chmod(runtime_dir, 0o700)
    try:
        prepare_session(args.inner, runtime_dir)
        env = program_environment(args.inner, runtime_dir)
        argv = json.loads(args.programs)
        states = json.loads(args.states)
        names = list(argv)
        runs = []
        for round_index in range(args.warmup + args.runs):
            order = names if round_index % 2 == 0 else names[::-1]
            for name in order:
                out = subprocess.run(
                    [args.timer, "--settle", str(args.settle), "--", argv[name]],
                    cwd=args.workdir,
                    env=dict(env, XDG_STATE_HOME=states[name]),
                    stdout=subprocess.PIPE,
                    stderr=subprocess.PIPE,
                    text=True,
                )
                if out.returncode != 0:
                    sys.exit(
                        f"{out.stderr}{name} did not start (startup_timer exit"
                        f" {out.returncode})"
                    )
                milliseconds, rss_kib, cpu_ms = out.stdout.split()
                if round_index >= args.warmup:
                    runs.append(
                        {
                            "program": name,
                            "ms": float(milliseconds),
                            "rss_kib": int(rss_kib),
                            "cpu_ms": float(cpu_ms),
                        }
                    )
        print(json.dumps(runs))
    finally:
        shutil.rmtree(runtime_dir, ignore_errors=True)


def summary(runs, names):
    row = {}
    for name in names:
        mine = [r for r in runs if r["program"] == name]
        row[name] = (
            statistics.median(r["ms"] for r in mine),
            statistics.median(r["rss_kib"] for r in mine) / 1024,
            statistics.median(r["cpu_ms"] for r in mine),
        )
    return row


def outer(args):
    here = os.path.abspath(__file__)
    build = os.path.abspath(args.build)
    args.program = args.program or os.path.join(build, "main", "tavelorin")
    args.bare = args.bare or os.path.join(build, "bench", "tavelorin_bare_window")
    args.timer = args.timer or os.path.join(build, "bench", "startup_timer")
    args.fixture = args.fixture or os.path.join(build, "bench", "journal_fixture")
    programs = {"tavelorin": args.program}
    if args.journal_entries:
        programs[f"tavelorin+{args.journal_entries}"] = args.program
    for variant in args.variant:
        name, _, path = variant.partition("=")
        programs[name] = os.path.abspath(path)
    programs["bare"] = args.bare
    for path in (*programs.values(), args.timer, args.fixture):
        if not os.access(path, os.X_OK):
            sys.exit(f"not built: {path}")
    workdir = tempfile.mkdtemp(prefix="startup-bench-cwd-")
    # A state folder for each program: its record is its own, and never the user's.
    states = {name: os.path.join(workdir, "state", name) for name in programs}
    if args.journal_entries:
        subprocess.run(
            [
                args.fixture,
                os.path.join(states[f"tavelorin+{args.journal_entries}"], "tavelorin"),
                str(args.journal_entries),
            ],
            check=True,
        )
    with open(os.path.join(workdir, "number.dat"), "wb") as f:
        f.write("".join(line + "\r\n" for line in NUMBER_FILE).encode("cp932"))
    server, display = start_xvfb()
    load_before = os.getloadavg()
    results = {}
    try:
        for phase in args.phases.split(","):
            env = dict(os.environ, DISPLAY=display)
            env.pop("DBUS_SESSION_BUS_ADDRESS", None)
            # The session's daemons talk on stderr; kept, and shown only on a failure.
            with tempfile.TemporaryFile(mode="w+") as log:
                out = subprocess.run(
                    [
                        "dbus-run-session",
                        "--",
                        sys.executable,
                        here,
                        "--inner",
                        phase,
                        "--programs",
                        json.dumps(programs),
                        "--states",
                        json.dumps(states),
                        "--timer",
                        args.timer,
                        "--runs",
                        str(args.runs),
                        "--warmup",
                        str(args.warmup),
                        "--settle",
                        str(args.settle),
                        "--workdir",
                        workdir,
                    ],
                    env=env,
                    stdout=subprocess.PIPE,
                    stderr=log,
                    text=True,
                )
                if out.returncode != 0:
                    log.seek(0)
                    sys.exit(f"{log.read()}phase {phase} failed")
            results[phase] = summary(json.loads(out.stdout.strip().splitlines()[-1]), programs)
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(workdir, ignore_errors=True)
    load_after = os.getloadavg()

    print(
        f"Start-up to the first map of the window, medians of {args.runs} interleaved runs"
        f" ({os.cpu_count()} cores, load average {load_before[0]:.1f} before,"
        f" {load_after[0]:.1f} after)"
    )
    print(
        "(CPU: user + system time of the whole run, the settling after the map included;"
        " steadier than the wall clock on a loaded machine)"
    )
    width = max(len(name) for name in programs)
    print(
        f"{'phase':<7}{'program':<{width}}{'ms':>9}{'ratio':>7}{'MiB':>8}{'ratio':>7}"
        f"{'CPU ms':>9}{'ratio':>7}"
    )
    for phase, row in results.items():
        b_ms, b_rss, b_cpu = row["bare"]
        for name, (ms, rss, cpu) in row.items():
            print(
                f"{phase:<7}{name:<{width}}{ms:>9.1f}{ms / b_ms:>7.2f}{rss:>8.1f}"
                f"{rss / b_rss:>7.2f}{cpu:>9.1f}{cpu / b_cpu:>7.2f}"
            )


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--program")
    parser.add_argument("--bare")
    parser.add_argument("--timer")
    parser.add_argument(
        "--variant",
        action="append",
        default=[],
        metavar="NAME=PATH",
        help="another build of the program to run interleaved with the others",
    )
    parser.add_argument("--fixture")
    parser.add_argument(
        "--journal-entries",
        type=int,
        default=100000,
        metavar="N",
        help="also start on a record of N cards (0: not)",
    )
    parser.add_argument("--programs", help=argparse.SUPPRESS)
    parser.add_argument("--states", help=argparse.SUPPRESS)
    parser.add_argument("--runs", type=int, default=21)
    parser.add_argument("--warmup", type=int, default=1)
    parser.add_argument(
        "--settle",
        type=int,
        default=300,
        help="milliseconds a program runs on after its map (peak RSS)",
    )
    parser.add_argument("--phases", default="plain,a11y")
    parser.add_argument("--inner", help=argparse.SUPPRESS)
    parser.add_argument("--workdir", help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.inner:
        inner(args)
    else:
        outer(args)


if __name__ == "__main__":
    main()
