// Syntax: the markup property page of vlMsgInput. It edits the control's Text, inserts tags
// built with frmAddControl at the caret, and copies the text, or the source code made of a
// multi-line text, to the clipboard.
//
// The page is a panel that an environment (the designer window, or a test) places in its
// property dialog. The environment hands it the selected controls, watches its Changed flag
// to offer Apply, and calls PropertyPage_SelectionChanged and PropertyPage_ApplyChanges.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "designtime/frm_add_control.h"
#include "host/intrinsics.h"
#include "services/class_registry.h"

namespace vl {

class Syntax : public host::UserControl {
 public:
  // The page's size in twips.
  static constexpr float kWidth = 7650;
  static constexpr float kHeight = 5790;

  Syntax();
  std::string_view kind() const override { return "PropertyPage"; }
  const std::string& Caption() const { return m_caption; }

  // --- The environment's side ---
  // The controls the page edits, first = 0. Their Text is read and written by name.
  std::vector<host::Widget*> SelectedControls;
  // Set by every edit; the environment offers Apply while it is set and clears it after
  // applying. ChangedChanged tells the environment when it flips.
  bool Changed() const { return m_changed; }
  void SetChanged(bool changed);
  std::function<void()> ChangedChanged;
  // Called with the tag builder dialog once it is loaded and captioned, right before it is
  // shown (tools and tests that watch or drive it).
  std::function<void(frmAddControl&)> DialogOpening;

  // --- Event handlers ---
  void PropertyPage_SelectionChanged();
  void PropertyPage_ApplyChanges();
  void txtText_Change();
  void txtText_KeyPress(int& KeyAscii);
  void cmdChoose_Click(int Index);
  void Command1_Click();

  // --- Elements ---
  host::Label& Label1() const { return *m_label1; }
  host::Label& Label2() const { return *m_label2; }
  host::Label& Label3() const { return *m_label3; }
  // The four picture buttons; an index outside 0 to 3 raises error 9.
  host::CommandButton& cmdChoose(int index) const;
  host::TextBox& txtText() const { return *m_txt; }
  host::CommandButton& Command1() const { return *m_command1; }

  // The code buffer: the editor text after each edit, the generated code after applying a
  // multi-line text.
  const std::string& code_buffer() const { return m_code; }
  // The tag builder dialog while it is open, else null.
  frmAddControl* dialog() const { return m_dialog.get(); }

 private:
  void create_elements();
  host::Widget& first_selected() const;
  void copy_code_to_clipboard();

  std::string m_caption = "Syntax";
  host::Label* m_label1 = nullptr;
  host::Label* m_label2 = nullptr;
  host::Label* m_label3 = nullptr;
  std::array<host::CommandButton*, 4> m_choose{};
  host::TextBox* m_txt = nullptr;
  host::CommandButton* m_command1 = nullptr;
  std::string m_code;
  bool m_changed = false;
  std::unique_ptr<frmAddControl> m_dialog;
  LiveObject m_live;
};

}  // namespace vl
