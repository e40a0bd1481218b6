"""What the program plays, recorded: a private PulseAudio server with a null sink, whose
monitor parec records for the whole scenario.

The server lives in the session's runtime directory, with a home of its own, so it never
meets the user's sound server; the program is pointed at it through PULSE_SERVER. Every
request is its own clip: `clip()` returns what sounded after a given point of the
recording, up to the silence that ends it.
"""

import array
import os

from harness.waiting import wait_for

RATE = 22050  # recorded samples per second, mono, signed 16 bits
LOUD = 0.02  # of full scale: above it a sample is sound, below it silence
TRAILING_SILENCE = 0.5  # seconds of silence that end a clip


class Recorder:
    def __init__(self, session):
        self.session = session
        runtime = session.runtime_dir
        socket = os.path.join(runtime, "pulse", "native")
        home = os.path.join(runtime, "pulse-home")  # goes with the session
        os.makedirs(home)
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime, HOME=home)
        env.pop("PULSE_SERVER", None)
        # As root too: pulseaudio only warns that it is not meant to run as root.
        session._spawn(
            [
                "pulseaudio",
                "-n",
                "--daemonize=no",
                "--exit-idle-time=-1",
                "--disallow-exit",
                "-F",
                "/dev/null",
                "--load=module-native-protocol-unix auth-anonymous=1",
                "--load=module-null-sink sink_name=e2e",
            ],
            env=env,
        )
        wait_for(lambda: os.path.exists(socket), "the PulseAudio server")
        os.environ["PULSE_SERVER"] = "unix:" + socket  # the program started next uses it
        self.path = os.path.join(session.artifacts, "sound.raw")
        session._spawn(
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
            env=dict(env, PULSE_SERVER=os.environ["PULSE_SERVER"]),
        )
        wait_for(lambda: os.path.exists(self.path), "parec to start")
        wait_for(lambda: os.path.getsize(self.path) > 0, "parec to record")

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
