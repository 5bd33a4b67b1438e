// The option button: its glyph drawn through the mask (BackColor around the button and inside
// a disabled ring), the click's walk over the form that keeps one button of a group set,
// AllowUnValue, control arrays and separate controls, the handshake, keys and size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "controls/ctl_check.h"
#include "controls/ctl_option.h"
#include "controls/ctl_text.h"
#include "controls/option_glyphs.h"
#include "host/headless/headless_host.h"
#include "host/system/property_bag.h"
#include "support/glyph_looks.h"
#include "support/property_rows.h"

using namespace vl;

namespace {

// Drives real ctlOption controls on a form under a headless host and judges them from outside, by
// the pixels on their surfaces, their values after simulated clicks and keys, and their
// properties. The OptionButton fixture installs a new host and form for each test and lines the
// buttons up; the OptionLook tests need neither, since they only query the two lookup functions.
// Pixel checks mostly take their glyph and mask from option_glyph_index, whose table a test of its
// own pins with literal numbers. Pointer and clock stand still until a test moves them, so hover
// looks depend on where the last step left the pointer.
constexpr host::Point kParked{1000, 700};
constexpr Color kBack = RGB(10, 200, 30);  // a BackColor that appears in no glyph
constexpr Color kWhite = RGB(255, 255, 255);
constexpr Color kBlack = RGB(0, 0, 0);

// What the button should show for a glyph and mask on kBack: the glyph where the mask is black,
// the background where it is white.
bool shows(const host::Widget& w, const OptionImages& images, Color back) {
  // The back colour is compared with finished pixels, so callers pass a plain colour and not a
  // system colour number such as 0x8000000F.
  const Picture& mask = option_glyph(images.mask);
  const Picture& glyph = option_glyph(images.glyph);
  for (int y = 0; y < kOptionGlyphSize; ++y)
    for (int x = 0; x < kOptionGlyphSize; ++x) {
      // Only exact black lets the glyph through; a mask pixel of another colour counts as
      // background.
      Color want = mask.at(x, y) == kBlack ? glyph.at(x, y) : back;
      if (w.surface().pixel(x, y) != want) return false;
    }
  return true;
}

// A control on the form that answers the handshake but fails everything else.
class Impostor : public host::Widget {
 public:
  std::string_view kind() const override { return "Impostor"; }
  // Accepts whatever text comes with the call, so the handshake never stops the walk here and the
  // property accesses below decide how far it gets.
  host::Variant call(std::string_view method, const std::vector<host::Variant>& args) override {
    if (method == "RegisterAsXPOption") return host::Variant(1);
    return host::Widget::call(method, args);
  }
  // With has_group set it reports group 0, the default of add_option, and so passes for a sibling
  // of the test's buttons. Without it the read raises, which must keep the walk from writing
  // Value. Index raises in both cases.
  host::Variant get(std::string_view property) override {
    if (property == "OptionGroup" && has_group) return host::Variant(0);
    if (property == "OptionGroup" || property == "Index")
      raise(err::NotSupported, "nicht unterstützt");
    return host::Widget::get(property);
  }
  // The attempt is counted before the raise, so a test can tell a refused write from one that was
  // never tried.
  void set(std::string_view property, const host::Variant& value) override {
    if (property == "Value") {
      ++value_writes;
      raise(err::InvalidPropertyValue, "Ungültiger Eigenschaftswert");
    }
    host::Widget::set(property, value);
  }
  bool has_group = false;
  int value_writes = 0;
};

class OptionButton : public ::testing::Test {
 protected:
  // The last argument of setenv replaces a path already in the environment, so a developer's own
  // settings do not leak into the test. The host is installed before the form is made and shown,
  // and h() later hands out that installed host.
  void SetUp() override {
    setenv("VL_SETTINGS_FILE", (::testing::TempDir() + "h6_option_settings.ini").c_str(), 1);
    host::set_host(std::make_unique<host::HeadlessHost>());
    form = std::make_unique<host::Form>();
    form->Show();
  }
  // Drops the form while the host from SetUp is still installed. The form was given ownership of
  // the controls, so references from add_option are dead from here on.
  void TearDown() override { form.reset(); }

