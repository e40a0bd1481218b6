#pragma once
// What the toolkit tests share: seamed message boxes, an active window, and a
// way to answer a real box from inside its loop.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "platform/form.h"
#include "platform/messages.h"

namespace ui::testing {

// Records the boxes instead of showing them, for as long as it lives.
class BoxRecorder {
 public:
  BoxRecorder() {
    set_message_box_handler([this](const std::string& text) {
      messages.push_back(text);
      if (on_box) on_box();
    });
    set_error_report_handler([this](const std::string& text) { reports.push_back(text); });
  }
  ~BoxRecorder() {
    set_message_box_handler(nullptr);
    set_error_report_handler(nullptr);
  }
  BoxRecorder(const BoxRecorder&) = delete;
  BoxRecorder& operator=(const BoxRecorder&) = delete;

  std::vector<std::string> messages;
  std::vector<std::string> reports;
  std::function<void()> on_box;  // runs while a message "is shown"
};

// Shows the window and makes it the active one, as a user's click would.
inline void show_active(QWidget& window) {
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }));
}

// What a real message box showed when the test answered it.
struct SeenBox {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttons = 0;
};

// Answers the next real message box with OK as soon as its loop runs.
inline void answer_next_box(SeenBox& seen, int tries = 200) {
  QTimer::singleShot(5, [&seen, tries] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
      if (tries > 0) answer_next_box(seen, tries - 1);  // not up yet
      return;
    }
    seen = {box->windowTitle(), box->text(), box->icon(), static_cast<int>(box->buttons().size())};
    box->button(QMessageBox::Ok)->click();
  });
}

}  // namespace ui::testing
