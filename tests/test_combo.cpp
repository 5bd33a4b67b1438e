// The drop-down list: its geometry, its drop button's pixels in each scheme at scale 1 and 2,
// and a box with drop-down lists driven by keys, clicks and the wheel on the headless host,
// the values read back by name.
#include <gtest/gtest.h>

#include <string>

#include "controls/ctl_combo.h"
#include "host/headless/headless_host.h"
#include "host/scale.h"
#include "msgbox/frm_box.h"
#include "support/box_fixture.h"
#include "vorlane/msg_input.h"
#include "vorlane/vorlane_c.h"

using namespace vl;
using namespace vorlane;

namespace {

TEST(ComboRules, TheListDropsAsManyRowsAsFitAtMostEight) {
  struct Row {
    int rows, room, want_rows;
  };
  for (Row r : {Row{3, 500, 3}, Row{20, 500, kComboDropRows}, Row{20, 50, 3}, Row{20, 5, 1},
                Row{0, 500, 1}})
    EXPECT_EQ(combo_drop_height(r.rows, 16, r.room), r.want_rows * 16 + 2)
        << r.rows << " rows in " << r.room << " px";
  const ComboGeometry g = combo_geometry(120, 21, 0);
  EXPECT_EQ(g.button.right, 119);
  EXPECT_EQ(g.button.width(), kComboButtonWidth);
  EXPECT_LE(g.text.right, g.button.left) << "the text runs under the button";
  EXPECT_EQ(g.drop.height(), 0);
  EXPECT_EQ(combo_look(true, true, true), ComboLook::Pressed);
  EXPECT_EQ(combo_look(false, true, true), ComboLook::Disabled);
}

TEST(ComboLookPixels, TheDropButtonHasItsSchemesOutlineAndLooksDifferHotAndPressed) {
  const FontRef font = make_font("Tahoma", 8.25);
  struct Row {
    std::int16_t scheme;
    Color frame, outline;
  };
  for (Row r :
       {Row{0, 0xB99D7F, 0xEDBAA4}, Row{1, 0xB2ACA5, 0xB2A5A5}, Row{2, 0x7FB9A4, 0x80BCAA}}) {
    SCOPED_TRACE(r.scheme);
    const ComboGeometry g = combo_geometry(120, 21, 0);
    Color face[3];
    int i = 0;
    for (ComboLook look : {ComboLook::Normal, ComboLook::Hot, ComboLook::Pressed}) {
      Surface s(120, 21);
      paint_combo_field(s, g, {.text = "Grün", .look = look, .scheme = r.scheme}, *font);
      EXPECT_EQ(s.pixel(0, 10), r.frame);
      EXPECT_EQ(s.pixel(g.button.left, 10), r.outline);
      face[i++] = s.pixel(g.button.left + 3, g.button.top + 3);
      if (look != ComboLook::Normal) continue;
      const Picture two = host::scale_picture(s.to_picture(), 2);
      EXPECT_EQ(two.at(2 * g.button.left + 1, 21), r.outline);
    }
    EXPECT_NE(face[0], face[1]) << "a hot button looks like a normal one";
    EXPECT_NE(face[1], face[2]) << "a pressed button looks like a hot one";
  }
}

class ComboBox : public BoxFixture {
 protected:
  void then(std::function<void(frmBox&)> action) {
    h->script([action] {
      frmBox* b = open_box();
      ASSERT_NE(b, nullptr) << "the box should be open";
      action(*b);
    });
  }
  static ctlCombo* combo(frmBox& b, std::string_view name) {
    for (const BoxElement& e : b.markup().Objs)
      if (e.Name == name) return dynamic_cast<ctlCombo*>(e.Control);
    return nullptr;
  }
};

const char* const kForm =
    "Farbe: <Obj Combo Name='c' Value='1' Items='Rot|Grün|Blau|Gelb'>\r\n"
    "Stadt: <Obj Combo Name='e' Edit='1' Items='Berlin|Bonn'>\r\n"
    "unten\r\nnoch eine Zeile\r\nund eine";

TEST_F(ComboBox, KeysOpenTheListAndEnterChoosesWithoutPressingTheDefaultButton) {
  bool open_after_f4 = false, open_after_alt_down = false, still_open_box = false;
  int after_escape = -5, closed_down = -5;
  host::AccessibleInfo info;
  then([&](frmBox& b) {
    ctlCombo* c = combo(b, "c");
    ASSERT_NE(c, nullptr) << "the combo tag made no drop-down list";
    c->SetFocus();
    h->key(host::vk::F4);
    open_after_f4 = c->IsOpen();
    h->key(host::vk::Down);
    h->key(host::vk::Escape);  // closes the list, keeps Grün, does not cancel the box
    after_escape = c->Index();
    h->key(host::vk::Down, host::shift::Alt);
    open_after_alt_down = c->IsOpen();
    h->key(host::vk::Down);
    h->key(host::vk::Down);
    h->key(host::vk::Return);  // chooses Gelb
    still_open_box = open_box() != nullptr;
    h->key(host::vk::Up);  // closed: Up chooses the row before
    closed_down = c->Index();
    c->describe(info);
    h->key(host::vk::Return);
  });
  EXPECT_EQ(ctl->Show({.sText = kForm}), cMIOK);
  EXPECT_TRUE(open_after_f4) << "F4 did not open the list";
  EXPECT_EQ(after_escape, 1) << "Esc in an open list changed the choice";
  EXPECT_TRUE(open_after_alt_down) << "Alt+Down did not open the list";
  EXPECT_TRUE(still_open_box) << "Enter in an open list pressed the default button";
  EXPECT_EQ(closed_down, 2);
  EXPECT_EQ(ctl->GetValue("c"), Value(std::int32_t(2)));
  EXPECT_EQ(ctl->GetTextValues("c"), std::vector<std::string>{"Blau"});
  EXPECT_EQ(info.role, host::AccessibleRole::ComboBox);
  EXPECT_EQ(info.text, "Blau");
}

TEST_F(ComboBox, ClicksOpenAndChooseAndTheWheelStepsAClosedList) {
  int after_row_click = -5, after_wheel = -5;
  bool opened = false;
  then([&](frmBox& b) {
    ctlCombo* c = combo(b, "c");
    ASSERT_NE(c, nullptr);
    h->click(h->to_screen(*c, {10, 10}));
    opened = c->IsOpen();
    const ComboGeometry g = c->geometry();
    ASSERT_GE(g.drop.height(), 3 * c->row_height()) << "no room for three rows below";
    h->click(h->to_screen(*c, {20, g.drop.top + 1 + 2 * c->row_height() + 3}));  // Blau
    after_row_click = c->Index();
    h->move_to(*c, {20, 10});
    h->wheel(1);  // a row up
    after_wheel = c->Index();
    h->key(host::vk::Return);
  });
  ctl->Show({.sText = kForm});
  EXPECT_TRUE(opened) << "a click on the field did not open the list";
  EXPECT_EQ(after_row_click, 2);
  EXPECT_EQ(after_wheel, 1);
}

// The box composed anew while the list is open (a counter grew, the text was replaced) lays
// the text out around the field, not around the open list: the lines below stay where they
// were, also after it closes.
TEST_F(ComboBox, ABoxComposedAnewWhileTheListIsOpenKeepsTheLinesBelowInPlace) {
  Picture before, after;
  then([&](frmBox& b) {
    ctlCombo* c = combo(b, "c");
    ASSERT_NE(c, nullptr);
    before = b.render(false);
    c->Open();
    ASSERT_GT(c->rect().height(), c->field_height());
    b.Form_Activate();
    c->Close(false);
    after = b.render(false);
    h->key(host::vk::Return);
  });
  ctl->Show({.sText = kForm});
  ASSERT_EQ(after.Width(), before.Width());
  ASSERT_EQ(after.Height(), before.Height());
  EXPECT_EQ(after.pixels(), before.pixels()) << "the lines below the list moved";
}

TEST_F(ComboBox, AnEditListTakesTheUsersOwnTextAndNamesARowOnlyForItsText) {
  vl_msg_input* box = vl_msg_input_new();
  vl_msg_input_set_play_sound(box, 0);
  int typed_row = 5;
  then([&](frmBox& b) {
    ctlCombo* e = combo(b, "e");
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->edit_box(), nullptr) << "Edit='1' gave no field to type in";
    e->edit_box()->SetFocus();
    h->type("Bonn");
    typed_row = e->Index();
    h->type("dorf");
    EXPECT_EQ(vl_msg_input_set_value(box, "c", "9"), 0) << "a row beyond the list was taken";
    EXPECT_EQ(vl_msg_input_set_value(box, "c", "Rot"), 0) << "a list without Edit took a text";
    EXPECT_EQ(vl_msg_input_set_value(box, "c", "3"), 1);
    h->key(host::vk::Return);
  });
  vl_show_args args = {};
  args.text = kForm;
  vl_msg_input_show(box, &args);
  EXPECT_EQ(typed_row, 1) << "typing a row's text did not choose that row";
  char buffer[32] = {};
  EXPECT_EQ(vl_msg_input_get_number_value(box, "e"), -1);
  EXPECT_EQ(vl_msg_input_get_text_values(box, "e", buffer, sizeof buffer), 9u);
  EXPECT_STREQ(buffer, "Bonndorf\n");
  EXPECT_EQ(vl_msg_input_get_number_value(box, "c"), 3);
  vl_msg_input_free(box);
}

}  // namespace
