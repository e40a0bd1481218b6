#pragma once
// The two questions the program asks beyond its message boxes: whether to go on
// with something that cannot be undone, and where to save a file.
#include <functional>
#include <optional>
#include <string>

namespace ui {

class Form;

// A question with Yes and No (the message in CP932), modal, transient for
// `owner`; No is the default. True for Yes.
bool ask_yes_no(Form& owner, const std::string& message);

// The desktop's own dialog for saving a file (Qt's where the desktop offers
// none), modal, transient for `owner`, opening on `suggested` (a path; the file
// name is offered for editing) and listing the files `filter` names (UTF-8, in
// Qt's form: "CSV (*.csv)"). It asks before it lets an existing file be
// replaced. Returns the path chosen, as the file system's bytes, or nothing when
// the user cancelled. Several types are separated by ";;" ("CSV (*.csv);;Excel
// (*.xlsx)"); a name given without a suffix takes the chosen type's.
std::optional<std::string> ask_save_path(Form& owner, const std::string& caption_cp932,
                                         const std::string& suggested, const std::string& filter);

// Test seams: replace the dialogs so that a test never blocks. nullptr restores
// the real ones. The save handler gets the suggested path.
using YesNoHandler = std::function<bool(const std::string& message)>;
void set_yes_no_handler(YesNoHandler handler);
using SavePathHandler = std::function<std::optional<std::string>(const std::string& suggested)>;
void set_save_path_handler(SavePathHandler handler);

}  // namespace ui
