// A box whose message is taller than the screen: the window stays inside the screen with its
// buttons in sight, and the message scrolls (wheel, PageUp/PageDown, the scroll bar and its
// keys, an element that takes the focus), its elements working where they scroll to.
#include <gtest/gtest.h>

#include <string>

#include "msgbox/frm_box.h"
#include "support/box_fixture.h"

namespace {

using vl::frmBox;
using vl::open_box;
namespace vk = vl::host::vk;

// 200 lines; a check box on the 190th.
std::string long_message() {
  std::string text;
  for (int i = 1; i <= 200; ++i) {
    text += "Zeile " + std::to_string(i);
    if (i == 190) text += " <Obj Check Name='c' Value='0'> ja";
    if (i < 200) text += "\r\n";
  }
  return text;
}

class TallBox : public BoxFixture {};

TEST_F(TallBox, StaysOnTheScreenWithItsButtonsInSight) {
  vl::BoxLayout layout;
  h->script([&] {
    frmBox* b = open_box();
    layout = b->layout();
    h->click_on(b->button(1));
  });
  EXPECT_EQ(ctl->Show({.sText = long_message()}), vorlane::cMIOK)
      << "the OK button cannot be clicked";
  EXPECT_LE(layout.window_top + layout.window_height, 768) << "the box reaches below the screen";
  EXPECT_GE(layout.window_top, 0);
  EXPECT_EQ(layout.whole_client_height, 200 * 13 + 52) << "the message's whole height";
  EXPECT_EQ(layout.scroll_range, layout.whole_client_height - layout.client_height);
  EXPECT_LT(layout.view_height, layout.client_height);
}

TEST_F(TallBox, TheWheelPagesAndTheScrollBarMoveTheMessage) {
  std::vector<int> seen;
  h->script([&] {
    frmBox* b = open_box();
    ASSERT_NE(b->scroll_bar(), nullptr) << "no scroll bar beside a message taller than the screen";
    h->move(h->center_of(*b));
    h->wheel(-2);  // two notches down: six lines
    seen.push_back(b->scroll_bar()->Value());
    h->key(vk::Next);
    seen.push_back(b->scroll_bar()->Value());
    h->key(vk::Prior);
    h->wheel(1);
    seen.push_back(b->scroll_bar()->Value());
    b->scroll_bar()->SetFocus();
    h->key(vk::End);
    seen.push_back(b->scroll_bar()->Value());
    h->key(vk::Up);
    seen.push_back(b->scroll_bar()->Value());
    h->key(vk::Escape);
  });
  ctl->Show({.sText = long_message()});
  ASSERT_EQ(seen.size(), 5u);
  const int page = 736 - 28 - 13;  // the view less one line
  EXPECT_EQ(seen[0], 6 * 13);
  EXPECT_EQ(seen[1], 6 * 13 + page);
  EXPECT_EQ(seen[2], 3 * 13);
  EXPECT_EQ(seen[3], 2652 - 736) << "End on the scroll bar shows the message's end";
  EXPECT_EQ(seen[4], 2652 - 736 - 13);
}

TEST_F(TallBox, AnElementScrolledIntoViewWorksAndHiddenOnesCannotBeHit) {
  bool hidden_hit = true, toggled = false;
  int top_before = 0, top_after = 0;
  h->script([&] {
    frmBox* b = open_box();
    vl::host::Widget* check = b->markup().Objs.at(0).Control;
    top_before = check->rect().top;
    // Under the buttons' band, the check box takes no click.
    const vl::host::Point at = h->center_of(*check);
    hidden_hit = h->widget(h->WindowFromPoint(at)) == check;
    b->scroll_bar()->SetFocus();
    h->key(vk::End);
    top_after = check->rect().top;
    h->click_on(*check);
    toggled = vl::host::host().widget(check->hWnd()) == check;
    h->click_on(b->button(1));
  });
  EXPECT_EQ(ctl->Show({.sText = long_message()}), vorlane::cMIOK);
  EXPECT_FALSE(hidden_hit) << "a click below the view reaches an element the user cannot see";
  EXPECT_GT(top_before, 700);
  EXPECT_EQ(top_after, top_before - (2652 - 736));
  EXPECT_TRUE(toggled);
  EXPECT_TRUE(ctl->GetCheckValue("c")) << "the check box clicked after scrolling kept no value";
}

TEST_F(TallBox, TabToAnElementOutOfViewBringsItIntoView) {
  int top = -1, view = 0;
  h->script([&] {
    frmBox* b = open_box();
    h->key(vk::Tab);  // from OK to the check box
    vl::host::Widget* check = b->markup().Objs.at(0).Control;
    top = check->rect().top;
    view = b->layout().view_height;
    h->key(vk::Space);
    h->key(vk::Escape);
  });
  ctl->Show({.sText = long_message()});
  EXPECT_GE(top, 0);
  EXPECT_LE(top + 13, view) << "the focused check box stays out of sight";
  EXPECT_TRUE(ctl->GetCheckValue("c"));
}

TEST_F(TallBox, AMessageThatFitsHasNoScrollBar) {
  bool bar = true;
  h->script([&] {
    bar = open_box()->scroll_bar() != nullptr;
    h->key(vk::Return);
  });
  ctl->Show({.sText = "eins\r\nzwei"});
  EXPECT_FALSE(bar);
}

}  // namespace
