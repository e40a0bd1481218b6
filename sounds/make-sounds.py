#!/usr/bin/env python3
"""Makes Tavelorin's own three sounds by synthesis: win2.oga, win1.oga and loss.oga.

    python3 sounds/make-sounds.py [OUTPUT-DIRECTORY]   (default: this script's directory)

Each sound is computed here sample by sample, written as a 16-bit mono WAV file and
encoded to Ogg Vorbis with oggenc (vorbis-tools). Nothing is taken from elsewhere.

  win2  a class-1 hit: a bright brass-like fanfare, a rising C major arpeggio and a held
        chord, 1.6 s; unmistakable next to the others.
  win1  any other hit: a short two-note bell chime, 0.6 s.
  loss  a card that won nothing: a soft low tone, 0.3 s, quiet and round, so that it can
        be heard a hundred times in a row.
"""

import math
import os
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 44100


def note_frequency(name):
    """Equal temperament, A4 = 440 Hz: "C5", "G6"."""
    semitones = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}[name[0]]
    return 440.0 * 2 ** (semitones / 12 + int(name[1:]) - 4)


def brass(frequency, t):
    """Harmonics 1 to 8 falling off as 1/n: a bright, trumpet-like timbre."""
    return sum(math.sin(2 * math.pi * n * frequency * t) / n for n in range(1, 9)) / 2.7


def bell(frequency, t):
    """A struck bell: the fundamental and two inharmonic partials that die sooner."""
    return (
        math.sin(2 * math.pi * frequency * t)
        + 0.4 * math.exp(-t * 9) * math.sin(2 * math.pi * 2.76 * frequency * t)
        + 0.2 * math.exp(-t * 14) * math.sin(2 * math.pi * 5.40 * frequency * t)
    ) / 1.6


def envelope(t, length, attack, release):
    """Linear attack, flat, then a smooth release to silence at `length`."""
    if t < 0 or t >= length:
        return 0.0
    if t < attack:
        return t / attack
    if t > length - release:
        return 0.5 * (1 + math.cos(math.pi * (t - (length - release)) / release))
    return 1.0


def render(length, voices, peak):
    """Mixes (start, duration, function of local time) voices, scaled to `peak` of full."""
    samples = []
    for i in range(int(length * RATE)):
        t = i / RATE
        samples.append(
            sum(
                voice(t - start)
                for start, duration, voice in voices
                if start <= t < start + duration
            )
        )
    top = max(abs(s) for s in samples) or 1.0
    return [s * peak / top for s in samples]


def win2():
    voices = []
    step = 0.13
    for i, name in enumerate(("C5", "E5", "G5")):
        f = note_frequency(name)
        voices.append((i * step, step, lambda t, f=f: envelope(t, step, 0.01, 0.03) * brass(f, t)))
    held = 1.6 - 3 * step
    for name in ("C6", "E6", "G6"):
        f = note_frequency(name)
        # A light vibrato that sets in after the attack.
        voices.append(
            (
                3 * step,
                held,
                lambda t, f=f: envelope(t, held, 0.015, 0.5)
                * brass(f * (1 + 0.004 * min(t / 0.3, 1) * math.sin(2 * math.pi * 5.5 * t)), t),
            )
        )
    return render(1.6, voices, 0.70)


def win1():
    voices = []
    for start, name in ((0.0, "E6"), (0.11, "B6")):
        f = note_frequency(name)
        length = 0.6 - start
        voices.append(
            (
                start,
                length,
                lambda t, f=f, length=length: envelope(t, length, 0.004, 0.1)
                * math.exp(-t * 5)
                * bell(f, t),
            )
        )
    return render(0.6, voices, 0.60)


def loss():
    f = note_frequency("A3")

    def voice(t):
        # A slight fall in pitch and a touch of the octave: round, not dull.
        phase = 2 * math.pi * f * (t - 0.15 * t * t)
        return envelope(t, 0.3, 0.025, 0.2) * (math.sin(phase) + 0.15 * math.sin(2 * phase))

    return render(0.3, [(0.0, 0.3, voice)], 0.25)


def write_wav(path, samples):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", round(s * 32767)) for s in samples))


def main():
    directory = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    with tempfile.TemporaryDirectory() as scratch:
        for name, make in (("win2", win2), ("win1", win1), ("loss", loss)):
            wav = os.path.join(scratch, name + ".wav")
            write_wav(wav, make())
            subprocess.run(
                [
                    "oggenc",
                    "--quiet",
                    "--quality=3",
                    "--title",
                    name,
                    "--output",
                    os.path.join(directory, name + ".oga"),
                    wav,
                ],
                check=True,
            )


if __name__ == "__main__":
    main()
