// The elements read by name, end to end on the headless host: a box with a password field and
// a progress bar driven by keys and a counter, the values read back by name from C++ and C,
// values set while the box is open, what a screen reader and the clipboard get of a secret,
// and the pixels of the progress bar in each scheme at scale 1 and 2.
#include <gtest/gtest.h>

#include <string>

#include "controls/ctl_password.h"
#include "controls/ctl_progress.h"
#include "controls/ctl_slider.h"
#include "host/headless/headless_host.h"
#include "host/scale.h"
#include "msgbox/frm_box.h"
#include "msgbox/library_state.h"
#include "support/box_fixture.h"
#include "vorlane/msg_input.h"
#include "vorlane/vorlane_c.h"

using namespace vl;
using namespace vorlane;

namespace {

// Adds two helpers to the box fixture: one runs code against the box while it is open, the other
// finds a control by its tag's name.
class NamedElements : public BoxFixture {
 protected:
  // Call this before Show, which returns only when the box is closed; the script runs in between
  // and has to close the box itself. The action may capture a test's locals by reference, since
  // they outlive Show. A failed ASSERT in here leaves just this lambda, so the checks after Show
  // still run.
  void then(std::function<void(frmBox&)> action) {
    h->script([action] {
      frmBox* b = open_box();
      ASSERT_NE(b, nullptr) << "the box should be open";
      action(*b);
    });
  }
  // The first element whose name matches wins, and an unknown name gives null. Callers narrow the
  // result with dynamic_cast, which turns both a null and a control of another kind into null.
  static host::Widget* control(frmBox& b, std::string_view name) {
    for (const BoxElement& e : b.markup().Objs)
      if (e.Name == name) return e.Control;
    return nullptr;
  }
};

TEST_F(NamedElements, APasswordTypedIsReadBackByNameButShowsOnlyBullets) {
  std::string shown_to_reader, message_read;
  then([&](frmBox& b) {
    auto* pw = dynamic_cast<ctlPassword*>(control(b, "pin"));
    ASSERT_NE(pw, nullptr) << "the password tag made no password field";
    // Focus has to be set before typing, as the keys go to the host and not to a particular
    // control.
    pw->Text1.SetFocus();
    h->type("geheim");
    host::AccessibleInfo info;
    pw->Text1.describe(info);
    EXPECT_EQ(info.role, host::AccessibleRole::PasswordText);
    shown_to_reader = info.text;
    message_read = b.accessible_message().text;
    // Select all, then copy, while the field still has the focus. The clipboard is filled with
    // another text before Show, so a copy that went through would show as a change.
    h->key('A', host::shift::Ctrl);
    h->key('C', host::shift::Ctrl);
    h->key(host::vk::Return);
  });
  h->clipboard_set_text("vorher");
  const auto result = ctl->Show({.sText = "PIN: <Obj Password Name='pin' Width='120'>"});
  EXPECT_EQ(result, cMIOK);
  // The value is read after the box has closed, so the results by name must outlive its controls.
  EXPECT_EQ(ctl->GetValue("pin"), Value(std::string("geheim")));
  // Six bullets for the six letters of the typed word: the reader learns the length but not the
  // text.
  EXPECT_EQ(shown_to_reader, "●●●●●●") << "a screen reader is told the secret";
  EXPECT_EQ(message_read.find("geheim"), std::string::npos) << "the message tells the secret";
  EXPECT_TRUE(message_read.starts_with("PIN: ") && message_read.ends_with(", ●●●●●●"))
      << "the message reads the password field as its bullets: " << message_read;
  EXPECT_EQ(h->clipboard_get_text(), "vorher") << "Ctrl+C copied the secret to the clipboard";
  EXPECT_EQ(ctl->GetTextValue("pin"), "") << "a password is no text field's value";
}

TEST_F(NamedElements, APasswordFieldShowsBulletsWhereATextFieldShowsLetters) {
  bool differs = false, same_as_bullets = false;
  then([&](frmBox& b) {
    auto* pw = dynamic_cast<ctlPassword*>(control(b, "p"));
    auto* bullets = dynamic_cast<ctlText*>(control(b, "b"));
    auto* letters = dynamic_cast<ctlText*>(control(b, "t"));
    ASSERT_TRUE(pw && bullets && letters);
    // All three fields are painted directly, so that the surfaces compared below hold their
    // current look.
    pw->Text1.on_paint();
    bullets->Text1.on_paint();
    letters->Text1.on_paint();
    // Whole pixel buffers are compared, so the three fields must come out the same size. The field
    // of letters is the counter-check: without it, three blank fields would pass as equal.
    const auto& a = pw->Text1.surface().pixels();
    same_as_bullets = a == bullets->Text1.surface().pixels();
    differs = a != letters->Text1.surface().pixels();
    h->key(host::vk::Return);
  });
  ctl->Show({.sText = "<Obj Password Name='p' Value='abc' Width='100'>\r\n"
                      "<Obj Text Name='b' Value='●●●' Width='100' Height='0' Align='0'>\r\n"
                      "<Obj Text Name='t' Value='abc' Width='100' Height='0' Align='0'>"});
  EXPECT_TRUE(same_as_bullets) << "the password field does not look like a field of bullets";
  EXPECT_TRUE(differs) << "the password field shows its letters";
}

TEST_F(NamedElements, AProgressBarFollowsItsCounterAndIsSetWhileOpen) {
  // The start value -5 is neither 30 nor -1, so an event that never arrives fails the checks
  // below.
  double after_three = -5, after_set = -5;
  host::AccessibleInfo info;
  ctl->TimerEvent = [&](const std::string& name, double value) {
    if (name != "t") return;
    // The counter starts at 0 and has to report exactly 30 within the 3000 that the script
    // advances the clock. The bar is read before SetValue overwrites it and once more after.
    if (value == 30) {
      after_three = dynamic_cast<ctlProgress*>(control(*open_box(), "p"))->Value();
      EXPECT_TRUE(ctl->SetValue("p", "-1")) << "SetValue refused a busy bar";
      after_set = dynamic_cast<ctlProgress*>(control(*open_box(), "p"))->Value();
      control(*open_box(), "p")->describe(info);
      // Closing from inside the event is what lets Show return; no key is sent in this test.
      ctl->CloseBox(cMIOK);
    }
  };
  then([&](frmBox&) { h->advance(3000); });
  ctl->Show({.sText = "Kopiere <Obj Progress Name='p' Follow='t'> "
                      "<Timer Name='t' Start='0' Interval='1000' Event='10'>"});
  EXPECT_EQ(after_three, 30) << "the bar does not show its counter's value";
  EXPECT_EQ(after_set, -1);
  EXPECT_EQ(info.role, host::AccessibleRole::ProgressBar);
  EXPECT_TRUE(info.states & host::astate::Indeterminate) << "a busy bar is not told as busy";
  EXPECT_EQ(ctl->GetNumberValue("p"), -1);
  EXPECT_FALSE(ctl->SetValue("p", "10")) << "SetValue worked with no box open";
}

TEST_F(NamedElements, TheCApiReadsAndSetsByName) {
  // The C interface works on a box of its own, not on the fixture's, and the handle must be freed
  // at the end of the test.
  vl_msg_input* box = vl_msg_input_new();
  vl_msg_input_set_play_sound(box, 0);
  then([&](frmBox&) {
    EXPECT_EQ(vl_msg_input_set_value(box, "p", "42"), 1);
    // A refused value must leave the old one standing: the bar still reads 42 after the box has
    // closed.
    EXPECT_EQ(vl_msg_input_set_value(box, "p", "viel"), 0) << "a progress bar took a word";
    EXPECT_EQ(vl_msg_input_set_value(box, "pin", "1234"), 1);
    EXPECT_EQ(vl_msg_input_set_value(box, "fehlt", "1"), 0);
    h->key(host::vk::Return);
  });
  // The empty braces zero the fields that are not set, so the text is the one argument given.
  vl_show_args args = {};
  args.text = "<Obj Progress Name='p'> <Obj Password Name='pin'>";
  vl_msg_input_show(box, &args);
  char buffer[16] = {};
  // The returned length, 4, leaves out the terminating zero, which the string comparison on the
  // buffer relies on.
  EXPECT_EQ(vl_msg_input_get_value(box, "pin", buffer, sizeof buffer), 4u);
  EXPECT_STREQ(buffer, "1234");
  EXPECT_EQ(vl_msg_input_get_number_value(box, "p"), 42);
  vl_msg_input_free(box);
}

TEST_F(NamedElements, ATagWithAFindingShowsAsTextAndMakesNoElement) {
  // Starts at 9 so that a script that never ran cannot pass for a box without elements.
  std::size_t elements = 9;
  std::string read;
  then([&](frmBox& b) {
    elements = b.markup().Objs.size();
    read = b.accessible_message().text;
    h->key(host::vk::Return);
  });
  ctl->Show({.sText = "a<Obj Progress Name='p' Value='200'>b"});
  EXPECT_EQ(elements, 0u);
  EXPECT_EQ(read, "a<Obj Progress Name='p' Value='200'>b");
}

// ---- Pixels of the progress bar ------------------------------------------------------------

Color at(const Surface& s, int x, int y) { return s.pixel(x, y); }

// Blocks begin at x = 3 and repeat every 8 pixels, 6 filled and 2 blank. The first covers 3 to 8,
// x = 9 falls in the gap and x = 11 opens the second, which is where the samples below are taken.
TEST(ProgressLook, BlocksFillFromTheLeftInEachScheme) {
  struct Row {
    std::int16_t scheme;
    Color frame, block_edge;
  };
  for (Row r :
       {Row{0, 0x686868, 0x3AB52F}, Row{1, 0x968F8C, 0xD29A6C}, Row{2, 0x5E8A82, 0x2A9E4E}}) {
    SCOPED_TRACE(r.scheme);
    Surface s(103, 17);
    paint_progress(s, {.value = 50, .scheme = r.scheme});
    EXPECT_EQ(at(s, 0, 0), at(s, 1, 1)) << "the corner is not cut round";
    EXPECT_EQ(at(s, 1, 0), r.frame) << "the frame is not the scheme's";
    EXPECT_EQ(at(s, 3, 3), r.block_edge) << "the first block does not start inside the rim";
    EXPECT_EQ(at(s, 9, 8), Color(0xFFFFFF)) << "no gap between the first two blocks";
    EXPECT_NE(at(s, 11, 8), Color(0xFFFFFF)) << "the second block is missing";
    EXPECT_EQ(at(s, 90, 8), Color(0xFFFFFF)) << "half a bar filled its right end";
  }
}

TEST(ProgressLook, TheNumberOfBlocksFollowsTheValue) {
  struct Row {
    double value;
    int blocks;
  };
  // A trough of 96 pixels holds 12 blocks of 6 plus a gap of 2.
  for (Row r : {Row{0, 0}, Row{1, 1}, Row{8.4, 2}, Row{50, 6}, Row{99, 12}, Row{100, 12}})
    EXPECT_EQ(progress_blocks(r.value, 96), r.blocks) << r.value;
}

TEST(ProgressLook, ABusyBarShowsItsMovingRowAndScaleTwoDoublesEveryPixel) {
  Surface s(120, 17);
  // A value of -1 marks the bar as busy, and busy_position counts from the inner edge at x = 3. At
  // 40 the row starts at x = 43; five blocks of 8 take it to x = 82, so a sixth would show at 83.
  paint_progress(s, {.value = -1, .busy_position = 40});
  EXPECT_EQ(at(s, 3 + 39, 8), Color(0xFFFFFF)) << "the busy row starts too early";
  EXPECT_NE(at(s, 3 + 40, 8), Color(0xFFFFFF)) << "the busy row is not where it moved";
  EXPECT_EQ(at(s, 3 + 40 + 5 * 8, 8), Color(0xFFFFFF)) << "the busy row is longer than 5 blocks";
  const Picture one = s.to_picture();
  const Picture two = host::scale_picture(one, 2);
  // An ASSERT, because the loop below reads at doubled coordinates and makes no sense on a picture
  // of another width.
  ASSERT_EQ(two.Width(), 240);
  // One source pixel must fill a square of four: (43, 8) becomes columns 86 and 87 in rows 16 and
  // 17. The points take in the frame, the first block and both sides of the busy row's left end.
  for (auto [x, y] : {std::pair{1, 0}, {43, 8}, {42, 8}, {3, 3}})
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 2; ++dx)
        EXPECT_EQ(two.at(2 * x + dx, 2 * y + dy), one.at(x, y)) << x << "," << y;
}

