// The check box: its click cycle, the glyph it shows for each value and look, hover
// detection by mouse moves and timer ticks, the space bar, its fixed size and its properties.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "controls/check_glyphs.h"
#include "controls/ctl_check.h"
#include "host/headless/headless_host.h"
#include "host/system/property_bag.h"
#include "support/glyph_looks.h"
#include "support/property_rows.h"

using namespace vl;

namespace {

// Drives one 13 by 13 pixel check box on a form through the headless host and reads the result
// back from the control's surface, its input state and its property counter. Mouse moves, key
// events and clock advances go in through the host, and shown_glyph turns the painted pixels back
// into a glyph index. That index is the value plus 3 per look: normal 0, hot 3, pressed 6,
// disabled 9. The pointer rests at this point before each fixture test, so hover begins only when
// a test moves or clicks.
constexpr host::Point kParked{1000, 700};  // far from the form

// Index of the check glyph the control's surface shows, or -1 when it shows none of them.
int shown_glyph(const host::Widget& w) {
  const Surface& s = w.surface();
  for (int i = 0; i < kCheckGlyphCount; ++i) {
    const Picture& g = check_glyph(i);
    // A glyph larger than the surface cannot be showing, and skipping it keeps the pixel loop
    // within the surface.
    if (s.ScaleWidth() < g.Width() || s.ScaleHeight() < g.Height()) continue;
    bool same = true;
    for (int y = 0; y < g.Height() && same; ++y)
      for (int x = 0; x < g.Width() && same; ++x) same = s.pixel(x, y) == g.at(x, y);
    if (same) return i;
  }
  return -1;
}

// The form owns the check box, and check is a plain pointer into it, valid until TearDown destroys
// the form. The form goes while its host is still installed; the next SetUp then replaces the
// host.
class CheckBox : public ::testing::Test {
 protected:
  void SetUp() override {
    // The settings path is redirected to the test's temporary directory before the host and the
    // controls are created.
    setenv("VL_SETTINGS_FILE", (::testing::TempDir() + "h6_check_settings.ini").c_str(), 1);
    host::set_host(std::make_unique<host::HeadlessHost>());
    form = std::make_unique<host::Form>();
    check = &form->add(std::make_unique<ctlCheck>());
    check->Name = "chk1";
    // Left, top, right and bottom: the box sits at (20, 30) with its fixed size of 13 by 13.
    check->set_rect({20, 30, 33, 43});
    form->Show();
    h().move(kParked);
  }
  void TearDown() override { form.reset(); }

  host::HeadlessHost& h() { return *host::headless(); }
  void click() { h().click_on(*check); }

  std::unique_ptr<host::Form> form;
  ctlCheck* check = nullptr;
};

}  // namespace

TEST(CheckLook, FollowsTheLookTableRowByRow) {
  for (const vl::testing::LookCase& c : vl::testing::kLookCases)
    EXPECT_EQ(check_look(c.enabled, c.input()), c.look) << c;
}

// Worked through: value 2 with the hot look is 2 + 3 = 5, value 1 pressed is 1 + 6 = 7. A value
// without an image gives -1 instead of an index.
TEST(CheckLook, GlyphIndexIsValuePlusLookOffset) {
  EXPECT_EQ(check_glyph_index(0, GlyphLook::Normal), 0);
  EXPECT_EQ(check_glyph_index(2, GlyphLook::Hot), 5);
  EXPECT_EQ(check_glyph_index(1, GlyphLook::Pressed), 7);
  EXPECT_EQ(check_glyph_index(2, GlyphLook::Disabled), 11);
  EXPECT_EQ(check_glyph_index(-1, GlyphLook::Normal), -1);
  EXPECT_EQ(check_glyph_index(2147483647, GlyphLook::Disabled), -1)
      << "a huge value must not wrap to a real image";
}

// The two hover tests disagree on the edges on purpose of these checks: the move takes control
// coordinates from 0 up to and including the size, while the tick takes screen coordinates and
// leaves out the window's left column and top row.
TEST(HoverBounds, MouseMoveIsInclusiveAndTimerTickStrict) {
  EXPECT_TRUE(over_on_mouse_move(0, 0, 13, 13));
  EXPECT_TRUE(over_on_mouse_move(13, 13, 13, 13)) << "x equal to ScaleWidth still counts as over";
  EXPECT_FALSE(over_on_mouse_move(-1, 5, 13, 13));
  EXPECT_FALSE(over_on_mouse_move(5, 13.5f, 13, 13));
  // Covers columns 100 to 112 and rows 200 to 212, so (112, 212) is the last pixel inside.
  const Rect win{100, 200, 113, 213};
  EXPECT_FALSE(over_on_tick(7, 7, win, {100, 205}))
      << "the leftmost column is outside for the timer";
  EXPECT_FALSE(over_on_tick(7, 7, win, {105, 200})) << "the top row is outside for the timer";
  EXPECT_TRUE(over_on_tick(7, 7, win, {112, 212}))
      << "the rightmost column and bottom row are inside";
  EXPECT_FALSE(over_on_tick(8, 7, win, {105, 205}))
      << "another window under the pointer means outside";
}

