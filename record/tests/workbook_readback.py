"""The record's workbook as the spreadsheet tools read it back: openpyxl (the cells' types,
the frozen header, the filter, further sheets) and LibreOffice headless (to CSV with the zeros
of 000031 intact, and to a picture of its first page).

    workbook_readback.py cells FIXTURE
    workbook_readback.py libreoffice FIXTURE ARTIFACTS

FIXTURE is the workbook_fixture program; it writes a sitting of five entries in both modes,
at 2026-12-12 12:43:11 UTC (21:43:11 in Japan) and 65 seconds later, and prints the CSV's
header: the workbook has the CSV's columns, the 当選番号 column too once the CSV has it.
"""

import csv
import datetime
import os
import shutil
import subprocess
import sys
import tempfile

HEADER = ["順", "時刻", "番号", "モード", "1等", "2等", "3等", "4等"]
HEADER += ["1等の差", "2等の差", "3等の差", "4等の差", "重複"]
WINNING_NUMBERS = "123456 654321 12345 1234 4321 07 27 43"
# The last entry's lines hold a tab, which no cell can: shown as '?'.
WINNING_NUMBERS_WITH_TAB = "123456 654321 12345 1234 4321 07 27 4?3"
FAMILY_TIME = datetime.datetime(2026, 12, 12, 21, 43, 11)
BUSINESS_TIME = datetime.datetime(2026, 12, 12, 21, 44, 16)
# The rows as a reader should get them: numbers as numbers, text as text, empty as None.
ROWS = [
    [1, FAMILY_TIME, "000031", "ファミリー", "はずれ", "はずれ", "はずれ", "おしい"] + [123425, 12314, 969, 4, None],
    [2, BUSINESS_TIME, "****27", "ビジネス", None, None, None, "あたり"] + [None] * 5,
    [3, FAMILY_TIME, "000031", "ファミリー", "はずれ", "はずれ", "はずれ", "おしい"] + [123425, 12314, 969, 4, 1],
    [4, FAMILY_TIME, "999999", "ファミリー", "おしい", "おしい", "おしい", "おしい"] + [-5, 250, 100, 2, None],
    [5, BUSINESS_TIME, "000001", "ビジネス", "はずれ", "はずれ", "はずれ", "はずれ"] + [None] * 5,
]


class Failure(Exception):
    pass


def expect(actual, expected, what):
    if actual != expected:
        raise Failure(f"{what}: expected {expected!r}, got {actual!r}")


def write_fixture(fixture, path, per_sheet=None):
    """Writes the workbook; returns the header and rows it should hold, as the CSV has them."""
    argv = [fixture, path] + ([str(per_sheet)] if per_sheet else [])
    env = dict(os.environ, TZ="JST-9")
    done = subprocess.run(argv, check=True, env=env, capture_output=True, text=True)
    csv_header = done.stdout.strip().split(",")
    expect(csv_header[: len(HEADER)], HEADER, "the CSV's header")
    if len(csv_header) == len(HEADER):
        return HEADER, ROWS
    expect(csv_header[len(HEADER) :], ["当選番号"], "the CSV's columns after 重複")
    numbers = [WINNING_NUMBERS] * 4 + [WINNING_NUMBERS_WITH_TAB]
    return csv_header, [row + [text] for row, text in zip(ROWS, numbers)]


def sheet_rows(sheet):
    return [list(row) for row in sheet.iter_rows(values_only=True)]


def check_sheet(sheet, header, rows, what):
    last = len(rows) + 1
    expect(sheet_rows(sheet), [header] + rows, f"{what}: the cells")
    expect(sheet.freeze_panes, "A2", f"{what}: the frozen pane")
    last_column = "ABCDEFGHIJKLMN"[len(header) - 1]
    expect(sheet.auto_filter.ref, f"A1:{last_column}{last}", f"{what}: the filter")
    for row in range(2, last + 1):
        number = sheet.cell(row, 3)
        expect(number.data_type, "s", f"{what}: 番号 of row {row} is text")
        expect(number.number_format, "@", f"{what}: 番号 of row {row} formatted as text")
        stamp = sheet.cell(row, 2)
        expect(stamp.is_date, True, f"{what}: 時刻 of row {row} is a date-time")
        for column in (1, 9, 10, 11, 12):
            cell = sheet.cell(row, column)
            if cell.value is not None:
                expect(cell.data_type, "n", f"{what}: column {column} of row {row} is a number")


def cells(fixture):
    import openpyxl

    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "記録.xlsx")
        header, rows = write_fixture(fixture, path)
        book = openpyxl.load_workbook(path)
        expect(book.sheetnames, ["照合記録"], "the sheets")
        check_sheet(book["照合記録"], header, rows, "one sheet")

        # Two entries a sheet: the five go on to three sheets of the same form.
        write_fixture(fixture, path, per_sheet=2)
        book = openpyxl.load_workbook(path)
        expect(book.sheetnames, ["照合記録", "照合記録 (2)", "照合記録 (3)"], "the sheets")
        for name, part in zip(book.sheetnames, (rows[0:2], rows[2:4], rows[4:5])):
            check_sheet(book[name], header, part, name)


def libreoffice(fixture, artifacts):
    soffice = shutil.which("soffice")
    if soffice is None or shutil.which("pdftoppm") is None:
        print("LibreOffice or pdftoppm is missing (scripts/install-deps.sh installs them)")
        return 77
    os.makedirs(artifacts, exist_ok=True)
    with tempfile.TemporaryDirectory() as folder:
        book = os.path.join(folder, "record.xlsx")
        header, _ = write_fixture(fixture, book)
        # A profile of its own, so that runs side by side do not share one.
        profile = "file://" + os.path.join(folder, "profile")
        base = [soffice, f"-env:UserInstallation={profile}", "--headless", "--norestore"]
        # CSV: comma, double quote, UTF-8 (76).
        subprocess.run(
            base
            + [
                "--convert-to",
                "csv:Text - txt - csv (StarCalc):44,34,76",
                "--outdir",
                folder,
                book,
            ],
            check=True,
            stdout=subprocess.DEVNULL,
            timeout=240,
        )
        with open(os.path.join(folder, "record.csv"), newline="", encoding="utf-8-sig") as f:
            table = list(csv.reader(f))
        expect(table[0], header, "LibreOffice's header")
        expect(
            [row[2] for row in table[1:]], ["000031", "****27", "000031", "999999", "000001"], "番号"
        )
        expect(table[1][1], "2026-12-12 21:43:11", "時刻 as LibreOffice shows it")
        expect(table[4][8:12], ["-5", "250", "100", "2"], "distances")

        # The workbook as LibreOffice prints it (its first page), as a picture.
        subprocess.run(
            base + ["--convert-to", "pdf", "--outdir", folder, book],
            check=True,
            stdout=subprocess.DEVNULL,
            timeout=240,
        )
        picture = os.path.join(artifacts, "workbook-libreoffice")
        pdf = os.path.join(folder, "record.pdf")
        subprocess.run(["pdftoppm", "-png", "-r", "110", "-singlefile", pdf, picture], check=True)
        print(f"picture: {picture}.png")
    return 0


def main():
    try:
        if sys.argv[1] == "cells":
            cells(sys.argv[2])
            return 0
        return libreoffice(sys.argv[2], sys.argv[3])
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
