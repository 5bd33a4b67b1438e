// The box as the terminal shows it: the cell view's places and states, and the colours the
// terminal gets for the box's colours.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "fixtures/temp_folder.h"
#include "host/headless/headless_host.h"
#include "host/system/library_context.h"
#include "host/tty/tty_palette.h"
#include "msgbox/frm_box.h"
#include "msgbox/library_state.h"
#include "services/error_trap.h"
#include "vorlane/msg_input.h"

namespace vl {
namespace {

using host::CellBox;
using host::CellItem;
using host::HeadlessHost;

class BoxCells : public ::testing::Test {
 protected:
  void SetUp() override {
    library().reset();  // a fresh host, box state, silent flag, handlers and registries
    h = host::headless();
  }
  void TearDown() override { library().reset(); }

  // The cell view of an open box for a terminal of the given width.
  CellBox cells(const std::string& text, std::int32_t buttons, std::int32_t icon, int columns) {
    std::optional<CellBox> seen;
    h->script([&] {
      frmBox* b = open_box();
      ASSERT_NE(b, nullptr);
      seen = b->cell_box(columns);
      b->CB1_Click();
    });
    vorlane::vlMsgInput box;
    box.Show({.sText = text, .eButtons = buttons, .eIcons = icon});
    EXPECT_TRUE(seen.has_value());
    return seen.value_or(CellBox{});
  }

  test::SettingsSandbox settings;
  HeadlessHost* h = nullptr;
};

std::vector<const CellItem*> of_kind(const CellBox& b, CellItem::Kind k) {
  std::vector<const CellItem*> out;
  for (const CellItem& i : b.items)
    if (i.kind == k) out.push_back(&i);
  return out;
}

// One line after a three-cell sign: text at column 5 (margin, sign, margin), the check box on
// the same line, the two buttons (as wide as "Wiederholen" and two cells either side) below an
// empty line, and the client area as wide as the button row and its gaps.
TEST_F(BoxCells, OneLineWithAnIconACheckBoxAndTwoButtons) {
  const CellBox b =
      cells("Weiter? <Obj Check Name='c' Value='1'>", vorlane::cMIYesNo, vorlane::cMIQuestion, 80);
  EXPECT_EQ(b.icon, 32);
  const auto texts = of_kind(b, CellItem::Kind::Text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->text, U"Weiter? ");
  EXPECT_EQ((std::pair{texts[0]->x, texts[0]->y}), (std::pair{5, 1}));
  const auto checks = of_kind(b, CellItem::Kind::Check);
  ASSERT_EQ(checks.size(), 1u);
  EXPECT_EQ((std::tuple{checks[0]->x, checks[0]->y, checks[0]->width, checks[0]->on}),
            (std::tuple{13, 1, 3, true}));
  const auto buttons = of_kind(b, CellItem::Kind::Button);
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0]->text, U"Ja");
  EXPECT_EQ(buttons[1]->text, U"Nein");
  EXPECT_TRUE(buttons[0]->is_default);
  EXPECT_TRUE(buttons[0]->focused);
  for (const CellItem* btn : buttons)
    EXPECT_EQ((std::pair{btn->width, btn->y}), (std::pair{15, 3}));
  EXPECT_EQ(buttons[0]->x, 1);
  EXPECT_EQ(buttons[1]->x, 18);
  EXPECT_EQ((std::pair{b.width, b.height}), (std::pair{34, 5}));
}

// A character that would start past the terminal's room less the margin starts a new line.
TEST_F(BoxCells, TheTextWrapsAtTheTerminalsWidth) {
  const CellBox b = cells(std::string(30, 'x'), vorlane::cMIOKOnly, vorlane::cMINone, 20);
  const auto texts = of_kind(b, CellItem::Kind::Text);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ((std::tuple{texts[0]->x, texts[0]->y, texts[0]->text.size()}),
            (std::tuple{1, 1, std::size_t(19)}));
  EXPECT_EQ((std::tuple{texts[1]->x, texts[1]->y, texts[1]->text.size()}),
            (std::tuple{1, 2, std::size_t(11)}));
  EXPECT_EQ(b.width, 21);  // the widest line (to column 20) and the margin
}

// The counter's text is its value now; a field's text, caret and selection are its text box's.
TEST_F(BoxCells, CountersAndFieldsShowTheirState) {
  std::optional<CellBox> seen;
  h->script([&] { h->advance(2000); });
  h->script([&] {
    frmBox* b = open_box();
    ASSERT_NE(b, nullptr);
    h->key(host::vk::Tab);
    h->key(host::vk::Tab);  // OK, then the field
    h->key(host::vk::End);
    h->key(host::vk::Home, host::shift::Shift);
    seen = b->cell_box(80);
    b->CB1_Click();
  });
  vorlane::vlMsgInput box;
  box.Show(
      {.sText =
           "<Timer Name='n' Start='5' Interval='1000' Event='-1'> <Obj Text Name='t' Value='abc' "
           "Width='80' Height='0' Align='0'>",
       .eButtons = vorlane::cMIOKCancel});
  ASSERT_TRUE(seen);
  const auto counters = of_kind(*seen, CellItem::Kind::Counter);
  ASSERT_EQ(counters.size(), 1u);
  EXPECT_EQ(counters[0]->text, U"3");
  const auto fields = of_kind(*seen, CellItem::Kind::Field);
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(fields[0]->text, U"abc");
  EXPECT_TRUE(fields[0]->focused);
  EXPECT_EQ((std::tuple{fields[0]->caret, fields[0]->sel_start, fields[0]->sel_length}),
            (std::tuple{0, 0, 3}));
  EXPECT_EQ(fields[0]->x, 3);  // after the counter's one cell and the blank
}