  host::HeadlessHost& h() { return *host::headless(); }
  // The form owns the new button and the caller gets a reference. Buttons are 13 pixels wide and
  // start 20 apart, so the first spans x 10 to 23 and the second 30 to 43, and a click on one
  // cannot land on its neighbour. The position keeps counting when a test replaces the form.
  ctlOption& add_option(const std::string& name, std::int32_t group = 0) {
    ctlOption& o = form->add(std::make_unique<ctlOption>());
    o.Name = name;
    o.SetOptionGroup(group);
    o.set_rect({m_next_x, 10, m_next_x + 13, 23});
    m_next_x += 20;
    return o;
  }
  // Leaves the pointer far from the row of buttons, so the clicked one ends in the Normal look. A
  // test that needs the state right after the click, with the pointer still over the button, uses
  // click_on directly.
  void click(ctlOption& o) {
    h().click_on(o);
    h().move(kParked);
    h().advance(1);  // the hover timer notices the pointer has gone
  }
  // Keeps the order of the list passed in, so one comparison covers a whole group and a failure
  // prints all its values together.
  static std::vector<bool> values(const std::vector<ctlOption*>& opts) {
    std::vector<bool> v;
    for (ctlOption* o : opts) v.push_back(o->Value());
    return v;
  }

  std::unique_ptr<host::Form> form;
  int m_next_x = 10;
};

}  // namespace

// Each pair is glyph, then mask: a disabled, set button is {7, 10}, glyph 7 drawn through mask 10.
// The enabled looks share mask 8, while the disabled ones have a mask for each value. The numbers
// are written out because other tests take their expectations from this same function.
TEST(OptionLook, GlyphAndMaskFollowTheTable) {
  struct Row {
    GlyphLook look;
    bool value;
    OptionImages images;
  };
  const Row rows[] = {
      {GlyphLook::Normal, false, {4, 8}},   {GlyphLook::Normal, true, {6, 8}},
      {GlyphLook::Hot, false, {3, 8}},      {GlyphLook::Hot, true, {5, 8}},
      {GlyphLook::Pressed, false, {1, 8}},  {GlyphLook::Pressed, true, {2, 8}},
      {GlyphLook::Disabled, false, {0, 9}}, {GlyphLook::Disabled, true, {7, 10}},
  };
  for (const Row& r : rows)
    EXPECT_EQ(option_glyph_index(r.value, r.look), r.images)
        << "look " << int(r.look) << " value " << r.value;
}

TEST(OptionLook, DisabledFirstThenPressedOnlyWhileOverOrKeyHeld) {
  for (const vl::testing::LookCase& c : vl::testing::kLookCases)
    EXPECT_EQ(option_look(c.enabled, c.input()), c.look) << c;
}

TEST_F(OptionButton, BackColorShowsInTheCornersOfEveryEnabledLook) {
  ctlOption& o = add_option("opt1");
  o.SetBackColor(kBack);
  for (bool v : {false, true}) {
    o.SetValue(v);
    // The first pass ends with the pointer over the button, so the second has to park it and let
    // the timer tick before Normal can be expected.
    h().move(kParked);
    h().advance(1);
    EXPECT_TRUE(shows(o, option_glyph_index(v, GlyphLook::Normal), kBack)) << "normal, value " << v;
    // The point is relative to the control, and (6, 6) is the middle of the 13x13 glyph. The move
    // alone must bring up the Hot look, as no time passes before the check.
    h().move_to(o, {6, 6});
    EXPECT_TRUE(shows(o, option_glyph_index(v, GlyphLook::Hot), kBack)) << "hot, value " << v;
    for (host::Point corner :
         {host::Point{0, 0}, host::Point{12, 0}, host::Point{0, 12}, host::Point{12, 12}})
      EXPECT_EQ(o.surface().pixel(corner.x, corner.y), kBack)
          << "the corner " << corner.x << "," << corner.y << " should show BackColor";
    // kBack occurs in no glyph, so finding it here would mean that the mask had let the background
    // through in the middle.
    EXPECT_NE(o.surface().pixel(6, 6), kBack) << "the button's inside is the glyph's";
  }
}

