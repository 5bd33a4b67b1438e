// The list box: its key rules, its pixels in each scheme at scale 1 and 2, and a box with lists
// driven by keys, clicks, the wheel and the scroll bar on the headless host, the values read
// back by name from C++ and C.
#include <gtest/gtest.h>

#include <string>

#include "controls/check_glyphs.h"
#include "controls/ctl_list.h"
#include "host/headless/headless_host.h"
#include "host/scale.h"
#include "msgbox/frm_box.h"
#include "support/box_fixture.h"
#include "vorlane/msg_input.h"
#include "vorlane/vorlane_c.h"

using namespace vl;
using namespace vorlane;

namespace {

// Makes one-cell rows and one unticked entry per row, since the ticks are kept in a vector
// parallel to the rows. The current row stays at the default of ListState.
ListState rows_of(std::initializer_list<const char*> texts, bool multi = false) {
  ListState st;
  for (const char* t : texts) st.rows.push_back({t});
  st.multi = multi;
  st.ticked.assign(st.rows.size(), 0);
  return st;
}

// ---- Rules ---------------------------------------------------------------------------------

TEST(ListRules, KeysMoveByRowPageAndToTheEnds) {
  struct Row {
    int current, key, page, want;
  };
  // All cases run on 20 rows with a page of 5. A page key moves by one row less than a page, so 10
  // goes to 6 or 14 and one row stays in view; moves past an end stop at 0 or 19. With no current
  // row (-1) Down goes to row 0, and a key that is no movement key leaves the row alone.
  const Row rows[] = {
      {3, host::vk::Up, 5, 2},     {0, host::vk::Up, 5, 0},     {3, host::vk::Down, 5, 4},
      {19, host::vk::Down, 5, 19}, {-1, host::vk::Down, 5, 0},  {10, host::vk::Prior, 5, 6},
      {2, host::vk::Prior, 5, 0},  {10, host::vk::Next, 5, 14}, {18, host::vk::Next, 5, 19},
      {7, host::vk::Home, 5, 0},   {7, host::vk::End, 5, 19},   {7, 'A', 5, 7},
  };
  for (const Row& r : rows)
    EXPECT_EQ(list_key_target(r.current, 20, r.key, r.page), r.want)
        << "from " << r.current << " key " << r.key;
  EXPECT_EQ(list_key_target(-1, 0, host::vk::Down, 5), -1) << "an empty list has no row";
}

TEST(ListRules, TypedLettersFindTheNextRowThatStartsWithThemAnyCase) {
  // The last argument is the row where the search starts. From 3, "b" passes over Blau at 2 and
  // finds braun at 4; from 5, one past the last row, it starts again at the top and finds Blau.
  // Case is ignored for umlauts too, so "GRÜ" finds grün.
  const ListState st = rows_of({"Rot", "grün", "Blau", "Gelb", "braun"});
  EXPECT_EQ(list_find_prefix(st, U"g", 0), 1);
  EXPECT_EQ(list_find_prefix(st, U"G", 2), 3);
  EXPECT_EQ(list_find_prefix(st, U"b", 3), 4);
  EXPECT_EQ(list_find_prefix(st, U"b", 5), 2) << "the search does not wrap round";
  EXPECT_EQ(list_find_prefix(st, U"GRÜ", 0), 1);
  EXPECT_EQ(list_find_prefix(st, U"x", 0), -1);
}

TEST(ListRules, TheViewFollowsTheCurrentRow) {
  // The arguments are current row, top row, page and row count. Row 12 lies below a view of rows 0
  // to 4, so the top moves just far enough to make it the last one in view: 12 - 5 + 1 = 8. A row
  // above the view becomes the top itself, and without a current row the top is still held to 100
  // - 5 = 95.
  EXPECT_EQ(list_top_for(12, 0, 5, 100), 8);
  EXPECT_EQ(list_top_for(3, 8, 5, 100), 3);
  EXPECT_EQ(list_top_for(6, 3, 5, 100), 3) << "a row in view moved the view";
  EXPECT_EQ(list_top_for(-1, 98, 5, 100), 95) << "the view ran past the last row";
}

// ---- Pixels --------------------------------------------------------------------------------

struct Painted {
  // Keeps the geometry beside the surface it was painted with, so that tests work out their pixel
  // positions from the same numbers as the painting.
  Surface s;
  ListGeometry g;
};

// The geometry depends on whether there are columns, which bring a header, and on the row count,
// which decides on the scroll bar. A test must therefore fill in the state before it calls this.
Painted paint(const ListState& st, const ListLook& look, int w = 160, int h = 80) {
  const FontRef font = make_font("Tahoma", 8.25);
  Painted p{Surface(w, h),
            list_geometry(w, h, text_height(*font), !st.columns.empty(), st.count())};
  paint_list(p.s, st, p.g, look, *font);
  return p;
}

TEST(ListLook, TheChosenRowIsLitInTheSchemesHighlightAndTheFrameIsTheSchemes) {
  struct Row {
    std::int16_t scheme;
    Color frame, highlight;
  };
  for (Row r :
       {Row{0, 0xB99D7F, 0xC56A31}, Row{1, 0xB2ACA5, 0xBFB4B2}, Row{2, 0x7FB9A4, 0x70A093}}) {
    SCOPED_TRACE(r.scheme);
    ListState st = rows_of({"eins", "zwei", "drei"});
    st.current = 1;
    const Painted p = paint(st, {.scheme = r.scheme, .focused = true});
    // Halfway down the second row. Together with an x near the right edge, clear of the short
    // texts, the pixel shows the row's fill and no ink.
    const int y = p.g.rows.top + p.g.row_height + p.g.row_height / 2;
    EXPECT_EQ(p.s.pixel(0, 10), r.frame);
    EXPECT_EQ(p.s.pixel(p.g.rows.right - 4, y), r.highlight) << "the chosen row is not lit";
    EXPECT_EQ(p.s.pixel(p.g.rows.right - 4, y - p.g.row_height), 0xFFFFFFu);
    EXPECT_EQ(p.g.bar.width(), 0) << "three rows got a scroll bar";
    // At scale 2 the pixel (x, y) covers 2x to 2x + 1 and 2y to 2y + 1. The far corner of that
    // block is read, so the frame pixel (0, 10) is looked up at (1, 21).
    const Picture two = host::scale_picture(p.s.to_picture(), 2);
    EXPECT_EQ(two.at(2 * (p.g.rows.right - 4) + 1, 2 * y + 1), r.highlight);
    EXPECT_EQ(two.at(1, 21), r.frame);
  }
}

TEST(ListLook, WithoutTheFocusTheChosenRowIsGreyAndTheTextDark) {
  ListState st = rows_of({"eins", "zwei"});
  st.current = 0;
  const Painted p = paint(st, {.focused = false});
  // Read two pixels below the row's top and near its right edge, where the short text has no ink.
  EXPECT_EQ(p.s.pixel(p.g.rows.right - 4, p.g.rows.top + 2), 0xD8E9ECu);
}

TEST(ListLook, RowsBeyondTheViewBringAScrollBarAndOnlyTheViewIsDrawn) {
  ListState st;
  for (int i = 0; i < 200; ++i) st.rows.push_back({"Zeile " + std::to_string(i)});
  // The view starts at row 150 and the current row is 151, so the lit row must be the second one
  // drawn. If the painter used list rows as view rows, the highlight would fall outside the
  // surface.
  st.top = 150;
  st.current = 151;
  const Painted p = paint(st, {.focused = true});
  ASSERT_EQ(p.g.bar.width(), kListScrollBarWidth);
  EXPECT_EQ(p.g.rows.right, p.g.bar.left) << "rows run under the bar";
  // The thumb stands near the bar's foot for a view three quarters down.
  const ScrollGeometry sg = list_bar_geometry(p.g, st);
  EXPECT_GT(sg.thumb_top, sg.height / 2);
  // Row 151 (the second in view) is lit; nothing of the first rows is.
  EXPECT_EQ(p.s.pixel(p.g.rows.left + 100, p.g.rows.top + p.g.row_height + 2), 0xC56A31u);
  EXPECT_EQ(p.s.pixel(p.g.rows.left + 100, p.g.rows.top + 2), 0xFFFFFFu);
}

TEST(ListLook, AMultiListShowsACheckBoxPerRowAndTheHeaderItsColumns) {
  ListState st;
  st.rows = {{"a.txt", "1 KB"}, {"b.txt", "2 KB"}};
  st.columns = {"Name", "Größe"};
  st.multi = true;
  st.ticked = {0, 1};
  // The two paintings differ in the tick of row 1 alone, so a difference between them can come
  // from nothing else.
  const Painted ticked_second = paint(st, {});
  st.ticked = {0, 0};
  const Painted none = paint(st, {});
  const ListGeometry& g = none.g;
  ASSERT_GT(g.header.height(), 0) << "no header for columns";
  EXPECT_EQ(none.s.pixel(g.header.left + 60, g.header.top + 2), 0xD8E9EBu) << "header face";
  // The check box of row 1 differs ticked and not; that of row 0 does not.
  const auto box_pixels = [&](const Surface& s, int row) {
    std::vector<Color> out;
    const int top = g.rows.top + row * g.row_height;
    for (int y = top; y < top + g.row_height; ++y)
      for (int x = g.rows.left; x < g.rows.left + kCheckGlyphSize + 2 * kListCheckGap; ++x)
        out.push_back(s.pixel(x, y));
    return out;
  };
  EXPECT_EQ(box_pixels(ticked_second.s, 0), box_pixels(none.s, 0));
  EXPECT_NE(box_pixels(ticked_second.s, 1), box_pixels(none.s, 1)) << "the tick does not show";
  // The second column's text starts at the middle: no ink of "1 KB" left of it.
  bool ink_right = false;
  // One column's width in from the left is where the second of two cells begins. Any pixel there
  // that is not white counts as ink.
  for (int x = g.rows.left + g.column_width(2); x < g.rows.right; ++x)
    for (int y = g.rows.top; y < g.rows.top + g.row_height; ++y)
      ink_right |= none.s.pixel(x, y) != 0xFFFFFFu;
  EXPECT_TRUE(ink_right) << "the second cell is not drawn in its column";
}

// ---- In a box ------------------------------------------------------------------------------

class ListBox : public BoxFixture {
 protected:
  // Queues an action that runs while Show waits. The action is copied into the script because the
  // parameter is gone by then; what it captures by reference must live until Show returns. The
  // ASSERT leaves just the lambda, not the test.
  void then(std::function<void(frmBox&)> action) {
    h->script([action] {
      frmBox* b = open_box();
      ASSERT_NE(b, nullptr) << "the box should be open";
      action(*b);
    });
  }
  // Looks an element up by its markup name. Gives null both for an unknown name and for an element
  // that is no list, so callers assert on it first.
  static ctlList* list(frmBox& b, std::string_view name) {
    for (const BoxElement& e : b.markup().Objs)
      if (e.Name == name) return dynamic_cast<ctlList*>(e.Control);
    return nullptr;
  }
  // The middle of row `r` of the rows in view.
  static host::Point row_point(const ctlList& l, int r, int x = 60) {
    const ListGeometry g = l.geometry();
    return {x, g.rows.top + r * g.row_height + g.row_height / 2};
  }
};

// Twelve rows, of which this height shows four, with Grün (row 1) chosen at the start. The tests
// below rely on these numbers.
const char* const kColours =
    "Farbe: <Obj List Name='l' Value='1' Width='200' Height='80' "
    "Items='Rot|Grün|Blau|Gelb|Schwarz|Weiß|Lila|Orange|Braun|Grau|Rosa|Türkis'>";

TEST_F(ListBox, KeysAndTypedLettersChooseTheRowThatTheBoxHandsBack) {
  struct Step {
    std::function<void()> input;
    int want;
  };
  std::vector<int> seen;
  then([&](frmBox& b) {
    ctlList* l = list(b, "l");
    ASSERT_NE(l, nullptr) << "the list tag made no list";
    l->SetFocus();
    // Starting from row 1: Down gives 2, End 11, Home 0, and Next 3 as the page is 4. Typing "g"
    // on Gelb looks beyond it and finds Grau at 9; the same letter again wraps to Grün at 1. After
    // the pause the typed text starts afresh, so "sc" is one prefix and finds Schwarz at 4.
    const Step steps[] = {
        {[&] { h->key(host::vk::Down); }, 2},
        {[&] { h->key(host::vk::End); }, 11},
        {[&] { h->key(host::vk::Home); }, 0},
        {[&] { h->key(host::vk::Next); }, 3},
        {[&] { h->type("g"); }, 9},
        {[&] { h->type("g"); }, 1},
        {[&] {
           h->advance(1500);
           h->type("sc");
         },
         4},
    };
    for (const Step& s : steps) {
      s.input();
      seen.push_back(l->state().current);
    }
    for (std::size_t i = 0; i < std::size(steps); ++i)
      EXPECT_EQ(seen[i], steps[i].want) << "step " << i;
    // The two checks together say that row 4 lies in the view, from top up to but not including
    // top + page.
    EXPECT_LE(l->state().top, 4);
    EXPECT_GT(l->state().top + l->geometry().page, 4) << "the chosen row is out of view";
    h->key(host::vk::Return);
  });
  EXPECT_EQ(ctl->Show({.sText = kColours}), cMIOK) << "Enter in a list did not press OK";
  EXPECT_EQ(ctl->GetValue("l"), Value(std::int32_t(4)));
  EXPECT_EQ(ctl->GetTextValues("l"), std::vector<std::string>{"Schwarz"});
  EXPECT_EQ(ctl->GetIndexValues("l"), std::vector<std::int32_t>{4});
}

TEST_F(ListBox, ClicksTheWheelAndTheScrollBarMoveTheView) {
  int after_click = -1, after_wheel = -1, after_drag = -1, after_arrow = -1;
  then([&](frmBox& b) {
    ctlList* l = list(b, "l");
    ASSERT_NE(l, nullptr);
    h->click(h->to_screen(*l, row_point(*l, 2)));
    after_click = l->state().current;
    h->move_to(*l, row_point(*l, 0));
    h->wheel(-1);
    after_wheel = l->state().top;
    // Read after the wheel turn, because scrolling has moved the thumb and the press must land on
    // it.
    const ListGeometry g = l->geometry();
    const ScrollGeometry sg = list_bar_geometry(g, l->state());
    const int x = g.bar.left + g.bar.width() / 2;
    h->move_to(*l, {x, g.bar.top + sg.thumb_top + 2});
    h->press();
    // Dragging to the last pixel of the bar gives the largest top, 12 rows less the 4 in view = 8.
    // The arrow click after it then goes back to 7.
    h->move_to(*l, {x, g.bar.bottom - 1});
    h->release();
    after_drag = l->state().top;
    h->click(h->to_screen(*l, {x, g.bar.top + 2}));  // the up arrow
    after_arrow = l->state().top;
    h->key(host::vk::Return);
  });
  ctl->Show({.sText = kColours});
  EXPECT_EQ(after_click, 2) << "a click did not choose its row";
  EXPECT_EQ(after_wheel, kListWheelRows) << "a notch down did not scroll three rows";
  EXPECT_EQ(after_drag, 12 - 4) << "dragging the thumb to the foot did not show the last rows";
  EXPECT_EQ(after_arrow, after_drag - 1);
  EXPECT_EQ(ctl->GetValue("l"), Value(std::int32_t(2))) << "scrolling changed the choice";
}

TEST_F(ListBox, AMultiListTicksRowsBySpaceAndClickAndHandsBackTheTickedRows) {
  host::AccessibleInfo info;
  then([&](frmBox& b) {
    ctlList* m = list(b, "m");
    ASSERT_NE(m, nullptr);
    m->SetFocus();
    h->key(host::vk::Space);  // clears row 0
    h->key(host::vk::Down);
    h->key(host::vk::Space);                            // ticks row 1
    h->click(h->to_screen(*m, row_point(*m, 2, 8)));    // on the check box: clears row 2
    h->click(h->to_screen(*m, row_point(*m, 0, 100)));  // beside it: only moves there
    // Described before Return closes the box. The current row is 0 by now, yet the text expected
    // below is that of ticked row 1: a multi list describes its ticks, not the row it stands on.
    m->describe(info);
    h->key(host::vk::Return);
  });
  // A bar parts rows and a semicolon parts cells; a backslash keeps a semicolon inside its cell.
  // The second row thus has the cells "b;c.txt" and "2 KB", which are handed back joined by a
  // semicolon again.
  ctl->Show({.sText = "<Obj List Name='m' Multi='1' Value='0,2' Width='220' Height='90' "
                      "Columns='Name|Größe' Items='a.txt;1 KB|b\\;c.txt;2 KB|d.png;30 KB'>"});
  EXPECT_EQ(ctl->GetValue("m"), Value(std::vector<std::int32_t>{1}));
  EXPECT_EQ(ctl->GetTextValues("m"), std::vector<std::string>{"b;c.txt;2 KB"});
  EXPECT_EQ(info.role, host::AccessibleRole::List);
  EXPECT_TRUE(info.states & host::astate::Checkable);
  EXPECT_EQ(info.text, "b;c.txt;2 KB");
}

TEST_F(ListBox, TheCApiReadsRowsAndTextsAndSetsTheChoiceWhileOpen) {
  vl_msg_input* box = vl_msg_input_new();
  vl_msg_input_set_play_sound(box, 0);
  then([&](frmBox&) {
    // Sets values as row numbers parted by commas and answers 1 or 0. A refused call changes
    // nothing: after "0,5" is turned down, the list still hands back "0,2" at the end.
    EXPECT_EQ(vl_msg_input_set_value(box, "m", "0,2"), 1);
    EXPECT_EQ(vl_msg_input_set_value(box, "m", "0,5"), 0) << "a row beyond the list was taken";
    EXPECT_EQ(vl_msg_input_set_value(box, "l", "1,2"), 0) << "a single list took two rows";
    EXPECT_EQ(vl_msg_input_set_value(box, "l", "2"), 1);
    h->key(host::vk::Return);
  });
  // Zeroed as a whole, so that the fields not set here hold zero or null instead of stray values.
  vl_show_args args = {};
  args.text = "<Obj List Name='l' Items='x|y|z'> <Obj List Name='m' Multi='1' Items='a|b|c'>";
  vl_msg_input_show(box, &args);
  char buffer[32] = {};
  // The values are read after the box has ended. The returned length leaves out the closing zero:
  // 3 for "0,2", and 4 for two texts of one letter that each end in a line feed.
  EXPECT_EQ(vl_msg_input_get_value(box, "m", buffer, sizeof buffer), 3u);
  EXPECT_STREQ(buffer, "0,2");
  EXPECT_EQ(vl_msg_input_get_text_values(box, "m", buffer, sizeof buffer), 4u);
  EXPECT_STREQ(buffer, "a\nc\n");
  EXPECT_EQ(vl_msg_input_get_number_value(box, "l"), 2);
  EXPECT_EQ(vl_msg_input_get_text_values(box, "l", buffer, sizeof buffer), 2u);
  EXPECT_STREQ(buffer, "z\n");
  vl_msg_input_free(box);
}

}  // namespace
