#include "platform/form_focus.h"

#include <QWidget>

#include "platform/controls.h"

namespace ui::detail {

void move_focus(QWidget& form, QWidget* control) {
  Edit* previous = nullptr;
  for (Edit* edit : form.findChildren<Edit*>()) {
    if (edit->entered()) previous = edit;
  }
  // In the active window Qt sends the focus events and the edits raise their
  // events from them; elsewhere Qt only notes the focus for later, so the events
  // are raised here. Each side raises only what has not been raised yet.
  control->setFocus(Qt::OtherFocusReason);
  // The exit event that Qt raised put the focus elsewhere, back in the field it
  // checked: that field has been left once already and is entered again.
  if (form.focusWidget() != control) return;
  if (previous != nullptr && previous != control && previous->entered()) {
    previous->deselect();  // as Qt's own focus-out does: no selection shows outside the focus
    previous->leave(Qt::OtherFocusReason);
  }
  if (form.focusWidget() != control) return;  // the exit event put the focus elsewhere
  if (auto* edit = qobject_cast<Edit*>(control)) {
    if (edit->entered()) {
      edit->selectAll();
    } else {
      edit->enter(true);
    }
  }
}

QWidget* first_tab_stop(const QWidget& form) {
  for (QWidget* w = form.nextInFocusChain(); w != nullptr && w != &form;
       w = w->nextInFocusChain()) {
    if ((w->focusPolicy() & Qt::TabFocus) != 0 && w->isVisibleTo(&form) && w->isEnabled()) {
      return w;
    }
  }
  return nullptr;
}

bool is_entered_edit(QWidget* control) {
  auto* edit = qobject_cast<Edit*>(control);
  return edit != nullptr && edit->entered();
}

}  // namespace ui::detail
