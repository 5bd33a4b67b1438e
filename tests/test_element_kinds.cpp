// The element kinds' rows against the box they describe: every kind of the markup has a row,
// and each row tells the truth about the control a tag of its kind makes (its role, its value,
// its value set from a text, its terminal cell, the value list it is handed over in).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "host/accessible.h"
#include "msgbox/element_kinds.h"
#include "msgbox/frm_box.h"
#include "support/box_fixture.h"

using namespace vl;

namespace {

std::string lower(std::string_view s) {
  // The copy keeps the argument as it is; the result has the same number of bytes, since each byte
  // is mapped by itself.
  std::string out(s);
  // std::tolower takes an int that must be EOF or fit an unsigned char, so the parameter is
  // unsigned char: a plain char above 127 could arrive negative, which is undefined.
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return out;
}

// One tag of each kind, with the value it starts with and a text that sets another one.
struct KindCase {
  ElementKind kind;
  const char* tag;
  // Values are compared as variants, so the type counts as well as the number: an int32 1 equals
  // neither true nor 1.0.
  ElementValue::Variant initial;
  const char* new_text;
  // The value the row must report once new_text is taken, and the one the closed box must hand
  // over.
  ElementValue::Variant after;
  host::CellItem::Kind cell;
};
const KindCase kCases[] = {
    {ElementKind::Check, "<Obj Check Name='c' Value='1'>", std::int32_t(1), "off", std::int32_t(0),
     host::CellItem::Kind::Check},
    {ElementKind::Option, "<Obj Option Name='o' Value='0'>", false, "TRUE", true,
     host::CellItem::Kind::Option},
    {ElementKind::Text, "<Obj Text Name='t' Value='ab' Width='80' Height='0' Align='0'>",
     std::string("ab"), "neu; 1", std::string("neu; 1"), host::CellItem::Kind::Field},
    {ElementKind::Password, "<Obj Password Name='p' Value='alt'>", std::string("alt"), "neu; 1",
     std::string("neu; 1"), host::CellItem::Kind::Field},
    {ElementKind::Progress, "<Obj Progress Name='g' Value='30'>", 30.0, "-1", -1.0,
     host::CellItem::Kind::Progress},
    {ElementKind::Slider, "<Obj Slider Name='s' Value='40'>", 40.0, "55", 55.0,
     host::CellItem::Kind::Slider},
    {ElementKind::List, "<Obj List Name='l' Value='1' Items='a|b|c'>", std::int32_t(1), "2",
     std::int32_t(2), host::CellItem::Kind::List},
    {ElementKind::Combo, "<Obj Combo Name='d' Value='0' Items='a|b|c'>", std::int32_t(0), "2",
     std::int32_t(2), host::CellItem::Kind::Combo},
};

// An alias of the shared fixture, so that these tests run under a suite name of their own.
class ElementKinds : public BoxFixture {};

}  // namespace

TEST(ElementKindRows, EveryKindOfTheMarkupHasOneRowNamedByItsWord) {
  for (ElementKind kind :
       {ElementKind::Check, ElementKind::Option, ElementKind::Text, ElementKind::Password,
        ElementKind::Progress, ElementKind::Slider, ElementKind::List}) {
    const ElementKindRow* row = element_kind_row(kind);
    // Stops here on a null row, because the next lines read through it.
    ASSERT_NE(row, nullptr) << kind_word(kind);
    EXPECT_EQ(row->key, lower(kind_word(kind))) << "the tool names a kind by its markup word";
    // Compares addresses, not contents: the index of a kind must lead to the very row the lookup
    // returns, so the table's order and the index have to stay in step.
    EXPECT_EQ(&element_kind_rows()[element_kind_index(kind)], row);
  }
  EXPECT_EQ(element_kind_row(ElementKind::None), nullptr);
  // A row added to the table without a case in kCases fails here, which keeps the test below from
  // passing over it.
  EXPECT_EQ(element_kind_rows().size(), std::size(kCases));
}

TEST_F(ElementKinds, EachRowDescribesTheControlItsTagMakes) {
  for (const KindCase& c : kCases) {
    SCOPED_TRACE(kind_word(c.kind));
    const ElementKindRow& row = *element_kind_row(c.kind);
    // Queued before Show, because the steps need the open box and end by answering it. An ASSERT
    // inside leaves the lambda alone, not the test, so the checks after Show still run.
    h->script([&] {
      frmBox* box = open_box();
      ASSERT_NE(box, nullptr);
      // The tag must have become exactly one element; shown as plain text it would leave Objs
      // empty and the next line without a control.
      ASSERT_EQ(box->markup().Objs.size(), 1u);
      host::Widget& w = *box->markup().Objs[0].Control;
      host::AccessibleInfo info;
      w.describe(info);
      host::AccessibleInfo part_info;
      row.part(w).describe(part_info);
      EXPECT_TRUE(info.role == row.role || part_info.role == row.role)
          << "the control or its part describes itself with the row's role";
      EXPECT_EQ(row.value(w), c.initial);
      // A kind with no list of accepted texts has no text that is wrong by its nature, so a
      // refusal is tried just on rows that name some.
      if (!row.accepted_texts.empty()) {
        EXPECT_FALSE(row.set_from_text(w, "vielleicht")) << "a text the kind does not take";
        EXPECT_EQ(row.value(w), c.initial) << "is refused and changes nothing";
      }
      EXPECT_TRUE(row.set_from_text(w, c.new_text));
      EXPECT_EQ(row.value(w), c.after);
      host::CellItem item;
      row.cell(w, item);
      EXPECT_EQ(item.kind, c.cell);
      // Key 13 is Return. The answer comes after set_from_text, so the value handed over is the
      // changed one.
      box->button(1).on_access_key_press(13);
    });
    ctl->Show({.sText = std::string("vor ") + c.tag + " nach"});
    const BoxLibraryState& st = box_state();
    // The row holds pointers to members of the state, so .* picks the flag and the list belonging
    // to this kind.
    ASSERT_TRUE(st.*row.values_exist);
    ASSERT_EQ((st.*row.values).size(), 1u);
    EXPECT_EQ((st.*row.values)[0].Value, c.after) << "the box hands over the row's value";
    // The value must appear in its own list alone. A row pointing at another kind's flag is caught
    // here: with a password tag, the flag of the text row must stay false.
    for (const ElementKindRow& other : element_kind_rows()) {
      if (&other != &row) {
        EXPECT_FALSE(st.*other.values_exist) << other.key;
      }
    }
  }
}
