// The driver's view of an open box: elements and counters by name, the focus on a button, an
// element or a part of one, setting values from texts, and the hook before a button's click.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/headless/headless_host.h"
#include "host/variant.h"
#include "msgbox/box_view.h"
#include "msgbox/frm_box.h"
#include "support/box_fixture.h"

using namespace vl;

namespace {

// The two check boxes named 'a' differ in value, so finding one takes its occurrence number as
// well, counted from 1. Positions in elements() count from 0 in tag order and leave the counter
// out: the text field is 3, the second 'a' is 4.
constexpr const char* kText =
    "<Obj Check Name='a' Value='0'> A <Obj Option Name='x' Value='1'> X "
    "<Obj Option Name='y' Value='0'> Y\r\n"
    "Name: <Obj Text Name='t' Value='ab' Width='80' Height='0' Align='0'> "
    "<Timer Name='n' Start='3' Interval='0' Event='-1'> <Obj Check Name='a' Value='1'>";

// The script is queued before Show because Show returns only once the box is answered, so work on
// the open box has to run from inside it. A body may close the box itself; the open() check then
// skips the button press. A failed assertion in the script leaves the script, not the test.
class BoxViewTest : public BoxFixture {
 protected:
  // Runs `body` with the view of the open box, then closes it with its first button.
  void with_view(const std::function<void(BoxView&)>& body) {
    h->script([&] {
      frmBox* box = open_box();
      ASSERT_NE(box, nullptr);
      BoxView view(*box);
      body(view);
      if (view.open()) view.press_button(1);
    });
    ctl->Show({.sText = std::string(kText)});
  }
};

std::vector<std::string> names(const std::vector<BoxView::Element>& elements) {
  std::vector<std::string> out;
  for (const auto& e : elements) out.push_back(std::string(e.kind->key) + ":" + e.name);
  return out;
}

}  // namespace

TEST_F(BoxViewTest, ElementsAndCountersInTagOrder) {
  with_view([](BoxView& v) {
    EXPECT_TRUE(v.open());
    EXPECT_EQ(names(v.elements()),
              (std::vector<std::string>{"check:a", "option:x", "option:y", "text:t", "check:a"}));
    const auto counters = v.counters();
    ASSERT_EQ(counters.size(), 1u);
    EXPECT_EQ(counters[0].name, "n");
    EXPECT_EQ(counters[0].value, 3);
    const host::Widget* first = v.element_target(ElementKind::Check, "a", 1);
    const host::Widget* second = v.element_target(ElementKind::Check, "a", 2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second) << "the second check box of the name";
    EXPECT_EQ(v.element_target(ElementKind::Check, "a", 3), nullptr);
    EXPECT_EQ(v.element_target(ElementKind::Text, "a", 1), nullptr) << "the kind counts too";
    EXPECT_EQ(v.button_target(2), nullptr) << "an OK box shows no second button";
  });
}

TEST_F(BoxViewTest, SetElementTellsWhatBecameOfTheText) {
  struct Case {
    const char* name;
    const char* text;
    const char* kind;  // nullptr: no such element
    bool taken;
  };
  // The cases share one box, so the values read at the end show their joint effect. 'q' matches no
  // element, and neither does 'A', because case counts.
  const Case cases[] = {
      {"y", "on", "option", true}, {"a", "2", "check", false}, {"t", "neu", "text", true},
      {"q", "1", nullptr, false},  {"A", "1", nullptr, false},
  };
  with_view([&](BoxView& v) {
    for (const Case& c : cases) {
      const BoxView::SetResult r = v.set_element(c.name, c.text);
      if (!c.kind) {
        EXPECT_EQ(r.kind, nullptr) << c.name;
        continue;
      }
      ASSERT_NE(r.kind, nullptr) << c.name;
      EXPECT_EQ(r.kind->key, c.kind) << c.name;
      EXPECT_EQ(r.taken, c.taken) << c.name << " " << c.text;
    }
    std::vector<std::string> values;
    // Check boxes read back as numbers, option buttons as the German words for false and true: x
    // started at 1 and now reads "Falsch".
    for (const auto& e : v.elements()) values.push_back(e.value.as_text());
    EXPECT_EQ(values, (std::vector<std::string>{"0", "Falsch", "Wahr", "neu", "1"}))
        << "choosing y cleared x; the refused 2 left the check box as it was";
  });
}

