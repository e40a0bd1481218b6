/*
 * Brings the form to the front, then passes it to detail::reactivate.
 */
#include "platform/activation.h"

#include "platform/form.h"
#include "platform/window_activation.h"

namespace ui {

void activate(Form& window) {
  window.raise();
  detail::reactivate(&window);
}

}  // namespace ui
