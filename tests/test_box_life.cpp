// A whole box life on the headless screen, as a host program lives it: properties saved and
// loaded, a box with every kind of element and a counter shown, the counter ticking, clicks and
// typing, the box drawn, a button pressed, the values read; then a box shown without waiting
// that a countdown closes. scripts/valgrind-box.sh runs this program under valgrind, so every
// step here also has to give back all it took.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/ctl_check.h"
#include "controls/ctl_option.h"
#include "controls/ctl_text.h"
#include "fixtures/temp_folder.h"
#include "host/drawing_surface.h"
#include "host/headless/headless_host.h"
#include "host/system/library_context.h"
#include "msgbox/frm_box.h"
#include "msgbox/library_state.h"
#include "services/error_trap.h"
#include "vorlane/msg_input.h"

namespace vl {
namespace {

using host::HeadlessHost;
using vorlane::vlMsgInput;

template <class T>
T* first_visible(frmBox& box) {
  for (host::Widget* w : box.Controls())
    if (w->Visible())
      if (auto* t = dynamic_cast<T*>(w)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> visible(frmBox& box) {
  std::vector<T*> out;
  for (host::Widget* w : box.Controls())
    if (w->Visible())
      if (auto* t = dynamic_cast<T*>(w)) out.push_back(t);
  return out;
}

class BoxLife : public ::testing::Test {
 protected:
  void SetUp() override {
    library().reset();  // a fresh host, box state, silent flag, handlers and registries
    h = host::headless();
  }
  void TearDown() override { library().reset(); }
  test::SettingsSandbox settings;  // no error log, no colour scheme from the user's own store
  HeadlessHost* h = nullptr;
};

TEST_F(BoxLife, ShowTickClickTypeDrawAnswerAndReadTheValues) {
  test::TempFolder folder;
  const std::string file = folder.file("box.json");
  {
    vlMsgInput designed;
    designed.SetTitle("Frage");
    designed.SetColorStyle(vorlane::cXPSilver);
    designed.SetFont(make_font("Verdana", 9.75));
    ASSERT_TRUE(designed.SaveProperties(file, "box1"));
  }
  vlMsgInput box;
  ASSERT_TRUE(box.LoadProperties(file, "box1"));
  ASSERT_EQ(box.Title(), "Frage");

  std::vector<double> ticks;
  box.TimerEvent = [&](const std::string& name, double value) {
    EXPECT_EQ(name, "t");
    ticks.push_back(value);
  };
  const std::string text =
      "Noch <Timer Name='t' Start='5' Interval='1000' Event='-1'> s\r\n"
      "<Obj Check Name='merken' Value='0'> merken\r\n"
      "<Obj Option Name='rot' Value='1'> Rot <Obj Option Name='blau' Value='0'> Blau\r\n"
      "Name: <Obj Text Name='name' Value='ab' Width='90' Height='0' Align='0'>";
  int dark_pixels = 0;
  h->script([&] { h->advance(2000); });
  h->script([&] {
    frmBox* b = open_box();
    ASSERT_NE(b, nullptr);
    h->click_on(*first_visible<ctlCheck>(*b));
    auto options = visible<ctlOption>(*b);
    ASSERT_EQ(options.size(), 2u);
    h->click_on(*options[1]);
    ctlText* field = first_visible<ctlText>(*b);
    ASSERT_NE(field, nullptr);
    h->click(h->to_screen(*field, {field->rect().width() - 3, 3}));
    h->key(host::vk::End);
    h->type("c\xc3\xa4");
  });
  h->script([&] {
    frmBox* b = open_box();
    ASSERT_NE(b, nullptr);
    Picture pic = b->render(true);
    for (int y = 0; y < pic.Height(); ++y)
      for (int x = 0; x < pic.Width(); ++x)
        if (pic.at(x, y) == 0) ++dark_pixels;
    h->click_on(b->button(2));
  });
  const std::int32_t result =
      box.Show({.sText = text, .eButtons = vorlane::cMIYesNo, .eIcons = vorlane::cMIQuestion});

  EXPECT_EQ(result, vorlane::cMINo) << "the second button of Yes/No answers No";
  EXPECT_EQ(ticks, (std::vector<double>{4, 3})) << "two seconds: two steps of the countdown";
  EXPECT_TRUE(box.GetCheckValue("merken"));
  EXPECT_FALSE(box.GetOptionValue("rot")) << "clicking Blau clears Rot";
  EXPECT_TRUE(box.GetOptionValue("blau"));
  EXPECT_EQ(box.GetTextValue("name"), "abc\xc3\xa4");
  EXPECT_GT(dark_pixels, 100) << "the drawn box shows its black text";
  EXPECT_EQ(open_box(), nullptr);
}

TEST_F(BoxLife, ABoxShownWithoutWaitingIsClosedByItsCountdown) {
  vlMsgInput box;
  box.SetShowModal(false);
  std::int32_t finished = -1;
  box.BoxFinished = [&](std::int32_t r) { finished = r; };
  box.TimerEvent = [&](const std::string&, double value) {
    if (value == 0) box.CloseBox(vorlane::cMICancel);
  };
  EXPECT_EQ(box.Show({.sText = "Schließt in <Timer Name='z' Start='3' Interval='500' Event='-1'> "
                               "<Obj Check Name='c' Value='1'>",
                      .eButtons = vorlane::cMIOKCancel}),
            0)
      << "a box shown without waiting returns at once";
  ASSERT_NE(open_box(), nullptr);
  h->advance(1000);
  EXPECT_EQ(finished, -1) << "two of three steps: still open";
  h->advance(600);
  EXPECT_EQ(finished, vorlane::cMICancel);
  EXPECT_EQ(open_box(), nullptr);
  EXPECT_TRUE(box.GetCheckValue("c"));
}

// A counter handler of one control shows a box of another control and waits for it; the outer
// box is still open afterwards, and a later CloseBox of its control finishes it.
TEST_F(BoxLife, AnOuterBoxFinishesByCloseBoxAfterAnInnerBoxClosed) {
  vlMsgInput outer, inner;
  std::int32_t inner_result = -1;
  outer.TimerEvent = [&](const std::string&, double value) {
    if (value == 1) inner_result = inner.Show({.sText = "Innen", .eButtons = vorlane::cMIYesNo});
    if (value == 2) outer.CloseBox(vorlane::cMIRetry);
  };
  frmBox* outer_box = nullptr;
  bool outer_open_after_inner = false;
  h->script([&] {
    outer_box = open_box();
    h->advance(1000);  // the first step opens the inner box
  });
  h->script([&] {
    ASSERT_NE(open_box(), outer_box) << "the inner box is the one open now";
    h->click_on(open_box()->button(2));
  });
  h->script([&] {
    outer_open_after_inner = open_box() == outer_box && outer_box->loaded();
    h->advance(1000);  // the second step closes the outer box
  });
  const std::int32_t result = outer.Show(
      {.sText =
           "<Timer Name='t' Start='0' Interval='1000' Event='1'> <Obj Check Name='c' Value='1'>"});

  EXPECT_EQ(inner_result, vorlane::cMINo);
  EXPECT_TRUE(outer_open_after_inner) << "closing the inner box left the outer one open";
  EXPECT_EQ(result, vorlane::cMIRetry) << "CloseBox finished the outer box";
  EXPECT_TRUE(outer.GetCheckValue("c")) << "the outer box's values were copied";
  EXPECT_EQ(open_box(), nullptr);
  EXPECT_EQ(h->script_left(), 0u);
}

// A counter handler shows a second box of the very control whose box is counting, twice. Each
// Show is a box of its own: the outer box waits under the inner ones and goes on counting and
// answering once they are gone, and nothing is released while it still runs (the sanitizer
// build and valgrind check the second part).
TEST_F(BoxLife, AShowFromACounterHandlerOfTheSameControlLeavesTheCountingBoxRunning) {
  vlMsgInput box;
  std::vector<std::int32_t> inner_results;
  std::vector<double> ticks;
  box.TimerEvent = [&](const std::string&, double value) {
    ticks.push_back(value);
    if (value == 1 || value == 2)
      inner_results.push_back(box.Show({.sText = "Innen", .eButtons = vorlane::cMIOKCancel}));
  };
  const auto click = [&](int button) {
    h->script([&, button] {
      ASSERT_NE(open_box(), nullptr);
      h->click_on(open_box()->button(button));
    });
  };
  h->script([&] { h->advance(1000); });
  click(2);  // inner box: Abbrechen
  h->script([&] { h->advance(1000); });
  click(1);                              // second inner box: OK
  h->script([&] { h->advance(1000); });  // a step of the outer box with nobody nested
  click(1);                              // outer box: Ja
  const std::int32_t result =
      box.Show({.sText = "<Timer Name='t' Start='0' Interval='1000' Event='1'> s",
                .eButtons = vorlane::cMIYesNo});

  EXPECT_EQ(inner_results, (std::vector<std::int32_t>{vorlane::cMICancel, vorlane::cMIOK}));
  EXPECT_EQ(ticks, (std::vector<double>{1, 2, 3}))
      << "the outer box counted on after its inner boxes";
  EXPECT_EQ(result, vorlane::cMIYes);
  EXPECT_EQ(open_box(), nullptr);
  EXPECT_EQ(h->script_left(), 0u);
}

}  // namespace
}  // namespace vl