TEST_F(BoxViewTest, SetCounterShowsTheBoxWithTheNewValue) {
  with_view([](BoxView& v) {
    // The result is the counter's position. The first position is 0, so an optional keeps it apart
    // from an unknown name, which gives nullopt.
    EXPECT_EQ(v.set_counter("n", 42), std::optional<std::size_t>(0));
    EXPECT_EQ(v.counters()[0].value, 42);
    EXPECT_EQ(v.set_counter("N", 1), std::nullopt) << "names compare exactly";
  });
}

TEST_F(BoxViewTest, FocusNamesTheButtonOrTheElementWhosePartHasIt) {
  with_view([this](BoxView& v) {
    // Buttons count from 1 in a Focus, elements from 0.
    EXPECT_EQ(v.focus(), (BoxView::Focus{BoxView::Focus::On::Button, 1})) << "the default button";
    h->click(h->center_of(*v.element_target(ElementKind::Text, "t", 1)));
    EXPECT_EQ(v.focus(), (BoxView::Focus{BoxView::Focus::On::Element, 3}))
        << "the field's inner text box has the focus: the field is named";
    h->key(host::vk::Tab);
    EXPECT_EQ(v.focus().on, BoxView::Focus::On::Element);
    EXPECT_EQ(v.focus().index, 4u) << "the next element in tab order";
  });
}

TEST_F(BoxViewTest, TheFocusHookRunsAfterEveryMoveOfTheFocus) {
  with_view([this](BoxView& v) {
    std::vector<BoxView::Focus> seen;
    // Reading the focus inside the hook proves that the move is done by then; a hook run too early
    // would record the place being left.
    v.on_focus_moved([&] { seen.push_back(v.focus()); });
    const BoxView::Focus text{BoxView::Focus::On::Element, 3}, last{BoxView::Focus::On::Element, 4};
    h->click(h->center_of(*v.element_target(ElementKind::Text, "t", 1)));
    h->key(host::vk::Tab);
    EXPECT_TRUE(v.focus_element("t"));
    EXPECT_EQ(seen, (std::vector<BoxView::Focus>{text, last, text}))
        << "a click, a key and the driver's own move, each seen where the focus went";
    h->click(h->center_of(*v.element_target(ElementKind::Text, "t", 1)));
    EXPECT_EQ(seen.size(), 3u) << "a click where the focus is already moves nothing";
  });
}

TEST_F(BoxViewTest, TheClickHookRunsBeforeTheBoxAnswers) {
  std::vector<std::string> seen;
  h->script([&] {
    BoxView v(*open_box());
    // Records the view's state at the moment of the hook: "CB1 open" means the box had not yet
    // closed, though the same key press goes on to answer it.
    v.on_button_click([&](int position) {
      seen.push_back("CB" + std::to_string(position) + (v.open() ? " open" : " closed"));
    });
    h->key(host::vk::Return);
  });
  EXPECT_EQ(ctl->Show({.sText = std::string("x")}), vorlane::cMIOK);
  EXPECT_EQ(seen, (std::vector<std::string>{"CB1 open"}));
}

namespace {
// Whether any pixel of the rectangle is dark (text ink on the box's light face).
bool ink_in(const Picture& p, const Rect& r) {
  // Only the right and bottom edges are clipped to the picture, so left and top must not be
  // negative.
  for (int y = r.top; y < r.bottom && y < p.Height(); ++y)
    for (int x = r.left; x < r.right && x < p.Width(); ++x) {
      // Sums the three 8-bit channels, so their order does not matter. A grey of 60 per channel
      // gives 180 and counts as ink; one of 128 gives 384 and does not.
      const Color c = p.at(x, y);
      if (((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF)) < 200) return true;
    }
  return false;
}
}  // namespace

