#pragma once
// The registration dialog: the eight winning numbers of a drawing, loaded from
// number.dat when it is shown, checked field by field, saved on OK.
#include "platform/controls.h"
#include "platform/form.h"

class TfomNumber : public ui::Form {
  Q_OBJECT
 public:
  TfomNumber();

  // Components, named as the layout names them.
  ui::Label* lbl1tou = nullptr;
  ui::Label* lbl2tou = nullptr;
  ui::Label* lbl3tou = nullptr;
  ui::Label* lbl4tou = nullptr;
  ui::Edit* edt1_1 = nullptr;
  ui::Edit* edt1_2 = nullptr;
  ui::Edit* edt2 = nullptr;
  ui::Edit* edt3_1 = nullptr;
  ui::Edit* edt3_2 = nullptr;
  ui::Edit* edt4_1 = nullptr;
  ui::Edit* edt4_2 = nullptr;
  ui::Edit* edt4_3 = nullptr;
  ui::Button* btnOK = nullptr;
  ui::Button* btnCansel = nullptr;

  // Event handlers.
  void FormActivate();
  void edt1_1Exit();
  void edt1_2Exit();
  void edt2Exit();
  void edt3_1Exit();
  void edt3_2Exit();
  void edt4_1Exit();
  void edt4_2Exit();
  void edt4_3Exit();
  void btnOKClick();
  void btnCanselClick();

 private:
  // The check every field runs when the focus leaves it; `index` is the field's
  // place in the order edt1_1 .. edt4_3.
  void check_field(int index);
  ui::Edit* field(int index) const;

  // Set while Cancel moves the focus out of a field whose check has already failed.
  bool leaving_unchecked_ = false;
};
