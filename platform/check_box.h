#pragma once
// A check box. "&" in the caption marks the accelerator: Alt with the letter
// toggles it, as it clicks a button (form.h).
#include <QCheckBox>
#include <functional>
#include <string>

namespace ui {

class Form;

class CheckBox : public QCheckBox {
  Q_OBJECT
 public:
  CheckBox(Form* owner, const char* name);

  void set_caption(const std::string& caption);  // CP932, with its "&"
  bool checked() const { return isChecked(); }

  // The user toggled it (mouse, space or accelerator); inside the error guard.
  std::function<void()> OnClick;
};

}  // namespace ui
