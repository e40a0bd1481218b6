/*
 * Builds a check box with the given object name on its form and passes each click to OnClick, when
 * set, inside the error guard; captions arrive in CP932.
 */
#include "platform/check_box.h"

#include "platform/form.h"
#include "platform/guard.h"
#include "platform/text.h"

namespace ui {

CheckBox::CheckBox(Form* owner, const char* name) : QCheckBox(owner) {
  setObjectName(QString::fromUtf8(name));
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (OnClick) detail::guard_event(OnClick);
  });
}

void CheckBox::set_caption(const std::string& caption) { setText(detail::to_qstring(caption)); }

}  // namespace ui
