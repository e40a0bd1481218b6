#pragma once
// Moving the focus within a form.
class QWidget;

namespace ui::detail {

// Puts the input focus on `control` of `form`, synchronously: the OnExit of the
// edit losing it and the OnEnter of the one gaining it run inside this call, also
// while the window is not the active one; an edit's whole text is selected.
void move_focus(QWidget& form, QWidget* control);

// Where a showing puts the focus when nothing has it: the first control that Tab
// would reach. Null when there is none.
QWidget* first_tab_stop(const QWidget& form);

// True when `control` is an edit that the focus has entered and not left yet.
bool is_entered_edit(QWidget* control);

}  // namespace ui::detail