TEST_F(OptionButton, DisabledRingShowsBackColorInside) {
  ctlOption& o = add_option("opt1");
  o.SetEnabled(false);
  o.SetBackColor(kBack);
  // The four pixels checked next run inwards: (0, 0) is outside the ring, (0, 6) on its left edge,
  // (3, 6) inside it and (6, 6) at the centre, where the dot appears once the button is set.
  EXPECT_TRUE(shows(o, {0, kOptionMaskRing}, kBack));
  EXPECT_EQ(o.surface().pixel(6, 6), kBack)
      << "a disabled, clear button shows BackColor inside its ring";
  EXPECT_EQ(o.surface().pixel(3, 6), kBack);
  EXPECT_NE(o.surface().pixel(0, 6), kBack) << "the ring itself is drawn";
  EXPECT_EQ(o.surface().pixel(0, 0), kBack);

  o.SetValue(true);
  EXPECT_TRUE(shows(o, {7, kOptionMaskRingDot}, kBack));
  EXPECT_EQ(o.surface().pixel(6, 6), RGB(192, 191, 181))
      << "a disabled, set button shows its grey dot";
  EXPECT_EQ(o.surface().pixel(3, 6), kBack) << "between ring and dot the background shows";
}

TEST_F(OptionButton, ThreeButtonsOfOneGroup) {
  ctlOption& a = add_option("optA");
  ctlOption& b = add_option("optB");
  ctlOption& c = add_option("optC");
  // Two set buttons in one group are a state that plain assignment allows, and it makes the click
  // on b clear one button on either side of it in the form.
  a.SetValue(true);
  c.SetValue(true);
  EXPECT_EQ(values({&a, &b, &c}), (std::vector<bool>{true, false, true}))
      << "assigning Value is not exclusive";
  click(b);
  EXPECT_EQ(values({&a, &b, &c}), (std::vector<bool>{false, true, false}))
      << "clicking the second clears the others";
  // No BackColor was assigned here, so the expected background is 0xD8E9EC, the pixel colour in
  // which the default one is drawn.
  EXPECT_TRUE(shows(a, option_glyph_index(false, GlyphLook::Normal), 0xD8E9EC))
      << "a cleared button repaints at once";
  click(b);
  EXPECT_EQ(values({&a, &b, &c}), (std::vector<bool>{false, true, false}))
      << "a second click leaves it set";
  EXPECT_TRUE(shows(b, option_glyph_index(true, GlyphLook::Normal), 0xD8E9EC));
  // An error raised during the walk would be reported in a message box, so an empty list shows
  // that it ran through quietly.
  EXPECT_TRUE(h().message_boxes().empty());
}

TEST_F(OptionButton, AClickClearsTheClearButtonsOfItsGroupAgain) {
  ctlOption& a = add_option("optA");
  ctlOption& b = add_option("optB");
  click(b);
  ASSERT_FALSE(a.Value());
  // Spoils the centre pixel, so that the check of the whole glyph below holds only if a has been
  // painted again.
  a.surface().set_pixel(6, 6, RGB(1, 2, 3));
  // Button a is clear before and after the second click, so its value cannot reveal a write; the
  // change counter can.
  const int changes = a.property_changes();
  click(b);
  EXPECT_EQ(a.property_changes(), changes + 1)
      << "the clear button is cleared through its property again";
  EXPECT_TRUE(shows(a, option_glyph_index(false, GlyphLook::Normal), 0xD8E9EC)) << "and repaints";
  const int group_changes = a.property_changes();
  // Group 0 and False are already stored, and writing them again must not count. Value differs:
  // the click above wrote False over False and was counted.
  a.SetOptionGroup(0);
  a.SetAllowUnValue(false);
  EXPECT_EQ(a.property_changes(), group_changes)
      << "writing the stored group or switch is no change";
}

TEST_F(OptionButton, AllowUnValueLetsASecondClickClearTheGroup) {
  ctlOption& a = add_option("optA");
  ctlOption& b = add_option("optB");
  for (ctlOption* o : {&a, &b}) o->SetAllowUnValue(true);
  click(b);
  EXPECT_EQ(values({&a, &b}), (std::vector<bool>{false, true}));
  // Uses click_on instead of click, so the pointer stays over b and no time passes. The value is
  // already clear while the surface still holds the old set glyph, until the tick below repaints
  // it.
  h().click_on(b);
  EXPECT_EQ(values({&a, &b}), (std::vector<bool>{false, false}))
      << "with AllowUnValue a click clears a set button";
  EXPECT_TRUE(shows(b, option_glyph_index(true, GlyphLook::Hot), 0xD8E9EC))
      << "the clearing click does not repaint by itself";
  h().advance(1);
  EXPECT_TRUE(shows(b, option_glyph_index(false, GlyphLook::Hot), 0xD8E9EC))
      << "the next tick shows it clear";
  // Sets a by code, so that the last click has a sibling to clear as well as b to set.
  a.SetValue(true);
  click(b);
  EXPECT_EQ(values({&a, &b}), (std::vector<bool>{false, true}))
      << "a further click sets it and clears the others";
}

