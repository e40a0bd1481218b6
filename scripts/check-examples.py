#!/usr/bin/env python3
"""Runs the marked examples of the user documents and compares what they print.

    check-examples.py --bin DIR FILE...

FILE is a Markdown document or a manual page. An example is marked:
- in Markdown, by the line `<!-- example -->` right before a ```console block;
- in a manual page, by the comment line `.\\" example` right before an .EX/.EE block.
Every ```console block and every .EX block must be marked so. In the block, a line starting
with "$ " is a command and the lines up to the next command are its output: standard output,
with standard error's lines anywhere among them (as a terminal shows both). `$ cat FILE`
checks nothing: it gives FILE the contents shown, for the commands after it in the block.

Each block runs in a fresh folder holding the README's number.dat, with DIR (where the built
tavelorin-check is) first on PATH, in the C.UTF-8 locale and in Japan's time zone.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

# The README's winning numbers: 123456 654321 / 12345 / 1234 4321 / 07 27 43.
NUMBER_DAT = "\r\n".join(
    ["[1等]", "123456", "654321", "[2等]", "12345", "[3等]", "1234", "4321"]
    + ["[4等]", "07", "27", "43", ""]
).encode("cp932")

MAN_ESCAPES = [("\\-", "-"), ("\\(aq", "'"), ("\\(dq", '"'), ("\\&", ""), ("\\e", "\\")]


def unmarked(lines, is_block, mark):
    """Lines of example blocks without the mark before them: an example nobody runs."""
    return [
        i + 1 for i, line in enumerate(lines) if is_block(line) and lines[i - 1].strip() != mark
    ]


def markdown_examples(lines):
    for i, line in enumerate(lines):
        if line.strip() == "<!-- example -->":
            if i + 1 >= len(lines) or not lines[i + 1].startswith("```console"):
                raise SystemExit(f"line {i + 1}: the example mark is not followed by ```console")
            end = next(j for j in range(i + 2, len(lines)) if lines[j].startswith("```"))
            yield i + 1, lines[i + 2 : end]


def man_examples(lines):
    for i, line in enumerate(lines):
        if line.strip() == '.\\" example':
            if i + 1 >= len(lines) or lines[i + 1].strip() != ".EX":
                raise SystemExit(f"line {i + 1}: the example mark is not followed by .EX")
            end = next(j for j in range(i + 2, len(lines)) if lines[j].strip() == ".EE")
            block = []
            for text in lines[i + 2 : end]:
                for escaped, plain in MAN_ESCAPES:
                    text = text.replace(escaped, plain)
                block.append(text)
            yield i + 1, block


def commands(block):
    """(command, [output lines]) of a block."""
    steps = []
    for line in block:
        if line.startswith("$ "):
            steps.append((line[2:], []))
        elif steps:
            steps[-1][1].append(line)
        elif line.strip():
            raise SystemExit(f"output before any command: {line!r}")
    return steps


def run_block(block, bin_dir):
    failures = []
    with tempfile.TemporaryDirectory(prefix="examples-") as folder:
        with open(os.path.join(folder, "number.dat"), "wb") as f:
            f.write(NUMBER_DAT)
        env = dict(
            os.environ,
            PATH=bin_dir + os.pathsep + os.environ.get("PATH", ""),
            LANG="C.UTF-8",
            LC_ALL="C.UTF-8",
            TZ="JST-9",
            HOME=folder,
            XDG_DATA_HOME=os.path.join(folder, ".local/share"),
        )
        for command, expected in commands(block):
            cat = re.fullmatch(r"cat (\S+)", command)
            if cat:
                with open(os.path.join(folder, cat.group(1)), "w", encoding="utf-8") as f:
                    f.write("".join(line + "\n" for line in expected))
                continue
            done = subprocess.run(
                ["bash", "-c", command], cwd=folder, env=env, capture_output=True, timeout=60
            )
            out = done.stdout.decode("utf-8", "replace").replace("\r\n", "\n").splitlines()
            err = done.stderr.decode("utf-8", "replace").splitlines()
            if not interleaves(expected, out, err):
                failures.append(
                    f"$ {command}\n  expected:\n"
                    + "".join(f"    {line}\n" for line in expected)
                    + "  printed:\n"
                    + "".join(f"    {line}\n" for line in out)
                    + "  on standard error:\n"
                    + "".join(f"    {line}\n" for line in err)
                )
    return failures


def interleaves(expected, out, err):
    """Whether `expected` is standard output with standard error's lines, in their order,
    somewhere among them."""
    rest = list(expected)
    for line in err:
        if line not in rest:
            return False
        rest.remove(line)
    return rest == out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    bin_dir = os.path.abspath(args.bin)
    failures = 0
    total = 0
    for path in args.files:
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
        if re.search(r"\.\d$", path):
            found = man_examples(lines)
            stray = unmarked(lines, lambda line: line.strip() == ".EX", '.\\" example')
        else:
            found = markdown_examples(lines)
            stray = unmarked(lines, lambda line: line.startswith("```console"), "<!-- example -->")
        for line in stray:
            print(f"FAIL {path}:{line}: an example without its mark", file=sys.stderr)
            failures += 1
        count = 0
        for line, block in found:
            count += 1
            for failure in run_block(block, bin_dir):
                failures += 1
                print(f"FAIL {path}:{line}:\n{failure}", file=sys.stderr)
        print(f"{path}: {count} example(s)")
        total += count
    print(f"{total} examples, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
