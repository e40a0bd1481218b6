"""The desktop's child processes: each ends with the harness, however the harness ends."""

import ctypes
import signal
import subprocess


def die_with_harness():
    """Runs in each child before exec: the kernel ends it when the harness ends, however
    the harness ends (a ctest time-out, a crash in a library)."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def stop(process, grace=5):
    """Ends a child politely, then firmly after `grace` seconds."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
