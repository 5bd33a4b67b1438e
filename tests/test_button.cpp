// The push button: its face in every scheme and look on real pixels, driven through the
// headless host as a user would (pointer, buttons, keys, the clock), its properties, their
// storage, and the failures it reports.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/button_sample.h"
#include "controls/ctl_button.h"
#include "host/headless/headless_host.h"
#include "host/system/property_bag.h"
#include "services/error_trap.h"

using namespace vl;
using host::vk::Space;

namespace {

// The tests feed pointer, key and clock events to a headless host and then read the button's
// surface pixel by pixel. The fixture builds a new host, form and button in SetUp, drive brings
// the button into a look, and expect_probes compares it with a table of exact colours and computed
// gradient colours. Time moves when a test calls advance, so hover effects need a move, a tick and
// a further move in that order. Error messages collect in the host, and TearDown fails the test
// unless their number equals allowed_reports. Behind the face tests come input, properties,
// storage and failed loads, checked through the button's counters and flags.
constexpr int kW = 101, kH = 41;             // the box's design size of a button
constexpr Color kCorner = RGB(255, 0, 255);  // a corner colour that no face uses
constexpr Color kWhite = RGB(255, 255, 255);

// The states that drive can produce by input. Focused has no counterpart in the sample renderer's
// ButtonLook, where focus is a separate flag.
enum class Look { Normal, Hot, Pressed, PressedAway, Space, Disabled, Focused };
const char* name_of(Look l) {
  switch (l) {
    case Look::Normal: return "normal";
    case Look::Hot: return "hot";
    case Look::Pressed: return "pressed by mouse";
    case Look::PressedAway: return "pressed, pointer gone";
    case Look::Space: return "pressed by space";
    case Look::Disabled: return "disabled";
    case Look::Focused: return "focused";
  }
  return "?";
}
const char* scheme_name(std::int16_t s) {
  return s == cXPBlue ? "blue" : s == cXPSilver ? "silver" : s == cXPOlive ? "olive" : "other";
}

// A vertical gradient as the face uses it: bottom colour at the bottom row's left, stepping
// through four columns per row; a pixel takes the quarter its centre lies in.
struct Gradient {
  // The right and bottom edges are exclusive, as the row count in gradient_at relies on.
  Rect rect;
  Color bottom, top;
};
Color gradient_at(const Gradient& g, int x, int y) {
  const int h = g.rect.height(), w = g.rect.width();
  // Rows count upwards from 0 at the lowest row inside the rectangle.
  const int r = g.rect.bottom - 1 - y;
  // Half a pixel is added so that the centre of the pixel picks the quarter, 0 to 3 from left to
  // right.
  const int j = static_cast<int>(std::floor((x - g.rect.left + 0.5) * 4.0 / w));
  auto ch = [&](int a, int b) {
    // With h rows there are 4h steps, and the last one used is 4h - 1, so the top colour is
    // approached but not quite reached. For the blue gradient at (20, 20), h is 35, r is 17 and j
    // is 0: red is 240 + 68 * 12 / 140 = 245.8, rounded to 246, and blue is 234 + 68 * 17 / 140 =
    // 242.3, rounded to 242.
    return static_cast<int>(std::lround(a + (4.0 * r + j) * (b - a) / (4.0 * h)));
  };
  return RGB(ch(red_of(g.bottom), red_of(g.top)), ch(green_of(g.bottom), green_of(g.top)),
             ch(blue_of(g.bottom), blue_of(g.top)));
}
// Compares channel by channel. The default tolerance of 1 absorbs a different rounding of the
// interpolated values.
bool near(Color a, Color b, int tolerance = 1) {
  return std::abs(red_of(a) - red_of(b)) <= tolerance &&
         std::abs(green_of(a) - green_of(b)) <= tolerance &&
         std::abs(blue_of(a) - blue_of(b)) <= tolerance;
}
std::string rgb(Color c) {
  return "(" + std::to_string(red_of(c)) + "," + std::to_string(green_of(c)) + "," +
         std::to_string(blue_of(c)) + ")";
}

// The bottom edges are exclusive, so the blue gradient fills rows 3 to 37 and the olive one rows 5
// to 36. The pressed silver face joins two gradients, rows 1 to 32 and rows 33 to 39. Gradient
// probes keep pointers to these constants, so they must outlive the case tables.
const Gradient kBlueGradient{{1, 3, kW - 1, kH - 3}, RGB(240, 240, 234), RGB(252, 252, 251)};
const Gradient kOliveGradient{{1, 5, kW - 1, kH - 4}, RGB(243, 238, 219), RGB(254, 255, 242)};
const Gradient kSilverRaised{{0, 0, kW, kH}, RGB(229, 230, 239), kWhite};
const Gradient kSilverUpper{{1, 1, kW - 1, kH - 8}, RGB(229, 230, 239), RGB(198, 197, 215)};
const Gradient kSilverLower{{1, kH - 8, kW - 1, kH - 1}, kWhite, RGB(238, 239, 246)};

// A pixel that must match its colour exactly; a GradientProbe is for a pixel whose colour is
// calculated and may be off by one.
struct Probe {
  int x, y;
  Color colour;
};
struct GradientProbe {
  int x, y;
  const Gradient* g;
};

// The three pixels at each corner outside the rounded outline.
const Probe kCornerPixels[] = {
    {0, 0, kCorner},           {1, 0, kCorner},           {0, 1, kCorner},
    {0, kH - 2, kCorner},      {0, kH - 1, kCorner},      {1, kH - 1, kCorner},
    {kW - 2, 0, kCorner},      {kW - 1, 0, kCorner},      {kW - 1, 1, kCorner},
    {kW - 1, kH - 1, kCorner}, {kW - 2, kH - 1, kCorner}, {kW - 1, kH - 2, kCorner}};

// Points on the outline: the middle of each edge and the diagonal pixel of each corner.
std::vector<Probe> outline(Color c) {
  return {{50, 0, c}, {50, kH - 1, c}, {0, 20, c},     {kW - 1, 20, c},
          {1, 1, c},  {kW - 2, 1, c},  {1, kH - 2, c}, {kW - 2, kH - 2, c}};
}
// The pixels that close the frame's corners, those the hover frame's lower glow does not cover.
std::vector<Probe> frame_gaps(Color c, bool with_bottom_row) {
  // The twelve points lie where the frame's lines meet. Four of them are in row 38, where the blue
  // hover frame has its glow in another colour, so that frame asks for the list without them.
  std::vector<Probe> p = {{1, 2, c},      {3, 2, c},      {2, 3, c},      {kW - 2, 2, c},
                          {kW - 4, 2, c}, {kW - 3, 3, c}, {2, kH - 4, c}, {kW - 3, kH - 4, c}};
  if (with_bottom_row)
    p.insert(p.end(), {{1, kH - 3, c}, {3, kH - 3, c}, {kW - 2, kH - 3, c}, {kW - 4, kH - 3, c}});
  return p;
}
// A frame: its ring at both columns and rows, its top and bottom lines.
std::vector<Probe> frame(Color ring, Color top, Color bottom) {
  // The ring is two pixels wide at the sides, columns 1 and 2 and columns 98 and 99. Above, row 2
  // belongs to the ring while row 1 has its own colour, and row 39 has a third.
  return {{1, 20, ring}, {2, 20, ring}, {kW - 2, 20, ring},  {kW - 3, 20, ring},
          {50, 2, ring}, {50, 1, top},  {50, kH - 2, bottom}};
}
// Concatenates the lists without removing duplicates; a point named twice is simply checked twice,
// so both entries must agree.
std::vector<Probe> join(std::initializer_list<std::vector<Probe>> parts) {
  std::vector<Probe> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

constexpr Color kBlueOutline = RGB(0, 60, 116), kOliveOutline = RGB(55, 98, 6);
constexpr Color kOrangeRing = RGB(252, 210, 121), kOrangeTop = RGB(255, 240, 207),
                kOrangeBottom = RGB(229, 151, 0);
constexpr Color kOrangeGlow = RGB(248, 178, 48);
constexpr Color kOliveOrangeRing = RGB(233, 175, 125), kOliveOrangeTop = RGB(252, 197, 149),
                kOliveOrangeBottom = RGB(207, 114, 37);
constexpr Color kFocusRing = RGB(160, 190, 236), kFocusTop = RGB(206, 231, 255),
                kFocusBottom = RGB(105, 130, 238);
constexpr Color kOliveFocusRing = RGB(161, 198, 104), kOliveFocusTop = RGB(194, 209, 143),
                kOliveFocusBottom = RGB(168, 167, 102);
constexpr Color kDisabledFace = RGB(245, 244, 234), kDisabledOutline = RGB(201, 199, 186);

// The dark rows 1 and 2 and the light rows 38 and 39 give the blue and olive pressed faces their
// sunken look. The silver scheme uses a white ring instead.
std::vector<Probe> shadow_rows() {
  return {{50, 1, RGB(209, 204, 193)},
          {50, 2, RGB(220, 216, 207)},
          {50, kH - 3, RGB(234, 233, 227)},
          {50, kH - 2, RGB(242, 241, 238)}};
}
std::vector<Probe> flat(Color face, std::initializer_list<std::pair<int, int>> points) {
  std::vector<Probe> out;
  for (auto [x, y] : points) out.push_back({x, y, face});
  return out;
}
std::vector<Probe> blue_hover_frame() {
  return join({frame(kOrangeRing, kOrangeTop, kOrangeBottom),
               frame_gaps(kOrangeRing, false),
               {{50, kH - 3, kOrangeGlow}}});
}
std::vector<Probe> olive_hover_frame() {
  return join({frame(kOliveOrangeRing, kOliveOrangeTop, kOliveOrangeBottom),
               frame_gaps(kOliveOrangeRing, true),
               {{50, kH - 3, kOliveOrangeRing}}});
}
// The three schemes share this face and outline, so a disabled button looks the same in each.
std::vector<Probe> disabled_face() {
  return join(
      {flat(kDisabledFace, {{50, 1}, {50, 2}, {20, 20}, {1, 20}, {kW - 2, 20}, {50, kH - 2}}),
       outline(kDisabledOutline)});
}

// One scheme in one look, with the pixels expected there. An empty gradient list means that the
// face is flat.
struct LookCase {
  std::int16_t scheme;
  Look look;
  std::vector<Probe> exact;
  std::vector<GradientProbe> gradient;
};

std::vector<LookCase> look_cases() {
  const Color blue_pressed = RGB(224, 224, 215), olive_pressed = RGB(236, 227, 204),
              olive_face = RGB(249, 246, 229);
  // These points reach columns 1 and 99, because a face without a frame shows its gradient up to
  // the outline. The inner lists keep away from the columns that a frame paints over.
  const std::vector<GradientProbe> blue_grad = {{20, 3, &kBlueGradient},
                                                {20, 20, &kBlueGradient},
                                                {kW - 2, 3, &kBlueGradient},
                                                {1, kH - 4, &kBlueGradient}};
  // Inside the frames the gradient shows from the third column and row on.
  const std::vector<GradientProbe> blue_inner = {{20, 3, &kBlueGradient},
                                                 {20, 20, &kBlueGradient},
                                                 {5, kH - 4, &kBlueGradient},
                                                 {kW - 6, 3, &kBlueGradient}};
  const std::vector<GradientProbe> olive_grad = {
      {20, 5, &kOliveGradient}, {20, 20, &kOliveGradient}, {1, kH - 5, &kOliveGradient}};
  const std::vector<GradientProbe> olive_inner = {
      {20, 5, &kOliveGradient}, {20, 20, &kOliveGradient}, {5, kH - 5, &kOliveGradient}};
  const std::vector<GradientProbe> silver_grad = {
      {20, 20, &kSilverRaised}, {20, 3, &kSilverRaised}, {50, 1, &kSilverRaised}};
  const std::vector<GradientProbe> silver_inner = {{20, 20, &kSilverRaised},
                                                   {20, 3, &kSilverRaised}};
  const std::vector<GradientProbe> silver_pressed = {
      {20, 20, &kSilverUpper}, {50, 2, &kSilverUpper}, {20, kH - 6, &kSilverLower}};
  // The rows above and below the gradient have fixed colours. The last point is the gradient's
  // first step, where r and j are 0, so the bottom colour must appear there exactly.
  const std::vector<Probe> blue_light = {{50, 1, kWhite},
                                         {50, 2, RGB(254, 254, 254)},
                                         {1, 2, RGB(254, 254, 254)},
                                         {50, kH - 3, RGB(226, 223, 214)},
                                         {50, kH - 2, RGB(214, 208, 197)},
                                         {1, kH - 4, RGB(240, 240, 234)}};
  // Rows 1 to 4 and 37 to 39 lie outside the olive gradient, which fills rows 5 to 36.
  const std::vector<Probe> olive_light = {
      {50, 1, RGB(255, 255, 246)},      {50, 2, RGB(254, 254, 245)},
      {50, 3, RGB(252, 254, 242)},      {50, 4, RGB(254, 253, 239)},
      {50, kH - 4, RGB(236, 225, 201)}, {50, kH - 3, RGB(243, 238, 219)},
      {50, kH - 2, RGB(227, 209, 184)}};
  const std::vector<Probe> silver_columns = {
      {1, 2, kWhite}, {1, 20, kWhite}, {1, kH - 3, kWhite}, {kW - 2, 20, kWhite}};
  const std::vector<Probe> silver_press_ring = {
      {1, 20, kWhite}, {kW - 2, 20, kWhite}, {50, 1, kWhite}, {50, kH - 2, kWhite}};
  // The silver focus ring is one column wide with white beside it in columns 2 and 98. The frame
  // helper expects ring colour there, so the points are listed by hand.
  const std::vector<Probe> silver_focus =
      join({{{1, 20, kFocusRing},
             {kW - 2, 20, kFocusRing},
             {50, 2, kFocusRing},
             {50, 1, kFocusTop},
             {50, kH - 2, kFocusBottom},
             {2, 20, kWhite},
             {kW - 3, 20, kWhite},
             {2, 3, kWhite}},
            {{1, 2, kFocusRing}, {3, 2, kFocusRing}, {kW - 2, 2, kFocusRing}}});
  // Twenty-one cases, three schemes with seven looks. In each scheme the space bar gives the same
  // pixels as the mouse press. For blue and silver the pressed button with the pointer gone equals
  // the hot look, but olive differs: at (50, 3) the hot face shows the flat (249, 246, 229), while
  // with the pointer gone the light row (252, 254, 242) of the normal face returns.
  return {
      {cXPBlue, Look::Normal, join({blue_light, outline(kBlueOutline)}), blue_grad},
      {cXPBlue, Look::Hot, join({blue_hover_frame(), outline(kBlueOutline)}), blue_inner},
      {cXPBlue,
       Look::Pressed,
       join({shadow_rows(), flat(blue_pressed, {{20, 20}, {20, 3}, {1, 20}, {kW - 2, 20}}),
             outline(kBlueOutline)}),
       {}},
      {cXPBlue, Look::PressedAway, join({blue_hover_frame(), outline(kBlueOutline)}), blue_inner},
      {cXPBlue,
       Look::Space,
       join({shadow_rows(), flat(blue_pressed, {{20, 20}, {20, 3}, {1, 20}, {kW - 2, 20}}),
             outline(kBlueOutline)}),
       {}},
      {cXPBlue, Look::Disabled, disabled_face(), {}},
      {cXPBlue, Look::Focused,
       join({frame(kFocusRing, kFocusTop, kFocusBottom),
             frame_gaps(kFocusRing, true),
             {{50, kH - 3, kFocusRing}},
             outline(kBlueOutline)}),
       blue_inner},

      {cXPSilver, Look::Normal, join({silver_columns, outline(kBlueOutline)}), silver_grad},
      {cXPSilver, Look::Hot, join({blue_hover_frame(), outline(kBlueOutline)}), silver_inner},
      {cXPSilver, Look::Pressed, join({silver_press_ring, outline(kBlueOutline)}), silver_pressed},
      {cXPSilver, Look::PressedAway, join({blue_hover_frame(), outline(kBlueOutline)}),
       silver_inner},
      {cXPSilver, Look::Space, join({silver_press_ring, outline(kBlueOutline)}), silver_pressed},
      {cXPSilver, Look::Disabled, disabled_face(), {}},
      {cXPSilver, Look::Focused, join({silver_focus, outline(kBlueOutline)}), silver_inner},

      {cXPOlive, Look::Normal, join({olive_light, outline(kOliveOutline)}), olive_grad},
      {cXPOlive, Look::Hot,
       join({olive_hover_frame(), flat(olive_face, {{50, 3}, {50, 4}, {50, kH - 4}}),
             outline(kOliveOutline)}),
       olive_inner},
      {cXPOlive,
       Look::Pressed,
       join({shadow_rows(), flat(olive_pressed, {{20, 20}, {50, 3}, {20, 5}, {1, 20}}),
             outline(kOliveOutline)}),
       {}},
      {cXPOlive, Look::PressedAway,
       join({olive_hover_frame(),
             {{50, 3, RGB(252, 254, 242)}, {50, kH - 4, RGB(236, 225, 201)}},
             outline(kOliveOutline)}),
       olive_inner},
      {cXPOlive,
       Look::Space,
       join({shadow_rows(), flat(olive_pressed, {{20, 20}, {50, 3}, {20, 5}, {1, 20}}),
             outline(kOliveOutline)}),
       {}},
      {cXPOlive, Look::Disabled, disabled_face(), {}},
      {cXPOlive, Look::Focused,
       join({frame(kOliveFocusRing, kOliveFocusTop, kOliveFocusBottom),
             frame_gaps(kOliveFocusRing, true),
             {{50, 3, RGB(252, 254, 242)}},
             outline(kOliveOutline)}),
       olive_inner},
  };
}

// Owns the form, and through it the buttons, under a newly installed host. Some tests call
// TearDown and SetUp themselves to start again in mid-test. The click counts and allowed_reports
// are not reset there and carry over.
class Button : public ::testing::Test {
 protected:
  void SetUp() override {
    // The host comes first, because the form and the button are created under it and the events go
    // through it.
    host::set_host(std::make_unique<host::HeadlessHost>());
    form = std::make_unique<host::Form>();
    form->set_rect({0, 0, 300, 200});
    btn = &add_button("CB1", {10, 10, 10 + kW, 10 + kH});
    btn->SetCaption("OK");
    btn->SetCornerColor(kCorner);
    form->Show();
    // The pointer starts off the form, so that no look begins with a hover.
    park();
  }
  void TearDown() override {
    // Compares for equality, so a report that was allowed but did not appear fails as well as an
    // unexpected one.
    EXPECT_EQ(hh().message_boxes().size(), allowed_reports)
        << "the user saw an unexpected error message: "
        << (hh().message_boxes().empty() ? std::string() : hh().message_boxes().back().text);
    // The form goes while its host is still installed; the next SetUp replaces the host before it
    // builds a new form.
    form.reset();
    // The silent-error switch lies outside the fixture, so it would leak into the next test if it
    // were left on.
    SetSilentError(false);
    host::host().design_mode = false;
  }

  // The form takes ownership, so the returned reference lasts until the form is reset.
  ctlButton& add_button(const std::string& name, Rect r) {
    auto& b = form->add(std::make_unique<ctlButton>());
    // The name has to be set before InitProperties, which uses it as the default caption.
    b.Name = name;
    b.set_rect(r);
    b.InitProperties();
    ctlButton* p = &b;
    // The button's address is the key of its counter, so several buttons on one form are counted
    // separately.
    b.Click = [this, p] { ++clicks[p]; };
    return b;
  }
  static host::HeadlessHost& hh() { return *host::headless(); }
  void park() { hh().move({1000, 760}); }  // far off the form
  host::Point center() const { return hh().center_of(*btn); }
  // Coordinates are relative to the button, not to the form or the screen.
  Color px(int x, int y) const { return btn->surface().pixel(x, y); }

  // Expects a button fresh from SetUp with the pointer parked. The mouse button or space bar that
  // a pressed look needs stays down on return, so the face can be read in that state.
  void drive(Look look) {
    switch (look) {
      case Look::Normal: break;
      case Look::Hot:
        // The first move starts the hover timer, the tick finds the pointer inside and sets the
        // hover flag, and the second move repaints. Leaving out any of the three would leave the
        // normal face.
        hh().move(center());
        hh().advance(1);
        hh().move({center().x + 1, center().y});
        break;
      case Look::Pressed:
        hh().move(center());
        hh().press();
        break;
      case Look::PressedAway:
        hh().move(center());
        hh().press();
        // The pointer leaves with the mouse button still down. The tick that follows lets the
        // button notice this and raise its face.
        park();
        hh().advance(1);
        break;
      case Look::Space:
        btn->SetFocus();
        hh().key_down(Space);
        break;
      case Look::Disabled: btn->SetEnabled(false); break;
      case Look::Focused: btn->SetFocus(); break;
    }
  }

  void expect_probes(const LookCase& c) {
    const std::string where = std::string(scheme_name(c.scheme)) + " " + name_of(c.look);
    // The corners are checked in every look, because no face or frame may spill over the rounded
    // outline.
    for (const Probe& p : kCornerPixels)
      EXPECT_EQ(px(p.x, p.y), p.colour)
          << where << ": corner pixel (" << p.x << "," << p.y << ") should show CornerColor";
    for (const Probe& p : c.exact)
      EXPECT_EQ(px(p.x, p.y), p.colour) << where << ": pixel (" << p.x << "," << p.y << ") is "
                                        << rgb(px(p.x, p.y)) << ", expected " << rgb(p.colour);
    for (const GradientProbe& g : c.gradient) {
      Color want = gradient_at(*g.g, g.x, g.y);
      EXPECT_TRUE(near(px(g.x, g.y), want))
          << where << ": gradient pixel (" << g.x << "," << g.y << ") is " << rgb(px(g.x, g.y))
          << ", expected about " << rgb(want);
    }
  }

  std::unique_ptr<host::Form> form;
  // Not owned: the form owns the button, so this pointer is stale between TearDown and the next
  // SetUp.
  ctlButton* btn = nullptr;
  // Reading a missing entry creates it with 0, so a button that was not clicked compares equal to
  // 0.
  std::map<ctlButton*, int> clicks;
  // The number of error messages a test expects. A test that provokes some must raise it before it
  // ends.
  std::size_t allowed_reports = 0;
};

}  // namespace

// ---------------------------------------------------------------- faces

TEST_F(Button, EveryLookOfEverySchemeShowsItsColours) {
  for (const LookCase& c : look_cases()) {
    // A new button for each case keeps focus, hover, a held key or the pen of the last repaint
    // from reaching the next one.
    TearDown();
    SetUp();
    btn->SetColorStyle(c.scheme);
    drive(c.look);
    expect_probes(c);
  }
}

// The sample renderer sets the flags directly; it must show exactly what the events show.
TEST_F(Button, TheSampleOfALookEqualsTheButtonDrivenIntoIt) {
  // Focused maps to the normal look, and the focus flag set further down supplies the difference.
  const std::pair<Look, ButtonLook> looks[] = {
      {Look::Normal, ButtonLook::Normal},   {Look::Hot, ButtonLook::Hot},
      {Look::Pressed, ButtonLook::Pressed}, {Look::PressedAway, ButtonLook::PressedAway},
      {Look::Space, ButtonLook::Space},     {Look::Disabled, ButtonLook::Disabled},
      {Look::Focused, ButtonLook::Normal}};
  for (std::int16_t scheme : {cXPBlue, cXPSilver, cXPOlive}) {
    for (auto [look, sample_look] : looks) {
      TearDown();
      SetUp();
      btn->SetColorStyle(scheme);
      drive(look);
      // Caption and size keep the sample's defaults. They have to draw the same as the fixture's
      // OK at 101 by 41, or the comparison of whole pixel arrays fails.
      ButtonSample s;
      s.scheme = scheme;
      s.look = sample_look;
      s.focus = look == Look::Focused;
      s.corner_color = kCorner;
      Picture sample = render_button_sample(s);
      ASSERT_EQ(sample.Width(), kW);
      ASSERT_EQ(sample.Height(), kH);
      EXPECT_EQ(sample.pixels(), btn->surface().pixels())
          << scheme_name(scheme) << " " << name_of(look)
          << ": the rendered sample differs from the real button";
    }
  }
}

TEST_F(Button, BlueNormalAtDesignSizeHasItsRowsGradientAndOutline) {
  // Without a caption no ink interrupts the gradient, so the scan below can cover the whole area.
  btn->SetCaption("");
  EXPECT_EQ(px(50, 1), kWhite) << "row 1 should be white";
  EXPECT_EQ(px(50, 2), RGB(254, 254, 254));
  EXPECT_EQ(px(1, kH - 4), RGB(240, 240, 234)) << "the gradient should start at the left of row 37";
  EXPECT_TRUE(near(px(kW - 2, 3), RGB(252, 252, 251)))
      << "the gradient should end near (252,252,251) at the right of row 3, is "
      << rgb(px(kW - 2, 3));
  // The gradient rises upwards and to the right, channel by channel, on every pixel.
  for (int y = 3; y <= kH - 4; ++y)
    for (int x = 1; x <= kW - 2; ++x) {
      // The lowest gradient row has only the fixed shadow row beneath it, so it is not compared
      // downwards. In the same way column 1 has no left neighbour in the gradient.
      if (y < kH - 4) {
        ASSERT_GE(red_of(px(x, y)), red_of(px(x, y + 1)))
            << "gradient falls upwards at (" << x << "," << y << ")";
        ASSERT_GE(blue_of(px(x, y)), blue_of(px(x, y + 1)))
            << "gradient falls upwards at (" << x << "," << y << ")";
      }
      if (x > 1) {
        ASSERT_GE(green_of(px(x, y)), green_of(px(x - 1, y)))
            << "gradient falls rightwards at (" << x << "," << y << ")";
      }
    }
  for (int x = 1; x <= kW - 2; ++x) {
    EXPECT_EQ(px(x, kH - 3), RGB(226, 223, 214)) << "row 38 at x " << x;
    // Columns 1 and 99 of this row are the diagonal pixels of the rounded outline, so the shadow
    // colour runs from column 2 to column 98.
    EXPECT_EQ(px(x, kH - 2), x == 1 || x == kW - 2 ? kBlueOutline : RGB(214, 208, 197))
        << "row 39 at x " << x;
  }
  // Columns 0, 1, 99 and 100 of the top row belong to the corners and show CornerColor.
  for (int x = 2; x < kW - 2; ++x) EXPECT_EQ(px(x, 0), kBlueOutline) << "top outline at x " << x;
  EXPECT_EQ(px(0, 0), kCorner);
  EXPECT_EQ(px(1, 0), kCorner);
  EXPECT_EQ(px(0, 1), kCorner);
}

TEST_F(Button, AStyleOutsideTheSchemesPaintsNoFaceAndFramesInBlue) {
  // The three schemes are blue, silver and olive, and 3 is none of them. The value is stored
  // unchanged, but no face is painted for it.
  btn->SetColorStyle(3);
  EXPECT_EQ(btn->ColorStyle(), 3);
  const Color face = resolve_color(btn->surface().BackColor());
  for (auto [x, y] :
       {std::pair{20, 20}, {50, 1}, {50, 2}, {20, 3}, {50, kH - 3}, {50, kH - 2}, {1, 20}})
    EXPECT_EQ(px(x, y), face) << "an unknown scheme should leave the cleared face at (" << x << ","
                              << y << ")";
  // The outline takes the pen the last repaint left: the blue scheme's, painted before.
  EXPECT_EQ(px(50, 0), kBlueOutline);
  btn->SetFocus();
  EXPECT_EQ(px(50, 1), kFocusTop) << "the focus frame should use the blue scheme's colours";
  // A silver button shows white in column 2 when it has the focus, so the ring colour here proves
  // that the blue branch was taken.
  EXPECT_EQ(px(2, 20), kFocusRing) << "no white silver columns inside the focus frame";
  EXPECT_EQ(px(20, 20), face);
  btn->SetColorStyle(7);
  EXPECT_EQ(btn->ColorStyle(), 7) << "ColorStyle stores any value";
}

TEST_F(Button, TooLowForAGradientReportsItAndDrawsTheRest) {
  struct Case {
    std::int16_t scheme;
    int height;
    bool reported;
  };
  // The blue gradient leaves out 6 rows and the olive one 9. Height 6 therefore leaves 0 rows and
  // is reported, while height 7 leaves one row and is not; for olive the same step lies between 9
  // and 10.
  const Case cases[] = {
      {cXPBlue, 6, true}, {cXPBlue, 7, false}, {cXPOlive, 9, true}, {cXPOlive, 10, false}};
  for (const Case& c : cases) {
    const std::size_t before = hh().message_boxes().size();
    // The style changes while the button still has its full height, so the reports counted here
    // come from the resize to the low height.
    btn->SetColorStyle(c.scheme);
    btn->set_rect({10, 10, 10 + kW, 10 + c.height});
    const std::size_t reports = hh().message_boxes().size() - before;
    // Added to the allowance so that TearDown accepts them. At least one report is required below
    // and not an exact number.
    allowed_reports += reports;
    if (c.reported) {
      ASSERT_GE(reports, 1u) << scheme_name(c.scheme) << " at height " << c.height
                             << " should report the gradient";
      EXPECT_NE(hh().message_boxes().back().text.find("DrawGradient"), std::string::npos);
    } else {
      EXPECT_EQ(reports, 0u) << scheme_name(c.scheme) << " at height " << c.height;
    }
    EXPECT_EQ(px(50, 0), c.scheme == cXPOlive ? kOliveOutline : kBlueOutline)
        << "the outline is drawn all the same";
    // Back to a size that fits before the next style is set. Reports raised by these two lines
    // would not be in the allowance and would fail in TearDown.
    btn->set_rect({10, 10, 10 + kW, 10 + kH});
    btn->SetColorStyle(cXPBlue);
  }
}

TEST_F(Button, AButtonNotYetSizedPaintsNothingAndReportsNothing) {
  // The button gets no rectangle at first, and olive is the scheme that needs the most height. A
  // paint without a size would have no rows for the gradient and would show up as an error
  // message.
  auto& b = form->add(std::make_unique<ctlButton>());
  b.InitProperties();
  b.SetColorStyle(cXPOlive);
  EXPECT_TRUE(hh().message_boxes().empty()) << "creating a button should show no error message";
  b.set_rect({0, 60, kW, 60 + kH});
  EXPECT_EQ(b.surface().pixel(50, 0), kOliveOutline) << "the button paints once it has its size";
}

// ---------------------------------------------------------------- caption and picture

TEST_F(Button, ADisabledButtonDrawsItsCaptionInForeColor) {
  btn->SetForeColor(RGB(255, 0, 0));
  btn->SetEnabled(false);
  int red = 0;
  // Counts exact matches, so blended edge pixels of the letters are left out. Neither the disabled
  // face nor its outline uses pure red.
  for (Color c : btn->surface().pixels()) red += c == RGB(255, 0, 0);
  EXPECT_GT(red, 10) << "the caption of a disabled button should stay in its ForeColor, not greyed";
}

namespace {
// The ink of the caption inside the face (pixels equal to the caption colour).
std::vector<std::pair<int, int>> ink(const Picture& p, Color ink_colour) {
  std::vector<std::pair<int, int>> out;
  // The margin of three pixels skips the outline and the frames. The points come out row by row
  // from left to right, and that order lets two captions be compared index by index.
  for (int y = 3; y < p.Height() - 3; ++y)
    for (int x = 3; x < p.Width() - 3; ++x)
      if (p.at(x, y) == ink_colour) out.push_back({x, y});
  return out;
}
}  // namespace

TEST_F(Button, CaptionMovesOnlyForAMousePressOverTheButton) {
  ButtonSample s;
  s.caption = "Abbrechen";
  s.fore_color = RGB(0, 0, 160);
  // The lambda changes the shared sample s, and both settings are written on each call, so the
  // order of the calls does not matter.
  auto ink_of = [&](ButtonLook look, bool move) {
    s.look = look;
    s.move_caption_at_down = move;
    return ink(render_button_sample(s), s.fore_color);
  };
  auto still = ink_of(ButtonLook::Pressed, false), moved = ink_of(ButtonLook::Pressed, true);
  ASSERT_FALSE(still.empty());
  // Equal counts are needed before the loop, which uses one index for both lists. Shifting a
  // caption as a whole keeps the order of its pixels, so entry i is the same dot in both.
  ASSERT_EQ(still.size(), moved.size());
  for (std::size_t i = 0; i < still.size(); ++i) {
    EXPECT_EQ(moved[i].first, still[i].first + 1) << "the caption should move one pixel right";
    EXPECT_EQ(moved[i].second, still[i].second + 1) << "the caption should move one pixel down";
  }
  EXPECT_EQ(ink_of(ButtonLook::Space, true), ink_of(ButtonLook::Space, false))
      << "the space bar never moves the caption";
  EXPECT_EQ(ink_of(ButtonLook::PressedAway, true), ink_of(ButtonLook::PressedAway, false))
      << "with the pointer gone the caption stays";
}

TEST_F(Button, AWideCaptionWrapsAndStaysCentredAsABlock) {
  btn->SetForeColor(RGB(0, 0, 160));
  btn->SetCaption("Wiederholen Abbrechen");  // 115 pixels in Tahoma 8.25: two lines of 13 pixels
  struct Box {
    int left, top, right, bottom;
  };
  const auto ink_box = [&] {
    auto dots = ink(btn->surface().to_picture(), RGB(0, 0, 160));
    // The starting values are an inverted box that the first dot replaces. With no ink, right
    // stays at -1, which the check after the first call looks for.
    Box b{1 << 20, 1 << 20, -1, -1};
    for (auto [x, y] : dots)
      b = {std::min(b.left, x), std::min(b.top, y), std::max(b.right, x), std::max(b.bottom, y)};
    return b;
  };
  const Box at_design = ink_box();
  ASSERT_GE(at_design.right, 0) << "no caption drawn";
  // One line is 13 pixels high, so a span above 13 cannot come from a single line.
  EXPECT_GT(at_design.bottom - at_design.top, 13)
      << "a caption wider than the button should wrap onto a second line";
  // (41 − 26) / 2 = 7.5, rounded to 8: the lines span rows 8 to 33.
  EXPECT_GE(at_design.top, 8) << "the first line should begin at the block's top";
  EXPECT_LE(at_design.bottom, 33) << "the second line should end inside the block";
  // Centred: a button 20 pixels higher moves the block 10 pixels down, one 10 pixels wider
  // (still too narrow for one line) 5 pixels right.
  btn->Move(btn->Left(), btn->Top(), float(kW), float(kH + 20));
  const Box taller = ink_box();
  EXPECT_EQ(taller.top, at_design.top + 10);
  EXPECT_EQ(taller.bottom, at_design.bottom + 10);
  EXPECT_EQ(taller.left, at_design.left);
  // The height returns to 41 here, so the top must be back at its old row. The width of 111 is
  // still below the 115 pixels of the caption, so the line break stays.
  btn->Move(btn->Left(), btn->Top(), float(kW + 10), float(kH));
  const Box wider = ink_box();
  EXPECT_EQ(wider.left, at_design.left + 5);
  EXPECT_EQ(wider.right, at_design.right + 5);
  EXPECT_EQ(wider.top, at_design.top);
}

TEST_F(Button, ThePictureSitsAtTheLeftCentredVertically) {
  auto pic = std::make_shared<Picture>(10, 11, RGB(0, 200, 0));
  btn->SetPicture(pic);
  EXPECT_EQ(btn->image_width(), 10);
  EXPECT_EQ(btn->image_height(), 11);
  // x = 3, y = (41 − 11) / 2 = 15.
  EXPECT_EQ(px(3, 15), RGB(0, 200, 0));
  EXPECT_EQ(px(12, 25), RGB(0, 200, 0));
  EXPECT_NE(px(2, 15), RGB(0, 200, 0));
  EXPECT_NE(px(13, 15), RGB(0, 200, 0));
  EXPECT_NE(px(3, 14), RGB(0, 200, 0));
  EXPECT_NE(px(3, 26), RGB(0, 200, 0));
}

// ---------------------------------------------------------------- behaviour

TEST_F(Button, ARightButtonPressChangesNothing) {
  // The focus is set beforehand, so a focus frame arriving with the press cannot be mistaken for a
  // change of the face. No tick runs after the move either, so the hover look stays out.
  btn->SetFocus();
  const auto before = btn->surface().pixels();
  const ButtonFlags flags = btn->flags();
  hh().move(center());
  hh().press(host::mouse::Right);
  EXPECT_EQ(btn->flags().mouse_state, flags.mouse_state);
  EXPECT_EQ(btn->flags().hover, flags.hover);
  EXPECT_EQ(btn->surface().pixels(), before) << "a right-button press should not change the face";
  hh().release(host::mouse::Right);
  EXPECT_EQ(clicks[btn], 0) << "a right-button click should not click the button";
}

TEST_F(Button, AMiddleButtonPressPressesTheButton) {
  hh().move(center());
  hh().press(host::mouse::Middle);
  // The mouse state is a string: "down" while a mouse button presses and empty otherwise.
  EXPECT_EQ(btn->flags().mouse_state, "down");
  EXPECT_EQ(px(20, 20), RGB(224, 224, 215)) << "a middle-button press should show the pressed face";
  hh().release(host::mouse::Middle);
  EXPECT_EQ(btn->flags().mouse_state, "");
}

TEST_F(Button, ALeftClickRaisesClickAndLeavesTheHoverFrame) {
  hh().click(center());
  EXPECT_EQ(clicks[btn], 1);
  EXPECT_TRUE(btn->has_focus()) << "a pressed button takes the keyboard focus";
  // The button has the focus as well, but the hover frame is drawn in its place: the focus frame
  // would show kFocusTop in this row.
  EXPECT_EQ(px(50, 1), kOrangeTop) << "after the release the pointer is still over the button";
  EXPECT_TRUE(near(px(20, 20), gradient_at(kBlueGradient, 20, 20)))
      << "the face should be raised again";
}

TEST_F(Button, AReleaseHandledInsideThePressClicksAndLeavesTheButtonRaised) {
  hh().move(center());
  // The press lets pending messages run before it repaints; the release arrives there.
  hh().post([] { hh().release(); });
  hh().press();
  EXPECT_EQ(clicks[btn], 1);
  EXPECT_EQ(btn->flags().mouse_state, "");
  EXPECT_TRUE(near(px(20, 20), gradient_at(kBlueGradient, 20, 20)))
      << "the face should be raised after the press handler";
}

TEST_F(Button, AltAndTheAccessKeyClickTheButton) {
  btn->SetCaption("Ja");
  // The caption has no ampersand, so its first letter becomes the access key.
  EXPECT_EQ(btn->AccessKeys, "J");
  hh().key('J', host::shift::Alt);
  EXPECT_EQ(clicks[btn], 1) << "Alt+J should click a button captioned Ja";
  EXPECT_TRUE(btn->flags().frame);
  EXPECT_EQ(px(50, 1), kFocusTop) << "the access key shows the focus frame";
}

TEST_F(Button, TheRightAltKeyAloneIsNotAnAccessKey) {
  btn->SetCaption("Ja");
  // Just the right Alt key goes down, and the letter arrives without the Alt shift that the
  // previous test passes along.
  hh().key_down(host::vk::RMenu);
  hh().key('J');
  hh().key_up(host::vk::RMenu);
  EXPECT_EQ(clicks[btn], 0) << "the button asks for the left Alt key as well";
}

TEST(ButtonAccessKey, TheCharacterAfterTheLastSingleAmpersandOrTheFirst) {
  struct Case {
    const char* caption;
    const char* key;
  };
  // A doubled ampersand is a literal one and marks nothing, so "A&&B" falls back to its first
  // letter. In "x&&&y" the first two form a pair and the third marks y. In "a&b&c" the last mark
  // wins. A trailing ampersand has no letter behind it, so "Nein&" gives N and a lone "&" gives
  // nothing. A letter such as Ü must come back whole and not as its first byte.
  const Case cases[] = {{"Ja", "J"},    {"&Ja", "J"},  {"A&&B", "A"},  {"&", ""},
                        {"", ""},       {"Ab&c", "c"}, {"a&b&c", "c"}, {"x&&&y", "y"},
                        {"Nein&", "N"}, {"Über", "Ü"}};
  for (const Case& c : cases)
    EXPECT_EQ(ctlButton::GetAccessKey(c.caption), c.key) << "caption '" << c.caption << "'";
}

TEST_F(Button, EnterClicksOnlyTheDefaultButtonAndEscOnlyTheCancelButton) {
  ctlButton& other = add_button("CB2", {120, 10, 120 + kW, 10 + kH});
  other.SetCornerColor(kCorner);
  other.SetDefault(true);
  btn->SetCancel(true);
  // The text box can hold the focus without being a push button, so Enter goes to the marked
  // default and not to a focused button.
  auto& field = form->add(std::make_unique<host::TextBox>());
  field.set_rect({10, 100, 110, 120});
  EXPECT_TRUE(other.flags().frame) << "the default button shows the focus frame";
  EXPECT_EQ(other.surface().pixel(50, 1), kFocusTop);
  field.SetFocus();
  hh().key(host::vk::Return);
  EXPECT_EQ(clicks[&other], 1) << "Enter should click the default button";
  EXPECT_EQ(clicks[btn], 0)
      << "Enter should not click a button that is neither default nor focused";
  // A focused push button is the default while it has the focus.
  btn->SetFocus();
  hh().key(host::vk::Return);
  EXPECT_EQ(clicks[btn], 1) << "Enter should click the focused button";
  EXPECT_EQ(clicks[&other], 1)
      << "Enter should not click the marked default while another button has the focus";
  // Esc finds the cancel button by its mark. The count rises from 1 to 2, since the Enter before
  // it has already clicked this button.
  hh().key(host::vk::Escape);
  EXPECT_EQ(clicks[btn], 2) << "Esc should click the cancel button";
  EXPECT_EQ(clicks[&other], 1);
  // Removing the mark takes the focus frame along, as this button does not have the focus itself.
  other.SetDefault(false);
  EXPECT_FALSE(other.flags().frame);
  EXPECT_EQ(other.surface().pixel(50, 1), kWhite)
      << "the default mark leaves with the container's mark";
}

TEST_F(Button, SpaceHeldWhileTheMouseMovesStaysPressedAndClicksOnRelease) {
  btn->SetFocus();
  hh().key_down(Space);
  EXPECT_EQ(px(20, 20), RGB(224, 224, 215));
  hh().move(center());
  EXPECT_EQ(btn->flags().mouse_state, "") << "a move with no mouse button clears the mouse state";
  EXPECT_TRUE(btn->flags().key);
  // A tick and a second move would bring up the hot look if the space bar were not held.
  hh().advance(1);
  hh().move({center().x + 2, center().y});
  // With the mouse state cleared the gradient returns over the middle, but the shadow rows
  // of the pressed face stay, and the hover glow is not drawn while the space bar is held.
  for (const Probe& p : shadow_rows())
    EXPECT_EQ(px(p.x, p.y), p.colour)
        << "the face stays pressed while the space bar is held: row " << p.y;
  EXPECT_TRUE(near(px(20, 20), gradient_at(kBlueGradient, 20, 20)));
  EXPECT_EQ(clicks[btn], 0);
  // The release clicks although the moves have cleared the mouse state: the held key is tracked by
  // a flag of its own.
  hh().key_up(Space);
  EXPECT_EQ(clicks[btn], 1) << "releasing the space bar clicks";
  EXPECT_FALSE(btn->flags().key);
}

TEST_F(Button, TheHoverLookArrivesAndLeavesWithTheTimer) {
  hh().advance(5);  // the timer started by loading finds the pointer outside and stops
  EXPECT_FALSE(btn->mouse_in_timer().TimerEnabled());
  hh().move(center());
  EXPECT_TRUE(btn->mouse_in_timer().TimerEnabled())
      << "a move over the button starts the hover timer";
  EXPECT_EQ(btn->mouse_in_timer().Interval(), 1);
  // The tick sets the hover flag and nothing more; the repaint waits for the next mouse move. On
  // the way out the tick itself repaints.
  hh().advance(1);
  EXPECT_TRUE(btn->flags().hover);
  EXPECT_EQ(px(50, 1), kWhite) << "the tick alone does not repaint";
  hh().move({center().x + 1, center().y});
  EXPECT_EQ(px(50, 1), kOrangeTop) << "the next move shows the hot look";
  EXPECT_EQ(px(50, kH - 3), kOrangeGlow);
  park();
  hh().advance(1);
  EXPECT_FALSE(btn->flags().hover);
  EXPECT_EQ(px(50, 1), kWhite) << "the normal look returns when the pointer has left";
  EXPECT_FALSE(btn->mouse_in_timer().TimerEnabled())
      << "the timer stops once the pointer is outside";
}

TEST_F(Button, ThePointerMustBeStrictlyInsideTheWindowRectangle) {
  struct Case {
    host::Point local;
    bool inside;
  };
  // The pointer has to be greater than the left and top edges and less than the right and bottom
  // ones. Local 0 equals the edge and is outside. The right edge is at 101 and the bottom edge at
  // 41, so 100 and 40 are still inside.
  const Case cases[] = {{{0, 0}, false},
                        {{1, 1}, true},
                        {{0, 20}, false},
                        {{kW - 1, 20}, true},
                        {{50, kH - 1}, true}};
  for (const Case& c : cases) {
    // Parking and one tick clear the hover of the previous case, so the flag read below belongs to
    // this position.
    park();
    hh().advance(1);
    hh().move(hh().to_screen(*btn, c.local));
    hh().advance(1);
    EXPECT_EQ(btn->flags().hover, c.inside)
        << "pointer at (" << c.local.x << "," << c.local.y << ")";
  }
}

TEST_F(Button, InDesignModeTheHoverTimerStopsAtOnce) {
  // TearDown switches design mode off again.
  host::host().design_mode = true;
  hh().move(center());
  // One tick is enough: it stops the timer and leaves the hover flag clear although the pointer is
  // over the button.
  hh().advance(1);
  EXPECT_FALSE(btn->flags().hover);
  EXPECT_FALSE(btn->mouse_in_timer().TimerEnabled());
}

TEST_F(Button, ThePointerGoneWhilePressedShowsTheRaisedFaceWithTheHoverFrame) {
  hh().move(center());
  hh().press();
  EXPECT_EQ(px(20, 20), RGB(224, 224, 215));
  // The mouse button is still down, so the button goes on receiving moves from outside its
  // rectangle. The move draws the hover frame at once, and the face rises with the tick.
  park();
  EXPECT_EQ(px(50, 1), kOrangeTop) << "a captured move draws the hover frame over the pressed face";
  hh().advance(1);
  EXPECT_TRUE(near(px(20, 20), gradient_at(kBlueGradient, 20, 20)))
      << "the face rises once the pointer is gone";
  EXPECT_EQ(px(50, 1), kOrangeTop);
  hh().release();
  EXPECT_EQ(clicks[btn], 0) << "a release away from the button is no click";
  // The press gave the button the focus, and with the pointer away the focus frame replaces the
  // hover frame.
  EXPECT_EQ(px(50, 1), kFocusTop) << "the focus frame remains after the release";
}

TEST_F(Button, LosingTheFocusClearsTheFrame) {
  ctlButton& other = add_button("CB2", {120, 10, 120 + kW, 10 + kH});
  btn->SetFocus();
  EXPECT_EQ(px(50, 1), kFocusTop);
  other.SetFocus();
  EXPECT_FALSE(btn->flags().frame);
  EXPECT_EQ(px(50, 1), kWhite);
}

// ---------------------------------------------------------------- properties

TEST_F(Button, ANewInstanceShowsItsNameBlackTextTheContainersFontAndNoPicture) {
  ctlButton& fresh = add_button("CB3", {10, 60, 10 + kW, 60 + kH});
  EXPECT_EQ(fresh.Caption(), "CB3");
  EXPECT_EQ(fresh.label_caption(), "CB3");
  EXPECT_EQ(fresh.ForeColor(), 0u);
  ASSERT_TRUE(fresh.Font());
  // Compares the font values, while the next line compares the references: equal content in two
  // separate objects.
  EXPECT_EQ(*fresh.Font(), *form->Font()) << "the default font is the container's";
  EXPECT_NE(fresh.Font(), form->Font()) << "the button keeps its own copy";
  EXPECT_FALSE(fresh.Picture());
  EXPECT_EQ(fresh.ColorStyle(), cXPBlue);
  EXPECT_EQ(fresh.CornerColor(), form->BackColor());
  EXPECT_FALSE(fresh.MoveCaptionAtDown());
}

TEST_F(Button, LoadingPaintsExactlyOnce) {
  ctlButton& b = add_button("CB3", {10, 60, 10 + kW, 60 + kH});
  // Eight values are stored, and none of them is a default of this button.
  host::PropertyBag bag;
  bag.set_raw("Caption", host::Variant("Nein"));
  bag.set_raw("Font", host::Variant(make_font("Tahoma", 12, 700)));
  bag.set_raw("ForeColor", host::Variant(std::uint32_t(RGB(1, 2, 3))));
  bag.set_raw("Picture", host::Variant(std::make_shared<Picture>(4, 4, 0)));
  bag.set_raw("ColorStyle", host::Variant(2));
  bag.set_raw("CornerColor", host::Variant(std::uint32_t(kCorner)));
  bag.set_raw("MoveCaptionAtDown", host::Variant(true));
  bag.set_raw("Default", host::Variant(true));
  // Creating the button has already painted it and reported changes, so the test measures from
  // here.
  const int repaints = b.redraw_count();
  const int changes = b.property_changes();
  b.ReadProperties(bag);
  // Most of these setters repaint when they are called on their own, so the load has to hold the
  // repaints back and finish with a single one.
  EXPECT_EQ(b.redraw_count(), repaints + 1) << "loading should repaint exactly once";
  // Seven and not eight: Default is in the bag but is not among the properties that report.
  EXPECT_EQ(b.property_changes(), changes + 7) << "every loaded property reports its change";
  EXPECT_EQ(b.Caption(), "Nein");
  EXPECT_EQ(b.AccessKeys, "N");
  EXPECT_EQ(b.Font()->Size, 12);
  EXPECT_EQ(b.ForeColor(), RGB(1, 2, 3));
  EXPECT_EQ(b.image_width(), 4);
  EXPECT_EQ(b.ColorStyle(), cXPOlive);
  EXPECT_EQ(b.CornerColor(), kCorner);
  EXPECT_TRUE(b.MoveCaptionAtDown());
  EXPECT_TRUE(b.flags().frame) << "a button loaded as default shows the focus frame";
  EXPECT_TRUE(b.mouse_in_timer().TimerEnabled()) << "loading starts the hover timer";
  EXPECT_EQ(b.surface().pixel(50, 1), kOliveFocusTop);
}

TEST_F(Button, SavedPropertiesComeBackAndDefaultsAreLeftOut) {
  host::PropertyBag plain;
  // The fixture gave the button another caption and corner colour. Both go back to their defaults,
  // the button's name and the form's background.
  btn->SetCaption("CB1");
  btn->SetCornerColor(form->BackColor());
  btn->WriteProperties(plain);
  EXPECT_TRUE(plain.values().empty()) << "a button with default values should store nothing";

  btn->SetCaption("&Wiederholen");
  btn->SetForeColor(RGB(9, 8, 7));
  btn->SetColorStyle(cXPSilver);
  btn->SetCornerColor(kCorner);
  btn->SetMoveCaptionAtDown(true);
  btn->SetFont(make_font("Verdana", 9.75));
  btn->SetPicture(std::make_shared<Picture>(3, 5, RGB(1, 1, 1)));
  host::PropertyBag bag;
  btn->WriteProperties(bag);
  EXPECT_FALSE(bag.contains("Default")) << "the default flag is never written";
  // The name CB9 would be the default caption, so the caption read back can only have come from
  // the bag.
  ctlButton& copy = add_button("CB9", {10, 60, 10 + kW, 60 + kH});
  copy.ReadProperties(bag);
  EXPECT_EQ(copy.Caption(), "&Wiederholen");
  EXPECT_EQ(copy.ForeColor(), RGB(9, 8, 7));
  EXPECT_EQ(copy.ColorStyle(), cXPSilver);
  EXPECT_EQ(copy.CornerColor(), kCorner);
  EXPECT_TRUE(copy.MoveCaptionAtDown());
  EXPECT_EQ(copy.Font()->Name, "Verdana");
  ASSERT_TRUE(copy.Picture());
  EXPECT_EQ(copy.image_height(), 5);
}

TEST_F(Button, WritingTheStoredValueAgainNeitherRepaintsNorReports) {
  const PictureRef picture = std::make_shared<Picture>(2, 2);
  const std::pair<const char*, std::function<void()>> writes[] = {
      {"Caption", [&] { btn->SetCaption("Ja"); }},
      {"Font", [&] { btn->SetFont(make_font("Tahoma", 10)); }},
      {"ForeColor", [&] { btn->SetForeColor(RGB(1, 2, 3)); }},
      {"Picture", [&] { btn->SetPicture(picture); }},
      {"ColorStyle", [&] { btn->SetColorStyle(cXPOlive); }},
      {"CornerColor", [&] { btn->SetCornerColor(RGB(4, 5, 6)); }},
      {"MoveCaptionAtDown", [&] { btn->SetMoveCaptionAtDown(true); }},
  };
  for (const auto& [name, write] : writes) {
    // The first write stores the value and may repaint. The counters are read after it, so they
    // cover the second write alone.
    write();
    const int repaints = btn->redraw_count(), changes = btn->property_changes();
    write();
    EXPECT_EQ(btn->redraw_count(), repaints) << name << ": an unchanged value should not repaint";
    EXPECT_EQ(btn->property_changes(), changes) << name << ": an unchanged value is no change";
  }
}

TEST_F(Button, LoadingDefaultsStillReportsEveryProperty) {
  // Brings the stored values to their defaults, so the second call writes nothing new. Outside
  // loading such writes are silent; here all seven must still report.
  btn->InitProperties();
  const int changes = btn->property_changes();
  btn->InitProperties();
  EXPECT_EQ(btn->property_changes(), changes + 7)
      << "every loaded property goes through its setter and reports, equal to the stored value or "
         "not";
}

TEST_F(Button, EachPropertyStoresReportsAndRepaintsAsItShould) {
  struct Case {
    const char* name;
    std::function<void()> write;
    bool repaints;
  };
  // The values differ from those the fixture sets, since an unchanged value would neither repaint
  // nor report. MoveCaptionAtDown matters to a pressed face, so storing it leaves the current one
  // alone.
  const Case cases[] = {
      {"Caption", [&] { btn->SetCaption("Ja"); }, true},
      {"Font", [&] { btn->SetFont(make_font("Tahoma", 10)); }, true},
      {"ForeColor", [&] { btn->SetForeColor(RGB(1, 2, 3)); }, true},
      {"Picture", [&] { btn->SetPicture(std::make_shared<Picture>(2, 2)); }, true},
      {"ColorStyle", [&] { btn->SetColorStyle(cXPOlive); }, true},
      {"CornerColor", [&] { btn->SetCornerColor(RGB(4, 5, 6)); }, true},
      {"MoveCaptionAtDown", [&] { btn->SetMoveCaptionAtDown(true); }, false},
  };
  for (const Case& c : cases) {
    const int repaints = btn->redraw_count(), changes = btn->property_changes();
    c.write();
    EXPECT_EQ(btn->redraw_count(), repaints + (c.repaints ? 1 : 0)) << c.name;
    EXPECT_EQ(btn->property_changes(), changes + 1) << c.name << " should report its change";
  }
}

TEST_F(Button, TheFontIsCopiedBothWays) {
  FontRef mine = make_font("Tahoma", 8.25);
  btn->SetFont(mine);
  // Changes the caller's object after it was handed over. 8.25 has an exact binary form, so the
  // size can be compared for equality.
  mine->Size = 20;
  EXPECT_EQ(btn->Font()->Size, 8.25)
      << "later changes to the caller's font should not reach the button";
  EXPECT_EQ(btn->surface().Font(), btn->Font()) << "the copy becomes the surface's font";
}

TEST_F(Button, APictureSetWhileDisabledKeepsTheOldImageSize) {
  btn->SetPicture(std::make_shared<Picture>(6, 7));
  btn->SetEnabled(false);
  // The property takes the new picture, but the image keeps the 6 by 7 size it had when the button
  // was disabled.
  btn->SetPicture(std::make_shared<Picture>(20, 20));
  EXPECT_EQ(btn->Picture()->Width(), 20);
  EXPECT_EQ(btn->image_width(), 6) << "Image1 takes a picture only while the button is enabled";
}

TEST_F(Button, PropertiesByName) {
  btn->set("Caption", host::Variant("Nein"));
  btn->set("ColorStyle", host::Variant(2));
  EXPECT_EQ(btn->get("Caption").as_string(), "Nein");
  EXPECT_EQ(btn->get("ColorStyle").as_long(), 2);
  EXPECT_EQ(btn->get("hwnd").as_long(), btn->hWnd());
  EXPECT_EQ(btn->hwnd(), btn->hWnd());
}

// ---------------------------------------------------------------- failures

TEST_F(Button, AStoredValueOfTheWrongKindIsReportedAndTheButtonStillPaints) {
  ctlButton& b = add_button("CB3", {10, 60, 10 + kW, 60 + kH});
  host::PropertyBag bag;
  // 70000 does not fit the 16-bit ColorStyle, whose largest value is 32767, so the conversion
  // fails during the load.
  bag.set_raw("ColorStyle", host::Variant(70000));
  const int repaints = b.redraw_count();
  b.ReadProperties(bag);
  // Set before the assertion that can end the test, so TearDown does not add a second failure for
  // the expected message.
  allowed_reports = 1;
  ASSERT_EQ(hh().message_boxes().size(), 1u) << "the user should see one error message";
  const std::string& text = hh().message_boxes().back().text;
  EXPECT_NE(text.find("UserControl_ReadProperties"), std::string::npos) << text;
  EXPECT_NE(text.find("ctlButton"), std::string::npos) << text;
  EXPECT_NE(text.find("Benutzersteuerelement"), std::string::npos) << text;
  // The loading flag must be cleared on the failure path too, because repaints are held back while
  // it is set.
  EXPECT_FALSE(b.flags().loading);
  EXPECT_EQ(b.redraw_count(), repaints + 1)
      << "the button should still paint once after a failed load";
}

TEST_F(Button, WithSilentErrorsAFailedLoadSkipsOnlyTheFailingValue) {
  SetSilentError(true);
  ctlButton& b = add_button("CB3", {10, 60, 10 + kW, 60 + kH});
  host::PropertyBag bag;
  bag.set_raw("ColorStyle", host::Variant(70000));
  // Read after ColorStyle, so its arrival shows that the load went on past the failure.
  bag.set_raw("MoveCaptionAtDown", host::Variant(true));
  b.ReadProperties(bag);
  EXPECT_TRUE(hh().message_boxes().empty());
  // The failed value is dropped, and the style keeps the default it received when the button was
  // created.
  EXPECT_EQ(b.ColorStyle(), cXPBlue);
  EXPECT_TRUE(b.MoveCaptionAtDown()) << "the value after the failing one is still read";
}
