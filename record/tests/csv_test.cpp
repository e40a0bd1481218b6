/*
 * Tests how records become CSV text: the byte order mark and header, one row per entry in family
 * and business mode, quoting, local times with their offset, and the winning numbers as a number
 * file's lines give them. Each test fixes TZ through TimeZone so that the expected timestamps do
 * not depend on the machine. The helpers family and business build Entry values by hand. One test
 * takes its rows from a real Sitting, so that each row carries the drawing in force when its entry
 * was added.
 */
#include "record/csv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace tavelorin {
namespace {

// Runs the test in a fixed time zone and puts the previous one back.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) previous_ = old;
    // tzset makes the C library read TZ again; without it, localtime can keep the zone it read
    // earlier.
    setenv("TZ", zone, 1);
    tzset();
  }
  ~TimeZone() {
    if (previous_.empty()) {
      unsetenv("TZ");
    } else {
      setenv("TZ", previous_.c_str(), 1);
    }
    tzset();
  }

 private:
  std::string previous_;
};

// 2026-12-12 12:43:11 UTC.
constexpr std::int64_t kEvening = 1797079391;

// Copies only the six characters and not the terminator; index 0 of each PerClass is never written
// to a row, as the expected text shows.
Entry family(std::uint32_t order, const char (&number)[7], PerClass<std::int32_t> distances,
             PerClass<std::optional<Verdict>> verdicts, std::uint32_t duplicate_of = 0) {
  Entry entry;
  entry.order = order;
  entry.time = kEvening;
  std::copy(number, number + 6, entry.number.begin());
  entry.mode = Mode::kFamily;
  entry.distances = distances;
  entry.verdicts = verdicts;
  entry.duplicate_of = duplicate_of;
  return entry;
}

Entry business(std::uint32_t order, const char (&number)[7],
               PerClass<std::optional<Verdict>> verdicts) {
  Entry entry;
  entry.order = order;
  // 65 seconds after kEvening, so in JST-9 business rows show 21:44:16 against 21:43:11.
  entry.time = kEvening + 65;
  std::copy(number, number + 6, entry.number.begin());
  entry.mode = Mode::kBusiness;
  entry.verdicts = verdicts;
  return entry;
}

constexpr auto kHit = Verdict::kHit;
constexpr auto kMiss = Verdict::kMiss;
constexpr auto kClose = Verdict::kClose;
// An open class writes an empty verdict field, as row 2 expects.
constexpr std::nullopt_t kOpen = std::nullopt;
constexpr std::string_view kNumbers = "123456 999999 12345 4321 8642 07 27 43";

TEST(RecordCsv, SittingOfBothModesAsAHandWrittenFile) {
  TimeZone japan("JST-9");
  std::string out;
  CsvWriter writer;
  out.append(kCsvByteOrderMark);
  CsvWriter::append_header(out);
  writer.append_row(
      out, family(1, "123443", {0, 13, 11098, 878, 0}, {kOpen, kClose, kMiss, kMiss, kHit}),
      kNumbers);
  writer.append_row(out, business(2, "****27", {kOpen, kOpen, kOpen, kOpen, kHit}), kNumbers);
  writer.append_row(out, business(3, "000001", {kOpen, kMiss, kMiss, kMiss, kMiss}), kNumbers);
  // duplicate_of 1 fills the 重複 column with 1; zero leaves it empty.
  writer.append_row(
      out, family(4, "123443", {0, 13, 11098, 878, 0}, {kOpen, kClose, kMiss, kMiss, kHit}, 1),
      kNumbers);
  // Numbers of an odd number.dat: a comma makes the field quoted.
  writer.append_row(
      out, family(5, "999999", {0, -5, 250, 100, 2}, {kOpen, kClose, kClose, kClose, kClose}),
      "1,000 2 3 4 5 6 7 8");
  // Verdicts map as kClose to おしい, kMiss to はずれ and kHit to あたり; business rows leave all four
  // distance fields and 重複 empty.
  EXPECT_EQ(out,
            "\xEF\xBB\xBF"
            "順,時刻,番号,モード,1等,2等,3等,4等,1等の差,2等の差,3等の差,4等の差,重複,当選番号\r\n"
            "1,2026-12-12T21:43:11+09:00,123443,ファミリー,おしい,はずれ,はずれ,あたり,"
            "13,11098,878,0,,123456 999999 12345 4321 8642 07 27 43\r\n"
            "2,2026-12-12T21:44:16+09:00,****27,ビジネス,,,,あたり,,,,,,"
            "123456 999999 12345 4321 8642 07 27 43\r\n"
            "3,2026-12-12T21:44:16+09:00,000001,ビジネス,はずれ,はずれ,はずれ,はずれ,,,,,,"
            "123456 999999 12345 4321 8642 07 27 43\r\n"
            "4,2026-12-12T21:43:11+09:00,123443,ファミリー,おしい,はずれ,はずれ,あたり,"
            "13,11098,878,0,1,123456 999999 12345 4321 8642 07 27 43\r\n"
            "5,2026-12-12T21:43:11+09:00,999999,ファミリー,おしい,おしい,おしい,おしい,"
            "-5,250,100,2,,\"1,000 2 3 4 5 6 7 8\"\r\n");
}

