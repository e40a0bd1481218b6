/*
 * Shows the yes/no question and the save-path dialog as application-modal windows parented to the
 * owner form. Each runs inside a NestedLoopScope, and the owner is reactivated once it closes. A
 * test handler set through the two setters replaces its dialog outright, and the real one is then
 * never built.
 */
#include "platform/dialogs.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>

#include "platform/form.h"
#include "platform/guard.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "platform/window_activation.h"

namespace ui {
namespace {

// Empty until a test installs one; an empty function means the real dialogs are shown.
YesNoHandler yes_no_handler;
SavePathHandler save_path_handler;

}  // namespace

bool ask_yes_no(Form& owner, const std::string& message) {
  if (yes_no_handler) return yes_no_handler(message);
  // With the owner as parent the box is transient for it and centred on it.
  QMessageBox box(QMessageBox::Question, QString::fromUtf8(kApplicationTitle),
                  detail::to_qstring(message), QMessageBox::Yes | QMessageBox::No, &owner);
  // No is the default, so Enter alone never answers Yes.
  box.setDefaultButton(QMessageBox::No);
  box.setWindowModality(Qt::ApplicationModal);
  int answer = QMessageBox::No;
  {
    detail::NestedLoopScope nested;
    answer = box.exec();
  }
  detail::reactivate(&owner);
  return answer == QMessageBox::Yes;
}

std::optional<std::string> ask_save_path(Form& owner, const std::string& caption_cp932,
                                         const std::string& suggested, const std::string& filter) {
  if (save_path_handler) return save_path_handler(suggested);
  // A name typed without a suffix takes the chosen type's ("CSV (*.csv)": ".csv")
  // before the dialog asks whether to replace a file of that name.
  const auto suffix_of = [](const QString& type) {
    // Captures the first suffix of a type: "CSV (*.csv)" yields "csv". A type with no "*.x"
    // pattern yields an empty string, which leaves no default suffix.
    static const QRegularExpression first_suffix(QStringLiteral("\\*\\.(\\w+)"));
    return first_suffix.match(type).captured(1);
  };
  QFileDialog dialog(&owner, detail::to_qstring(caption_cp932),
                     QFile::decodeName(suggested.c_str()), QString::fromUtf8(filter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(suffix_of(dialog.selectedNameFilter()));
  // Each type the user picks later resets the default suffix, as was done for the initial type.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&](const QString& type) { dialog.setDefaultSuffix(suffix_of(type)); });
  dialog.setWindowModality(Qt::ApplicationModal);
  QString chosen;
  {
    detail::NestedLoopScope nested;
    // Only the first selected file is taken; a cancel or an empty selection leaves chosen empty,
    // which returns nothing.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
      chosen = dialog.selectedFiles().constFirst();
    }
  }
  detail::reactivate(&owner);
  if (chosen.isEmpty()) return std::nullopt;
  // Converted back to the file system's local 8-bit encoding, matching how suggested was decoded.
  return QFile::encodeName(chosen).toStdString();
}

void set_yes_no_handler(YesNoHandler handler) { yes_no_handler = std::move(handler); }

void set_save_path_handler(SavePathHandler handler) { save_path_handler = std::move(handler); }

}  // namespace ui
