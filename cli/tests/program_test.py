"""tavelorin-check as a user runs it: items, outputs, exit status, and hostile input.

Run: program_test.py PATH_TO_TAVELORIN_CHECK
Every expected line is worked out by hand, from the near-miss distance and verdict
rules of checks/card_check.h, for the draw of NUMBER_DAT.
Hostile inputs run with a hang guard (a generous timeout) and a bound on the
peak resident memory that the kernel reports for the child.
"""

import csv
import datetime
import io
import json
import os
import pty
import select
import subprocess
import sys
import tempfile
import threading
import time
import unittest

PROGRAM = None

# 1等 123456, 999999; 2等 12345; 3等 1234, 4321; 4等 07, 27, 43.
NUMBER_DAT = "".join(
    line + "\r\n"
    for line in [
        "[1等]",
        "123456",
        "999999",
        "[2等]",
        "12345",
        "[3等]",
        "1234",
        "4321",
        "[4等]",
        "07",
        "27",
        "43",
    ]
)

# Lines for a person, by card (distances worked out by hand from the terms).
ROW = {
    "123456": "123456  1等 あたり      0  2等 はずれ  11111  3等 はずれ    865  4等 はずれ     13",
    "000001": "000001  1等 おしい      2  2等 はずれ  12344  3等 はずれ   1233  4等 はずれ      6",
    "012345": "012345  1等 はずれ  12346  2等 あたり      0  3等 はずれ   1111  4等 おしい      2",
    "999999": "999999  1等 あたり      0  2等 はずれ  12346  3等 はずれ   1235  4等 はずれ      8",
    "999998": "999998  1等 おしい      1  2等 はずれ  12347  3等 はずれ   1236  4等 はずれ      9",
    "000027": "000027  1等 おしい     28  2等 はずれ  12318  3等 はずれ   1207  4等 あたり      0",
}
SIX = "6ケタの数字を入力してください"
# Peak memory any run may take, far below the inputs that test it (up to 1 GB); a
# sanitizer build's own memory included.
MEMORY_BOUND_KB = 64 * 1024
HANG_GUARD_S = 300


class Result:
    def __init__(self, status, out, err, peak_kb):
        self.status, self.out, self.err, self.peak_kb = status, out, err, peak_kb


# A sanitizer build keeps freed memory in quarantine (256 MB by default): that is
# the sanitizer's memory, not the program's, so it is kept small here.
CHILD_ENV = dict(
    os.environ,
    ASAN_OPTIONS=":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "quarantine_size_mb=8"])),
)


def run(args, stdin=b"", cwd=None, env=None):
    """Runs the program; returns its status, output, messages and peak RSS.

    The peak comes from GNU time: a child forked from this Python would count
    Python's own memory, which the kernel's peak covers up to the exec.
    """
    with tempfile.NamedTemporaryFile("r") as peak:
        process = subprocess.Popen(
            ["/usr/bin/time", "-q", "-f", "%M", "-o", peak.name, PROGRAM] + args,
            stdin=subprocess.PIPE,
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE,
            cwd=cwd,
            env=env or CHILD_ENV,
        )
        out, err = process.communicate(stdin, HANG_GUARD_S)
        peak_kb = int(peak.read().split()[-1])
    return Result(process.returncode, out.decode(), err.decode(), peak_kb)


