"""Speed and memory of tavelorin-check against `wc -l` on the same file (make bench-cli).

The input is 10^7 random six-digit cards, one per line (70 MB), made here and read
once so that it sits in the page cache. Each round runs `wc -l`, `--summary` and
`--hits` on it, interleaved, so that a busy machine slows all alike; the table gives
the medians of the wall time and of the CPU time (user + system, all threads) and
their ratios to `wc -l`'s, and each command's peak resident memory. The load of the
machine is printed before and after: on a busy one the wall times say little, the
CPU times more. Then the peak memory of 10^6 against 10^7 cards, the resident
memory of a full `--csv` of 10^6 cards sampled while it streams, and, where perf is
installed, where the time of `--summary` and `--hits` goes.

  bench/cli_bench.py BUILD_DIR [--runs N]
"""

import argparse
import os
import random
import shutil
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
    """Wall time and CPU time (user + system, every thread) of one run, output thrown away."""
    with open(os.devnull, "wb") as devnull:
        start = time.perf_counter()
        process = subprocess.Popen(command, cwd=cwd, stdout=devnull)
        _, status, usage = os.wait4(process.pid, 0)
        elapsed = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode not in (0, 1):
        raise SystemExit(f"{command} ended with {process.returncode}")
    return elapsed, usage.ru_utime + usage.ru_stime


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def where_time_goes(command, cwd):
    """The functions that took at least 2% of the samples of one run (perf), or None."""
    if shutil.which("perf") is None:
        return None
    with tempfile.NamedTemporaryFile(suffix=".perf") as data:
        recorded = subprocess.run(
            ["perf", "record", "-q", "-F", "10000", "-o", data.name, "--"] + command,
            cwd=cwd,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        if recorded.returncode not in (0, 1):
            return None
        report = subprocess.run(
            ["perf", "report", "-i", data.name, "--stdio", "--sort", "sym", "--percent-limit", "2"],
            capture_output=True,
            text=True,
        )
    lines = [
        line for line in report.stdout.splitlines() if line.strip() and not line.startswith("#")
    ]
    return [line if len(line) <= 110 else line[:107] + "..." for line in lines]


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
        walls = {name: [] for name in commands}
        cpus = {name: [] for name in commands}
        load_before = load()
        for _ in range(args.runs):
            for name, command in commands.items():
                wall, cpu = timed(command, work)
                walls[name].append(wall)
                cpus[name].append(cpu)
        wall_anchor = statistics.median(walls["wc -l"])
        cpu_anchor = statistics.median(cpus["wc -l"])
        print(
            f"10^7 cards ({os.path.getsize(big) // 10**6} MB, page cache), {args.runs} rounds,"
            f" {os.cpu_count()} cores, load average {load_before} before, {load()} after"
        )
        print(
            f"{'command':<12}{'wall ms':>9}{'min ms':>8}{'× wc -l':>9}"
            f"{'CPU ms':>9}{'× wc -l':>9}{'peak RSS KiB':>14}"
        )
        for name in commands:
            wall = statistics.median(walls[name])
            cpu = statistics.median(cpus[name])
            print(
                f"{name:<12}{wall * 1000:>9.1f}{min(walls[name]) * 1000:>8.1f}"
                f"{wall / wall_anchor:>9.2f}{cpu * 1000:>9.1f}{cpu / cpu_anchor:>9.2f}"
                f"{peak_rss(commands[name], work):>14}"
            )
        print()
        print("peak RSS KiB by input size (GNU time)")
        print(f"{'command':<12}{'10^6 cards':>12}{'10^7 cards':>12}")
        for option in ("--summary", "--hits", "--csv"):
            row = [peak_rss([program, option, "-f", path], work) for path in (small, big)]
            print(f"{option:<12}{row[0]:>12}{row[1]:>12}")
        every_card_hits = os.path.join(work, "every-card-hits.txt")
        with open(every_card_hits, "wb") as f:
            f.write(b"000027\n" * 10**6)
        print(
            f"--hits of 10^6 cards that all hit (4等): peak RSS KiB"
            f" {peak_rss([program, '--hits', '-f', every_card_hits], work)}"
        )
        print()
        samples = streaming_rss([program, "--csv", "-f", small], work)
        if samples:
            quarters = [samples[min(len(samples) - 1, len(samples) * q // 4)] for q in (1, 2, 3, 4)]
            print(
                f"--csv of 10^6 cards to /dev/null: RSS KiB at 1/4, 1/2, 3/4, end of the run:"
                f" {quarters} ({len(samples)} samples, peak {max(samples)})"
            )
        for option in ("--summary", "--hits"):
            lines = where_time_goes([program, option, "-f", big], work)
            if lines is None:
                print(f"\n(where the time of {option} goes: perf is not installed)")
                continue
            print(f"\nwhere the time of {option} goes (perf, one run, functions >= 2%):")
            for line in lines:
                print("  " + line.strip())


if __name__ == "__main__":
    main()