TEST(ProgressLook, ADisabledBarGreysItsBlocks) {
  Surface s(60, 17);
  // A full bar makes sure that the sample at x = 5 lies inside a block.
  paint_progress(s, {.value = 100, .enabled = false});
  EXPECT_EQ(at(s, 5, 8), Color(0xC0C0C0));
}

}  // namespace

// ---- The slider ----------------------------------------------------------------------------

namespace {

TEST(SliderRules, KeysMoveByStepPageAndToTheEnds) {
  struct Row {
    double from;
    int key;
    double to;
  };
  // With this range a page is 10, two steps. Moves that would pass an end stop there, as from 95
  // to 100, and a key that means nothing to the slider returns the value unchanged.
  const SliderRange r{0, 100, 5};
  for (Row row :
       {Row{50, host::vk::Right, 55}, Row{50, host::vk::Up, 55}, Row{50, host::vk::Left, 45},
        Row{0, host::vk::Down, 0}, Row{100, host::vk::Right, 100}, Row{50, 33, 60}, Row{50, 34, 40},
        Row{95, 33, 100}, Row{50, host::vk::Home, 0}, Row{50, host::vk::End, 100},
        Row{50, 'A', 50}})
    EXPECT_EQ(slider_key(row.from, row.key, r), row.to) << row.from << " key " << row.key;
}

TEST(SliderRules, ValuesSnapToStepsFromMinAndMaxStaysReachable) {
  const SliderRange r{1, 10, 2};  // 1, 3, 5, 7, 9 and 10
  // 4.2 lies between the steps 3 and 5 and goes to the nearer one. Max is off the grid, so 9.6
  // needs care: rounding to whole steps alone gives 4.3 steps, hence 9, though 10 is nearer.
  EXPECT_EQ(slider_snap(4.2, r), 5);
  EXPECT_EQ(slider_snap(-3, r), 1);
  EXPECT_EQ(slider_snap(10, r), 10);
  EXPECT_EQ(slider_snap(9.6, r), 10) << "the last part step is not reachable";
  EXPECT_EQ(slider_page(r), 2) << "a page is at least a step";
  // The looks have a rank: disabled beats pressed and hot, whatever the other flags say.
  EXPECT_EQ(slider_look(false, true, true), SliderLook::Disabled);
  EXPECT_EQ(slider_look(true, true, false), SliderLook::Pressed);
  EXPECT_EQ(slider_look(true, false, true), SliderLook::Hot);
}

TEST(SliderLookPixels, TheThumbStandsAtTheValueInEachSchemeAndDoublesAtScaleTwo) {
  const FontRef font = make_font("Tahoma", 8.25);
  struct Row {
    std::int16_t scheme;
    Color outline;
  };
  for (Row r : {Row{0, 0x743C00}, Row{1, 0x8C8C8C}, Row{2, 0x066237}}) {
    SCOPED_TRACE(r.scheme);
    Surface s(200, 22);
    s.SetBackColor(0xD8E9EC);
    SliderState st{.value = 0, .range = {0, 100, 1}, .scheme = r.scheme};
    paint_slider(s, st, *font, 0);
    // The geometry gets the width of the text for Max even when the value is 0, and the same width
    // for both values, so that the two thumb positions can be compared.
    const SliderGeometry g0 = slider_geometry(200, 22, text_width(*font, "100"), 0, st.range);
    EXPECT_EQ(s.pixel(g0.thumb.left, g0.thumb.top + 5), r.outline) << "no thumb at the left end";
    Surface s2(200, 22);
    st.value = 100;
    paint_slider(s2, st, *font, 0);
    const SliderGeometry g1 = slider_geometry(200, 22, text_width(*font, "100"), 100, st.range);
    EXPECT_GT(g1.thumb.left, g0.thumb.left + 100);
    // The rectangle's right edge is exclusive, so the last column of the thumb is right - 1.
    EXPECT_EQ(s2.pixel(g1.thumb.right - 1, g1.thumb.top + 5), r.outline) << "no thumb at Max";
    EXPECT_NE(s2.pixel(g0.thumb.left, g0.thumb.top + 5), r.outline) << "the thumb stayed at Min";
    const Picture two = host::scale_picture(s2.to_picture(), 2);
    // Column right - 1 doubles to 2 * right - 2 and 2 * right - 1; this reads the second of them,
    // in the lower of the two rows.
    EXPECT_EQ(two.at(2 * g1.thumb.right - 1, 2 * (g1.thumb.top + 5) + 1), r.outline);
  }
}

TEST(SliderLookPixels, HotAndPressedThumbsShowTheirAccent) {
  const FontRef font = make_font("Tahoma", 8.25);
  Color accent[3];
  int i = 0;
  for (SliderLook look : {SliderLook::Normal, SliderLook::Hot, SliderLook::Pressed}) {
    Surface s(120, 22);
    paint_slider(s, {.value = 50, .look = look}, *font, 0);
    // The state above sets no range, so the geometry is asked for with the default one too. The
    // two must agree, or the sample misses the thumb.
    const SliderGeometry g = slider_geometry(120, 22, text_width(*font, "100"), 50, {});
    accent[i++] = s.pixel(g.thumb.left + 5, g.thumb.bottom - 2);
  }
  EXPECT_NE(accent[0], accent[1]) << "a hot thumb looks like a normal one";
  EXPECT_EQ(accent[1], accent[2]);
}

// Gives the slider's box tests a suite name of their own while keeping the helpers of the base
// fixture.
class SliderBox : public NamedElements {};

TEST_F(SliderBox, KeysAndADragSetTheValueThatTheBoxHandsBack) {
  double after_keys = -1;
  host::AccessibleInfo info;
  then([&](frmBox& b) {
    auto* sl = dynamic_cast<ctlSlider*>(control(b, "s"));
    ASSERT_NE(sl, nullptr) << "the slider tag made no slider";
    sl->SetFocus();
    h->key(host::vk::Right);
    h->key(33);  // PageUp
    after_keys = sl->Value();
    // Measured after the keys, because they have moved the thumb from 20 to 28 and the press must
    // land on its present place.
    const SliderGeometry g = slider_geometry(sl->rect().width(), sl->rect().height(),
                                             sl->value_text_width(), sl->Value(), sl->Range());
    h->move_to(*sl, {(g.thumb.left + g.thumb.right) / 2, 11});
    h->press();
    // The pointer goes 30 pixels past the end of the travel; the value has to stop at 50 and not
    // run on.
    h->move_to(*sl, {g.travel_right + 30, 11});
    h->release();
    sl->describe(info);
    h->key(host::vk::Return);
  });
  ctl->Show({.sText = "Lautstärke <Obj Slider Name='s' Value='20' Min='0' Max='50' Step='2'>"});
  EXPECT_EQ(after_keys, 20 + 2 + 6) << "Right and PageUp did not move by a step and a page";
  EXPECT_EQ(ctl->GetValue("s"), Value(50.0)) << "dragging the thumb past the end did not reach Max";
  EXPECT_EQ(info.role, host::AccessibleRole::Slider);
  EXPECT_TRUE(info.has_value);
  EXPECT_EQ(info.max_value, 50);
}

TEST_F(SliderBox, TheWheelOverTheSliderMovesItAStepANotch) {
  double after_up = -1;
  then([&](frmBox& b) {
    auto* sl = dynamic_cast<ctlSlider*>(control(b, "s"));
    ASSERT_NE(sl, nullptr);
    // The slider is not given the focus here: the wheel reaches it because the pointer is over it.
    h->move_to(*sl, {20, 11});
    // Three notches of step 2 take 20 to 26, and the one notch back leaves 24 for the check after
    // Show.
    h->wheel(3);
    after_up = sl->Value();
    h->wheel(-1);
    h->key(host::vk::Return);
  });
  ctl->Show({.sText = "<Obj Slider Name='s' Value='20' Min='0' Max='50' Step='2'>"});
  EXPECT_EQ(after_up, 26) << "three notches up did not move three steps";
  EXPECT_EQ(ctl->GetValue("s"), Value(24.0));
}

}  // namespace
