#include "platform/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>

#include "platform/text.h"

namespace ui {

namespace {

AnnounceHandler announce_handler;

// The hidden widget whose showing a screen reader speaks; made at the first
// announcement, never shown on the screen.
QPointer<QWidget> notifier;

QAccessibleInterface* notifier_interface(const QString& /*class_name*/, QObject* object) {
  if (object == nullptr || object != notifier) return nullptr;
  return new QAccessibleWidget(notifier, QAccessible::Notification);
}

}  // namespace

void set_announce_handler(AnnounceHandler handler) { announce_handler = std::move(handler); }

void announce(const std::string& text) {
  if (text.empty()) return;
  if (announce_handler) {
    announce_handler(text);
    return;
  }
  // Before Qt first builds the notifier's interface.
  static const bool installed = [] {
    QAccessible::installFactory(notifier_interface);
    return true;
  }();
  (void)installed;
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

}  // namespace ui
