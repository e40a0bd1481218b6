#pragma once
// The layer's test seams, installed for a test's life: what the program would show
// or ask is recorded or answered here instead, so that nothing blocks. Installed
// at construction, the real ones restored at destruction.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/accessibility.h"
#include "platform/dialogs.h"
#include "platform/form_modal.h"
#include "platform/messages.h"

namespace ui {

class TestHooks {
 public:
  TestHooks() {
    set_message_box_handler([this](const std::string& text) { messages.push_back(text); });
    set_error_report_handler([this](const std::string& text) { errors.push_back(text); });
    set_announce_handler([this](const std::string& text) { announced.push_back(text); });
    set_modal_handler([this](Form&) {
      ++modal_calls;
      return on_modal ? on_modal(modal_calls) : kResultCancel;
    });
    set_yes_no_handler([this](const std::string& text) {
      questions.push_back(text);
      return answer;
    });
    set_save_path_handler([this](const std::string& suggested) {
      suggestions.push_back(suggested);
      return save_to;
    });
  }
  ~TestHooks() {
    set_message_box_handler(nullptr);
    set_error_report_handler(nullptr);
    set_announce_handler(nullptr);
    set_modal_handler(nullptr);
    set_yes_no_handler(nullptr);
    set_save_path_handler(nullptr);
  }
  TestHooks(const TestHooks&) = delete;
  TestHooks& operator=(const TestHooks&) = delete;

  std::vector<std::string> messages;     // plain message boxes
  std::vector<std::string> errors;       // error reports, with their "."
  std::vector<std::string> announced;    // what a screen reader was told
  std::vector<std::string> questions;    // Yes/No questions asked
  std::vector<std::string> suggestions;  // the paths each save dialog offered

  // What a modal showing does, by its count from 1; default: Cancel.
  std::function<int(int call)> on_modal;
  int modal_calls = 0;
  bool answer = false;                 // to every Yes/No question
  std::optional<std::string> save_to;  // chosen in every save dialog; none: cancelled
};

}  // namespace ui
