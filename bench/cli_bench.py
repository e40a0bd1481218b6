"""Speed and memory of tavelorin-check against `wc -l` on the same file (make bench-cli).

The input is 10^7 random six-digit cards, one per line (70 MB), made here and read
once so that it sits in the page cache. Each round runs `wc -l`, `--summary` and
`--hits` on it, interleaved, so that a busy machine slows all alike; the table gives
the medians and their ratio to `wc -l`, and each command's peak resident memory. Then
the peak memory of 10^6 against 10^7 cards, and the resident memory of a full `--csv`
of 10^6 cards sampled while it streams.

  bench/cli_bench.py BUILD_DIR [--runs N]
"""

import argparse
import os
import random
import statistics
import subprocess
import tempfile
import time

NUMBER_DAT = "".join(
    line + "\r\n"
    for line in ["[1等]", "123456", "654321", "[2等]", "12345", "[3等]", "1234", "4321"]
    + ["[4等]", "07", "27", "43"]
).encode("cp932")


def make_cards(path, count):
    rng = random.Random(16)
    with open(path, "wb") as f:
        for _ in range(count // 100000):
            f.write("".join(f"{rng.randint(1, 999999):06d}\n" for _ in range(100000)).encode())
    with open(path, "rb") as f:  # into the page cache
        while f.read(1 << 20):
            pass


def timed(command, cwd):
    """Wall time of one run, output thrown away."""
    start = time.perf_counter()
    status = subprocess.run(command, cwd=cwd, stdout=subprocess.DEVNULL).returncode
    elapsed = time.perf_counter() - start
    if status not in (0, 1):
        raise SystemExit(f"{command} ended with {status}")
    return elapsed


def peak_rss(command, cwd):
    """Peak resident memory (KiB) of one run, by GNU time.

    A child forked from this Python would count Python's own memory (the kernel's
    peak covers the process before its exec); time's is a few hundred KiB.
    """
    result = subprocess.run(
        ["/usr/bin/time", "-f", "%M"] + command,
        cwd=cwd,
        stdout=subprocess.DEVNULL,
        stderr=subprocess.PIPE,
        text=True,
    )
    return int(result.stderr.strip().splitlines()[-1])


def streaming_rss(command, cwd):
    """Resident memory (KiB) sampled every 5 ms while the command runs, and its peak."""
    process = subprocess.Popen(command, cwd=cwd, stdout=subprocess.DEVNULL)
    samples = []
    while process.poll() is None:
        try:
            with open(f"/proc/{process.pid}/status") as f:
                for line in f:
                    if line.startswith("VmRSS:"):
                        samples.append(int(line.split()[1]))
        except OSError:
            break
        time.sleep(0.005)
    process.wait()
    return samples


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=11)
    args = parser.parse_args()
    program = os.path.abspath(os.path.join(args.build, "cli", "tavelorin-check"))
    with tempfile.TemporaryDirectory(prefix="tavelorin-bench-cli-") as work:
        with open(os.path.join(work, "number.dat"), "wb") as f:
            f.write(NUMBER_DAT)
        big = os.path.join(work, "cards-1e7.txt")
        small = os.path.join(work, "cards-1e6.txt")
        make_cards(big, 10**7)
        make_cards(small, 10**6)
        commands = {
            "wc -l": ["wc", "-l", big],
            "--summary": [program, "--summary", "-f", big],
            "--hits": [program, "--hits", "-f", big],
        }
        times = {name: [] for name in commands}
        for _ in range(args.runs):
            for name, command in commands.items():
                times[name].append(timed(command, work))
        anchor = statistics.median(times["wc -l"])
        print(
            f"10^7 cards ({os.path.getsize(big) // 10**6} MB, page cache), {args.runs} rounds,"
            f" {os.cpu_count()} cores"
        )
        print(f"{'command':<12}{'median ms':>10}{'min ms':>9}{'× wc -l':>9}{'peak RSS KiB':>14}")
        for name in commands:
            median = statistics.median(times[name])
            print(
                f"{name:<12}{median * 1000:>10.1f}{min(times[name]) * 1000:>9.1f}"
                f"{median / anchor:>9.2f}{peak_rss(commands[name], work):>14}"
            )
        print()
        print("peak RSS KiB by input size (GNU time)")
        print(f"{'command':<12}{'10^6 cards':>12}{'10^7 cards':>12}")
        for option in ("--summary", "--hits", "--csv"):
            row = [peak_rss([program, option, "-f", path], work) for path in (small, big)]
            print(f"{option:<12}{row[0]:>12}{row[1]:>12}")
        print()
        samples = streaming_rss([program, "--csv", "-f", small], work)
        if samples:
            quarters = [samples[min(len(samples) - 1, len(samples) * q // 4)] for q in (1, 2, 3, 4)]
            print(
                f"--csv of 10^6 cards to /dev/null: RSS KiB at 1/4, 1/2, 3/4, end of the run:"
                f" {quarters} ({len(samples)} samples, peak {max(samples)})"
            )


if __name__ == "__main__":
    main()
