"""What the program plays, recorded: a private PulseAudio server with a null sink, whose
monitor parec records for the whole scenario.

The server lives in the session's runtime directory, with a home of its own, so it never
meets the user's sound server; the program is pointed at it through PULSE_SERVER. Every
request is its own clip: `clip()` returns what sounded after a given point of the
recording, up to the silence that ends it. The server's log says which sounds it started
(`starts()`); it can be started late, stopped and started again, or made to hang.
"""

import array
import os
import re
import signal

from harness.processes import stop
from harness.waiting import wait_for

RATE = 22050  # recorded samples per second, mono, signed 16 bits
LOUD = 0.02  # of full scale: above it a sample is sound, below it silence
TRAILING_SILENCE = 0.5  # seconds of silence that end a clip


class Recorder:
    """`server=False` leaves the server to a later start_server(): the program started
    meanwhile is pointed at it all the same."""

    def __init__(self, session, server=True):
        self.session = session
        runtime = session.runtime_dir
        self.socket = os.path.join(runtime, "pulse", "native")
        home = os.path.join(runtime, "pulse-home")  # goes with the session
        os.makedirs(home)
        self.env = dict(os.environ, XDG_RUNTIME_DIR=runtime, HOME=home)
        self.env.pop("PULSE_SERVER", None)
        # The program started next uses this server, and never starts one of its own.
        client_config = os.path.join(runtime, "pulse-client.conf")
        with open(client_config, "w") as f:
            f.write("autospawn = no\n")
        os.environ["PULSE_SERVER"] = "unix:" + self.socket
        os.environ["PULSE_CLIENTCONFIG"] = client_config
        self.runs = 0
        self.server = self.parec = None
        if server:
            self.start_server()

    def start_server(self):
        """Starts the server and the recording of its null sink; each run of the server has
        its own log (`starts()`) and recording (`mark()`, `clip()`)."""
        self.runs += 1
        self.log = os.path.join(self.session.artifacts, f"pulseaudio-{self.runs}.log")
        # As root too: pulseaudio only warns that it is not meant to run as root.
        self.server = self.session._spawn(
            [
                "pulseaudio",
                "-n",
                "--daemonize=no",
                "--exit-idle-time=-1",
                "--disallow-exit",
                "-F",
                "/dev/null",
                "--log-level=info",
                f"--log-target=file:{self.log}",
                "--load=module-native-protocol-unix auth-anonymous=1",
                "--load=module-null-sink sink_name=e2e",
            ],
            env=self.env,
        )
        wait_for(lambda: os.path.exists(self.socket), "the PulseAudio server")
        self.path = os.path.join(self.session.artifacts, f"sound-{self.runs}.raw")
        self.parec = self.session._spawn(
            [
                "parec",
                "--device=e2e.monitor",
                "--raw",
                "--format=s16le",
                f"--rate={RATE}",
                "--channels=1",
                "--latency-msec=20",
                self.path,
            ],
            env=dict(self.env, PULSE_SERVER=os.environ["PULSE_SERVER"]),
        )
        wait_for(lambda: os.path.exists(self.path), "parec to start")
        wait_for(lambda: os.path.getsize(self.path) > 0, "parec to record")

    def stop_server(self):
        stop(self.parec)
        stop(self.server)
        wait_for(lambda: not os.path.exists(self.socket), "the PulseAudio server to go")

    def pause_server(self):
        """The server hangs: it keeps its socket and answers nothing (SIGSTOP)."""
        os.kill(self.server.pid, signal.SIGSTOP)

    def resume_server(self):
        os.kill(self.server.pid, signal.SIGCONT)

    def starts(self):
        """The sounds this run of the server started (their media names), in order."""
        with open(self.log, errors="replace") as log:
            return re.findall(r'Created input \d+ "([^"]*)"', log.read())

    def mark(self):
        """The present end of the recording, for clip()."""
        return os.path.getsize(self.path) // 2

    def samples(self, start):
        data = array.array("h")
        with open(self.path, "rb") as f:
            f.seek(start * 2)
            raw = f.read()
        data.frombytes(raw[: len(raw) // 2 * 2])
        return data

    def clip(self, start, what):
        """Waits for a sound after `start` and its end; returns the Clip."""

        def ended():
            data = self.samples(start)
            loud = [i for i, s in enumerate(data) if abs(s) > LOUD * 32768]
            if loud and len(data) - loud[-1] > TRAILING_SILENCE * RATE:
                return Clip(data[loud[0] : loud[-1] + 1])
            return None

        return wait_for(ended, f"the sound of {what} and its end")


class Clip:
    def __init__(self, data):
        self.duration = len(data) / RATE
        self.peak = max(abs(s) for s in data) / 32768
        # Zero crossings per second: twice the frequency of a pure tone, higher for a
        # brighter sound.
        crossings = sum(1 for a, b in zip(data, data[1:]) if (a < 0) != (b < 0))
        self.crossings = crossings / self.duration

    def differs_from(self, other):
        return abs(self.duration - other.duration) > 0.15 or max(
            self.crossings, other.crossings
        ) > 1.5 * min(self.crossings, other.crossings)

    def __repr__(self):
        return (
            f"{self.duration:.2f} s, peak {self.peak:.2f}, "
            f"{self.crossings:.0f} zero crossings/s"
        )
