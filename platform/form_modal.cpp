#include "platform/form_modal.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "platform/guard.h"
#include "platform/window_activation.h"

namespace ui {

namespace {
ModalHandler handler_of_the_seam;
}  // namespace

void set_modal_handler(ModalHandler handler) { handler_of_the_seam = std::move(handler); }

namespace detail {

const ModalHandler& modal_handler() { return handler_of_the_seam; }

void ModalLoop::run(QWidget& window, QWidget* owner, const std::function<bool()>& ended) {
  QPointer<QWidget> previous = QApplication::activeWindow();
  if (!window.isVisible()) {
    window.setWindowModality(Qt::ApplicationModal);
    if (owner != nullptr) {
      // Both native windows must exist to be linked; the owner may not have been
      // shown yet (an incomplete file brings the dialog up first).
      owner->winId();
      window.winId();
      window.windowHandle()->setTransientParent(owner->windowHandle());
    }
  }
  window.show();
  // It takes the input now, also when it comes up before any other window of
  // the program has been mapped (a window manager may not focus it by itself).
  window.activateWindow();
  // Shown again right after it was hidden (an incomplete file brings the dialog
  // back at once), Qt may still hold it as the focus window while its widgets
  // have no active window; the window manager's focus-in then changes nothing
  // and the keys reach no edit. Bring the widgets' side in line.
  if (QGuiApplication::focusWindow() == window.windowHandle() &&
      QApplication::activeWindow() != &window) {
    QApplication::setActiveWindow(&window);
  }
  if (!ended() && window.isVisible()) {
    QEventLoop loop;
    loop_ = &loop;
    {
      NestedLoopScope nested;
      loop.exec(QEventLoop::DialogExec);
    }
    loop_ = nullptr;
  }
  window.hide();
  reactivate(previous);
}

void ModalLoop::quit() {
  if (loop_ != nullptr) loop_->quit();
}

}  // namespace detail

}  // namespace ui