// Colours at each depth: the xterm palette's numbers for the corners of the cube and a grey,
// the nearest of the eight basic colours, none without colours.
TEST(TerminalColors, EachDepthGetsItsNearestColour) {
  using host::tty::ColorDepth;
  struct Case {
    Color rgb;  // &H00BBGGRR
    ColorDepth depth;
    int expected;
  };
  const Case cases[] = {
      {0x0000FF, ColorDepth::Palette256, 196},  {0xFFFFFF, ColorDepth::Palette256, 231},
      {0x000000, ColorDepth::Palette256, 16},   {0x808080, ColorDepth::Palette256, 244},
      {0xFF0000, ColorDepth::Palette256, 21},   {0x0000CD, ColorDepth::Basic8, 1},
      {0xEE0000, ColorDepth::Basic8, 4},        {0xD8E9EC, ColorDepth::Basic8, 7},
      {0x123456, ColorDepth::Direct, 0x563412}, {0x123456, ColorDepth::None, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(host::tty::terminal_color(c.rgb, c.depth), c.expected)
        << std::hex << c.rgb << " at " << int(c.depth);
}

}  // namespace
}  // namespace vl

#include "host/tty/tty_screen.h"

namespace vl {
namespace {

// A canvas that keeps the characters painted, one string per row.
class TextCanvas final : public host::tty::Canvas {
 public:
  int rows() const override { return 24; }
  int columns() const override { return 80; }
  void wipe() override { m_rows.assign(24, std::wstring(80, L' ')); }
  void glyph(int row, int col, wchar_t c, unsigned, int) override {
    if (row >= 0 && row < 24 && col >= 0 && col < 80)
      m_rows[std::size_t(row)][std::size_t(col)] = c;
  }
  void edge(int row, int col, host::tty::Edge e, int) override {
    using host::tty::Edge;
    glyph(row, col, e == Edge::Horizontal ? L'-' : e == Edge::Vertical ? L'|' : L'+', 0, 0);
  }
  void show_cursor(int, int) override {}
  bool shows(std::wstring_view text) const {
    for (const std::wstring& r : m_rows)
      if (r.find(text) != std::wstring::npos) return true;
    return false;
  }

 private:
  std::vector<std::wstring> m_rows = std::vector<std::wstring>(24, std::wstring(80, L' '));
};

TEST_F(BoxCells, APasswordProgressBarAndSliderShowAsStarsABarAndALine) {
  const CellBox b = cells(
      "<Obj Password Name='p' Value='abc' Width='60'> <Obj Progress Name='g' Value='50' "
      "Width='60'> <Obj Slider Name='s' Value='0' Width='100'>",
      vorlane::cMIOKOnly, 0, 80);
  TextCanvas canvas;
  host::tty::paint_box(canvas, b, host::tty::Palette(host::tty::ColorDepth::None), true);
  EXPECT_TRUE(canvas.shows(L"***")) << "the password does not show a star per character";
  EXPECT_FALSE(canvas.shows(L"abc")) << "the terminal shows the password";
  const auto bars = of_kind(b, CellItem::Kind::Progress);
  ASSERT_EQ(bars.size(), 1u);
  const int inner = bars[0]->width - 2, stars = (inner + 1) / 2;  // half, rounded up
  EXPECT_TRUE(canvas.shows(L"[" + std::wstring(std::size_t(stars), L'*') +
                           std::wstring(std::size_t(inner - stars), L' ') + L"]"))
      << "half a bar does not fill half its cells";
  EXPECT_TRUE(canvas.shows(L"[|---")) << "a slider at its Min does not show its thumb first";
  EXPECT_TRUE(canvas.shows(L"] 0")) << "the slider's value is not written after its line";
}

// A list: a frame as many lines high as its rows take in the window, the rows in view inside
// it with a multi list's check boxes, a scroll column when they do not all fit, and the
// buttons below the frame.
TEST_F(BoxCells, AListIsAFramedScrollingListOfItsRowsInView) {
  const CellBox b = cells(
      "<Obj List Name='l' Width='120' Height='64' Multi='1' Value='4' "
      "Items='Rot|Grün|Blau|Gelb|Lila|Weiß'>",
      vorlane::cMIOKOnly, 0, 80);
  const auto lists = of_kind(b, CellItem::Kind::List);
  ASSERT_EQ(lists.size(), 1u);
  const CellItem& l = *lists[0];
  EXPECT_EQ(l.rows, 4) << "64 pixels of 16-pixel rows are not four lines";
  const auto buttons = of_kind(b, CellItem::Kind::Button);
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_GT(buttons[0]->y, l.y + l.rows - 1) << "the button stands inside the list's frame";
  TextCanvas canvas;
  host::tty::paint_box(canvas, b, host::tty::Palette(host::tty::ColorDepth::None), false);
  EXPECT_TRUE(canvas.shows(L"|[ ] Gelb")) << "the rows before the ticked one are not in view";
  EXPECT_TRUE(canvas.shows(L"|[x] Lila")) << "the ticked row does not show its tick";
  EXPECT_FALSE(canvas.shows(L"Rot")) << "a row out of view is drawn";
  EXPECT_TRUE(canvas.shows(L"#|")) << "no scroll column beside rows that do not fit";
}

}  // namespace
}  // namespace vl