TEST_F(OptionButton, GroupsOnOneFormAreIndependent) {
  ctlOption& a1 = add_option("optA1", 1);
  ctlOption& a2 = add_option("optA2", 1);
  ctlOption& b1 = add_option("optB1", 2);
  ctlOption& b2 = add_option("optB2", 2);
  a1.SetValue(true);
  b1.SetValue(true);
  // Only group 1 moves, from a1 to a2, while b1 stays set; the next click moves group 2 alone,
  // from b1 to b2.
  click(a2);
  EXPECT_EQ(values({&a1, &a2, &b1, &b2}), (std::vector<bool>{false, true, true, false}));
  click(b2);
  EXPECT_EQ(values({&a1, &a2, &b1, &b2}), (std::vector<bool>{false, true, false, true}));
}

// The value chosen as a user would (the tool's `set NAME 1`) follows the click's group rule.
TEST_F(OptionButton, GroupValueClearsOnlyTheOthersOfItsGroup) {
  struct Case {
    bool set;
    std::vector<bool> want;  // a1, a2, b1 after a2.SetGroupValue(set)
  };
  const Case cases[] = {{true, {false, true, true}}, {false, {true, false, true}}};
  for (const Case& c : cases) {
    // Replacing the form destroys the buttons of the previous case, so their values and groups
    // cannot affect this one.
    form = std::make_unique<host::Form>();
    form->Show();
    ctlOption& a1 = add_option("optA1", 1);
    ctlOption& a2 = add_option("optA2", 1);
    ctlOption& b1 = add_option("optB1", 2);
    a1.SetValue(true);
    // Starts a2 at the opposite value, so SetGroupValue always has something to change. For true,
    // a1 and a2 go from true, false to false, true; for false, both start set and only a2 is
    // cleared, as clearing leaves the siblings alone.
    a2.SetValue(!c.set);
    b1.SetValue(true);
    a2.SetGroupValue(c.set);
    EXPECT_EQ(values({&a1, &a2, &b1}), c.want) << "SetGroupValue(" << c.set << ")";
  }
}

TEST_F(OptionButton, ControlArrayMembersClearEachOtherButNotThemselves) {
  ctlOption& first = add_option("optArr");
  host::ControlArray<ctlOption> arr;
  // The existing button becomes element 0, which is why arr(0) stands for it below, and the
  // factory supplies the control for each Load.
  arr.init(*form, first, [] { return std::make_unique<ctlOption>(); });
  for (int i = 1; i <= 2; ++i) {
    ctlOption& o = arr.Load(i);
    // Puts the loaded members in a second row, at x 30 and 50, clear of the buttons that
    // add_option places at y 10.
    o.set_rect({10 + 20 * i, 40, 23 + 20 * i, 53});
    o.SetVisible(true);
  }
  ctlOption& solo = add_option("optSolo");
  // Both neighbours of arr(1) and the separate button start set, all in group 0, so a single click
  // has to clear three controls and still leave its own button set.
  first.SetValue(true);
  arr(2).SetValue(true);
  solo.SetValue(true);
  click(arr(1));
  EXPECT_EQ(values({&arr(0), &arr(1), &arr(2), &solo}),
            (std::vector<bool>{false, true, false, false}))
      << "the clicked member stays set; its siblings and the separate button clear";
  click(solo);
  EXPECT_EQ(values({&arr(0), &arr(1), &arr(2), &solo}),
            (std::vector<bool>{false, false, false, true}))
      << "a separate control clears the members of an array";
  EXPECT_TRUE(h().message_boxes().empty());
}

