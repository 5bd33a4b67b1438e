// The designer window: the least development environment that shows the markup page. It
// loads one stored vlMsgInput from its property file, shows the page Syntax for it with the
// environment's buttons "OK" and "Übernehmen" (Apply), and on applying writes the control's
// Text back to the file.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "designtime/syntax_page.h"
#include "host/form.h"
#include "msgbox/vl_msg_input.h"

namespace vl {

class Designer : public host::Form {
 public:
  // Loads the entry `control` of the property file at `path` (the file's first entry, by
  // name order, when `control` is empty). Raises vl::Failure when the file cannot be read or
  // holds no such entry; nothing is shown then.
  Designer(std::string path, std::string control);
  ~Designer() override;

  Syntax& page() const { return *m_page; }
  host::CommandButton& cmdOK() const { return *m_ok; }
  host::CommandButton& cmdApply() const { return *m_apply; }
  vlMsgInputControl& control() const { return *m_control; }
  const std::string& control_name() const { return m_name; }
  const std::string& path() const { return m_path; }

  // The environment's buttons. Apply runs the page's PropertyPage_ApplyChanges and stores
  // the control's Text in the file; OK does the same when the page has changes, then closes.
  void cmdApply_Click();
  void cmdOK_Click();
  // Called after each Apply that stored the file.
  std::function<void()> Applied;

  void Form_Load() override;
  void Form_Activate() override;

 private:
  void create_elements();
  bool apply();
  void save_text();
  void changed_flag_moved();

  std::string m_path;
  std::string m_name;
  std::unique_ptr<vlMsgInputControl> m_control;
  Syntax* m_page = nullptr;
  host::CommandButton* m_ok = nullptr;
  host::CommandButton* m_apply = nullptr;
  bool m_activated = false;
};

}  // namespace vl
