// The window and tavelorin-check never disagree on a card: the same texts typed
// into the family mode and given to tavelorin-check --csv give the same verdicts
// and distances, and the same refusals with the same messages.
#include <QProcess>
#include <QTest>
#include <map>
#include <random>
#include <sstream>

#include "main/tests/main_test_support.h"
#include "runtime/cp932.h"

namespace {

// Card texts as a user might type them into the six-byte field: mostly six
// digits, some blank-led, hexadecimal or short, a few the window refuses.
std::vector<std::string> card_texts(std::size_t count) {
  std::mt19937 random(16);
  auto between = [&](int low, int high) {
    return std::uniform_int_distribution(low, high)(random);
  };
  const char* const refused[] = {"0", "000000", "-5", "12a4", "1 2", "$F4240", "$FFFFF", "+0"};
  std::vector<std::string> texts;
  char text[16];
  while (texts.size() < count) {
    const int kind = between(0, 19);
    if (kind < 14) {
      std::snprintf(text, sizeof text, "%06d", between(1, 999999));
    } else if (kind == 14) {
      std::snprintf(text, sizeof text, " %5d", between(1, 99999));
    } else if (kind == 15) {
      std::snprintf(text, sizeof text, between(0, 1) ? "$%X" : "$%x", between(1, 0xFFFFF));
    } else if (kind == 16) {
      std::snprintf(text, sizeof text, "%d", between(1, 9999));
    } else if (kind == 17) {
      std::snprintf(text, sizeof text, "+%05d", between(0, 99999));
    } else {
      std::snprintf(text, sizeof text, "%s", refused[between(0, std::size(refused) - 1)]);
    }
    texts.push_back(text);
  }
  return texts;
}

// What one card came to: the four verdicts and distances, or the message.
struct Outcome {
  std::array<std::string, 4> verdicts;
  std::array<std::string, 4> distances;
  std::string refusal;  // UTF-8, without the error report's full stop
  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  if (!o.refusal.empty()) return out << "refused: " << o.refusal;
  for (int k = 0; k < 4; ++k) out << o.verdicts[k] << " " << o.distances[k] << "  ";
  return out;
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream stream(text);
  while (std::getline(stream, part, separator)) parts.push_back(part);
  return parts;
}

class CliAgreement : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    write_numbers(kWinning);
    start();
  }

  Outcome typed_into_the_window(const std::string& text) {
    messages.clear();
    errors.clear();
    form->edtNum->setFocus();  // a refused text leaves the focus on the button
    form->edtNum->selectAll();
    type(text.c_str());
    EXPECT_EQ(form->edtNum->QLineEdit::text().toStdString(), text);
    key(Qt::Key_Return);
    Outcome outcome;
    if (!messages.empty()) {
      outcome.refusal = tavelorin::utf8_from_cp932(messages.front());
    } else if (!errors.empty()) {
      const std::string& error = errors.front();
      outcome.refusal = tavelorin::utf8_from_cp932(error.substr(0, error.size() - 1));
    } else {
      for (int k = 1; k <= 4; ++k) {
        outcome.verdicts[k - 1] = tavelorin::utf8_from_cp932(verdict(k));
        outcome.distances[k - 1] = form->column(k).distance->text();
      }
    }
    return outcome;
  }
};

TEST_F(CliAgreement, ThousandRandomCardsGiveTheSameVerdicts) {
  const std::vector<std::string> texts = card_texts(1000);
  std::vector<Outcome> window;
  for (const std::string& text : texts) window.push_back(typed_into_the_window(text));

  QProcess check;
  check.start(TAVELORIN_CHECK_PROGRAM, {"--csv", "-"});
  ASSERT_TRUE(check.waitForStarted(60000));
  std::string input;
  for (const std::string& text : texts) input += text + "\n";
  check.write(input.data(), static_cast<qint64>(input.size()));
  check.closeWriteChannel();
  ASSERT_TRUE(check.waitForFinished(120000));
  const std::string out = check.readAllStandardOutput().toStdString();
  const std::string err = check.readAllStandardError().toStdString();

  // Each refusal is "(standard input):<line>: <message>"; the rows come in the
  // order of the lines that were cards.
  std::map<std::size_t, std::string> refusals;
  for (const std::string& line : split(err, '\n')) {
    const std::string prefix = "(standard input):";
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    const std::size_t colon = line.find(": ", prefix.size());
    refusals[std::stoul(line.substr(prefix.size(), colon - prefix.size()))] =
        line.substr(colon + 2);
  }
  std::vector<std::string> rows = split(out, '\n');
  ASSERT_FALSE(rows.empty());
  rows.erase(rows.begin());  // the header
  std::size_t row = 0;
  std::size_t refused = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    Outcome cli;
    if (refusals.count(i + 1)) {
      cli.refusal = refusals[i + 1];
      ++refused;
    } else {
      ASSERT_LT(row, rows.size());
      const std::vector<std::string> fields = split(rows[row++], ',');
      ASSERT_GE(fields.size(), 12u) << rows[row - 1];
      for (int k = 0; k < 4; ++k) {
        cli.verdicts[k] = fields[4 + k];
        cli.distances[k] = fields[8 + k];
      }
    }
    EXPECT_EQ(cli, window[i]) << "card '" << texts[i] << "', line " << i + 1;
  }
  EXPECT_EQ(row, rows.size());
  EXPECT_GT(refused, 10u);         // the refusals were compared too
  EXPECT_EQ(check.exitCode(), 2);  // a refused card is trouble
}

}  // namespace