class WithNumbers(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.cwd = self.dir.name
        with open(os.path.join(self.cwd, "number.dat"), "wb") as f:
            f.write(NUMBER_DAT.encode("cp932"))
        # A home of its own: the data folder's number.dat is looked for there.
        self.home = os.path.join(self.cwd, "home")
        self.env = {k: v for k, v in CHILD_ENV.items() if k != "XDG_DATA_HOME"}
        self.env["HOME"] = self.home

    def tearDown(self):
        self.dir.cleanup()

    def check(self, args, stdin=b""):
        return run(args, stdin, cwd=self.cwd, env=self.env)

    def path(self, name):
        return os.path.join(self.cwd, name)


class Items(WithNumbers):
    def test_items_lines_and_status(self):
        cases = [
            (["123456"], [ROW["123456"]], "", 0),
            (["000001"], [ROW["000001"]], "", 1),
            (["1"], [ROW["000001"]], "", 1),
            ([" 12345"], [ROW["012345"]], "", 0),  # blank-led, as the window takes it
            (["$1E240"], [ROW["123456"]], "", 0),  # hexadecimal
            (["$f423f"], [ROW["999999"]], "", 0),
            (["999998-999999"], [ROW["999998"], ROW["999999"]], "", 0),
            (["999998+2"], [ROW["999998"], ROW["999999"]], "", 0),
            (["0"], [], f"(arguments):1: {SIX}\n", 2),
            (["1000000"], [], f"(arguments):1: {SIX}\n", 2),
            (["$F4240"], [], f"(arguments):1: {SIX}\n", 2),
            (["0123456"], [], f"(arguments):1: {SIX}\n", 2),
            (["12a4"], [], "(arguments):1: '12a4' は整数ではありません\n", 2),
            (["123456 "], [], "(arguments):1: '123456 ' は整数ではありません\n", 2),
            (["999990-1000000"], [], "(arguments):1: 範囲が 999999 を超えます\n", 2),
            (["999990+11"], [], "(arguments):1: 連番が999999を超えます\n", 2),
            (["1+0"], [], "(arguments):1: 枚数は 1 から 10000000 までです\n", 2),
            (["5-4"], [], "(arguments):1: 範囲の終わりが始まりより小さいです\n", 2),
            # A bad item loses nothing after it, and the status says trouble.
            (
                ["abc", "000001", "0", "123456"],
                [ROW["000001"], ROW["123456"]],
                f"(arguments):1: 'abc' は整数ではありません\n(arguments):3: {SIX}\n",
                2,
            ),
        ]
        for args, lines, err, status in cases:
            with self.subTest(args=args):
                r = self.check(args)
                self.assertEqual(r.out.splitlines(), lines)
                self.assertEqual(r.err, err)
                self.assertEqual(r.status, status)

    def test_a_set_is_every_card_in_order(self):
        r = self.check(["123450+10"])
        self.assertEqual(
            [line[:6] for line in r.out.splitlines()], [f"{n:06d}" for n in range(123450, 123460)]
        )
        self.assertEqual(r.status, 0)  # 123456 hits

    def test_duplicates_name_their_first(self):
        r = self.check(["123456", "000001", "$1E240", "000001"])
        self.assertEqual(
            r.out.splitlines(),
            [ROW["123456"], ROW["000001"], ROW["123456"] + "  重複 1", ROW["000001"] + "  重複 2"],
        )

    def test_files_and_standard_input_with_line_numbers(self):
        # The arguments in their order (- is standard input), then each -f FILE.
        with open(self.path("cards.txt"), "wb") as f:
            f.write(b"# stack 1\r\n000001\r\n\r\nx1\r\n   \r\n123456")  # no final line end
        r = self.check(["-f", "cards.txt", "-", "000027"], stdin=b"999998\n\n0\r999999\r\n")
        self.assertEqual(
            r.out.splitlines(),
            [ROW["999998"], ROW["999999"], ROW["000027"], ROW["000001"], ROW["123456"]],
        )
        self.assertEqual(r.err, f"(standard input):3: {SIX}\ncards.txt:4: 'x1' は整数ではありません\n")
        self.assertEqual(r.status, 2)

    def test_standard_input_when_no_items_are_given(self):
        r = self.check([], stdin=b"000001\n")
        self.assertEqual((r.out.splitlines(), r.status), ([ROW["000001"]], 1))

    def test_unreadable_list_is_trouble_and_the_rest_is_checked(self):
        r = self.check(["-f", "missing.txt", "-f", "/", "123456"])
        self.assertEqual(r.out.splitlines(), [ROW["123456"]])
        self.assertIn("missing.txt: ﾌｧｲﾙが見つかりません.\n", r.err)
        self.assertIn("/: ", r.err)
        self.assertEqual(r.status, 2)


class Outputs(WithNumbers):
    HEADER = "順,時刻,番号,モード,1等,2等,3等,4等,1等の差,2等の差,3等の差,4等の差,重複,当選番号"
    # The eight number lines of NUMBER_DAT in the file's order.
    NUMBERS = "123456 999999 12345 1234 4321 07 27 43"

    def test_csv_on_standard_output(self):
        r = self.check(["--csv", "123456", "000027", "123456"])
        self.assertEqual(r.status, 0)
        self.assertFalse(r.out.startswith("\ufeff"))
        self.assertTrue(r.out.endswith("\r\n"))
        rows = list(csv.reader(io.StringIO(r.out, newline="")))
        self.assertEqual(rows[0], self.HEADER.split(","))
        self.assertRegex(rows[1][1], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d$")
        body = [row[:1] + row[2:] for row in rows[1:]]
        self.assertEqual(
            body,
            [
                [
                    "1",
                    "123456",
                    "ファミリー",
                    "あたり",
                    "はずれ",
                    "はずれ",
                    "はずれ",
                    "0",
                    "11111",
                    "865",
                    "13",
                    "",
                    self.NUMBERS,
                ],
                [
                    "2",
                    "000027",
                    "ファミリー",
                    "おしい",
                    "はずれ",
                    "はずれ",
                    "あたり",
                    "28",
                    "12318",
                    "1207",
                    "0",
                    "",
                    self.NUMBERS,
                ],
                [
                    "3",
                    "123456",
                    "ファミリー",
                    "あたり",
                    "はずれ",
                    "はずれ",
                    "はずれ",
                    "0",
                    "11111",
                    "865",
                    "13",
                    "1",
                    self.NUMBERS,
                ],
            ],
        )

    def test_output_file_has_the_mark_and_replaces_the_old_whole(self):
        target = self.path("record.csv")
        with open(target, "w") as f:
            f.write("old contents that are longer than the new ones " * 100)
        r = self.check(["-o", "record.csv", "--hits", "000001", "000027"])
        self.assertEqual((r.status, r.out, r.err), (0, "", ""))
        with open(target, "rb") as f:
            data = f.read()
        self.assertTrue(data.startswith(b"\xef\xbb\xbf" + self.HEADER.encode() + b"\r\n"))
        self.assertTrue(
            data.endswith(
                (",ファミリー,おしい,はずれ,はずれ,あたり,28,12318,1207,0,," + self.NUMBERS + "\r\n").encode()
            )
        )
        self.assertEqual(data.count(b"\r\n"), 2)  # the header and the one hit
        self.assertNotIn(b"old contents", data)
        self.assertEqual(sorted(os.listdir(self.cwd)), ["number.dat", "record.csv"])  # no leftovers

    def test_output_file_of_a_large_set_streams_in_bounded_memory(self):
        # 999,999 rows, about 119 MB of CSV: far more than the memory bound.
        target = self.path("all.csv")
        with open(target, "w") as f:
            f.write("old")
        r = self.check(["-o", "all.csv", "1+999999"])
        self.assertEqual((r.status, r.err), (0, ""))
        self.assertLess(r.peak_kb, MEMORY_BOUND_KB)
        size = os.path.getsize(target)
        self.assertGreater(size, MEMORY_BOUND_KB * 1024)
        with open(target, "rb") as f:
            f.seek(size - 200)
            tail = f.read()
        self.assertTrue(tail.endswith(b"\r\n"))
        self.assertIn(b"\r\n999999,", tail)  # the last row, 順 999999
        self.assertIn(b",999999,", tail)
        self.assertEqual(sorted(os.listdir(self.cwd)), ["all.csv", "number.dat"])

    def test_workbook_by_its_name(self):
        # -o FILE.xlsx writes the record's workbook; read back by openpyxl (Debian's, in
        # the system's Python) as a spreadsheet reads it.
        if subprocess.run(["/usr/bin/python3", "-c", "import openpyxl"]).returncode != 0:
            self.skipTest("python3-openpyxl is not installed")
        r = self.check(["-o", "record.XLSX", "--summary", "000027", "000001", "$1B"])
        self.assertEqual((r.status, r.err), (0, ""))
        self.assertEqual(r.out, "照合 3枚\n1等 0枚\n2等 0枚\n3等 0枚\n4等 2枚\n重複 1枚\n")
        script = (
            "import json, sys, openpyxl\n"
            "sheet = openpyxl.load_workbook(sys.argv[1]).active\n"
            "print(json.dumps([[c.value if c.data_type != 'd' else 'date-time' for c in row]"
            " for row in sheet.iter_rows()] + [[c.data_type for c in sheet[2]]]))\n"
        )
        read = subprocess.run(
            ["/usr/bin/python3", "-c", script, self.path("record.XLSX")],
            capture_output=True,
            check=True,
        )
        cells = json.loads(read.stdout)
        self.assertEqual(cells[0], self.HEADER.split(","))
        row27 = ["おしい", "はずれ", "はずれ", "あたり", 28, 12318, 1207, 0]
        self.assertEqual(
            cells[1:4],
            [
                [1, "date-time", "000027", "ファミリー"] + row27 + [None, self.NUMBERS],
                [2, "date-time", "000001", "ファミリー", "おしい", "はずれ", "はずれ", "はずれ"]
                + [2, 12344, 1233, 6, None, self.NUMBERS],
                [3, "date-time", "000027", "ファミリー"] + row27 + [1, self.NUMBERS],
            ],
        )
        self.assertEqual(cells[4][:3], ["n", "d", "s"])  # 順 a number, 時刻 a date, 番号 text
        self.assertEqual(sorted(os.listdir(self.cwd)), ["number.dat", "record.XLSX"])
        # One that cannot be saved is refused before anything is written.
        r = self.check(["-o", "/missing/x.xlsx", "--summary", "000027"])
        self.assertEqual((r.status, r.out, r.err), (2, "", "/missing/x.xlsx: ﾌｧｲﾙが見つかりません.\n"))

    def test_output_file_that_cannot_be_replaced_whole_is_refused_before_a_byte(self):
        # A second hard link would keep the old bytes, and writing in place could be
        # cut short by a kill: refused with the reason, the target untouched.
        with open(self.path("all.csv"), "w") as f:
            f.write("old")
        os.link(self.path("all.csv"), self.path("link.csv"))
        r = self.check(["-o", "all.csv", "1+999999"])
        self.assertEqual((r.status, r.out), (2, ""))
        self.assertIn("all.csv: ", r.err)
        self.assertIn("ハードリンク", r.err)
        self.assertIn("別の名前で保存してください", r.err)
        self.assertLess(r.peak_kb, MEMORY_BOUND_KB)
        for name in ("all.csv", "link.csv"):
            with open(self.path(name), "rb") as f:
                self.assertEqual(f.read(), b"old")
        self.assertEqual(sorted(os.listdir(self.cwd)), ["all.csv", "link.csv", "number.dat"])

    def test_hits_and_summary(self):
        r = self.check(["--hits", "000001", "123456", "999998-999999", "000027"])
        self.assertEqual(r.out.splitlines(), [ROW["123456"], ROW["999999"], ROW["000027"]])
        r = self.check(["--summary", "000001", "123456", "999998-999999", "000027", "$1E240"])
        self.assertEqual(r.out, "照合 6枚\n1等 3枚\n2等 0枚\n3等 0枚\n4等 1枚\n重複 1枚\n")
        self.assertEqual(r.status, 0)
        r = self.check(["--summary", "000001"])
        self.assertEqual((r.out.splitlines()[0], r.status), ("照合 1枚", 1))

    def test_hits_of_a_file_where_every_card_hits(self):
        # Far more hit cards than lines of other lists: every row, in order.
        with open(self.path("cards.txt"), "wb") as f:
            f.write(b"000027\n" * 300000 + b"123456\n")
        r = self.check(["--hits", "-f", "cards.txt"])
        rows = r.out.splitlines()
        self.assertEqual(len(rows), 300001)
        self.assertEqual(rows[:2], [ROW["000027"], ROW["000027"] + "  重複 1"])
        self.assertEqual(set(rows[1:-1]), {ROW["000027"] + "  重複 1"})
        self.assertEqual(rows[-1], ROW["123456"])

    def test_help_version_and_a_wrong_command_line(self):
        r = self.check(["--help"])
        self.assertEqual(r.status, 0)
        self.assertIn("--summary", r.out)
        r = self.check(["--version"])
        self.assertRegex(r.out, r"^tavelorin-check \d+\.\d+\.\d+\n$")
        for args in (["--bogus"], ["-n"], ["--summary", "--csv", "1"]):
            with self.subTest(args=args):
                r = self.check(args)
                self.assertEqual((r.status, r.out), (2, ""))
                self.assertIn("tavelorin-check --help", r.err)


class WinningNumberFile(WithNumbers):
    def write(self, text, name="number.dat"):
        with open(self.path(name), "wb") as f:
            f.write(text.encode("cp932"))

    def test_trouble_with_the_file_ends_the_run(self):
        complete = NUMBER_DAT.split("\r\n")
        cases = [
            (
                None,
                "number.dat: ﾌｧｲﾙが見つかりません (探した場所: ./number.dat と"
                f" {self.home}/.local/share/tavelorin/number.dat).",
            ),
            ("\r\n".join(complete[:11]), "number.dat: 当選番号がそろっていません (12行のうち空の行があります)."),
            ("\r\n".join(complete[:4] + ["12a4"] + complete[5:]), "number.dat: '12a4' は整数ではありません."),
        ]
        for text, message in cases:
            with self.subTest(message=message):
                if text is None:
                    os.remove(self.path("number.dat"))
                else:
                    self.write(text)
                r = self.check(["123456"])
                self.assertEqual((r.status, r.out, r.err), (2, "", message + "\n"))

    def test_the_data_folder_when_there_is_none_here(self):
        # The window started from the menu keeps its numbers in the data folder.
        os.remove(self.path("number.dat"))
        other = os.path.join(self.cwd, "xdg")
        default = os.path.join(self.home, ".local", "share", "tavelorin", "number.dat")
        chosen = os.path.join(other, "tavelorin", "number.dat")
        for folder in (os.path.dirname(default), os.path.dirname(chosen)):
            os.makedirs(folder)
        self.write(NUMBER_DAT, default)
        self.write(NUMBER_DAT.replace("123456", "000001"), chosen)
        cases = [
            (None, default, "123456"),
            ("", default, "123456"),
            ("xdg", default, "123456"),  # relative: not used, as the menu's start leaves it
            (other, chosen, "000001"),
        ]
        for data_home, used, winner in cases:
            with self.subTest(data_home=data_home):
                self.env.pop("XDG_DATA_HOME", None)
                if data_home is not None:
                    self.env["XDG_DATA_HOME"] = data_home
                r = self.check(["--hits", "123456", "000001"])
                self.assertEqual(r.err, f"当選番号は {used} を使います\n")
                self.assertEqual([line[:6] for line in r.out.splitlines()], [winner])
        # Neither here nor there: where it looked.
        self.env["XDG_DATA_HOME"] = os.path.join(self.cwd, "empty")
        r = self.check(["123456"])
        self.assertEqual((r.status, r.out), (2, ""))
        self.assertEqual(
            r.err,
            "number.dat: ﾌｧｲﾙが見つかりません (探した場所: ./number.dat と"
            f" {self.cwd}/empty/tavelorin/number.dat).\n",
        )
        # One here is used without a word, and -n looks nowhere else.
        self.write(NUMBER_DAT.replace("123456", "654321"))
        self.env["XDG_DATA_HOME"] = other
        r = self.check(["--hits", "654321"])
        self.assertEqual((r.err, r.out[:6]), ("", "654321"))
        r = self.check(["-n", "missing.dat", "654321"])
        self.assertEqual(r.err, "missing.dat: ﾌｧｲﾙが見つかりません.\n")

    def test_another_file_by_n(self):
        self.write(NUMBER_DAT.replace("123456", "000001"), "other.dat")
        r = self.check(["-n", "other.dat", "000001"])
        self.assertEqual(r.out.split()[:3], ["000001", "1等", "あたり"])
        r = self.check(["-n", "/dev/null", "000001"])
        self.assertEqual((r.status, r.err), (2, "/dev/null: ﾌｧｲﾙへのｱｸｾｽが拒否されました.\n"))


class Hostile(WithNumbers):
    def bounded(self, r):
        self.assertLess(r.peak_kb, MEMORY_BOUND_KB)

    def test_a_line_of_one_gigabyte(self):
        with tempfile.NamedTemporaryFile("r") as peak:
            script = (
                f"{{ head -c 1073741824 /dev/zero | tr '\\0' 7; printf '\\n000001\\n'; }}"
                f" | /usr/bin/time -q -f %M -o '{peak.name}' '{PROGRAM}' -"
            )
            process = subprocess.run(
                ["sh", "-c", script],
                cwd=self.cwd,
                capture_output=True,
                timeout=HANG_GUARD_S,
                env=CHILD_ENV,
            )
            peak_kb = int(peak.read().split()[-1])
        self.assertEqual(process.stdout.decode(), ROW["000001"] + "\n")
        self.assertEqual(process.stderr.decode(), "(standard input):1: 行が長すぎます (4096 バイトまで)\n")
        self.assertEqual(process.returncode, 2)
        self.bounded(Result(0, "", "", peak_kb))

    def test_nul_bytes_and_garbage(self):
        import random

        garbage = random.Random(16).randbytes(4 * 1024 * 1024)
        r = self.check(["-"], stdin=b"\0\0\0\n123456\n" + garbage + b"\n000001")
        self.assertEqual(r.out.splitlines()[0], ROW["123456"])
        self.assertEqual(r.out.splitlines()[-1], ROW["000001"])
        self.assertTrue(r.err.startswith("(standard input):1: '???' は整数ではありません\n"))
        for line in r.err.splitlines():
            self.assertNotRegex(line, "[\x00-\x1f\x7f-\x9f]")
        self.assertEqual(r.status, 2)
        self.bounded(r)

    def test_line_ends_of_every_kind(self):
        r = self.check([], stdin=b"123456\r\n000001\r999999\n000027")
        self.assertEqual(
            r.out.splitlines(), [ROW["123456"], ROW["000001"], ROW["999999"], ROW["000027"]]
        )
        self.assertEqual(r.status, 0)

    def test_a_fifo(self):
        fifo = self.path("cards.fifo")
        os.mkfifo(fifo)

        def write():
            with open(fifo, "wb") as f:
                f.write(b"000001\n")
                f.flush()
                f.write(b"123456\n")

        writer = threading.Thread(target=write)
        writer.start()
        r = self.check(["-f", fifo])
        writer.join()
        self.assertEqual(r.out.splitlines(), [ROW["000001"], ROW["123456"]])

    def test_a_terminal_gets_each_card_before_the_next_is_typed(self):
        controller, terminal = pty.openpty()
        process = subprocess.Popen(
            [PROGRAM], stdin=terminal, stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=self.cwd
        )
        os.close(terminal)
        try:
            os.write(controller, b"000027\n")
            ready, _, _ = select.select([process.stdout], [], [], HANG_GUARD_S)
            self.assertTrue(ready, "no answer while the terminal stays open")
            self.assertEqual(process.stdout.readline().decode().rstrip("\n"), ROW["000027"])
            os.write(controller, b"\x04")  # end of input, as Ctrl-D
            self.assertEqual(process.wait(HANG_GUARD_S), 0)
        finally:
            os.close(controller)
            process.stdout.close()
            process.stderr.close()
            if process.poll() is None:
                process.kill()
                process.wait()

    def test_no_threads_to_be_had(self):
        # A file of a few chunks is checked by threads; where none can be started (a
        # limit on processes), the plain way gives the same totals.
        with open(self.path("cards.txt"), "wb") as f:
            f.write(b"000027\n" * 200000)
        command = ["prlimit", "--nproc=1", PROGRAM, "--summary", "-f", "cards.txt"]
        if os.getuid() == 0:  # root is not held by the limit: run as nobody
            os.chmod(self.cwd, 0o755)
            for name in ("cards.txt", "number.dat"):
                os.chmod(self.path(name), 0o644)
            command = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"] + command
        process = subprocess.run(command, cwd=self.cwd, capture_output=True, timeout=HANG_GUARD_S)
        self.assertEqual(process.stderr, b"")
        self.assertEqual(
            (process.returncode, process.stdout.decode().splitlines()[:2]),
            (0, ["照合 200000枚", "1等 0枚"]),
        )

    def test_an_output_pipe_closed_early(self):
        process = subprocess.Popen(
            [PROGRAM, "1+999999"], stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=self.cwd
        )
        self.assertEqual(process.stdout.readline().decode().rstrip("\n"), ROW["000001"])
        process.stdout.close()
        err = process.stderr.read()
        process.stderr.close()
        self.assertEqual(process.wait(HANG_GUARD_S), 2)
        self.assertEqual(err, b"")


class Manners(WithNumbers):
    """Our command line's manners: where its input, output and messages go."""

    def test_items_that_look_like_options(self):
        cases = [
            # A '-' and digits is an item: a bad one at its place, and checking goes on.
            (
                ["123456", "-5", "000001"],
                [ROW["123456"], ROW["000001"]],
                f"(arguments):2: {SIX}\n",
                2,
            ),
            (["-000001-5", "000027"], [ROW["000027"]], f"(arguments):1: {SIX}\n", 2),
            (["--", "-n", "000027"], [ROW["000027"]], "(arguments):1: '-n' は整数ではありません\n", 2),
        ]
        for args, lines, err, status in cases:
            with self.subTest(args=args):
                r = self.check(args)
                self.assertEqual((r.out.splitlines(), r.err, r.status), (lines, err, status))
        for args, named in ((["-x9", "123456"], "-x9"), (["-n", "number.dat", "-hx"], "-hx")):
            with self.subTest(args=args):
                r = self.check(args)
                self.assertEqual((r.status, r.out), (2, ""))
                self.assertTrue(r.err.startswith(f"tavelorin-check: 知らないオプションです: {named}\n"))

    def test_a_byte_order_mark_starts_no_item(self):
        with open(self.path("notepad.txt"), "wb") as f:
            f.write(b"\xef\xbb\xbf000001\r\n\xef\xbb\xbf123456\r\n")
        r = self.check(["-f", "notepad.txt", "-"], stdin=b"\xef\xbb\xbf000027\n")
        self.assertEqual(r.out.splitlines(), [ROW["000027"], ROW["000001"]])
        # Only at the start of a stream: inside, it is a bad item, shown as it is.
        self.assertEqual(r.err, "notepad.txt:2: '\ufeff123456' は整数ではありません\n")

    def test_the_mark_split_over_reads(self):
        # A pipe that brings the mark one byte at a time.
        process = subprocess.Popen(
            [PROGRAM], stdin=subprocess.PIPE, stdout=subprocess.PIPE, cwd=self.cwd
        )
        for byte in b"\xef\xbb\xbf":
            process.stdin.write(bytes([byte]))
            process.stdin.flush()
            time.sleep(0.05)
        out, _ = process.communicate(b"000027\n", HANG_GUARD_S)
        self.assertEqual((out.decode().splitlines(), process.returncode), ([ROW["000027"]], 0))

    def test_a_card_is_stamped_when_its_line_arrives(self):
        # A scanner that reads a card every 1.5 s: each row carries its own card's second.
        process = subprocess.Popen(
            [PROGRAM, "--csv"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, cwd=self.cwd
        )
        sent = []
        for card in (b"000001\n", b"000027\n"):
            time.sleep(1.5)
            sent.append(time.time())
            process.stdin.write(card)
            process.stdin.flush()
        out, _ = process.communicate(None, HANG_GUARD_S)
        rows = list(csv.reader(io.StringIO(out.decode(), newline="")))[1:]
        stamps = [datetime.datetime.fromisoformat(row[1]).timestamp() for row in rows]
        self.assertEqual(len(stamps), 2)
        for stamp, moment in zip(stamps, sent):
            self.assertGreaterEqual(stamp, int(moment))
            self.assertLessEqual(stamp, moment + 1)

    def test_help_and_version_that_cannot_be_written(self):
        for option in ("--help", "--version"):
            with self.subTest(option=option), open("/dev/full", "wb") as full:
                process = subprocess.run(
                    [PROGRAM, option], stdout=full, stderr=subprocess.PIPE, cwd=self.cwd
                )
                self.assertEqual(process.returncode, 2)
                self.assertEqual(process.stderr.decode("utf-8"), "tavelorin-check: ﾃﾞｨｽｸがいっぱいです.\n")

    def test_odd_output_targets(self):
        os.symlink("number.dat", self.path("link.dat"))
        with open(self.path("other.dat"), "wb") as f:
            f.write(NUMBER_DAT.encode("cp932"))
        numbers = NUMBER_DAT.encode("cp932")
        refused = "当選番号のファイルです。ほかの名前に書き出してください.\n"
        empty = "tavelorin-check: 出力ファイルの名前が空です (標準出力へは -o -)\n"
        empty += "詳しくは tavelorin-check --help\n"
        cases = [
            (["-o", "", "000001"], empty),
            (["--output=", "000001"], empty),
            (["-o", "number.dat", "000001"], "number.dat: " + refused),
            (["-o", "link.dat", "000001"], "link.dat: " + refused),
            (["-n", "other.dat", "-o", "other.dat", "000001"], "other.dat: " + refused),
            # A save that cannot start writes nothing anywhere, with --csv or without.
            (["--csv", "-o", "/missing/x.csv", "000001"], "/missing/x.csv: ﾌｧｲﾙが見つかりません.\n"),
            (["--summary", "-o", "/missing/x.csv", "000001"], "/missing/x.csv: ﾌｧｲﾙが見つかりません.\n"),
        ]
        for args, err in cases:
            with self.subTest(args=args):
                r = self.check(args)
                self.assertEqual((r.status, r.out, r.err), (2, "", err))
                for name in ("number.dat", "other.dat"):
                    with open(self.path(name), "rb") as f:
                        self.assertEqual(f.read(), numbers)
        self.assertEqual(sorted(os.listdir(self.cwd)), ["link.dat", "number.dat", "other.dat"])
        # "-o -" is standard output, as a CSV without the mark.
        r = self.check(["-o", "-", "000001"])
        self.assertEqual(r.status, 1)
        self.assertTrue(r.out.startswith(Outputs.HEADER + "\r\n"))
        self.assertEqual(r.out.count("\r\n"), 2)

    def test_control_characters_of_files_are_not_passed_to_the_terminal(self):
        lines = NUMBER_DAT.split("\r\n")
        lines[2] = "\x1b]0;owned\x07"
        with open(self.path("number.dat"), "wb") as f:
            f.write("\r\n".join(lines).encode("cp932"))
        r = self.check(["123456"])
        self.assertEqual((r.status, r.err), (2, "number.dat: '?]0;owned?' は整数ではありません.\n"))
        r = self.check(["-n", "\x1b[2Jnumbers", "123456"])
        self.assertEqual(r.err, "?[2Jnumbers: ﾌｧｲﾙが見つかりません.\n")

    def test_closed_standard_descriptors_are_not_taken_by_files(self):
        # The totals, or a bad item's message, never land in the CSV or stop it.
        for closed, items, status in ((">&-", "--summary 000001", 1), ("2>&-", "x 000001", 2)):
            with self.subTest(closed=closed):
                with open(self.path("out.csv"), "w") as f:
                    f.write("old")
                script = f"exec '{PROGRAM}' -o out.csv {items} {closed}"
                process = subprocess.run(["sh", "-c", script], cwd=self.cwd, capture_output=True)
                with open(self.path("out.csv"), "rb") as f:
                    data = f.read()
                self.assertTrue(data.startswith(b"\xef\xbb\xbf" + Outputs.HEADER.encode()), data)
                self.assertEqual(data.count(b"\r\n"), 2, data)
                self.assertTrue(
                    data.endswith(f",2,12344,1233,6,,{Outputs.NUMBERS}\r\n".encode()), data
                )
                self.assertEqual((process.returncode, process.stdout), (status, b""))


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main()
