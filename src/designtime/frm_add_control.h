// frmAddControl: the tag builder dialog. It shows one entry field per attribute of one kind
// of tag (check box, option button, text field or counter), each with a caption and a hint,
// and on "Übernehmen" hands the finished tag back through TagText.
#pragma once

#include <array>
#include <string>

#include "host/form.h"

namespace vl {

class frmAddControl : public host::Form {
 public:
  static constexpr int kRows = 5;

  frmAddControl();

  // The kind of tag, set by the caller before the dialog is shown: "0" check box, "1" option
  // button, "2" text field, "3" counter. Read as a number; any other text enables no row.
  std::string TagKind;

  // Rows 0 to 4: caption label, entry field and hint label. An index outside 0 to 4 raises
  // error 9, as a control array does.
  host::Label& lbl(int i) const;
  host::TextBox& txt(int i) const;
  host::Label& desc(int i) const;
  host::CommandButton& Command1() const { return *m_command1; }  // "Übernehmen"
  host::CommandButton& Command2() const { return *m_command2; }  // "Abbrechen"

  void Form_Load() override;
  void Form_Activate() override;
  void MakeEnabled(int i);
  void Command1_Click();
  void Command2_Click();

 private:
  void create_elements();
  int tag_kind_number() const;
  void set_up_rows();
  void fit_width_and_centre();

  std::array<host::Label*, kRows> m_lbl{};
  std::array<host::TextBox*, kRows> m_txt{};
  std::array<host::Label*, kRows> m_desc{};
  host::CommandButton* m_command1 = nullptr;
  host::CommandButton* m_command2 = nullptr;
  bool m_activated = false;  // the first-activation flag
};

}  // namespace vl