// A click returns 2 to 0, and 1 to 0 as well when the intermediate state is off; every other start
// in the table goes up by one. So -1 becomes 0, and 3 becomes 4 without wrapping.
TEST_F(CheckBox, ClickSequencesFollowTheCycle) {
  struct Case {
    bool intermediate;
    std::int32_t start;
    std::vector<std::int32_t> after_each_click;
  };
  const Case cases[] = {
      {false, 0, {1, 0, 1, 0}}, {false, 2, {0}}, {true, 0, {1, 2, 0}}, {true, 2, {0, 1}},
      {false, -1, {0}},         {true, -1, {0}}, {false, 3, {4}},      {true, 3, {4}},
  };
  for (const Case& c : cases) {
    check->SetDo_cZwischenzustand(c.intermediate);
    check->SetValue(c.start);
    for (std::size_t i = 0; i < c.after_each_click.size(); ++i) {
      click();
      EXPECT_EQ(check->Value(), c.after_each_click[i])
          << "click " << i + 1 << " from " << c.start << " with intermediate " << c.intermediate;
    }
  }
}

TEST_F(CheckBox, ClickShowsTheNewValueWithTheHotLook) {
  click();
  EXPECT_EQ(check->Value(), 1);
  // The click leaves the pointer on the box, hence the hot look: 1 + 3 = 4.
  EXPECT_EQ(shown_glyph(*check), 4) << "after a click the checked hot glyph should show";
}

TEST_F(CheckBox, ShowsTheGlyphOfItsValueAndLookOnTheForm) {
  check->SetValue(2);
  Picture frame = form->render(false);
  const Picture& glyph = check_glyph(2);
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 13; ++x)
      ASSERT_EQ(frame.at(20 + x, 30 + y), glyph.at(x, y))
          << "the form should show the intermediate glyph at " << x << "," << y;
  h().move_to(*check, {6, 6});
  EXPECT_EQ(shown_glyph(*check), 5)
      << "the pointer over the box should show the hot intermediate glyph";
}

TEST_F(CheckBox, SpaceBarPressesWhileHeldAndClicksOnceOnRelease) {
  check->SetFocus();
  h().key_down(host::vk::Space);
  EXPECT_EQ(shown_glyph(*check), 6) << "a held space bar should show the pressed glyph";
  EXPECT_EQ(check->Value(), 0) << "the value changes only when the space bar is released";
  // A second key down without a release between must not count as another click; otherwise the
  // value would end at 0 rather than 1.
  h().key_down(host::vk::Space);  // auto-repeat
  h().key_up(host::vk::Space);
  EXPECT_EQ(check->Value(), 1) << "one release should change the value once";
  EXPECT_EQ(shown_glyph(*check), 1) << "after the release the normal checked glyph should show";
}

// The move starts the hover timer, which keeps running through the key press. The release paints
// glyph 1, and the next tick finds the pointer inside and paints 1 + 3 = 4.
TEST_F(CheckBox, AfterSpaceReleaseTheHotLookWaitsForTheNextHoverTest) {
  h().move_to(*check, {6, 6});
  check->SetFocus();
  h().key_down(host::vk::Space);
  h().key_up(host::vk::Space);
  EXPECT_EQ(shown_glyph(*check), 1) << "the release shows the normal look even under the pointer";
  h().advance(1);
  EXPECT_EQ(shown_glyph(*check), 4)
      << "the next timer tick finds the pointer and shows the hot look";
}

TEST_F(CheckBox, OtherKeysAreIgnored) {
  check->SetFocus();
  for (int key : {int(host::vk::Return), int(host::vk::Left), int('A')}) h().key(key);
  EXPECT_EQ(check->Value(), 0);
  EXPECT_EQ(shown_glyph(*check), 0);
}