TEST_F(OptionButton, OtherControlsOnTheFormArePassedOverSilently) {
  // These are added before the two option buttons, so a walk in the order of adding has to get
  // past every one of them to reach a.
  form->add(std::make_unique<host::CommandButton>()).Name = "cmd";
  form->add(std::make_unique<host::TextBox>()).Name = "txt";
  form->add(std::make_unique<host::Label>()).Name = "lbl";
  form->add(std::make_unique<host::Timer>()).Name = "tmr";
  form->add(std::make_unique<ctlCheck>()).Name = "chk";
  form->add(std::make_unique<ctlText>()).Name = "fld";
  Impostor& failing = form->add(std::make_unique<Impostor>());
  Impostor& refusing = form->add(std::make_unique<Impostor>());
  // Now reports group 0 like a and b, so the walk goes on to write its Value, and that write
  // raises.
  refusing.has_group = true;
  ctlOption& a = add_option("optA");
  ctlOption& b = add_option("optB");
  a.SetValue(true);
  click(b);
  EXPECT_EQ(values({&a, &b}), (std::vector<bool>{false, true}))
      << "the walk goes on past every other control";
  EXPECT_EQ(failing.value_writes, 0) << "without an OptionGroup the impostor is not written";
  EXPECT_EQ(refusing.value_writes, 1) << "a refused write is tried and passed over";
  EXPECT_TRUE(h().message_boxes().empty())
      << "no error report for controls that are no option buttons";
}

TEST_F(OptionButton, HandshakeAnswersOnlyItsOwnText) {
  ctlOption& o = add_option("opt1");
  EXPECT_NE(o.RegisterAsXPOption(std::string(kXPOptionHandshake)), 0);
  // The text must match exactly: even one trailing space makes it a stranger's call.
  for (std::string other : {std::string(), std::string("x"), std::string(kXPOptionHandshake) + " ",
                            std::string("VLXPOPTION/GRUPPE")})
    EXPECT_EQ(o.RegisterAsXPOption(other), 0) << "'" << other << "' is not the handshake";
  EXPECT_NE(
      o.call("RegisterAsXPOption", {host::Variant(std::string(kXPOptionHandshake))}).as_long(), 0)
      << "the handshake must be reachable by name";
  EXPECT_EQ(o.call("RegisterAsXPOption", {host::Variant("")}).as_long(), 0);
}

// A click reaches the other controls through these names, as the Impostor's get and set show, so
// by-name access must agree with the direct methods.
TEST_F(OptionButton, PropertiesByName) {
  ctlOption& o = add_option("opt1", 4);
  EXPECT_EQ(o.get("OptionGroup").as_long(), 4);
  EXPECT_EQ(o.get("Name").as_string(), "opt1");
  o.set("Value", host::Variant(true));
  EXPECT_TRUE(o.Value());
  EXPECT_TRUE(o.get("Value").as_bool());
  EXPECT_THROW(o.get("Index"), Failure) << "a button outside a control array has no Index";
}

TEST_F(OptionButton, SpaceBarPressesAndSetsOnRelease) {
  ctlOption& a = add_option("optA");
  ctlOption& b = add_option("optB");
  a.SetValue(true);
  // Keys go to the control with the focus, so b must have it before the space bar is pressed. The
  // press changes only the look, and the value follows on release.
  b.SetFocus();
  h().key_down(host::vk::Space);
  EXPECT_TRUE(shows(b, option_glyph_index(false, GlyphLook::Pressed), 0xD8E9EC))
      << "a held space bar presses";
  EXPECT_FALSE(b.Value());
  h().key_up(host::vk::Space);
  EXPECT_EQ(values({&a, &b}), (std::vector<bool>{false, true}));
  EXPECT_TRUE(shows(b, option_glyph_index(true, GlyphLook::Normal), 0xD8E9EC));
  // ArrowKeys is left at its default here, so neither arrow may move the choice to a.
  h().key(host::vk::Right);
  h().key(host::vk::Down);
  EXPECT_EQ(values({&a, &b}), (std::vector<bool>{false, true})) << "arrow keys are ignored";
}

