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

constexpr const char* kText =
    "<Obj Check Name='a' Value='0'> A <Obj Option Name='x' Value='1'> X "
    "<Obj Option Name='y' Value='0'> Y\r\n"
    "Name: <Obj Text Name='t' Value='ab' Width='80' Height='0' Align='0'> "
    "<Timer Name='n' Start='3' Interval='0' Event='-1'> <Obj Check Name='a' Value='1'>";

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
    for (const auto& e : v.elements()) values.push_back(e.value.as_text());
    EXPECT_EQ(values, (std::vector<std::string>{"0", "Falsch", "Wahr", "neu", "1"}))
        << "choosing y cleared x; the refused 2 left the check box as it was";
  });
}

TEST_F(BoxViewTest, SetCounterShowsTheBoxWithTheNewValue) {
  with_view([](BoxView& v) {
    EXPECT_EQ(v.set_counter("n", 42), std::optional<std::size_t>(0));
    EXPECT_EQ(v.counters()[0].value, 42);
    EXPECT_EQ(v.set_counter("N", 1), std::nullopt) << "names compare exactly";
  });
}

TEST_F(BoxViewTest, FocusNamesTheButtonOrTheElementWhosePartHasIt) {
  with_view([this](BoxView& v) {
    EXPECT_EQ(v.focus(), (BoxView::Focus{BoxView::Focus::On::Button, 1})) << "the default button";
    h->click(h->center_of(*v.element_target(ElementKind::Text, "t", 1)));
    EXPECT_EQ(v.focus(), (BoxView::Focus{BoxView::Focus::On::Element, 3}))
        << "the field's inner text box has the focus: the field is named";
    h->key(host::vk::Tab);
    EXPECT_EQ(v.focus().on, BoxView::Focus::On::Element);
    EXPECT_EQ(v.focus().index, 4u) << "the next element in tab order";
  });
}

TEST_F(BoxViewTest, TheClickHookRunsBeforeTheBoxAnswers) {
  std::vector<std::string> seen;
  h->script([&] {
    BoxView v(*open_box());
    v.on_button_click([&](int position) {
      seen.push_back("CB" + std::to_string(position) + (v.open() ? " open" : " closed"));
    });
    h->key(host::vk::Return);
  });
  EXPECT_EQ(ctl->Show({.sText = std::string("x")}), vorlane::cMIOK);
  EXPECT_EQ(seen, (std::vector<std::string>{"CB1 open"}));
}