TEST(RecordCsv, WinningNumbersAsTheFileHoldsThemTrimmedInFileOrder) {
  // Indexed from 1 by line; lines left empty (4, 6, 9) add nothing, and the others are trimmed of
  // spaces and tabs.
  std::array<std::string, kNumberFileLines + 1> lines{};
  lines[1] = "[1\x93\x99]";  // headers are not numbers
  lines[2] = " 123456";
  lines[3] = "654321\t";
  lines[5] = "12345";
  lines[7] = "  1234  ";
  lines[8] = "4321";
  lines[10] = "07";
  lines[11] = "27";
  lines[12] = "\x82\x53\x82\x52";  // full-width ４３ in CP932, kept as text
  EXPECT_EQ(winning_numbers_text(lines), "123456 654321 12345 1234 4321 07 27 ４３");
}

// Each row carries the numbers its entry was checked against; the record's own
// rows follow its drawings across a change.
TEST(RecordCsv, RowsOfARecordCarryTheirOwnDrawing) {
  TimeZone japan("JST-9");
  Sitting sitting;
  sitting.set_drawing(
      parse_drawing({"123456", "999999", "12345", "4321", "8642", "07", "27", "43"}));
  sitting.add_family(123443, kEvening);
  // 123443 is now the first number, so entry 2 hits class 1 at distance 0, and 43 becomes 44 so
  // class 4 is 1 away; with another drawing, entry 2 is not a duplicate of entry 1.
  sitting.set_drawing(
      parse_drawing({"123443", "999999", "12345", "4321", "8642", "07", "27", "44"}));
  sitting.add_family(123443, kEvening);
  std::string out;
  CsvWriter().append_rows(out, sitting);
  EXPECT_EQ(out,
            "1,2026-12-12T21:43:11+09:00,123443,ファミリー,おしい,はずれ,はずれ,あたり,"
            "13,11098,878,0,,123456 999999 12345 4321 8642 07 27 43\r\n"
            "2,2026-12-12T21:43:11+09:00,123443,ファミリー,あたり,はずれ,はずれ,おしい,"
            "0,11098,878,1,,123443 999999 12345 4321 8642 07 27 44\r\n");
}

TEST(RecordCsv, LocalTimeCarriesItsOffset) {
  struct Case {
    const char* zone;
    std::int64_t time;
    const char* text;
  };
  // In POSIX TZ, the sign is the reverse of the offset: JST-9 is UTC+09:00, so 12:43:11 becomes
  // 21:43:11.
  const Case cases[] = {
      {"JST-9", kEvening, "2026-12-12T21:43:11+09:00"},
      {"UTC0", kEvening, "2026-12-12T12:43:11+00:00"},
      {"EST5", kEvening, "2026-12-12T07:43:11-05:00"},
      {"IST-5:30", kEvening, "2026-12-12T18:13:11+05:30"},
      {"NST3:30", kEvening, "2026-12-12T09:13:11-03:30"},
      {"JST-9", 1798761600 - 1, "2027-01-01T08:59:59+09:00"},  // 2026-12-31 23:59:59 UTC
      // Offsets with seconds: the offset rounded to the minute, the time in that
      // offset, so that both together still say 12:43:11 UTC.
      {"LMT-9:18:59", kEvening, "2026-12-12T22:02:11+09:19"},
      {"LMT-9:18:29", kEvening, "2026-12-12T22:01:11+09:18"},
      {"LMT5:30:30", kEvening, "2026-12-12T07:12:11-05:31"},
      {"LMT-23:59:29", kEvening, "2026-12-13T12:42:11+23:59"},
      // 24 hours or more: no ISO 8601 offset, so UTC.
      {"XXX-24", kEvening, "2026-12-12T12:43:11+00:00"},
      {"XXX-24:59:59", kEvening, "2026-12-12T12:43:11+00:00"},
      {"XXX23:59:45", kEvening, "2026-12-12T12:43:11+00:00"},
  };
  for (const auto& c : cases) {
    // Names the zone in any failure from this iteration.
    SCOPED_TRACE(c.zone);
    TimeZone zone(c.zone);
    EXPECT_EQ(iso8601_local_time(c.time), c.text);
  }
}

TEST(RecordCsv, FieldsQuotedOnlyWhereNeeded) {
  // A field is quoted only for a comma, a quote, CR or LF, and each quote inside is doubled.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"123456", "123456"},
      {"おしい", "おしい"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"two\r\nlines", "\"two\r\nlines\""},
      {"lf\n", "\"lf\n\""},
      {"cr\r", "\"cr\r\""},
  };
  for (const auto& [field, written] : cases) {
    // The leading text checks that a field is appended without touching what is already in the
    // string.
    std::string out = "x,";
    append_csv_field(out, field);
    EXPECT_EQ(out, std::string("x,") + written) << field;
  }
}

TEST(RecordCsv, RowsOfAStreamReuseTheBuffer) {
  TimeZone japan("JST-9");
  CsvWriter writer;
  std::string out;
  // Room for the first row; every later row must fit the same storage, so appending a row must
  // never reallocate or replace the string.
  out.reserve(4096);
  Entry entry = family(1, "123456", {0, 1, 2, 3, 4}, {kOpen, kClose, kClose, kClose, kClose});
  writer.append_row(out, entry, "1 2 3 4 5 6 7 8");
  const char* buffer = out.data();
  for (std::uint32_t order = 2; order < 100000; ++order) {
    out.clear();
    entry.order = order;
    // The last row, order 99999, therefore ends its duplicate column with 99998.
    entry.duplicate_of = order - 1;
    writer.append_row(out, entry, "1 2 3 4 5 6 7 8");
    ASSERT_EQ(out.data(), buffer) << "row " << order << " moved the buffer";
  }
  EXPECT_EQ(out,
            "99999,2026-12-12T21:43:11+09:00,123456,ファミリー,おしい,おしい,おしい,おしい,"
            "1,2,3,4,99998,1 2 3 4 5 6 7 8\r\n");
}

}  // namespace
}  // namespace tavelorin
