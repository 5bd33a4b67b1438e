// Which control has the keyboard focus when a box opens: the default button by the library's
// own rule, or what ShowArgs::focus chooses; typed text lands where the focus is.
#include <gtest/gtest.h>

#include <string>

#include "msgbox/frm_box.h"
#include "support/box_fixture.h"
#include "vorlane/vorlane_c.h"

namespace {

using vl::open_box;
namespace vk = vl::host::vk;

const std::string kForm =
    "Name: <Obj Text Name='name' Value='' Width='100' Height='0' Align='0'>\r\n"
    "<Obj Check Name='news' Value='0'> Nachrichten\r\n"
    "Mail: <Obj Text Name='mail' Value='' Width='100' Height='0' Align='0'>\r\n"
    "Ort: <Obj Text Name='city' Value='' Width='100' Height='0' Align='0'>";

class BoxFocus : public BoxFixture {
 protected:
  // Types a name, Tab twice, a mail address, Tab, a town and Enter, as a user fills the form.
  std::int32_t fill_in(const std::string& focus) {
    h->script([&] {
      h->type("Anna");
      h->key(vk::Tab);  // past the check box
      h->key(vk::Tab);
      h->type("a@b.de");
      h->key(vk::Tab);
      h->type("Köln");
      h->key(vk::Return);
    });
    return ctl->Show({.sText = kForm, .eButtons = vorlane::cMIOKCancel, .focus = focus});
  }
};

TEST_F(BoxFocus, TheLibraryKeepsTheFocusOnTheDefaultButton) {
  for (const char* focus : {"", "default", "nobody"}) {
    SCOPED_TRACE(focus);
    std::string focused = "nothing";
    h->script([&] {
      if (vl::host::Widget* w = open_box()->focused()) focused = w->Name;
      h->key(vk::Escape);
    });
    ctl->Show({.sText = kForm, .eButtons = vorlane::cMIOKCancel, .focus = focus});
    EXPECT_EQ(focused, "CB1") << "the default button lost the focus the box gives it";
  }
}

TEST_F(BoxFocus, FirstFieldPutsTheTypingWhereItWasTyped) {
  EXPECT_EQ(fill_in("first-field"), vorlane::cMIOK) << "Enter in a field presses the default";
  EXPECT_EQ(ctl->GetTextValue("name"), "Anna");
  EXPECT_EQ(ctl->GetTextValue("mail"), "a@b.de");
  EXPECT_EQ(ctl->GetTextValue("city"), "Köln");
}

TEST_F(BoxFocus, ANamedElementTakesTheFocus) {
  fill_in("mail");
  EXPECT_EQ(ctl->GetTextValue("name"), "") << "typing went to the first field, not to 'mail'";
  EXPECT_EQ(ctl->GetTextValue("mail"), "Anna");
}

TEST_F(BoxFocus, TheCInterfaceCarriesTheChoice) {
  h->script([&] {
    h->type("Anna");
    h->key(vk::Return);
  });
  vl_msg_input* box = vl_msg_input_new();
  vl_msg_input_set_play_sound(box, 0);
  vl_show_args args = {};
  args.text = kForm.c_str();
  args.focus = "first-field";
  EXPECT_EQ(vl_msg_input_show(box, &args), VL_OK);
  char name[16] = {};
  vl_msg_input_get_text_value(box, "name", name, sizeof name);
  EXPECT_STREQ(name, "Anna");
  vl_msg_input_free(box);
}

}  // namespace
