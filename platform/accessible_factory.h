#pragma once
// Giving the layer's widgets accessible interfaces of their own.
#include <QAccessible>
#include <QObject>

namespace ui::detail {

// Has Qt build an `Interface` (constructed from a `Widget*`) for every widget of
// class `Widget` or derived from it. Qt caches an object's interface from the
// first time anything asks for it, so this must run before that: the widget's
// constructor calls it. Installs once, however often it is called.
template <class Widget, class Interface>
void install_interface() {
  static const bool installed = [] {
    QAccessible::installFactory(
        [](const QString& /*class_name*/, QObject* object) -> QAccessibleInterface* {
          auto* widget = qobject_cast<Widget*>(object);
          return widget != nullptr ? new Interface(widget) : nullptr;
        });
    return true;
  }();
  (void)installed;
}

}  // namespace ui::detail