// With ArrowKeys on, each arrow sets the next or previous reachable button of the group and
// gives it the focus, round past either end; buttons of another group, hidden or disabled ones
// are passed over. Without it the arrows do nothing (above).
TEST_F(OptionButton, ArrowKeysWalkTheGroupRoundLikeRadioButtons) {
  ctlOption& a = add_option("optA");
  ctlOption& other = add_option("optOther", 1);
  ctlOption& b = add_option("optB");
  ctlOption& off = add_option("optOff");
  ctlOption& c = add_option("optC");
  off.SetEnabled(false);
  for (ctlOption* o : {&a, &other, &b, &off, &c}) o->ArrowKeys = true;
  other.SetValue(true);
  a.SetValue(true);
  a.SetFocus();
  struct Step {
    int key;
    ctlOption* now;
  };
  // Starting at a, Down passes over optOther to b, Right passes over the disabled optOff to c, and
  // the next Down wraps to a. Up wraps back to c, and Left and Up return through b to a. Home is
  // no arrow and must change nothing.
  const Step steps[] = {{host::vk::Down, &b}, {host::vk::Right, &c}, {host::vk::Down, &a},
                        {host::vk::Up, &c},   {host::vk::Left, &b},  {host::vk::Up, &a},
                        {host::vk::Home, &a}};
  for (const Step& s : steps) {
    h().key(s.key);
    EXPECT_EQ(form->focused(), s.now) << "key " << s.key << " gives the focus to " << s.now->Name;
    EXPECT_EQ(values({&a, &b, &off, &c}),
              (std::vector<bool>{s.now == &a, s.now == &b, false, s.now == &c}))
        << "key " << s.key << " sets " << s.now->Name << " alone";
    EXPECT_TRUE(other.Value()) << "another group keeps its choice";
  }
  // The last arrow went from b to a, so b is the button most recently left.
  EXPECT_TRUE(shows(b, option_glyph_index(false, GlyphLook::Normal), 0xD8E9EC))
      << "a button left by an arrow is drawn clear";
}

TEST_F(OptionButton, ResizeSnapsBackToThirteenPixels) {
  ctlOption& o = add_option("opt1");
  // Tries a rectangle that is too large, one too small and an empty one. Left and top are kept and
  // only the far edges are recomputed, so {30, 40, 200, 90} becomes {30, 40, 43, 53}.
  for (const Rect& r : {Rect{30, 40, 200, 90}, Rect{30, 40, 31, 41}, Rect{0, 0, 0, 0}}) {
    o.set_rect(r);
    EXPECT_EQ(o.rect(), (Rect{r.left, r.top, r.left + 13, r.top + 13}))
        << "the button should stay 13x13 pixels";
  }
}

TEST_F(OptionButton, PropertiesRoundTripThroughTheBag) {
  using Row = vl::testing::PropertyRow<ctlOption>;
  // Each row holds the property's name, a step that moves it off its default, a check for the new
  // value and a check for the default.
  const std::vector<Row> rows = {
      {"Value", [](ctlOption& o) { o.SetValue(true); },
       [](const ctlOption& o) { return o.Value(); }, [](const ctlOption& o) { return !o.Value(); }},
      {"BackColor", [](ctlOption& o) { o.SetBackColor(kBack); },
       [](const ctlOption& o) { return o.BackColor() == kBack; },
       [](const ctlOption& o) { return o.BackColor() == 0x8000000Fu; }},
      {"OptionGroup", [](ctlOption& o) { o.SetOptionGroup(3); },
       [](const ctlOption& o) { return o.OptionGroup() == 3; },
       [](const ctlOption& o) { return o.OptionGroup() == 0; }},
      {"AllowUnValue", [](ctlOption& o) { o.SetAllowUnValue(true); },
       [](const ctlOption& o) { return o.AllowUnValue(); },
       [](const ctlOption& o) { return !o.AllowUnValue(); }},
  };
  int n = 0;
  vl::testing::check_property_rows<ctlOption>(rows, [&]() -> ctlOption& {
    // Each in a group of its own, so that setting one does not clear another.
    ++n;
    ctlOption& o = add_option("opt" + std::to_string(n), 100 + n);
    // Brings the new button to its defaults, which the last check of each row relies on.
    o.InitProperties();
    return o;
  });

  ctlOption& copy = add_option("shown");
  host::PropertyBag bag;
  // The third argument is the property's default. The colour default is cast because 0x8000000F
  // does not fit a signed 32-bit number and turns negative.
  bag.WriteProperty("Value", true, false);
  bag.WriteProperty("BackColor", std::int32_t(kBack), std::int32_t(0x8000000F));
  // Reading the bag must repaint by itself, since no event or tick comes before the pixel check.
  copy.ReadProperties(bag);
  EXPECT_TRUE(shows(copy, option_glyph_index(true, GlyphLook::Normal), kBack));
  host::PropertyBag numeric;
  numeric.WriteProperty("Value", -1, 0);  // stored as a number, read as a Boolean
  copy.ReadProperties(numeric);
  EXPECT_TRUE(copy.Value());
  // Neither bag holds an OptionGroup, so reading leaves the default, group 0.
  EXPECT_EQ(copy.OptionGroup(), 0);
}
