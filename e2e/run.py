"""Runs one end-to-end scenario in a desktop of its own.

    /usr/bin/python3 run.py --program PATH --artifacts DIR SCENARIO

It runs itself again inside a private D-Bus session (dbus-run-session), which carries the
accessibility bus. The program starts in a fresh temporary working directory. Screenshots,
the accessibility tree at a failure, the program's output and the final number.dat stay
in DIR.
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

import desktop  # noqa: E402
import scenarios  # noqa: E402


PRIVATE_SESSION = "TAVELORIN_E2E_PRIVATE_SESSION"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--build", help="the build tree, for scenarios of the installed program")
    parser.add_argument("scenario", choices=sorted(scenarios.ALL))
    args = parser.parse_args()

    if os.environ.get(PRIVATE_SESSION) != "1":
        env = dict(os.environ, **{PRIVATE_SESSION: "1"})
        return subprocess.call(["dbus-run-session", "--", sys.executable,
                                os.path.abspath(__file__), *sys.argv[1:]], env=env)
    shutil.rmtree(args.artifacts, ignore_errors=True)
    os.makedirs(args.artifacts)
    workdir = tempfile.mkdtemp(prefix="tavelorin-e2e-")
    started = time.monotonic()
    session = None
    try:
        kind = desktop.WaylandDesktop if args.scenario in scenarios.ON_WAYLAND else desktop.Desktop
        session = kind(args.artifacts, scenarios.SCREENS.get(args.scenario, (1024, 768)))
        scenarios.ALL[args.scenario](scenarios.Context(session, args.program, workdir,
                                                       args.build))
        session.screenshot("end")
        result = 0
    except desktop.Skip as reason:
        print(f"{args.scenario}: skipped: {reason}")
        return desktop.SKIPPED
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
    print(f"{args.scenario}: {'passed' if result == 0 else 'FAILED'} in "
          f"{time.monotonic() - started:.1f} s; artifacts in {args.artifacts}")
    print("slowest waits (deadline %.0f s): %s" % (desktop.TIMEOUT,
                                                   "; ".join(desktop.slowest_waits())))
    return result


def post_mortem(session, artifacts):
    try:
        session.screenshot("failure")
        with open(os.path.join(artifacts, "accessibility-tree.txt"), "w") as out:
            desktop.dump_tree(session.app, out)
    except Exception as error:  # the post-mortem must not hide the failure itself
        print(f"post-mortem incomplete: {error}", file=sys.stderr)


if __name__ == "__main__":
    sys.exit(main())
