"""Orca, Debian's screen reader, listening to the program on the end-to-end desktop.

Orca runs with a private HOME, XDG directories and settings, on the accessibility bus of the
Desktop it is given, and speaks through the back-end in speech/speech_log.py, which writes
every utterance to a file instead of a sound card. What it says is read back as text.

Orca refuses to start while another Orca of the same user runs (it looks for any process
named "orca" of that user, machine-wide). So one Orca at a time per user on this machine:
a ctest resource lock orders the scenarios of one checkout, and a lock file in /tmp, held
until the harness process ends, orders them across checkouts.
"""

import fcntl
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time

from harness.waiting import TIMEOUT, Failure, wait_for

SPEECH_MODULE_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "speech")
HOLD_LIMIT = 150.0  # seconds; another checkout's Orca scenario takes well under a minute
START_WAIT = 120.0  # seconds
QUIET = 0.7  # seconds without new speech after which Orca is taken to have finished


def available():
    return shutil.which("orca") is not None


def _other_orcas():
    found = subprocess.run(
        ["pgrep", "-u", str(os.getuid()), "-x", "orca"], capture_output=True, text=True
    )
    return found.stdout.split()


def _lock_machine_wide():
    """Waits for the right to run Orca as this user; held until this process ends.

    Scenarios of several checkouts may queue for it and take their turns, so the wait as a
    whole has no limit here (ctest's time-out bounds it): what fails is one holder keeping
    the lock for longer than HOLD_LIMIT, which only a scenario that hangs does."""
    path = os.path.join(tempfile.gettempdir(), f"tavelorin-e2e-orca-{os.getuid()}.lock")
    fd = os.open(path, os.O_RDWR | os.O_CREAT, 0o600)
    holder, since = None, time.monotonic()
    while True:
        try:
            fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
            break
        except BlockingIOError:
            now = os.pread(fd, 200, 0).decode(errors="replace")  # what the holder wrote
            if now != holder:
                holder, since = now, time.monotonic()
            elif time.monotonic() - since > HOLD_LIMIT:
                raise Failure(
                    f"one Orca scenario ({holder or 'unnamed'}) held {path} for "
                    f"{HOLD_LIMIT:.0f} s"
                )
            time.sleep(0.2)
    os.ftruncate(fd, 0)
    os.pwrite(fd, f"pid {os.getpid()} since {time.strftime('%H:%M:%S')}".encode(), 0)
    # An Orca started by hand, outside any harness, holds no lock: wait for it to end too.
    wait_for(lambda: not _other_orcas(), "no other Orca of this user", HOLD_LIMIT)
    return fd


class ScreenReader:
    def __init__(self, session):
        self.session = session
        self._lock = _lock_machine_wide()
        self.home = tempfile.mkdtemp(prefix="tavelorin-orca-home-")
        self.log_path = os.path.join(session.artifacts, "speech.jsonl")
        prefs = os.path.join(self.home, "orca-prefs")
        os.makedirs(prefs)
        speech = {"speechServerFactory": "speech_log", "speechServerInfo": None}
        with open(os.path.join(prefs, "user-settings.conf"), "w") as out:
            json.dump(
                {
                    "general": dict(speech),
                    "profiles": {"default": {"profile": ["Default", "default"], **speech}},
                    "pronunciations": {},
                    "keybindings": {},
                },
                out,
            )
        xdg = {
            name: os.path.join(self.home, sub)
            for name, sub in (
                ("XDG_CONFIG_HOME", ".config"),
                ("XDG_DATA_HOME", ".local/share"),
                ("XDG_CACHE_HOME", ".cache"),
                ("XDG_STATE_HOME", ".local/state"),
            )
        }
        env = dict(
            os.environ,
            HOME=self.home,
            **xdg,
            TAVELORIN_SPEECH_LOG=self.log_path,
            PYTHONPATH=SPEECH_MODULE_DIR,
            PYTHONDONTWRITEBYTECODE="1",
            GSETTINGS_BACKEND="memory",
            LANG="C.UTF-8",
            LC_ALL="C.UTF-8",
        )
        env.pop("NO_AT_BRIDGE", None)
        open(self.log_path, "w").close()
        self.process = session._spawn(["orca", "--user-prefs", prefs, *self._debug_log()], env=env)
        # Orca greets when it is up and listening. It starts slowly on a busy machine: some
        # 10 s at a load of 10 on two cores, over 20 s when it gets little of the CPU.
        wait_for(
            lambda: self._running() and self.lines(), "Orca to start speaking", timeout=START_WAIT
        )
        self.wait_quiet()

    def _debug_log(self):
        """With TAVELORIN_E2E_ORCA_DEBUG=1, Orca's debug log goes to orca-debug.log in the
        artifacts. Orca writes it through a pseudo-terminal: a plain file would stay in
        Orca's buffer and be lost when Orca is stopped."""
        if os.environ.get("TAVELORIN_E2E_ORCA_DEBUG") != "1":
            return []
        master, slave = os.openpty()
        out = open(os.path.join(self.session.artifacts, "orca-debug.log"), "wb")

        def copy():
            while True:
                try:
                    chunk = os.read(master, 65536)
                except OSError:  # every writer has closed the terminal
                    break
                if not chunk:
                    break
                out.write(chunk)
                out.flush()
            out.close()

        threading.Thread(target=copy, daemon=True).start()
        self._debug_terminal = slave  # kept open until Orca is gone, so reads never fail early
        return ["--debug-file", os.ttyname(slave)]

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.home, ignore_errors=True)
        os.close(self._lock)

    def _running(self):
        """Fails at once when Orca has ended (it ends at start when it sees another Orca
        of this user; its output is in desktop.log)."""
        if self.process.poll() is not None:
            raise Failure(f"Orca ended with exit code {self.process.returncode}")
        return True

    def lines(self):
        with open(self.log_path, encoding="utf-8") as log:
            return [json.loads(line) for line in log if line.endswith("\n")]

    def mark(self):
        return len(self.lines())

    def spoken(self, since=0):
        """The texts of speak calls since the mark: what a synthesizer would have said.
        Key echo (speakKeyEvent, speakCharacter) is left out."""
        self._running()
        return [
            entry["text"]
            for entry in self.lines()[since:]
            if entry["call"] == "speak" and entry["text"]
        ]

    def wait_quiet(self, timeout=20.0):
        """Waits until nothing new has been said for QUIET seconds."""
        deadline = time.monotonic() + timeout
        count, since = len(self.lines()), time.monotonic()
        while time.monotonic() - since < QUIET:
            if time.monotonic() > deadline:
                raise Failure("Orca kept speaking")
            time.sleep(0.05)
            now = len(self.lines())
            if now != count:
                count, since = now, time.monotonic()

    def said(self, since, text, what, timeout=TIMEOUT):
        """Waits until Orca has said `text` (a whole utterance) after the mark."""
        try:
            wait_for(lambda: text in self.spoken(since), what, timeout=timeout)
        except Failure:
            raise Failure(f"{what}: Orca did not say {text!r}; it said {self.spoken(since)}")