// Press and release change the state, but while the button is held it is the mouse moves that
// repaint. The box still receives the move to x = 40, outside its 13 pixels, because the button
// went down on it.
TEST_F(CheckBox, PressedAndMovedOutShowsNormalAndBackInShowsPressed) {
  h().move_to(*check, {6, 6});
  EXPECT_EQ(shown_glyph(*check), 3);
  h().press();
  EXPECT_EQ(check->input().mouse_state, "down");
  EXPECT_EQ(shown_glyph(*check), 3) << "a mouse press does not repaint by itself";
  h().move_to(*check, {40, 6});
  EXPECT_EQ(shown_glyph(*check), 0)
      << "with the button held and the pointer outside the normal glyph shows";
  h().move_to(*check, {6, 6});
  EXPECT_EQ(shown_glyph(*check), 6) << "back inside with the button held the pressed glyph shows";
  h().release();
  EXPECT_EQ(check->input().mouse_state, "");
  EXPECT_EQ(check->Value(), 1);
  EXPECT_EQ(shown_glyph(*check), 4);
}

// Column 0 passes the inclusive test of the move, giving glyph 3, and fails the strict test of the
// first tick, which clears the hover and returns to glyph 0.
TEST_F(CheckBox, LeftEdgeCountsForTheMoveButNotForTheTimer) {
  h().move_to(*check, {0, 6});
  EXPECT_TRUE(check->input().hover);
  EXPECT_TRUE(check->hover_timer_running()) << "a mouse move over the box starts the hover timer";
  EXPECT_EQ(shown_glyph(*check), 3);
  h().advance(1);
  EXPECT_FALSE(check->input().hover) << "the timer's strict test finds the leftmost column outside";
  EXPECT_FALSE(check->hover_timer_running()) << "the timer stops once the pointer is found outside";
  EXPECT_EQ(shown_glyph(*check), 0);
}

TEST_F(CheckBox, TopRowIsOutsideForTheTimerButRightAndBottomAreInside) {
  h().move_to(*check, {6, 0});
  h().advance(1);
  EXPECT_FALSE(check->hover_timer_running());
  // The last pixel of the 13 by 13 box; the move also restarts the timer that the top row had just
  // stopped.
  h().move_to(*check, {12, 12});
  h().advance(5);
  EXPECT_TRUE(check->input().hover) << "the bottom-right pixel stays over the box for the timer";
  EXPECT_TRUE(check->hover_timer_running());
  EXPECT_EQ(shown_glyph(*check), 3);
}

TEST_F(CheckBox, LeavingIsNoticedByTheTimer) {
  h().move_to(*check, {6, 6});
  h().move(kParked);  // the box gets no mouse move once the pointer is elsewhere
  EXPECT_EQ(shown_glyph(*check), 3);
  h().advance(1);
  EXPECT_EQ(shown_glyph(*check), 0) << "the first tick after leaving should show the normal glyph";
  EXPECT_FALSE(check->hover_timer_running());
}

TEST_F(CheckBox, TimerStopsAtOnceInDesignMode) {
  h().move_to(*check, {6, 6});
  // Switched on only after the hover has begun, so that a running timer meets design mode. The
  // pointer is then moved away to show that the tick does not even test for it.
  h().design_mode = true;
  h().move(kParked);
  h().advance(1);
  EXPECT_FALSE(check->hover_timer_running());
  EXPECT_TRUE(check->input().hover) << "in design mode the tick does nothing but stop the timer";
}

TEST_F(CheckBox, DisabledShowsTheDisabledGlyphOfItsValue) {
  check->SetEnabled(false);
  for (std::int32_t v : {0, 1, 2}) {
    check->SetValue(v);
    EXPECT_EQ(shown_glyph(*check), 9 + v)
        << "a disabled box with value " << v << " should look disabled";
  }
  // The loop leaves the value at 2, so the expected glyph stays 2 + 9 = 11: neither the move nor a
  // tick may turn a disabled box hot.
  h().move_to(*check, {6, 6});
  h().advance(1);
  EXPECT_EQ(shown_glyph(*check), 11);
}

// Both ends are covered: -1 lies below the first image and 12 just past the last one, index 11.
// The value is stored before the repaint fails, so it survives the error.
TEST_F(CheckBox, ValueWithoutAnImageIsReportedAndKept) {
  for (std::int32_t v : {-1, 12}) {
    // The host's list of message boxes grows across the loop, so each pass counts from its own
    // starting size.
    const std::size_t before = h().message_boxes().size();
    check->SetValue(v);
    EXPECT_EQ(check->Value(), v) << "the stored value stays when its repaint fails";
    ASSERT_EQ(h().message_boxes().size(), before + 1)
        << "the failed repaint should be reported once";
    const std::string& text = h().message_boxes().back().text;
    EXPECT_NE(text.find("Error no.: 9"), std::string::npos) << text;
    EXPECT_NE(text.find("Benutzersteuerelement ctlCheck"), std::string::npos) << text;
    EXPECT_NE(text.find("/Redraw"), std::string::npos) << text;
  }
}

