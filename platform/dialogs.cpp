#include "platform/dialogs.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>

#include "platform/form.h"
#include "platform/guard.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "platform/window_activation.h"

namespace ui {
namespace {

YesNoHandler yes_no_handler;
SavePathHandler save_path_handler;

}  // namespace

bool ask_yes_no(Form& owner, const std::string& message) {
  if (yes_no_handler) return yes_no_handler(message);
  // With the owner as parent the box is transient for it and centred on it.
  QMessageBox box(QMessageBox::Question, QString::fromUtf8(kApplicationTitle),
                  detail::to_qstring(message), QMessageBox::Yes | QMessageBox::No, &owner);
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
  QString chosen;
  {
    detail::NestedLoopScope nested;
    chosen = QFileDialog::getSaveFileName(&owner, detail::to_qstring(caption_cp932),
                                          QFile::decodeName(suggested.c_str()),
                                          QString::fromUtf8(filter));
  }
  detail::reactivate(&owner);
  if (chosen.isEmpty()) return std::nullopt;
  return QFile::encodeName(chosen).toStdString();
}

void set_yes_no_handler(YesNoHandler handler) { yes_no_handler = std::move(handler); }

void set_save_path_handler(SavePathHandler handler) { save_path_handler = std::move(handler); }

}  // namespace ui
