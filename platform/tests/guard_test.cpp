/*
 * Checks that guard runs a callable, catches anything it throws, reports it once in a box with a
 * full stop added, and returns without rethrowing. BoxRecorder collects those reports, and
 * messages_shown counts them. A parameterised test maps each thrown kind to its report text. The
 * remaining tests cover three cases: a guard nested in a guard, an error from a change event fired
 * by set_text, and callbacks that Qt raises either outside any guard or from a message box's own
 * loop, where each callback counts as outermost.
 */
#include "platform/guard.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <stdexcept>

#include "platform/controls.h"
#include "platform/form.h"
#include "platform/messages.h"
#include "platform/tests/window_fixture.h"
#include "runtime/cp932.h"
#include "runtime/errors.h"

namespace ui {
namespace {

using tavelorin::cp932;
using testing::BoxRecorder;

// One parameter: name labels the case, raise throws the error, and report is the exact text
// expected in the box.
struct GuardCase {
  const char* name;
  std::function<void()> raise;
  std::string report;
};

// Lets gtest print the case by its name in failure messages rather than as raw bytes.
void PrintTo(const GuardCase& c, std::ostream* out) { *out << c.name; }

class GuardTest : public ::testing::TestWithParam<GuardCase> {};

// after staying false shows that the rest of the callable is skipped. The counter rising by
// exactly one shows one box per error.
TEST_P(GuardTest, ReportsTheErrorsMessageWithAFullStopAndReturns) {
  BoxRecorder boxes;
  const auto shown_before = messages_shown();
  bool after = false;
  guard([&] {
    GetParam().raise();
    after = true;
  });
  EXPECT_FALSE(after);
  EXPECT_EQ(boxes.reports, std::vector<std::string>{GetParam().report});
  EXPECT_EQ(messages_shown(), shown_before + 1);
}

// The last lambda names each instance after its case, so every name must be a unique identifier.
// Text ending in ")" still gets its full stop, as in "(1000).". A std::exception reports what()
// plus ".". A thrown int gets the generic text.
INSTANTIATE_TEST_SUITE_P(
    Errors, GuardTest,
    ::testing::Values(
        GuardCase{"IoError", [] { throw tavelorin::IoError(2); }, cp932("ﾌｧｲﾙが見つかりません.")},
        GuardCase{"AfterAParenthesis", [] { throw tavelorin::IoError::general(1000); },
                  cp932("I/O ｴﾗｰ (1000).")},
        GuardCase{"ConversionError", [] { throw tavelorin::ConversionError("12a"); },
                  cp932("'12a' は整数ではありません.")},
        GuardCase{"StandardException", [] { throw std::runtime_error("boom"); }, "boom."},
        GuardCase{"AnythingElse", [] { throw 42; }, cp932("不明なｴﾗｰ.")}),
    [](const auto& info) { return std::string(info.param.name); });

// The inner guard does not swallow the error: the outer guard ends too, so "after" is never
// appended, and only one report is made.
TEST(Guard, ANestedGuardPassesTheErrorToTheHandlerThatRaisedIt) {
  BoxRecorder boxes;
  std::string steps;
  guard([&] {
    steps += "outer ";
    guard([&] { throw tavelorin::IoError(5); });
    steps += "after";  // ends where the error arose
  });
  EXPECT_EQ(steps, "outer ");
  EXPECT_EQ(boxes.reports, std::vector<std::string>{cp932("ﾌｧｲﾙへのｱｸｾｽが拒否されました.")});
}

class ComponentGuardTest : public ::testing::Test {
 protected:
  BoxRecorder boxes;
  Form form{"fomTest"};
  Edit edit{&form, "edtNum"};
  Button button{&form, "btnGo"};
};

// set_text fires OnChange at once. Its error ends the enclosing guard's callable while the text is
// already set.
TEST_F(ComponentGuardTest, AChangeEventsErrorEndsTheHandlerThatSetTheText) {
  edit.OnChange = [] { throw tavelorin::ConversionError("x"); };
  bool after = false;
  guard([&] {
    edit.set_text("x");
    after = true;
  });
  EXPECT_FALSE(after);
  EXPECT_EQ(edit.text(), "x") << "what changed before the error stays changed";
  EXPECT_EQ(boxes.reports.size(), 1u);
}

// Three clicks and three reports. The second click, made inside a guard, still leaves after true:
// the error ends only the click, not the guard around it.
TEST_F(ComponentGuardTest, ErrorsInCallbacksThatQtRaisesNeverLeaveQt) {
  int clicks = 0;
  button.OnClick = [&] {
    ++clicks;
    throw tavelorin::IoError(2);
  };
  button.click();  // from the event loop
  bool after = false;
  guard([&] {
    button.click();  // from inside a handler
    after = true;
  });
  testing::show_active(form);
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(clicks, 3);
  EXPECT_TRUE(after);
  EXPECT_EQ(boxes.reports.size(), 3u);
}

// The singleShot fires inside the box's loop. The click's error is reported there, show_message
// still returns, and the guard's callable runs on.
TEST_F(ComponentGuardTest, HandlersRunFromAMessageBoxsLoopAreOutermost) {
  set_message_box_handler(nullptr);  // the real box, with its own event loop
  button.OnClick = [] { throw tavelorin::IoError(2); };
  testing::SeenBox seen;
  bool after = false;
  guard([&] {
    QTimer::singleShot(0, [&] { button.click(); });  // while the box is up
    testing::answer_next_box(seen);
    show_message("x");
    after = true;
  });
  EXPECT_EQ(seen.text, "x");
  EXPECT_TRUE(after) << "the click's error ended only the click";
  EXPECT_EQ(boxes.reports, std::vector<std::string>{cp932("ﾌｧｲﾙが見つかりません.")});
}

}  // namespace
}  // namespace ui