TEST_F(CheckBox, IntermediateSwitchDoesNotRepaint) {
  // A marker pixel: it survives only as long as the control does not repaint, because drawing the
  // glyph covers it.
  check->surface().set_pixel(6, 6, RGB(1, 2, 3));
  check->SetDo_cZwischenzustand(true);
  EXPECT_EQ(check->surface().pixel(6, 6), RGB(1, 2, 3))
      << "switching the intermediate state must not repaint";
  check->SetBackColor(RGB(9, 9, 9));
  EXPECT_EQ(shown_glyph(*check), 0) << "writing BackColor repaints the glyph";
  EXPECT_EQ(check->surface().BackColor(), RGB(9, 9, 9));
}

TEST_F(CheckBox, RewritingAPropertyReportsOnlyWhenItRepaints) {
  // Turned on before the count is taken, so that the second write is the one that changes nothing.
  check->SetDo_cZwischenzustand(true);
  int changes = check->property_changes();
  check->SetDo_cZwischenzustand(true);
  EXPECT_EQ(check->property_changes(), changes) << "an unchanged switch is no change";
  check->SetValue(1);
  check->surface().set_pixel(6, 6, RGB(1, 2, 3));
  changes = check->property_changes();
  check->SetValue(1);
  EXPECT_EQ(check->property_changes(), changes + 1) << "writing Value always reports";
  EXPECT_EQ(shown_glyph(*check), 1) << "writing Value always repaints, the same value too";
}

TEST_F(CheckBox, ResizeSnapsBackToThirteenPixels) {
  // Too large, too small, empty and wrong in height only. The left and top edges must stay where
  // the caller put them, while right and bottom are set 13 pixels further.
  const Rect sizes[] = {{20, 30, 120, 80}, {20, 30, 21, 31}, {5, 6, 5, 6}, {20, 30, 33, 90}};
  for (const Rect& r : sizes) {
    check->set_rect(r);
    EXPECT_EQ(check->rect(), (Rect{r.left, r.top, r.left + 13, r.top + 13}))
        << "resized to " << r.width() << "x" << r.height() << " the box should stay 13x13 pixels";
  }
  check->SetWidth(400);
  EXPECT_EQ(check->Width(), 13.0f);
  EXPECT_EQ(shown_glyph(*check), 0);
}

TEST_F(CheckBox, SizeInTwipsOnATwipsForm) {
  form->scale_mode = host::ScaleMode::Twips;
  check->Move(300, 300, 1500, 1500);
  // At 15 twips to the pixel, 13 × 15 = 195.
  EXPECT_EQ(check->Width(), 195.0f) << "13 pixels are 195 twips";
  EXPECT_EQ(check->Height(), 195.0f);
}

TEST_F(CheckBox, PropertiesRoundTripThroughTheBag) {
  using Row = vl::testing::PropertyRow<ctlCheck>;
  // Each row holds the property's name, a setter, a test for the value set and a test for the
  // default.
  const std::vector<Row> rows = {
      {"Value", [](ctlCheck& c) { c.SetValue(2); },
       [](const ctlCheck& c) { return c.Value() == 2; },
       [](const ctlCheck& c) { return c.Value() == 0; }},
      {"BackColor", [](ctlCheck& c) { c.SetBackColor(RGB(10, 20, 30)); },
       [](const ctlCheck& c) { return c.BackColor() == RGB(10, 20, 30); },
       [](const ctlCheck& c) { return c.BackColor() == 0x8000000Fu; }},
      {"Do_cZwischenzustand", [](ctlCheck& c) { c.SetDo_cZwischenzustand(true); },
       [](const ctlCheck& c) { return c.Do_cZwischenzustand(); },
       [](const ctlCheck& c) { return !c.Do_cZwischenzustand(); }},
  };
  vl::testing::check_property_rows<ctlCheck>(rows, [&]() -> ctlCheck& {
    ctlCheck& c = form->add(std::make_unique<ctlCheck>());
    c.InitProperties();
    return c;
  });

  // A box read back shows the glyph of its value, in the normal look.
  host::PropertyBag bag;
  // Only Value is in the bag, so the other properties have to be read without a stored entry.
  bag.WriteProperty("Value", 2, 0);
  ctlCheck& copy = form->add(std::make_unique<ctlCheck>());
  copy.ReadProperties(bag);
  EXPECT_FALSE(copy.input().hover);
  EXPECT_EQ(shown_glyph(copy), 2);
}

TEST_F(CheckBox, TakesTheFocusByTab) {
  EXPECT_TRUE(check->accepts_focus());
  // No SetFocus comes first: the key alone has to move the focus to the form's only control.
  h().key(host::vk::Tab);
  EXPECT_TRUE(check->has_focus()) << "Tab should bring the focus to the check box";
}
