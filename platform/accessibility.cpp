#include "platform/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>

#include "platform/form.h"
#include "platform/text.h"

namespace ui {

namespace {

AnnounceHandler announce_handler;

// The hidden widget whose showing a screen reader speaks; made at the first
// announcement, never shown on the screen.
QPointer<QWidget> notifier;

// A form: a frame or a dialog, named by its caption. Qt would make a plain
// top-level QWidget a "filler", which Orca merely names.
class FormInterface : public QAccessibleWidget {
 public:
  explicit FormInterface(Form* form) : QAccessibleWidget(form, QAccessible::Window) {}
  QAccessible::Role role() const override {
    return static_cast<const Form*>(widget())->window_role() == WindowRole::Dialog
               ? QAccessible::Dialog
               : QAccessible::Window;
  }
};

QAccessibleInterface* interface_for(const QString& /*class_name*/, QObject* object) {
  if (object == nullptr || !object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  if (widget == notifier) return new QAccessibleWidget(widget, QAccessible::Notification);
  if (auto* form = qobject_cast<Form*>(widget)) return new FormInterface(form);
  return nullptr;
}

}  // namespace

void set_announce_handler(AnnounceHandler handler) { announce_handler = std::move(handler); }

void announce(const std::string& text) {
  if (text.empty()) return;
  if (announce_handler) {
    announce_handler(text);
    return;
  }
  detail::install_accessibility();
  if (notifier == nullptr) {
    notifier = new QWidget;
    notifier->setObjectName(QStringLiteral("announcer"));
  }
  notifier->setAccessibleName(detail::to_qstring(text));
  QAccessibleEvent shown(notifier.data(), QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
}

void set_accessible_name(QWidget* control, std::string_view name) {
  control->setAccessibleName(from_utf8(name));
}

namespace detail {

void install_accessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(interface_for);
    return true;
  }();
  (void)installed;
}

}  // namespace detail

}  // namespace ui