TEST_F(BoxViewTest, SetTextKeepsTheElementsAndTheirValuesAndGrowsTheBox) {
  const std::string tags =
      "\r\n<Obj Text Name='t' Value='ab' Width='80' Height='0' Align='0'> "
      "<Timer Name='n' Start='3' Interval='0' Event='-1'>";
  h->script([&] {
    BoxView v(*open_box());
    // The value has to differ from the 'ab' in the tag: only then does "neu" after set_text show
    // that the field was kept and not built anew.
    ASSERT_TRUE(v.set_element("t", "neu").taken);
    const BoxLayout before = v.layout();
    const Rect field = v.elements()[0].rect;
    const std::string wide(60, 'W');
    ASSERT_TRUE(v.set_text(wide + "\r\nzweite Zeile" + tags));
    const BoxLayout after = v.layout();
    EXPECT_GT(after.client_width, before.client_width) << "the longer line widens the box";
    EXPECT_GT(after.client_height, before.client_height) << "and the second line heightens it";
    ASSERT_EQ(v.elements().size(), 1u);
    EXPECT_EQ(v.elements()[0].value.Value, ElementValue::Variant(std::string("neu")))
        << "the field is the same, with what was typed";
    EXPECT_GT(v.elements()[0].rect.top, field.top) << "it moved down below the new line";
    EXPECT_EQ(v.counters()[0].value, 3);
    // The new line is painted to its end, not cut where the window ended before.
    const Picture p = v.picture();
    // The picture includes the window frame. Half the surplus width is one side border, and the
    // bottom border is taken to be as thick. A picture of 310 by 230 around a client area of 300
    // by 200 gives side 5 and top 25.
    const int side = (p.Width() - after.client_width) / 2;
    const int top = p.Height() - after.client_height - side;  // below the title bar
    // The strip between the old and the new right edge of the client area, 30 pixels down from its
    // top, where only the end of the long first line can leave ink.
    const Rect beyond{side + before.client_width, top, side + after.client_width, top + 30};
    EXPECT_TRUE(ink_in(p, beyond));
    // A shorter text keeps the width, so the buttons stay where they are.
    const Rect ok = v.button(1).rect;
    ASSERT_TRUE(v.set_text("kurz" + tags));
    EXPECT_EQ(v.layout().client_width, after.client_width);
    EXPECT_EQ(v.button(1).rect.left, ok.left);
    // Other tags would make other elements: refused, the box left as it is.
    EXPECT_FALSE(v.set_text("kurz\r\n<Obj Check Name='c' Value='1'>"));
    EXPECT_FALSE(v.set_text("kurz"));
    EXPECT_EQ(v.elements().size(), 1u);
    v.press_button(1);
  });
  ctl->Show({.sText = "kurz" + tags});
}

TEST_F(BoxViewTest, ADisabledButtonIsPassedByAndTheDefaultCanMove) {
  h->script([&] {
    BoxView v(*open_box());
    v.set_button_enabled(1, false);
    h->key(host::vk::Return);
    EXPECT_TRUE(v.open()) << "Enter passes a disabled default button by";
    // Enabled again first, so that the Cancel answer below comes from the moved default and not
    // from button 1 being disabled.
    v.set_button_enabled(1, true);
    v.make_default_button(2);
    EXPECT_TRUE(v.button(2).is_default);
    EXPECT_FALSE(v.button(1).is_default);
    EXPECT_EQ(v.focus(), (BoxView::Focus{BoxView::Focus::On::Button, 2}));
    h->key(host::vk::Return);
  });
  EXPECT_EQ(ctl->Show({.sText = std::string("x"), .eButtons = vorlane::cMIOKCancel}),
            vorlane::cMICancel);
}
