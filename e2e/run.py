"""Runs one end-to-end scenario in a desktop of its own.

    /usr/bin/python3 run.py --program PATH --artifacts DIR [--build DIR] SCENARIO
    /usr/bin/python3 run.py --list

It runs itself again inside a private D-Bus session (dbus-run-session), which carries the
accessibility bus. The program starts in a fresh temporary working directory. Screenshots,
the accessibility tree at a failure, the program's output and the final number.dat stay
in DIR.

--list prints one line per scenario for CMake: its name, its time limit in seconds and the
ctest resource lock it holds ("-" for none).
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import scenarios  # noqa: E402
from harness import waiting  # noqa: E402
from harness.accessible import dump_tree  # noqa: E402
from harness.desktop import Desktop  # noqa: E402
from harness.wayland import WaylandDesktop  # noqa: E402
from scenarios.common import Context  # noqa: E402

PRIVATE_SESSION = "TAVELORIN_E2E_PRIVATE_SESSION"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--list", action="store_true", help="list the scenarios for CMake")
    parser.add_argument("--program")
    parser.add_argument("--artifacts")
    parser.add_argument("--build", help="the build tree, for scenarios of the installed program")
    parser.add_argument("scenario", nargs="?", choices=sorted(scenarios.ALL))
    args = parser.parse_args()
    if args.list:
        for s in scenarios.ALL.values():
            print(s.name, s.timeout, s.resource_lock or "-")
        return 0
    if not (args.program and args.artifacts and args.scenario):
        parser.error("--program, --artifacts and a scenario are needed")

    if os.environ.get(PRIVATE_SESSION) != "1":
        env = dict(os.environ, **{PRIVATE_SESSION: "1"})
        return subprocess.call(
            ["dbus-run-session", "--", sys.executable, os.path.abspath(__file__), *sys.argv[1:]],
            env=env,
        )
    return run(scenarios.ALL[args.scenario], args)


def run(scenario, args):
    shutil.rmtree(args.artifacts, ignore_errors=True)
    os.makedirs(args.artifacts)
    workdir = tempfile.mkdtemp(prefix="tavelorin-e2e-")
    started = time.monotonic()
    session = None
    try:
        kind = WaylandDesktop if scenario.wayland else Desktop
        session = kind(args.artifacts, scenario.screen)
        scenario.run(Context(session, args.program, workdir, args.build))
        session.screenshot("end")
        result = 0
    except waiting.Skip as reason:
        print(f"{scenario.name}: skipped: {reason}")
        return waiting.SKIPPED
    except Exception:
        traceback.print_exc()
        result = 1
        if session is not None:
            post_mortem(session, args.artifacts)
    finally:
        if session is not None:
            session.close()
        if os.path.exists(os.path.join(workdir, "number.dat")):
            shutil.copy(os.path.join(workdir, "number.dat"), args.artifacts)
        shutil.rmtree(workdir, ignore_errors=True)
    print(
        f"{scenario.name}: {'passed' if result == 0 else 'FAILED'} in "
        f"{time.monotonic() - started:.1f} s; artifacts in {args.artifacts}"
    )
    print(
        "slowest waits (deadline %.0f s): %s"
        % (waiting.TIMEOUT, "; ".join(waiting.slowest_waits()))
    )
    return result


def post_mortem(session, artifacts):
    try:
        session.screenshot("failure")
        with open(os.path.join(artifacts, "accessibility-tree.txt"), "w") as out:
            dump_tree(session.app, out)
    except Exception as error:  # the post-mortem must not hide the failure itself
        print(f"post-mortem incomplete: {error}", file=sys.stderr)


if __name__ == "__main__":
    sys.exit(main())
